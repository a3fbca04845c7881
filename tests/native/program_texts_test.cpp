// The program's own texts, written here a second time in UTF-8 and converted to GBK with the C
// library's iconv: the constants are hand-written GBK escapes, and the handlers' tests compare
// the boxes with those constants, so only this check catches a wrong byte in one of them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "switcher/texts.h"

namespace {

std::string Gbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no UTF-8 to GBK converter";
        return {};
    }
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    const std::size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << "cannot convert \"" << utf8 << "\": errno " << errno;
    out.resize(out.size() - room);
    return out;
}

struct TextCase {
    const char* what;
    const char* constant;
    const char* utf8;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class ProgramText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgramText, IsTheseGbkBytes) {
    EXPECT_EQ(std::string(GetParam().constant), Gbk(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Switcher, ProgramText,
    ::testing::Values(
        TextCase{"OldInterfaceDone", switcher::kOldInterfaceDone, "老界面恢复完成、、"},
        TextCase{"StockInterfaceDone", switcher::kStockInterfaceDone, "官方界面恢复完成、、"},
        TextCase{"OldInterfaceFailed", switcher::kOldInterfaceFailed, "老界面恢复失败："},
        TextCase{"StockInterfaceFailed", switcher::kStockInterfaceFailed, "官方界面恢复失败："},
        TextCase{"ClosingTitle", switcher::kClosingTitle, "Tarnoviq提示 :"},
        TextCase{"EmptyPathTitle", switcher::kEmptyPathTitle, "系统提示"},
        TextCase{"EmptyPathMessage", switcher::kEmptyPathMessage,
                 "英雄联盟加载失败 请运行或登陆一次英雄联盟再次打开即可！"},
        TextCase{"ArchiveSuffix", switcher::kArchiveSuffix, "\\Game\\vosqenta.zip"},
        TextCase{"ListSuffix", switcher::kListSuffix, "\\Game\\ClientZips.txt"},
        TextCase{"InstallPathValue", switcher::kInstallPathValue, "Software\\Tencent\\LOL\\InstallPath"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

// The few bytes the texts are known by, in case the converter itself were lenient.
TEST(ProgramTextBytes, ClosingTextsEndInTwoIdeographicCommasAndTheMessageInAFullWidthMark) {
    const std::string old_done = switcher::kOldInterfaceDone, stock_done = switcher::kStockInterfaceDone;
    EXPECT_EQ(old_done.size(), 18u);
    EXPECT_EQ(stock_done.size(), 20u);
    EXPECT_EQ(old_done.substr(14), "\xA1\xA2\xA1\xA2");
    EXPECT_EQ(stock_done.substr(16), "\xA1\xA2\xA1\xA2");
    const std::string message = switcher::kEmptyPathMessage;
    EXPECT_EQ(message.substr(message.size() - 2), "\xA3\xA1");
    EXPECT_EQ(message[16], ' ');
}

}  // namespace
