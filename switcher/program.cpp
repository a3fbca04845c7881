// The start routine: the run time is set up, the one window is loaded and the loop runs until
// the window is closed. The two hooks are empty; they exist so the order of a start is fixed.
#include "switcher/program.h"

#include "platform/kit/library.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/window/main_window.h"

namespace switcher {
namespace {
constexpr rt::DeclaredLibrary kLibraries[] = {
    {"\xCF\xB5\xCD\xB3\xBA\xCB\xD0\xC4\xD6\xA7\xB3\xD6\xBF\xE2", &rt::kCoreLibrary},  // 系统核心支持库
    {"EX_UI\xBD\xE7\xC3\xE6\xBF\xE2", &kit::kKitLibrary},                              // EX_UI界面库
};
const rt::WindowDescription* const kWindows[] = {&kMainWindowDescription};
}  // namespace

const rt::ProgramDeclaration kProgram{kLibraries, kWindows};

void StartupRoutine() {}
void EndRoutine() {}

int StartProgram() {
    rt::InitializeRunTime();
    StartupRoutine();
    rt::RegisterEndRoutine(&EndRoutine);
    rt::LoadStartWindow(kMainWindow);
    rt::RunMessageLoop();
    return 0;
}

}  // namespace switcher
