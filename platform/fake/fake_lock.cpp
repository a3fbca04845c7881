// The lock over the fake's LockState: taken at once unless the test has it held elsewhere or
// refused; never nested, as the program takes it once per switch.
#include "platform/fake/fake_lock.h"

#include <cstdlib>

#include "platform/runtime/files.h"
#include "platform/runtime/lock.h"

namespace fake {

LockState& TheLock() {
    static LockState state;
    return state;
}

}  // namespace fake

namespace rt {

Lock TakeLock(const char* name, std::uint32_t wait_ms, std::uint32_t& code) {
    fake::LockState& lock = fake::TheLock();
    lock.asked.push_back({name ? name : "", wait_ms});
    if (lock.held) std::abort();  // a second taking in one thread would not wait on Windows
    if (lock.refusal) {
        code = lock.refusal;
        return {};
    }
    if (lock.held_elsewhere) {
        code = error::kTimeout;
        return {};
    }
    if (lock.abandoned) {
        lock.abandoned = false;
        ++lock.taken_over;
    }
    lock.held = true;
    code = error::kNone;
    return Lock(&lock);
}

void Lock::Release() {
    if (!held_) return;
    static_cast<fake::LockState*>(held_)->held = false;
    held_ = nullptr;
}

}  // namespace rt
