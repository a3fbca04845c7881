// How long a file command waits for a busy file, on a clock of the test's own: a table of the
// answers Windows gives try after try, each with what the command ends with, how often it
// tried and how long it waited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/busy_retry.h"

namespace {

using namespace rt::error;
using rt::BusyStep;
using rt::Standing;

class TestClock final : public rt::RetryClock {
public:
    std::uint64_t NowMs() override { return now; }
    void Pause(std::uint32_t ms) override {
        pauses.push_back(ms);
        now += ms;
    }
    std::uint64_t now = 5000;  // not 0: the deadline counts from the first busy answer
    std::vector<std::uint32_t> pauses;
};

// Windows' answers in turn; the last one stands for every try after it.
struct Answers {
    std::vector<std::uint32_t> codes;
    int tries = 0;
    std::uint32_t operator()() {
        const std::uint32_t code = codes[std::min<std::size_t>(tries, codes.size() - 1)];
        ++tries;
        return code;
    }
};

constexpr Standing kNothing{};
constexpr Standing kPlainFile{true};
constexpr Standing kFolder{true, true};
constexpr Standing kReadOnly{true, false, true};
constexpr Standing kHidden{true, false, false, true};
constexpr Standing kUnknown{true};  // Windows could not say (a file being deleted)

TEST(BusyRetry, WaitsAboutASecondForABusyFileAndNotAtAllForOneThatStaysRefused) {
    struct Case {
        const char* what;
        BusyStep step;
        std::vector<std::uint32_t> answers;
        Standing at;
        std::uint32_t result;
        int tries;
        std::uint64_t waited_ms;
    };
    const BusyStep create = BusyStep::CreateTemporary, replace = BusyStep::Replace, remove = BusyStep::Delete;
    const Case cases[] = {
        {"done at once", create, {kNone}, kNothing, kNone, 1, 0},
        {"a dead copy's handle closes a moment later", create, {kSharingViolation, kSharingViolation, kSharingViolation, kNone},
         kPlainFile, kNone, 4, 75},
        {"a scanner lets go of the temporary", replace, {kSharingViolation, kNone}, kPlainFile, kNone, 2, 25},
        {"a reader lets go of the target", replace, {kAccessDenied, kAccessDenied, kNone}, kPlainFile, kNone, 3, 50},
        {"a temporary being deleted goes with its last handle", create, {kAccessDenied, kNone}, kUnknown, kNone, 2, 25},
        {"held for good: given up after a second", create, {kSharingViolation}, kPlainFile, kSharingViolation, 41, 1000},
        {"denied for good without a visible cause: a second too", replace, {kAccessDenied}, kPlainFile, kAccessDenied,
         41, 1000},
        {"delete held for good", remove, {kSharingViolation}, kReadOnly, kSharingViolation, 41, 1000},
        {"a scanner lets go of the archive to delete", remove, {kSharingViolation, kSharingViolation, kNone},
         kPlainFile, kNone, 3, 50},
        {"an archive another program is deleting goes with its last handle", remove, {kAccessDenied, kFileNotFound},
         kUnknown, kFileNotFound, 2, 25},
        // What a second will not change fails at once.
        {"a folder in the target's place", replace, {kAccessDenied}, kFolder, kAccessDenied, 1, 0},
        {"a read-only target", replace, {kAccessDenied}, kReadOnly, kAccessDenied, 1, 0},
        {"a folder in the temporary's place", create, {kAccessDenied}, kFolder, kAccessDenied, 1, 0},
        {"a read-only leftover", create, {kAccessDenied}, kReadOnly, kAccessDenied, 1, 0},
        {"a hidden leftover, which CREATE_ALWAYS refuses", create, {kAccessDenied}, kHidden, kAccessDenied, 1, 0},
        {"a folder that takes no new files", create, {kAccessDenied}, kNothing, kAccessDenied, 1, 0},
        {"a read-only leftover to delete", remove, {kAccessDenied}, kReadOnly, kAccessDenied, 1, 0},
        {"a folder in the archive's place", remove, {kAccessDenied}, kFolder, kAccessDenied, 1, 0},
        {"a hidden target is replaced like any other", replace, {kAccessDenied, kNone}, kHidden, kNone, 2, 25},
        {"a full disk", create, {kDiskFull}, kPlainFile, kDiskFull, 1, 0},
        {"no such folder", replace, {kPathNotFound}, kNothing, kPathNotFound, 1, 0},
        {"busy, then a lasting answer", create, {kSharingViolation, kSharingViolation, kPathNotFound}, kPlainFile,
         kPathNotFound, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestClock clock;
        rt::BusyRetry busy(clock);
        Answers answers{c.answers};
        int looks = 0;
        const std::uint32_t result = busy.Run(c.step, std::ref(answers), [&] {
            ++looks;
            return c.at;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answers.tries, c.tries);
        EXPECT_EQ(clock.now - 5000, c.waited_ms);
        for (std::uint32_t pause : clock.pauses) EXPECT_LE(pause, 25u);
        if (c.answers[0] == kSharingViolation) {
            EXPECT_EQ(looks, 0) << "a sharing violation always passes";
        }
    }
}

TEST(BusyRetry, OneCommandWaitsOnceInAllAndItsLastPauseEndsAtTheDeadline) {
    // The create waits 600 ms; the move after it has the 400 ms that are left; the clean-up
    // after that still gets its one try.
    TestClock clock;
    rt::BusyRetry busy(clock, {1000, 150});
    Answers create{{kSharingViolation, kSharingViolation, kSharingViolation, kSharingViolation, kNone}};
    Answers move{{kSharingViolation}};
    Answers cleanup{{kSharingViolation}};
    const auto plain = [] { return kPlainFile; };
    EXPECT_EQ(busy.Run(BusyStep::CreateTemporary, std::ref(create), plain), kNone);
    EXPECT_EQ(clock.now - 5000, 600u);
    EXPECT_EQ(busy.Run(BusyStep::Replace, std::ref(move), plain), kSharingViolation);
    EXPECT_EQ(clock.now - 5000, 1000u);
    EXPECT_EQ(move.tries, 4);  // at 600, 750, 900 and 1000 ms
    EXPECT_EQ(clock.pauses, (std::vector<std::uint32_t>{150, 150, 150, 150, 150, 150, 100}));
    EXPECT_EQ(busy.Run(BusyStep::Delete, std::ref(cleanup), plain), kSharingViolation);
    EXPECT_EQ(cleanup.tries, 1);
    EXPECT_EQ(clock.now - 5000, 1000u);
}

}  // namespace
