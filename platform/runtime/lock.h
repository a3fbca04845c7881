// A lock shared by every process on the machine, for work that two copies of the program must
// never do at once, whatever user runs each and whether it runs elevated. The owner is
// move-only: the lock is released when the owner goes, on every path, and by Windows when the
// process dies.
#pragma once

#include <cstdint>
#include <utility>

namespace rt {

class Lock {
public:
    Lock() = default;  // holds nothing
    ~Lock() { Release(); }
    Lock(Lock&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
    Lock& operator=(Lock&& other) noexcept {
        if (this != &other) {
            Release();
            held_ = std::exchange(other.held_, nullptr);
        }
        return *this;
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    explicit operator bool() const { return held_ != nullptr; }
    // Lets the lock go now; nothing when nothing is held.
    void Release();

private:
    friend Lock TakeLock(const char* name, std::uint32_t wait_ms, std::uint32_t& code);
    explicit Lock(void* held) : held_(held) {}
    void* held_ = nullptr;  // the platform's handle
};

// Waits up to `wait_ms` milliseconds for the lock called `name` (a Windows object name: no
// backslash but after a "Global\" or "Local\" at its start) and gives its owner, with `code` 0.
// A lock whose holder died without letting it go is taken over. When the lock stays held
// elsewhere for the whole wait, gives an empty owner and ERROR_TIMEOUT; when it cannot be
// opened at all, an empty owner and what Windows answered. Does not let messages through
// while it waits.
Lock TakeLock(const char* name, std::uint32_t wait_ms, std::uint32_t& code);

}  // namespace rt
