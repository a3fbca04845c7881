// The two button handlers that switch the game client's interface.
#include "switcher/program.h"

namespace switcher {

void OnUseOldInterface() {}
void OnRestoreOfficialInterface() {}

}  // namespace switcher
