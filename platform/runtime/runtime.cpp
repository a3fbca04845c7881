// The run time's own logic: declarations, loaded windows, event dispatch, unit properties,
// end routines and the program end. Everything the operating system does goes through Host.
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace rt {
namespace {

// GBK texts of the run time's fatal failures.
constexpr const char kErrLoadData[] =  // 载入窗口模板数据段出错!
    "\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED!";
constexpr const char kErrLoadWindow[] =  // 载入启动窗口失败
    "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";
constexpr const char kErrNoEventWindow[] =  // 未找到引发事件的窗口
    "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA";
constexpr const char kErrNoEventUnit[] =  // 未找到引发事件的窗口组件
    "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE";
constexpr const char kErrBadEventUnit[] =  // 引发事件的窗口组件无效
    "\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xCE\xDE\xD0\xA7";
constexpr const char kErrWindowNotLoaded[] =  // 未载入欲访问窗口组件所在的窗口
    "\xCE\xB4\xD4\xD8\xC8\xEB\xD3\xFB\xB7\xC3\xCE\xCA\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xCB\xF9"
    "\xD4\xDA\xB5\xC4\xB4\xB0\xBF\xDA";
constexpr const char kErrOutOfMemory[] = "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3";  // 内存不足
constexpr const char kErrUnitWindowGone[] =  // 指定窗口尚未载入
    "\xD6\xB8\xB6\xA8\xB4\xB0\xBF\xDA\xC9\xD0\xCE\xB4\xD4\xD8\xC8\xEB";

// Owns one unit of a loaded window; `record` points into the window's description, which outlives
// it, and the unit is destroyed when its entry is popped.
struct LoadedUnit {
    const Record* record;
    std::unique_ptr<Unit> unit;
};

// `handle` is what the host's CreateCoreWindow gave; `units` are in creation order, which is the
// reverse of the description's record order.
struct LoadedWindow {
    const WindowDescription* description;
    void* handle;
    std::vector<LoadedUnit> units;
};

// Shared by every function of the run time. `suspension` counts the loads in progress: while it is
// above zero, and for good once `suspended_for_good` is set by EndProgram or Fatal, DispatchEvent
// drops events. `in_fatal` catches a second Fatal, and `quit_code` is what RunPump returned.
struct State {
    Host* host = nullptr;
    const ProgramDeclaration* program = nullptr;
    std::vector<const Library*> libraries;  // in declaration order
    std::vector<Routine> end_routines;
    std::vector<LoadedWindow> windows;
    int suspension = 0;
    bool suspended_for_good = false;
    bool loop_entered = false;
    bool ended = false;
    bool in_fatal = false;
    int quit_code = 0;
    std::thread::id thread;  // the run time's own: the one that initialised it
    EventSource source;
};

// Attach resets it by assigning a fresh State, so it must be called before anything else here.
State& S() {
    static State s;
    return s;
}

// A library index past the declared list, or one that InitializeRunTime rejected and stored as
// null, gives null. For example, index 3 with two declared libraries gives null.
const Library* LibraryOf(const Record& r) {
    const auto i = static_cast<std::size_t>(r.library);
    return i < S().libraries.size() ? S().libraries[i] : nullptr;
}

// A linear search by kind number within the record's library; the first match wins.
const UnitKind* KindOf(const Record& r) {
    const Library* lib = LibraryOf(r);
    if (!lib) return nullptr;
    for (const UnitKind& k : lib->kinds)
        if (k.number == r.kind) return &k;
    return nullptr;
}

// The description pointers were checked for null by InitializeRunTime, whose Fatal does not
// return.
const WindowDescription* FindDescription(std::uint32_t id) {
    for (const WindowDescription* d : S().program->windows)
        if (d->id == id) return d;
    return nullptr;
}

LoadedWindow* FindLoaded(std::uint32_t id) {
    for (LoadedWindow& w : S().windows)
        if (w.description->id == id) return &w;
    return nullptr;
}

LoadedWindow* FindLoadedByHandle(void* handle) {
    for (LoadedWindow& w : S().windows)
        if (w.handle == handle) return &w;
    return nullptr;
}

// The record that a unit identifier names; 0 and the window record's own id name the window.
const Record* FindRecord(const WindowDescription& d, std::uint32_t unit_id) {
    // Valid guarantees that records[0] exists and is the window record.
    if (unit_id == 0) return &d.records[0];
    for (const Record& r : d.records)
        if (r.id == unit_id) return &r;
    return nullptr;
}

LoadedUnit* FindUnit(LoadedWindow& w, std::uint32_t unit_id) {
    for (LoadedUnit& u : w.units)
        if (u.record->id == unit_id) return &u;
    return nullptr;
}

// Requires the window record first, from the core library, with its own data (the WindowSettings
// that the host and the property code cast to), and all ids distinct so that FindRecord and
// FindUnit name one record. The check is quadratic in the record count.
bool Valid(const WindowDescription& d) {
    if (d.records.empty()) return false;
    const Record& w = d.records[0];
    if (w.library != LibraryId::Core || !w.own_data) return false;
    for (std::size_t i = 0; i < d.records.size(); ++i)
        for (std::size_t j = i + 1; j < d.records.size(); ++j)
            if (d.records[i].id == d.records[j].id) return false;
    return true;
}

// The handler may destroy the window, so callers look the window up again afterwards instead of
// keeping `w`.
void RaiseWindowEvent(LoadedWindow& w, int event) {
    EventRecord rec{w.description->id, w.description->records[0].id, event};
    DispatchEvent(rec);
}

// Rejected libraries are null entries and are skipped; each library gets NotifyEntryPoint so that
// it can raise events back.
void SendLibraries(int code) {
    for (const Library* lib : S().libraries)
        if (lib && lib->notify) lib->notify(code, &NotifyEntryPoint);
}

// A failed `new` on the run time's thread ends in the fatal box, wherever it happens: inside
// a window procedure a std::bad_alloc would have nowhere sound to go. Other threads (a
// picture decoder) keep the standard behaviour and deal with the failure themselves.
void OnNewFailed() {
    // Before InitializeRunTime, `thread` is a default id that matches no thread, so every failure
    // then throws.
    if (std::this_thread::get_id() != S().thread) throw std::bad_alloc();
    OutOfMemory();
}

// Whether or not the host's destroy reports back, each pass shrinks the list, so the loop ends.
void ReleaseWindows() {
    // Released one by one: destroying a core window reports back through OnCoreWindowGone.
    while (!S().windows.empty()) {
        void* handle = S().windows.back().handle;
        const std::size_t before = S().windows.size();
        if (handle && S().host->CoreWindowExists(handle)) S().host->DestroyCoreWindow(handle);
        // OnCoreWindowGone did not erase it (the window was already gone, or the host did not
        // report), so it is dropped here.
        if (S().windows.size() == before) S().windows.pop_back();
    }
}

// The window kind raises events; its null create means no unit record may use it, since the host
// makes the window itself.
constexpr UnitKind kCoreKinds[] = {{1, "window", true, {}, nullptr}};

}  // namespace

// 系统核心支持库
constinit const Library kCoreLibrary{"\xCF\xB5\xCD\xB3\xBA\xCB\xD0\xC4\xD6\xA7\xB3\xD6\xBF\xE2", kCoreKinds, nullptr};

// Sets the host and program; it must precede InitializeRunTime.
void Attach(Host& host, const ProgramDeclaration& program) {
    S() = State{};
    S().host = &host;
    S().program = &program;
}

void InitializeRunTime() {
    State& s = S();
    s.thread = std::this_thread::get_id();
    // Installed before InitProcess, so that an allocation failure during the host's start also
    // ends in the fatal box.
    std::set_new_handler(&OnNewFailed);
    s.host->InitProcess();
    s.libraries.clear();
    // A library under another name than the declaration's is not the one the program was
    // made with: its kinds are then missing, and loading a window that uses them fails.
    for (const DeclaredLibrary& d : s.program->libraries) {
        // Both names must be present and equal byte for byte.
        const bool same = d.name && d.library && d.library->name && std::strcmp(d.library->name, d.name) == 0;
        s.libraries.push_back(same ? d.library : nullptr);
    }
    // Libraries hear the start before the window descriptions are validated.
    SendLibraries(kNotifyStart);
    for (const WindowDescription* d : s.program->windows)
        if (!d || !Valid(*d)) Fatal(0, kErrLoadData);
}

// A routine registered twice is kept once; routines run in registration order at EndProgram.
void RegisterEndRoutine(Routine routine) {
    auto& list = S().end_routines;
    if (std::find(list.begin(), list.end(), routine) == list.end()) list.push_back(routine);
}

void LoadStartWindow(std::uint32_t window_id) {
    State& s = S();
    const WindowDescription* d = FindDescription(window_id);
    if (!d) Fatal(0, kErrLoadWindow);

    // Waiting messages are handled before the suspension, so their events still dispatch.
    s.host->PumpWaiting();
    ++s.suspension;

    const Record& wr = d->records[0];
    const UnitKind* wk = KindOf(wr);
    void* handle = wk ? s.host->CreateCoreWindow(wr, *static_cast<const WindowSettings*>(wr.own_data),
                                                 window_id)
                      : nullptr;
    if (!handle) Fatal(0, kErrLoadWindow);
    s.windows.push_back(LoadedWindow{d, handle, {}});

    // Walks the records from last to index 1, with index 0 being the window itself. With four
    // records, i takes 3, 2, 1.
    for (std::size_t i = d->records.size(); i-- > 1;) {
        const Record& r = d->records[i];
        const UnitKind* k = KindOf(r);
        if (!k || !k->create) Fatal(0, kErrLoadWindow);
        std::unique_ptr<Unit> unit = k->create(UnitContext{handle, r, window_id});
        if (!unit) Fatal(0, kErrLoadWindow);
        // Looked up again for each unit, because the window may have been erased by
        // OnCoreWindowGone meanwhile.
        LoadedWindow* w = FindLoaded(window_id);
        if (!w) Fatal(0, kErrLoadWindow);
        w->units.push_back(LoadedUnit{&r, std::move(unit)});
    }

    s.host->PumpWaiting();
    --s.suspension;

    // Raised in this fixed order; any handler may destroy the window, so existence is checked
    // before each one.
    for (int event : {0, 3, 4}) {
        LoadedWindow* w = FindLoaded(window_id);
        if (!w || !s.host->CoreWindowExists(w->handle)) return;
        RaiseWindowEvent(*w, event);
    }
    LoadedWindow* w = FindLoaded(window_id);
    if (w && s.host->CoreWindowExists(w->handle) && wr.visible) s.host->ShowCoreWindow(w->handle);
}

// Set even when no window is loaded: OnCoreWindowGone posts a quit only after this point.
void RunMessageLoop() {
    State& s = S();
    s.loop_entered = true;
    if (s.windows.empty()) return;
    s.quit_code = s.host->RunPump();
}

bool DispatchEvent(EventRecord& record) {
    State& s = S();
    // A dropped event reports false, as if unhandled.
    if (s.suspension > 0 || s.suspended_for_good) return false;
    const WindowDescription* d = FindDescription(record.window_id);
    if (!d) Fatal(0, kErrNoEventWindow);
    const Record* r = FindRecord(*d, record.unit_id);
    if (!r) Fatal(0, kErrNoEventUnit);
    const UnitKind* k = KindOf(*r);
    if (!k || !k->raises_events) Fatal(0, kErrBadEventUnit);
    Routine handler = nullptr;
    // When several bindings share an event, the last one wins.
    for (const Binding& b : r->bindings)
        if (b.event == record.event) handler = b.handler;
    if (!handler) return false;

    // Saved and restored so that a nested dispatch leaves CurrentEventSource naming the outer
    // event again.
    const EventSource outer = s.source;
    s.source = EventSource{record.window_id, r->id};
    handler();
    s.source = outer;
    record.returned_value = false;
    record.value = 0;
    return true;
}

// The common properties come from the description's record, as loaded, not from the live unit.
Value ReadUnitProperty(std::uint32_t window_id, std::uint32_t unit_id, int property,
                       std::int32_t /*member*/) {
    LoadedWindow* w = FindLoaded(window_id);
    if (!w) Fatal(0, kErrWindowNotLoaded);
    const Record* r = FindRecord(*w->description, unit_id);
    if (!r) Fatal(0, kErrWindowNotLoaded);
    switch (property) {
        case prop::kLeft: return r->rect.left;
        case prop::kTop: return r->rect.top;
        case prop::kWidth: return r->rect.width;
        case prop::kHeight: return r->rect.height;
        case prop::kTag: return Text{};
        case prop::kVisible: return r->visible;
        case prop::kDisabled: return r->disabled;
        case prop::kPointer: return Bytes{};
        default: break;
    }
    // The window record has only the first own property, its title; any other gives an empty
    // value.
    if (r == &w->description->records[0]) {
        const auto* ws = static_cast<const WindowSettings*>(r->own_data);
        if (property == prop::kFirstOwn) return Text::copy(ws->title, std::strlen(ws->title));
        return std::monostate{};
    }
    LoadedUnit* u = FindUnit(*w, r->id);
    if (!u || !u->unit->Alive()) Fatal(0, kErrUnitWindowGone);
    // Own properties are numbered from kFirstOwn. For example, kFirstOwn + 2 asks the unit for its
    // own property 2.
    return u->unit->GetOwn(property - prop::kFirstOwn);
}

void WriteUnitProperty(std::uint32_t window_id, std::uint32_t unit_id, int property,
                       std::int32_t /*member*/, const InValue& value) {
    LoadedWindow* w = FindLoaded(window_id);
    if (!w) Fatal(0, kErrWindowNotLoaded);
    const Record* r = FindRecord(*w->description, unit_id);
    if (!r) Fatal(0, kErrWindowNotLoaded);
    // Writes to common properties, or to the window record, are ignored without error.
    if (property < prop::kFirstOwn || r == &w->description->records[0]) return;
    LoadedUnit* u = FindUnit(*w, r->id);
    if (!u || !u->unit->Alive()) Fatal(0, kErrUnitWindowGone);
    const int own = property - prop::kFirstOwn;
    const UnitKind* k = KindOf(*r);
    // A null text means the empty text.
    const bool text_property =
        k && own < static_cast<int>(k->own_types.size()) && k->own_types[own] == PropType::Text;
    const auto* text = std::get_if<const char*>(&value);
    // `text && !*text` is a text alternative that holds a null pointer.
    if (text_property && (std::holds_alternative<std::monostate>(value) || (text && !*text))) {
        u->unit->SetOwn(own, InValue{static_cast<const char*>("")});
        return;
    }
    u->unit->SetOwn(own, value);
}

// Runs once; a later call only returns the code. Order: windows and their units first, then end
// routines, then libraries, then the host. The routines are swapped out so that a second call
// finds none.
int EndProgram() {
    State& s = S();
    if (s.ended) return s.quit_code;
    s.ended = true;
    s.suspended_for_good = true;
    ReleaseWindows();
    std::vector<Routine> routines;
    routines.swap(s.end_routines);
    for (Routine r : routines) r();
    SendLibraries(kNotifyEnd);
    s.host->ReleaseProcess();
    return s.quit_code;
}

void FatalBoxText::Append(const char* text, std::size_t reserve) {
    // Keeps `reserve` bytes and the terminator free. A two-byte character is never split: with a
    // limit of 10 and size_ at 9, a two-byte character gives 11 > 10 and appending stops.
    const std::size_t limit = kCapacity - 1 > reserve ? kCapacity - 1 - reserve : 0;
    for (const char* p = text; p && *p;) {
        const std::size_t n = static_cast<unsigned char>(*p) >= 0x80 && p[1] ? 2 : 1;
        if (size_ + n > limit) break;
        for (std::size_t i = 0; i < n; ++i) bytes_[size_++] = *p++;
    }
    bytes_[size_] = '\0';
}

FatalBoxText FatalText(int number, const char* message) {
    FatalBoxText t;
    t.Append("\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n");  // 运行时出错!
    if (number != 0) {
        // The number in decimal, written backwards into a buffer of its own.
        char digits[16];
        char* at = digits + sizeof digits;
        *--at = '\0';
        const bool negative = number < 0;
        // Unsigned negation covers INT_MIN without overflow: -2147483648 gives 2147483648.
        auto magnitude = negative ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
        do {
            *--at = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) *--at = '-';
        t.Append("\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA");  // 错误代码：
        t.Append(at);
        t.Append("\r\n\r\n");
    }
    if (message && *message) {
        t.Append("\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA");  // 错误信息：
        // Two bytes are reserved so that the line break after the message always fits.
        t.Append(message, 2);
        t.Append("\r\n");
    }
    return t;
}

// The box is shown before anything is released; end routines are cleared so that none runs, then
// EndProgram releases windows, libraries and the host.
void Fatal(int number, const char* message) {
    State& s = S();
    s.suspended_for_good = true;
    if (s.in_fatal) {
        // Met again on the way out (the heap, while the box is open or the program ends):
        // one box is enough, and nothing here can be trusted to finish.
        s.host->EndProcess(-1);
        std::abort();
    }
    s.in_fatal = true;
    {
        const FatalBoxText text = FatalText(number, message);
        s.host->ShowFatalBox(text.get());
    }
    s.end_routines.clear();
    EndProgram();
    s.host->EndProcess(-1);
    std::abort();  // a host's EndProcess never returns
}

void OutOfMemory() { Fatal(0, kErrOutOfMemory); }

// Returns 1 when a handler ran, and 0 otherwise or for any other code.
std::intptr_t NotifyEntryPoint(int code, void* arg) {
    if (code == kNotifyRaiseEvent && arg) return DispatchEvent(*static_cast<EventRecord*>(arg)) ? 1 : 0;
    return 0;
}

void OnCoreWindowCloseRequested(void* window) {
    // Events 12 and 1 could refuse the close; this program binds neither, so it always proceeds.
    if (LoadedWindow* w = FindLoadedByHandle(window)) {
        RaiseWindowEvent(*w, 12);
        // Looked up again, because the handler of event 12 may have destroyed the window.
        if ((w = FindLoadedByHandle(window))) RaiseWindowEvent(*w, 1);
    }
}

void OnCoreWindowDestroying(void* window) {
    if (LoadedWindow* w = FindLoadedByHandle(window)) RaiseWindowEvent(*w, 2);
}

// The host's report that a window is gone. The entry is erased, and when the last window goes
// after the loop has started, a quit is posted. During EndProgram `ended` is set, so none is
// posted.
void OnCoreWindowGone(void* window) {
    State& s = S();
    auto it = std::find_if(s.windows.begin(), s.windows.end(),
                           [&](const LoadedWindow& w) { return w.handle == window; });
    if (it == s.windows.end()) return;
    // Units go first, newest first, so none outlives the window it draws on.
    while (!it->units.empty()) it->units.pop_back();
    s.windows.erase(it);
    if (s.windows.empty() && s.loop_entered && !s.ended) s.host->PostQuit(0);
}

bool EscClosesWindow(void* window) {
    LoadedWindow* w = FindLoadedByHandle(window);
    if (!w) return false;
    // Taken from the window record's settings, which Valid requires to be present.
    return static_cast<const WindowSettings*>(w->description->records[0].own_data)->esc_closes;
}

bool EventsSuspended() { return S().suspension > 0 || S().suspended_for_good; }

EventSource CurrentEventSource() { return S().source; }

// Gives 0 for a handle that belongs to no loaded window.
std::uint32_t WindowIdOf(void* window) {
    LoadedWindow* w = FindLoadedByHandle(window);
    return w ? w->description->id : 0;
}

}  // namespace rt
