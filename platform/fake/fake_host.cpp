// In-memory windows and kit units for native tests of the run time and the handlers.
#include "platform/fake/fake_host.h"

#include <algorithm>

#include "platform/kit/library.h"
#include "platform/kit/settings.h"
#include "platform/runtime/commands.h"

namespace fake {

// Registers itself by record id in Units and appends that id to Created. Destruction removes it
// from Units only, so Created keeps the order of every unit ever made.
struct FakeUnit : rt::Unit {
    FakeUnit(const rt::UnitContext& c, std::string text)
        : window_id(c.window_id), unit_id(c.record.id), kind(c.record.kind), text(std::move(text)) {
        FakeHost::Units()[unit_id] = this;
        FakeHost::Created().push_back(unit_id);
    }
    // Runs through Made once construction is done, so the hook sees the unit already registered.
    void Announce() {
        if (FakeHost::on_unit_created) FakeHost::on_unit_created();
    }
    ~FakeUnit() override { FakeHost::Units().erase(unit_id); }
    // Only property 0 of a LabelEx reads back its text; anything else is empty. A button keeps its
    // caption but never exposes it.
    rt::Value GetOwn(int n) override {
        if (kind == kit::kLabelEx && n == 0) return rt::Text::copy(text);
        return std::monostate{};
    }
    void SetOwn(int n, const rt::InValue& v) override {
        if (kind == kit::kLabelEx && n == 0) {
            const char* const* t = std::get_if<const char*>(&v);
            // A null or non-text value empties the text.
            text = (t && *t) ? *t : "";
        }
    }
    std::uint32_t window_id, unit_id;
    int kind;
    std::string text;
    rt::NotifyEntry entry = nullptr;
};

namespace {

// Set when the kit gets kNotifyStart; Click can do nothing before then.
rt::NotifyEntry g_kit_entry = nullptr;

std::intptr_t KitNotify(int code, rt::NotifyEntry entry) {
    if (code == rt::kNotifyStart) g_kit_entry = entry;
    return 0;
}

std::unique_ptr<rt::Unit> Made(std::unique_ptr<FakeUnit> u) {
    u->Announce();
    return u;
}
std::unique_ptr<rt::Unit> CreateSkin(const rt::UnitContext& c) { return Made(std::make_unique<FakeUnit>(c, "")); }
std::unique_ptr<rt::Unit> CreateButton(const rt::UnitContext& c) {
    // The record's own data is read as ButtonSettings; for labels, CreateLabel reads
    // LabelSettings.
    return Made(std::make_unique<FakeUnit>(c, static_cast<const kit::ButtonSettings*>(c.record.own_data)->caption));
}
std::unique_ptr<rt::Unit> CreateLabel(const rt::UnitContext& c) {
    return Made(std::make_unique<FakeUnit>(c, static_cast<const kit::LabelSettings*>(c.record.own_data)->text));
}

constexpr rt::PropType kLabelTypes[] = {rt::PropType::Text};
constexpr rt::PropType kButtonTypes[] = {rt::PropType::Text};

const rt::UnitKind kKitKinds[] = {
    {kit::kWindowEx, "WindowEx", true, {}, &CreateSkin},
    {kit::kButtonEx, "ButtonEx", true, kButtonTypes, &CreateButton},
    {kit::kLabelEx, "LabelEx", true, kLabelTypes, &CreateLabel},
};
}  // namespace

FakeHost::FakeHost() = default;
FakeHost::~FakeHost() {
    for (Window* w : windows) delete w;
}

std::map<std::uint32_t, FakeUnit*>& FakeHost::Units() {
    // Never destroyed: the run time's state may still hold units at exit.
    static auto* units = new std::map<std::uint32_t, FakeUnit*>;
    return *units;
}

std::vector<std::uint32_t>& FakeHost::Created() {
    static std::vector<std::uint32_t> created;
    return created;
}

// With fail_core_window set, nothing is logged or kept.
void* FakeHost::CreateCoreWindow(const rt::Record&, const rt::WindowSettings&, std::uint32_t window_id) {
    if (fail_core_window) return nullptr;
    log.push_back("create window");
    windows.push_back(new Window{window_id});
    return windows.back();
}

void FakeHost::ShowCoreWindow(void* window) {
    // The hook runs before the window is marked visible and before "show" is logged.
    if (on_show) on_show();
    static_cast<Window*>(window)->visible = true;
    log.push_back("show");
}

// Windows stay allocated until the host is destroyed, so a destroyed window's pointer is still
// found but reports not alive.
bool FakeHost::CoreWindowExists(void* window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end() &&
           static_cast<Window*>(window)->alive;
}

void FakeHost::DestroyCoreWindow(void* window) {
    auto* w = static_cast<Window*>(window);
    // A second destroy does nothing. The run time is told of the destruction while the window is
    // still alive, and told it is gone after.
    if (!w->alive) return;
    rt::OnCoreWindowDestroying(w);
    w->alive = false;
    log.push_back("destroy");
    rt::OnCoreWindowGone(w);
}

// Acts on the first live window only. If the close request already destroyed it, the destroy that
// follows does nothing.
void FakeHost::Close() {
    for (Window* w : windows)
        if (w->alive) {
            rt::OnCoreWindowCloseRequested(w);
            DestroyCoreWindow(w);
            return;
        }
}

// Runs the scripted steps in order, then the optional close. It returns the first quit code
// recorded, or 0.
int FakeHost::RunPump() {
    for (auto& step : script) step();
    if (close_after_script) Close();
    return quit_.empty() ? 0 : quit_.front();
}

// Returns false for an unknown unit or before the kit has started. Otherwise it raises event 0 of
// that unit and reports whether the entry answered nonzero.
bool FakeHost::Click(std::uint32_t unit_id) {
    auto it = Units().find(unit_id);
    if (it == Units().end() || !g_kit_entry) return false;
    rt::EventRecord rec{it->second->window_id, unit_id, 0};
    return g_kit_entry(rt::kNotifyRaiseEvent, &rec) != 0;
}

World& TheWorld() {
    static World w;
    return w;
}

}  // namespace fake

namespace kit {

// The fake kit under the real kit's name, so the program's own declaration loads it natively.
constinit const rt::Library kKitLibrary{"EX_UI\xBD\xE7\xC3\xE6\xBF\xE2", fake::kKitKinds, &fake::KitNotify};

}  // namespace kit

namespace rt {

// Only the local-machine root is answered, with an exact match on the path. Anything else gives an
// empty Text.
Text GetRegistryText(int root, const char* path) {
    if (root != kRootLocalMachine || !path) return {};
    auto& reg = fake::TheWorld().registry;
    auto it = reg.find(path);
    return it == reg.end() ? Text{} : Text::copy(it->second);
}

// Records the box and always answers 1.
int ShowMessageBox(const char* text, int flags, const char* title) {
    fake::TheWorld().boxes.push_back({text ? text : "", title ? title : "", flags});
    return 1;
}

}  // namespace rt
