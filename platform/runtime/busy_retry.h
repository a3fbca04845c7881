// How the file commands wait out a file that is busy for a moment. On Windows a file stays open
// a little after its user is done with it: a copy of the program that died gives up the
// switch's lock before Windows has closed its handles, and virus scanners open each new file
// for a moment. Creating, replacing or deleting a temporary, or deleting the archive that a
// scanner is still looking at, then meets a sharing violation or "access denied" that would
// pass a moment later. The Windows commands and the fake disk wait by these same rules, so the
// native tests see what a switch on Windows does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/runtime/files.h"

namespace rt {

// Time as the waiting sees it: Windows' tick count and Sleep, or a test's clock.
class RetryClock {
public:
    virtual std::uint64_t NowMs() = 0;
    virtual void Pause(std::uint32_t ms) = 0;

protected:
    ~RetryClock() = default;
};

struct RetryPolicy {
    // From the first busy answer; the last pause is cut short to end there. Short beside the
    // switch's lock wait (5 s), which a waiting copy spends while this one holds the lock.
    std::uint32_t patience_ms = 1000;
    std::uint32_t pause_ms = 25;  // between tries: a scanner's look takes milliseconds
};

// The steps that are tried again, and what stands at the path that "access denied" concerns:
// the temporary for creating it, the target for replacing it, the file itself for deleting it
// (a temporary after a failed write, or the archive).
enum class BusyStep { CreateTemporary, Replace, Delete };
struct Standing {
    bool present = false;  // something is there (true too when Windows cannot tell)
    bool folder = false;
    bool read_only = false;
    bool hidden_or_system = false;
};

// Whether "access denied" will stay whatever the wait, so the command fails at once: a folder
// in the way, a read-only file (which nothing may replace or delete), a hidden or system file
// (which creating a normal file over refuses), or, for creating, nothing there at all (the
// folder itself refuses new files). A plain file that is there is held by someone, or is being
// deleted and goes when its last handle closes: worth the wait.
constexpr bool RefusalLasts(BusyStep step, const Standing& at) {
    switch (step) {
    case BusyStep::CreateTemporary:
        return !at.present || at.folder || at.read_only || at.hidden_or_system;
    case BusyStep::Replace:
    case BusyStep::Delete:
        return at.present && (at.folder || at.read_only);
    }
    return true;
}

// The tries of one file command, under one deadline that starts at its first busy answer, so
// a command waits about `patience_ms` in all, however many of its steps are busy.
class BusyRetry {
public:
    explicit BusyRetry(RetryClock& clock, RetryPolicy policy = {}) : clock_(clock), policy_(policy) {}

    // Runs `attempt` (gives a Windows error code, 0 when done) until it answers anything but a
    // sharing violation or a passing "access denied" (`standing` says what is at the path,
    // looked at only then), or the deadline has passed; gives its last answer. A step always
    // gets its first try, even after the deadline.
    template <class Attempt, class Look>
    std::uint32_t Run(BusyStep step, Attempt attempt, Look standing) {
        std::uint32_t code = attempt();
        while (code == error::kSharingViolation || code == error::kAccessDenied) {
            if (code == error::kAccessDenied && RefusalLasts(step, standing())) break;
            const std::uint64_t now = clock_.NowMs();
            if (!waiting_) {
                waiting_ = true;
                deadline_ = now + policy_.patience_ms;
            }
            if (now >= deadline_) break;
            clock_.Pause(static_cast<std::uint32_t>(std::min<std::uint64_t>(policy_.pause_ms, deadline_ - now)));
            code = attempt();
        }
        return code;
    }

private:
    RetryClock& clock_;
    RetryPolicy policy_;
    bool waiting_ = false;  // a busy answer has been met: the deadline runs
    std::uint64_t deadline_ = 0;
};

}  // namespace rt
