// The run time's process-wide steps on the real host: from its initialisation to the program
// end the UI thread is an OLE apartment and the current directory is the exe's own folder; the
// end leaves the thread's apartment as it found it.
#include <gtest/gtest.h>

#include <ole2.h>

#include <string>

#include "platform/runtime/runtime.h"
#include "tests/wine/support/support_win.h"

namespace {

using namespace testing_support;

// The thread's apartment as COM sees it.
std::string Apartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT hr = CoGetApartmentType(&type, &qualifier);
    if (hr == CO_E_NOTINITIALIZED) return "none";
    if (FAILED(hr)) return "error " + std::to_string(hr);
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "single-threaded" : "other " + std::to_string(type);
}

std::wstring CurrentDirectory() {
    wchar_t path[MAX_PATH]{};
    GetCurrentDirectoryW(MAX_PATH, path);
    return path;
}

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH]{};
    const std::wstring exe(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return exe.substr(0, exe.find_last_of(L'\\'));
}

TEST(RunTime, TheThreadIsAnOleApartmentInTheExesFolderUntilTheProgramEnds) {
    ASSERT_EQ(Apartment(), "none");
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    ASSERT_TRUE(SetCurrentDirectoryW(temp));
    ASSERT_NE(CurrentDirectory(), ExeFolder());

    TestHost host;
    LoadProgram(host);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_EQ(Apartment(), "single-threaded");
    EXPECT_EQ(CurrentDirectory(), ExeFolder());

    // Windows may enter COM on a thread for a window of its own accord (Wine does, until the
    // thread's last window goes): the apartment must outlive the window, to the program end.
    DestroyWindow(MainWindow());
    Pump(50);
    ASSERT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(Apartment(), "single-threaded") << "after the window, before the program end";
    rt::EndProgram();
    EXPECT_EQ(Apartment(), "none") << "the program end leaves the apartment it entered";
    EXPECT_TRUE(host.fatal_boxes.empty());
}

}  // namespace
