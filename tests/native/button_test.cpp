// A picture button's look under real mouse sequences: the click rule's router and the button's
// state table together, over the window's own button settings; and the nine-part fit of the
// 90 x 29 skin pictures to the 128 x 29 buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/button_state.h"
#include "platform/kit/nine_grid.h"
#include "platform/kit/router.h"
#include "switcher/ids.h"
#include "switcher/window/main_window.h"

namespace {

using kit::MouseKind;

// Finds a record by linear scan of the main window description's records. On a miss it adds a
// non-fatal failure and returns the first record, so the caller still gets a reference and the
// test runs on.
const rt::Record& RecordOf(std::uint32_t id) {
    for (const rt::Record& r : switcher::kMainWindowDescription.records)
        if (r.id == id) return r;
    ADD_FAILURE() << "no record " << id;
    return switcher::kMainWindowDescription.records.front();
}

// Reads the record's own_data as ButtonSettings. This is only meaningful for ids whose records
// carry button settings, which is how every caller here uses it.
const kit::ButtonSettings& SettingsOf(std::uint32_t id) {
    return *static_cast<const kit::ButtonSettings*>(RecordOf(id).own_data);
}

// Formats a box as width x height @ left, top, so {left 5, top 5, width 118, height 19} gives
// "118x19@5,5". Failures then print readably and expectations can be string literals.
std::string Describe(kit::Box b) {
    return std::to_string(b.width) + "x" + std::to_string(b.height) + "@" + std::to_string(b.left) + "," +
           std::to_string(b.top);
}

// These are the element indices handed to the router as the one under the pointer. The tests act
// only on events for kButton, so whatever the router reports for kOther is dropped, and that
// button's own look is not modelled.
constexpr int kButton = 0, kOther = 1, kBare = kit::kNoElement;
// The two expected caption boxes both start at 5,5. The pressed box is 5 pixels taller, 24 against
// 19, so the caption shifts while pressed.
constexpr const char* kNormalBox = "118x19@5,5";
constexpr const char* kPressBox = "118x24@5,5";

// One routed mouse message and the look expected after it. held defaults to true, so every step
// that does not say otherwise is sent with the left button down.
struct Step {
    MouseKind kind;
    int under;
    int picture;          // skin entry shown afterwards
    const char* caption;  // caption box afterwards
    bool click = false;   // whether this step raised the button's event 0
    bool held = true;     // for moves: the left button is down
};

// A named run of steps. Each run starts from a new router and the button's initial state, so no
// state leaks between sequences.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(Button, LookAndClicksFollowTheMouse) {
    using kit::kEntryHot, kit::kEntryNormal, kit::kEntryPressed;
    // After a release on the button, the table expects the hot picture but still the pressed
    // caption box; only a move off resets the box. The double-click case expects LeftDouble to
    // keep the hot picture and its LeftUp to raise no click. A press that starts beside the button
    // or on kOther never clicks, whatever the release does.
    const Sequence sequences[] = {
        {"enter and leave",
         {{MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false},
          {MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false}}},
        {"out of the window",
         {{MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false},
          {MouseKind::Leave, kBare, kEntryNormal, kNormalBox}}},
        {"press and release",
         {{MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false},
          {MouseKind::LeftDown, kButton, kEntryPressed, kPressBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, true},
          {MouseKind::Move, kButton, kEntryHot, kPressBox, false, false},
          {MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false}}},
        {"double click clicks once and never shows pressed on the second press",
         {{MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false},
          {MouseKind::LeftDown, kButton, kEntryPressed, kPressBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, true},
          {MouseKind::LeftDouble, kButton, kEntryHot, kPressBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, false}}},
        {"leave and come back while held",
         {{MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false},
          {MouseKind::LeftDown, kButton, kEntryPressed, kPressBox},
          {MouseKind::Move, kBare, kEntryNormal, kNormalBox},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, true}}},
        {"out of the window and back while held",
         {{MouseKind::LeftDown, kButton, kEntryPressed, kPressBox},
          {MouseKind::Leave, kBare, kEntryNormal, kNormalBox},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, true}}},
        {"press beside and release on it",
         {{MouseKind::LeftDown, kBare, kEntryNormal, kNormalBox},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, false}}},
        {"press on the other button and release on it",
         {{MouseKind::LeftDown, kOther, kEntryNormal, kNormalBox},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox},
          {MouseKind::LeftUp, kButton, kEntryHot, kPressBox, false}}},
        {"press on it and release on the other button",
         {{MouseKind::LeftDown, kButton, kEntryPressed, kPressBox},
          {MouseKind::Move, kOther, kEntryNormal, kNormalBox},
          {MouseKind::LeftUp, kOther, kEntryNormal, kNormalBox, false}}},
    };
    // Both buttons must satisfy one table, so their settings and rects must give the same boxes.
    // Disabled is ruled out first because a disabled button shows pressed and ignores the mouse.
    for (std::uint32_t id : {switcher::kUseOldButton, switcher::kRestoreButton}) {
        const kit::ButtonSettings& settings = SettingsOf(id);
        const rt::Rect& rect = RecordOf(id).rect;
        ASSERT_FALSE(settings.disabled);
        for (const Sequence& seq : sequences) {
            kit::Router router;
            kit::ButtonState state = kit::InitialButtonState(settings.disabled);
            // Before any input, the caption box must already be the normal one.
            EXPECT_EQ(Describe(kit::CaptionBox(settings, state, rect.width, rect.height)), kNormalBox) << seq.name;
            for (std::size_t i = 0; i < seq.steps.size(); ++i) {
                const Step& s = seq.steps[i];
                // The picture before the step is saved so a Click seen in this step can be checked
                // against it. -1 marks that no click was seen.
                const int picture_before = kit::PictureEntry(settings, state);
                int picture_at_click = -1;
                bool clicked = false;
                // Route turns one mouse message into zero or more element events, applied in the
                // order given. The position is left empty, since hit-testing is replaced by
                // s.under.
                for (const kit::ElementEvent& e : router.Route({s.kind, {}, s.held}, s.under)) {
                    if (e.element != kButton) continue;
                    if (e.kind == kit::ElementEventKind::Click) {
                        clicked = true;
                        // The picture is read before Next applies the Click. Matching
                        // picture_before therefore proves no earlier event in the same batch
                        // changed the look.
                        picture_at_click = kit::PictureEntry(settings, state);
                    }
                    // Every event for the button, Click included, goes through the state table.
                    state = kit::Next(state, e.kind);
                }
                const std::string where = std::string(seq.name) + ", step " + std::to_string(i + 1);
                // The click's handler runs before the release changes the look.
                if (clicked) {
                    // In "press and release" step 3 the picture before is kEntryPressed. The click
                    // must therefore be seen while still pressed, and only then does the state
                    // turn hot.
                    EXPECT_EQ(picture_at_click, picture_before) << where;
                }
                EXPECT_EQ(kit::PictureEntry(settings, state), s.picture) << where;
                EXPECT_EQ(Describe(kit::CaptionBox(settings, state, rect.width, rect.height)), s.caption) << where;
                // Checks the click both ways, so a missing click or an extra one on the double
                // click's second release both fail.
                EXPECT_EQ(clicked, s.click) << where;
            }
        }
    }
}

