// The program's entry into the run time and the routines the run time calls back.
#pragma once

#include "platform/runtime/units.h"

namespace switcher {

int StartProgram();
void StartupRoutine();
void EndRoutine();

void OnWindowCreated();
void OnUseOldInterface();
void OnRestoreOfficialInterface();

// The program's declaration of itself: its libraries and its window descriptions.
extern const rt::ProgramDeclaration kProgram;

}  // namespace switcher
