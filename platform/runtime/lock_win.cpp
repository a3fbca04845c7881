// The machine-wide lock on a named Windows mutex. Its handle is opened for each taking and
// closed at each release, so the mutex exists only while some copy is in the locked work or
// waiting for it. Whichever copy makes it gives it a descriptor that lets every other copy in,
// of whatever user or elevation.
#include "platform/runtime/lock.h"

#include "platform/handles_win.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/steps_win.h"

namespace rt {

namespace {

// SYNCHRONIZE to wait on the mutex, MUTEX_MODIFY_STATE to release it: all that any copy asks
// of a mutex another copy made, and all that anyone is granted.
constexpr DWORD kLockRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;
static_assert(kLockRights == 0x00100001, "the descriptor's text below spells these rights out");

// Without it the mutex would get its maker's default DACL, which grants only the maker's own
// user, or only Administrators and SYSTEM when the maker runs elevated (the Game folder may sit
// under Program Files): any other copy would then be refused the lock at once instead of
// waiting its turn. So the DACL grants Everyone the two rights and nothing else, protected
// from what the folder of named objects would add, and the low mandatory label lets copies of
// every integrity level in. Its no-write-up withholds only the mutex type's generic write
// rights (READ_CONTROL), neither of the two.
constexpr wchar_t kLockSecurity[] = L"D:P(A;;0x00100001;;;WD)S:(ML;;NW;;;LW)";

// The descriptor in LocalAlloc'ed memory; empty when Windows could not build it, and the
// mutex is then made as before, with its maker's defaults.
::win::unique_local LockSecurity() {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockSecurity, SDDL_REVISION_1, &made, nullptr))
        return {};
    return ::win::unique_local(made);
}

}  // namespace

Lock TakeLock(const char* name, std::uint32_t wait_ms, std::uint32_t& code) {
    const std::wstring wide = win::Wide(name);
    const ::win::unique_local security = LockSecurity();
    // Used only when this call makes the mutex (opening one ignores it); a null descriptor
    // in it gives the maker's defaults.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.get(), FALSE};
    HANDLE opened = CreateMutexExW(&attributes, wide.c_str(), 0, kLockRights);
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
