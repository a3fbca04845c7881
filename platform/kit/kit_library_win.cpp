// The kit's library entry: the kinds it offers, GDI+ started on its first start notification
// and shut down on its end notification, and the raise-event path to the run time.
#include "platform/kit/kit_win.h"

#include <iterator>

namespace kit {
namespace {

// Stays null until the first start notification; until then RaiseEvent drops events.
rt::NotifyEntry g_entry = nullptr;
ULONG_PTR g_gdiplus = 0;
// Guards GDI+: a repeated start does not start it again, and the end shuts it down only if it
// started.
bool g_started = false;

// A start always stores the newest entry, even when GDI+ was already running; the end leaves the
// entry in place.
std::intptr_t Notify(int code, rt::NotifyEntry entry) {
    if (code == rt::kNotifyStart) {
        if (!g_started) {
            Gdiplus::GdiplusStartupInput input;
            g_started = Gdiplus::GdiplusStartup(&g_gdiplus, &input, nullptr) == Gdiplus::Ok;
        }
        g_entry = entry;
    } else if (code == rt::kNotifyEnd && g_started) {
        Gdiplus::GdiplusShutdown(g_gdiplus);
        g_started = false;
    }
    return 0;
}

// One property type per property, in the order the kind stores them.
constexpr rt::PropType kLabelTypes[] = {
    rt::PropType::Text, rt::PropType::Integer, rt::PropType::Logical, rt::PropType::Integer,
    rt::PropType::Bytes, rt::PropType::Integer, rt::PropType::Integer, rt::PropType::Logical,
    rt::PropType::Integer, rt::PropType::Integer, rt::PropType::Integer, rt::PropType::Integer,
    rt::PropType::Bytes, rt::PropType::Logical};
constexpr rt::PropType kButtonTypes[] = {
    rt::PropType::Text, rt::PropType::Bytes, rt::PropType::Bytes, rt::PropType::Integer, rt::PropType::Logical,
    rt::PropType::Integer, rt::PropType::Bytes, rt::PropType::Logical, rt::PropType::Integer};

// WindowEx passes an empty type list.
const rt::UnitKind kKinds[] = {
    {kWindowEx, "WindowEx", true, {}, &MakeWindowEx},
    {kButtonEx, "ButtonEx", true, kButtonTypes, &MakeButtonEx},
    {kLabelEx, "LabelEx", true, kLabelTypes, &MakeLabelEx},
};

}  // namespace

constinit const rt::Library kKitLibrary{"EX_UI\xBD\xE7\xC3\xE6\xBF\xE2", kKinds, &Notify};

// Arguments past the record's capacity are dropped silently.
void RaiseEvent(std::uint32_t window_id, std::uint32_t unit_id, int event, std::span<const std::int32_t> args) {
    if (!g_entry) return;
    auto record = std::make_unique<rt::EventRecord>();
    record->window_id = window_id;
    record->unit_id = unit_id;
    record->event = event;
    for (const std::int32_t a : args) {
        if (record->arg_count == static_cast<int>(std::size(record->args))) break;
        record->args[record->arg_count++] = a;
    }
    // The record lives only until this function returns, so the entry must finish with it during
    // the call.
    g_entry(rt::kNotifyRaiseEvent, record.get());
}

}  // namespace kit
