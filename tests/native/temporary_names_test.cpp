// The rules by which the file commands name their temporaries and recognise the leftovers of
// processes that died, on GBK and on wide names: a table of names, each with what it must give.
#include <gtest/gtest.h>

#include <optional>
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

TEST(TemporaryNames, OnlyTheEarlierFormOfThisProgramsTemporariesIsRecognised) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> pid;
    };
    const Case cases[] = {
        {"ClientZips.txt.4242-1.tmp", 4242},
        {"clientzips.TXT.7-123.TMP", 7},
        {"ClientZips.txt.4294967295-1.tmp", 4294967295u},
        {"ClientZips.txt.4294967296-1.tmp", std::nullopt},  // no process id is that large
        {"ClientZips.txt.12345678901-1.tmp", std::nullopt},
        {"ClientZips.txt.1-12345678901.tmp", std::nullopt},
        {"ClientZips.txt.tmp", std::nullopt},
        {"ClientZips.txt.12.tmp", std::nullopt},
        {"ClientZips.txt.-1.tmp", std::nullopt},
        {"ClientZips.txt.1-.tmp", std::nullopt},
        {"ClientZips.txt.1-2", std::nullopt},
        {"ClientZips.txt.1-2.tmp.bak", std::nullopt},
        {"ClientZips.txt.1-2.tm", std::nullopt},
        {"ClientZips.txt.+1-2.tmp", std::nullopt},
        {"ClientZips.txt.1--2.tmp", std::nullopt},
        {"ClientZips.txt.1-2-3.tmp", std::nullopt},
        {"ClientZips.txt1-2.tmp", std::nullopt},
        {"xClientZips.txt.1-2.tmp", std::nullopt},
        {"ClientZips.tx.1-2.tmp", std::nullopt},
        {"ClientZips.~tq", std::nullopt},
        {"ClientZips.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::EarlierTemporaryOf(std::string_view("ClientZips.txt"), std::string_view(c.name)), c.pid);
        EXPECT_EQ(rt::EarlierTemporaryOf(std::wstring_view(L"ClientZips.txt"), std::wstring_view(Widen(c.name))),
                  c.pid);
    }
    EXPECT_EQ(rt::EarlierTemporaryOf(std::string_view(""), std::string_view(".1-2.tmp")), std::nullopt);
}

}  // namespace
