// The machine-wide lock of the native tests: no other process exists here, so a test says
// what the other copies are doing (holding the lock past the wait, having died holding it, or
// Windows refusing it) and reads what the program asked for and when it held the lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

struct LockState {
    // What the program finds when it asks; `abandoned` is cleared once it has taken over.
    bool held_elsewhere = false;     // the wait ends with ERROR_TIMEOUT
    bool abandoned = false;          // its holder died holding it
    std::uint32_t refusal = 0;       // not 0: opening it fails with this Windows error

    struct Ask {
        std::string name;
        std::uint32_t wait_ms;
    };
    std::vector<Ask> asked;
    bool held = false;  // by the program, now
    int taken_over = 0;  // abandoned locks the program took
};
LockState& TheLock();

}  // namespace fake
