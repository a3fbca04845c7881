// The rule by which the file commands name their temporaries, on GBK and on wide names: a
// table of names, each with what it must give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/runtime/temporary_names.h"

namespace {

std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(TemporaryNames, ATemporaryIsItsFilesNameWithTheMarkAndNoLonger) {
    struct Case {
        const char* name;
        const char* temporary;  // "" when the name leaves no room for one
    };
    const Case cases[] = {
        {"ClientZips.txt", "ClientZips.~tq"},
        {"vosqenta.zip", "vosqenta.~tq"},
        {"VOSQENTA.ZIP", "VOSQENTA.~tq"},
        {"abcd", "a~tq"},
        {"abc", ""},             // would be the mark alone
        {"", ""},
        {"list.~tq", ""},        // would be the file itself
        {"list.~TQ", ""},
        {"list.~tqx", "list.~~tq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::TemporaryName(std::string_view(c.name)), c.temporary);
        EXPECT_EQ(rt::TemporaryName(std::wstring_view(Widen(c.name))), Widen(c.temporary));
        if (*c.temporary) {
            EXPECT_EQ(std::string_view(c.temporary).size(), std::string_view(c.name).size());
        }
    }
    // 英雄.txt in GBK: the name's own bytes are kept whole.
    EXPECT_EQ(rt::TemporaryName(std::string_view("\xD3\xA2\xD0\xDB.txt")), "\xD3\xA2\xD0\xDB.~tq");
}

}  // namespace