// The click's handler shows a box that disables the window: Wine reports the pointer leaving
// it meanwhile, and when the box closes the window finds the pointer where it is. The look
// then follows the pointer, and so do the looks after it.
TEST(Button, TheLookAfterAClicksBoxFollowsWhereThePointerIsWhenTheBoxCloses) {
    using kit::kEntryHot, kit::kEntryNormal;
    // Each case is the same hover, press and release, plus mouse messages routed from inside the
    // click's handling and the steps that follow.
    struct Case {
        const char* name;
        std::vector<Step> during;  // routed while the click's box is open; `picture`, `caption` unused
        std::vector<Step> after;   // after the click, with the look each step leaves
    };
    // With nothing reported during the box, the first move on the button still shows the pressed
    // caption box, as in the first test. Once a Leave is reported, the old press is forgotten, and
    // the look follows only where Locate finds the pointer.
    const Case cases[] = {
        {"nothing reported while the box was open", {},
         {{MouseKind::Move, kButton, kEntryHot, kPressBox, false, false},
          {MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false}}},
        {"closed with the pointer off the window, then it rests on bare skin",
         {{MouseKind::Leave, kBare}, {MouseKind::Locate, kBare}},
         {{MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false}}},
        {"closed with the pointer back on the button", {{MouseKind::Leave, kBare}, {MouseKind::Locate, kButton}},
         {{MouseKind::Move, kButton, kEntryHot, kPressBox, false, false},
          {MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false}}},
        {"closed with the pointer on the other button", {{MouseKind::Leave, kBare}, {MouseKind::Locate, kOther}},
         {{MouseKind::Move, kBare, kEntryNormal, kNormalBox, false, false},
          {MouseKind::Move, kButton, kEntryHot, kNormalBox, false, false}}},
    };
    const kit::ButtonSettings& settings = SettingsOf(switcher::kUseOldButton);
    const rt::Rect& rect = RecordOf(switcher::kUseOldButton).rect;
    for (const Case& c : cases) {
        kit::Router router;
        kit::ButtonState state = kit::InitialButtonState(settings.disabled);
        // A lambda cannot name itself, so deliver is a std::function captured by reference to let
        // it re-enter. The state takes the Click before the nested steps run through the same
        // router, so those steps act on the post-click state, as a modal box opened from the
        // click's handler would.
        std::function<bool(const kit::ElementEvent&)> deliver = [&](const kit::ElementEvent& e) {
            if (e.element == kButton) state = kit::Next(state, e.kind);
            if (e.element == kButton && e.kind == kit::ElementEventKind::Click)
                for (const Step& s : c.during) router.Deliver({s.kind, {}, s.held}, s.under, deliver);
            return true;
        };
        // Hover, press and release on the button. The release raises the click, and with it the
        // case's during steps, all inside the LeftUp delivery.
        router.Deliver({MouseKind::Move, {}, false}, kButton, deliver);
        router.Deliver({MouseKind::LeftDown, {}}, kButton, deliver);
        router.Deliver({MouseKind::LeftUp, {}}, kButton, deliver);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const Step& s = c.after[i];
            // Each after step is delivered with the same callback, so a stray second click would
            // replay the during steps.
            router.Deliver({s.kind, {}, s.held}, s.under, deliver);
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(kit::PictureEntry(settings, state), s.picture) << where;
            EXPECT_EQ(Describe(kit::CaptionBox(settings, state, rect.width, rect.height)), s.caption) << where;
        }
    }
}

