// The exe's process entry, on the program's side: it binds the run time's Windows host to the
// program's declaration, runs the start routine, and ends with the code of the quit message
// that ended the loop. The run time itself knows nothing of the program.
#include "platform/runtime/host_win.h"
#include "switcher/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::win::WinHost host;
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    return rt::EndProgram();
}
