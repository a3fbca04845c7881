// The run time's plain message box on Windows. Task-modal without an owner, so Windows itself
// disables every top-level window of the thread while it is open; its texts go through the
// wide API, converted from GBK with code page 936 whatever the system's code page.
#include "platform/runtime/commands.h"
#include "platform/runtime/gbk_win.h"

namespace rt {

int ShowMessageBox(const char* text, int flags, const char* title) {
    return MessageBoxW(nullptr, win::Wide(text).c_str(), win::Wide(title).c_str(),
                       static_cast<UINT>(flags) | MB_TASKMODAL);
}

}  // namespace rt
