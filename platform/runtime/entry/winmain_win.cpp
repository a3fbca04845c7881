// The process entry of the Windows program: the run time's application runs the program's
// start routine and ends with the code of the quit message that ended the loop.
#include "platform/runtime/host_win.h"
#include "switcher/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::win::WinHost host;
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    return rt::EndProgram();
}
