// What a window description is made of, and the contract between the run time and the unit
// libraries (ours: the core window library and the skin kit). Kept free of Windows types so
// the run time's logic runs and is tested on any host.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "platform/runtime/blocks.h"

namespace rt {

using Routine = void (*)();

// Property numbers 0 to 7 are common to every unit; a unit's own properties follow from 8.
namespace prop {
inline constexpr int kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3, kTag = 4, kVisible = 5,
                     kDisabled = 6, kPointer = 7, kFirstOwn = 8;
}
inline constexpr std::int32_t kWholeValue = -1;  // the member selector that names the whole value

enum class PropType { Integer, Logical, Text, Bytes };

// The value cell of a property read or write.
using Value = std::variant<std::monostate, std::int32_t, bool, Text, Bytes>;
// The value of a property write: a text or block written stays the caller's.
using InValue = std::variant<std::monostate, std::int32_t, bool, const char*, ByteView>;

// Which of the program's libraries provides a record's kind.
enum class LibraryId : std::uint8_t { Core = 0, Kit = 1 };

struct Binding {
    int event;
    Routine handler;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// One record of a window description. `own_data` points at the kind's own settings, which only
// that kind's library reads (for the window: rt::WindowSettings; for kit units: the kit's types).
struct Record {
    LibraryId library;
    int kind;
    std::uint32_t id;
    const char* name;
    Rect rect;
    bool visible, disabled, tab_stop;
    int tab_order;
    std::span<const Binding> bindings;
    const void* own_data;
};

struct WindowDescription {
    std::uint32_t id;
    std::span<const Record> records;  // record 0 is the window itself
};

// What a raiser hands the run time to raise an event.
struct EventRecord {
    std::uint32_t window_id;
    std::uint32_t unit_id;  // 0 names the window's own record
    int event;
    int arg_count = 0;
    std::int32_t args[4] = {};
    bool returned_value = false;
    std::int64_t value = 0;
};

// A live unit made by a library from its record.
class Unit {
public:
    virtual ~Unit() = default;
    // Own property number n (the Property number less 8).
    virtual Value GetOwn(int n) = 0;
    virtual void SetOwn(int n, const InValue& v) = 0;
    // Whether whatever the unit draws through still exists (its host window).
    virtual bool Alive() const { return true; }
};

struct UnitContext {
    void* host_window;  // the core window the unit lives on (an HWND on Windows)
    const Record& record;
    std::uint32_t window_id;
};

struct UnitKind {
    int number;
    const char* name;
    bool raises_events;
    std::span<const PropType> own_types;
    // Null result: the unit could not be created.
    std::unique_ptr<Unit> (*create)(const UnitContext&);
};

// Notification codes between the run time and its libraries.
enum NotifyCode : int { kNotifyStart = 1, kNotifyEnd = 6, kNotifyRaiseEvent = 100 };
using NotifyEntry = std::intptr_t (*)(int code, void* arg);

struct Library {
    const char* name;  // GBK, as the program's declaration names it
    std::span<const UnitKind> kinds;
    // Start (with the run time's entry) and end notifications; may be null.
    std::intptr_t (*notify)(int code, NotifyEntry entry);
};

// The window record's own settings, as the core library reads them.
struct WindowSettings {
    int border_kind = 2;
    int picture_mode = 1;
    std::uint32_t background_colour = 0xFF000000;
    bool maximise_box = false, minimise_box = true, control_box = true;
    int start_position = 1;
    bool movable = true;
    int music_mode = 0;
    bool enter_moves_focus = false, esc_closes = true, f1_help = false;
    int help_context = 0;
    bool in_taskbar = true, drag_anywhere = false;
    int shape = 0;
    bool topmost = false, keep_caption_active = false;
    const char* class_name = "";
    ByteView background_picture;
    ByteView icon;
    ByteView music;
    const char* title = "";
    const char* help_file = "";
};

// A library as the program's declaration hands it over: the name the program was made with
// (GBK) and the library itself. The run time takes the library only under its own name.
struct DeclaredLibrary {
    const char* name;
    const Library* library;
};

// The program's declaration of itself to the run time.
struct ProgramDeclaration {
    std::span<const DeclaredLibrary> libraries;  // in order; a record's LibraryId indexes it
    std::span<const WindowDescription* const> windows;
};

}  // namespace rt
