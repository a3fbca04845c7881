// The run time's services to the program: start-up, window loading, the message loop, event
// dispatch, unit properties and the program end. The operating system is reached through a
// Host, so the same logic runs on Windows and against a fake window layer in native tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/runtime/units.h"

namespace rt {

class Host {
public:
    virtual ~Host() = default;
    // OLE, the current directory: what the process needs before any window exists.
    virtual void InitProcess() {}
    // Creates the core window, hidden, from its record; null when it cannot be made.
    virtual void* CreateCoreWindow(const Record& record, const WindowSettings& settings,
                                   std::uint32_t window_id) = 0;
    virtual void ShowCoreWindow(void* window) = 0;
    virtual bool CoreWindowExists(void* window) = 0;
    virtual void DestroyCoreWindow(void* window) = 0;
    // Dispatches what is already waiting in the thread's queue.
    virtual void PumpWaiting() = 0;
    // Runs the message pump until the quit message; gives its code.
    virtual int RunPump() = 0;
    virtual void PostQuit(int code) = 0;
    virtual void ShowFatalBox(const char* gbk_text) = 0;
    [[noreturn]] virtual void EndProcess(int code) = 0;
    // OleUninitialize and whatever else the process took in InitProcess.
    virtual void ReleaseProcess() {}
};

// Binds the run time to its host and the program's declaration; done by the entry point.
void Attach(Host& host, const ProgramDeclaration& program);

// The run time's own library: the core window kind, whose windows the host makes.
extern const Library kCoreLibrary;

void InitializeRunTime();
void RegisterEndRoutine(Routine routine);
void LoadStartWindow(std::uint32_t window_id);
void RunMessageLoop();
bool DispatchEvent(EventRecord& record);

// Property 8 and above are the unit's own; a Text read gives a fresh copy (null when empty).
Value ReadUnitProperty(std::uint32_t window_id, std::uint32_t unit_id, int property,
                       std::int32_t member);
// A text written stays the caller's: the unit keeps a copy of its own.
void WriteUnitProperty(std::uint32_t window_id, std::uint32_t unit_id, int property,
                       std::int32_t member, const InValue& value);

// The run time's end of the program: suspension for good, windows released, end routines in
// order, the libraries' end notifications, the host's release. Gives the exit code: the code
// of the quit message that ended the loop.
int EndProgram();

// A fatal run-time failure: the error box, the program end without end routines, exit -1.
// Nothing on the way allocates, so it also serves when the heap is what failed; a failure
// met on the way (the box open, the program ending) ends the process at once, with -1.
[[noreturn]] void Fatal(int number, const char* message);
// The fatal failure of an allocation that cannot be met. Once the run time is initialised,
// a failed `new` on its thread comes here too, rather than throwing through a window
// procedure; on any other thread `new` still throws std::bad_alloc.
[[noreturn]] void OutOfMemory();

// The fatal box's text, held in place rather than on the heap. A message too long for it is
// cut at a character boundary; the run time's own messages are all far shorter.
class FatalBoxText {
public:
    static constexpr std::size_t kCapacity = 512;  // bytes, the NUL included

    const char* get() const { return bytes_; }
    std::size_t size() const { return size_; }
    // Appends what fits, keeping `reserve` bytes free and never splitting a GBK character.
    void Append(const char* text, std::size_t reserve = 0);

private:
    char bytes_[kCapacity] = {};
    std::size_t size_ = 0;
};

// The text of the fatal box for an error number and message.
FatalBoxText FatalText(int number, const char* message);

// The entry through which libraries reach the run time (raise-event requests).
std::intptr_t NotifyEntryPoint(int code, void* arg);

// Called by the host when a core window close is requested and when it has had its last message.
void OnCoreWindowCloseRequested(void* window);
void OnCoreWindowDestroying(void* window);
void OnCoreWindowGone(void* window);

// Whether a loaded core window wants a plain Esc to close it.
bool EscClosesWindow(void* window);

// Where event dispatch stands; for the host's pre-translation and for tests.
bool EventsSuspended();
// The window and unit whose event is being handled, if any.
struct EventSource {
    std::uint32_t window_id = 0, unit_id = 0;
};
EventSource CurrentEventSource();

// Identifiers of the window that the record id names; for the host's event raising.
std::uint32_t WindowIdOf(void* window);

}  // namespace rt
