// The machine-wide lock on a named Windows mutex. Its handle is opened for each taking and
// closed at each release, so the mutex exists only while some copy is in the locked work or
// waiting for it; an idle copy keeps nothing open that another user's copy would find made
// with rights it lacks.
#include "platform/runtime/lock.h"

#include "platform/handles_win.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/steps_win.h"

namespace rt {

Lock TakeLock(const char* name, std::uint32_t wait_ms, std::uint32_t& code) {
    const std::wstring wide = win::Wide(name);
    // SYNCHRONIZE to wait on it, MUTEX_MODIFY_STATE to release it: nothing more is asked of
    // a mutex that another copy (perhaps of another user) made.
    HANDLE opened = CreateMutexExW(nullptr, wide.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    if (!opened) {
        code = GetLastError();
        return {};
    }
    ::win::unique_handle mutex(opened);
    win::NoteStep("wait", wide);
    switch (WaitForSingleObject(mutex.get(), wait_ms)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder died holding it: what it guarded is ours to put right
        code = ERROR_SUCCESS;
        return Lock(mutex.release());
    case WAIT_TIMEOUT:
        code = ERROR_TIMEOUT;
        return {};
    default:
        code = GetLastError();
        return {};
    }
}

void Lock::Release() {
    if (!held_) return;
    ReleaseMutex(held_);
    CloseHandle(held_);
    held_ = nullptr;
}

}  // namespace rt