TEST(Button, DisabledShowsThePressedPictureAndIgnoresTheMouse) {
    // A copy, not a reference, so setting disabled leaves the shared window description unchanged
    // for the other tests.
    kit::ButtonSettings settings = SettingsOf(switcher::kUseOldButton);
    settings.disabled = true;
    kit::ButtonState state = kit::InitialButtonState(settings.disabled);
    using K = kit::ElementEventKind;
    // Every event kind, Click and DoubleDown included, must leave a disabled button showing the
    // pressed picture with the normal, not the taller, caption box.
    for (K k : {K::Enter, K::Down, K::Leave, K::Up, K::DoubleDown, K::Click}) {
        state = kit::Next(state, k);
        EXPECT_EQ(kit::PictureEntry(settings, state), kit::kEntryPressed);
        // The size is given directly as 128 x 29 because no record's rect is looked up here.
        EXPECT_EQ(Describe(kit::CaptionBox(settings, state, 128, 29)), kNormalBox);
    }
}

// The margins come from the normal skin entry's stretch, and the 90 x 29 picture fits a 128 x 29
// box. Corners stay 5 x 5; the middle column grows from 80 to 128 - 5 - 5 = 118; the rows keep 5,
// 19, 5 since the heights match. The right column reads from 90 - 5 = 85 and lands at 128 - 5 =
// 123.
TEST(NineGrid, FitsTheButtonPictureToTheButton) {
    const kit::Margins stretch = SettingsOf(switcher::kUseOldButton).skin[kit::kEntryNormal].stretch;
    const auto parts = kit::NineGrid(90, 29, stretch, kit::Box{0, 0, 128, 29});
    // Row by row: source part -> destination part.
    const char* expected[9][2] = {
        {"5x5@0,0", "5x5@0,0"},    {"80x5@5,0", "118x5@5,0"},    {"5x5@85,0", "5x5@123,0"},
        {"5x19@0,5", "5x19@0,5"},  {"80x19@5,5", "118x19@5,5"},  {"5x19@85,5", "5x19@123,5"},
        {"5x5@0,24", "5x5@0,24"},  {"80x5@5,24", "118x5@5,24"},  {"5x5@85,24", "5x5@123,24"},
    };
    // Parts come back row by row, left to right, matching the expected table's order.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Describe(parts[i].source), expected[i][0]) << "part " << i;
        EXPECT_EQ(Describe(parts[i].destination), expected[i][1]) << "part " << i;
    }
}

TEST(NineGrid, MarginsShrinkToASmallerUnit) {
    // A unit narrower than both margins: the corners share what there is, nothing is negative.
    const auto parts = kit::NineGrid(90, 29, {5, 5, 5, 5}, kit::Box{10, 20, 8, 29});
    // The box is 8 wide at left 10. The left corner keeps its full 5, ending at 15. The middle
    // gets 8 - 5 - 5 clamped to 0. The right corner gets the remaining 3, at 15.
    EXPECT_EQ(Describe(parts[0].destination), "5x5@10,20");
    EXPECT_EQ(Describe(parts[1].destination), "0x5@15,20");
    EXPECT_EQ(Describe(parts[2].destination), "3x5@15,20");
    // The shrunken right corner reads the rightmost 3 columns of the picture, from 90 - 3 = 87.
    EXPECT_EQ(Describe(parts[2].source), "3x5@87,0");
}

}  // namespace
