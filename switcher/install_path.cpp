// The window-created handler: the game's install folder, read once from the registry and
// upper-cased, becomes the path label's text. The label is the only store of the path.
#include "platform/runtime/commands.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/texts.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"

namespace switcher {

void OnWindowCreated() {
    rt::Text registry_text = rt::GetRegistryText(rt::kRootLocalMachine, kInstallPathValue);
    rt::Text upper = rt::ToUpperCase(registry_text.null() ? kEmptyText : registry_text.get());
    if (!registry_text.null()) rt::FreeBlock(std::move(registry_text));
    rt::WriteUnitProperty(kMainWindow, kPathLabel, kLabelText, rt::kWholeValue,
                          rt::InValue{upper.null() ? static_cast<const char*>(nullptr) : upper.get()});
    if (!upper.null()) rt::FreeBlock(std::move(upper));
}

}  // namespace switcher
