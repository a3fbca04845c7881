// The skin element's caption bar: what each point of a 389 x 400 window hits, how the caption
// buttons' states follow mouse sequences through the kit's router (and which sequences run a
// command), and the cross-fade's steps on a fake clock.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/kit/caption.h"

namespace {

using kit::CaptionPart;
using kit::CaptionState;
using kit::ElementEventKind;
using kit::MouseKind;

// The window size every hit test and geometry check here assumes.
constexpr int kW = 389, kH = 400;

// The caption-button settings that shape the bar: margins and the show and drag settings.
kit::SkinSettings Skin() {
    // Only the last button's margins matter, as a later test shows. A right margin of 2 puts the
    // 81-pixel row of three 27-pixel buttons at 389 - 2 - 81 = 306. Bar builds its buttons from
    // its own fade flag, so the fade value here does not drive the button tests.
    kit::SkinSettings s{};
    s.caption_buttons[0] = {{}, 0, 0, kit::kCommandNone};
    s.caption_buttons[1] = {{}, 0, 0, kit::kCommandMinimise};
    s.caption_buttons[2] = {{}, 2, 0, kit::kCommandClose};
    s.show_caption_text = true;
    s.show_caption_buttons = true;
    s.drag_mode = 1;
    s.fade = 1;
    return s;
}

TEST(CaptionGeometry, WhatEachPointHits) {
    struct Case {
        int x, y;
        CaptionPart part;
        int button;
    };
    const CaptionPart N = CaptionPart::Nothing, B = CaptionPart::Band, K = CaptionPart::Button;
    // The band covers rows 0 to 29 across the full width. Buttons span x 306 to 332, 333 to 359
    // and 360 to 386, each over rows 0 to 21. Row 22 under a button, and columns 387 and 388, are
    // band again. Any point outside 0..388 by 0..399 hits nothing.
    const Case cases[] = {
        {100, 10, B, -1}, {0, 0, B, -1},     {388, 0, B, -1},    {10, 29, B, -1},   {100, 29, B, -1},
        {100, 30, N, -1}, {100, 40, N, -1},  {200, 399, N, -1},  {305, 5, B, -1},   {306, 0, K, 0},
        {332, 21, K, 0},  {333, 0, K, 1},    {359, 21, K, 1},    {360, 0, K, 2},    {386, 21, K, 2},
        {387, 5, B, -1},  {388, 29, B, -1},  {370, 22, B, -1},   {370, 30, N, -1},  {-1, 5, N, -1},
        {389, 5, N, -1},  {100, -1, N, -1},  {100, 400, N, -1},
    };
    const kit::SkinSettings skin = Skin();
    for (const Case& c : cases) {
        const kit::CaptionHit hit = kit::HitCaption(skin, kW, kH, {c.x, c.y});
        EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(hit.button, c.button) << c.x << "," << c.y;
    }
}

// With the buttons hidden, the close button's spot becomes band, so a press there drags the
// window.
TEST(CaptionGeometry, HiddenButtonsLeaveTheBand) {
    kit::SkinSettings skin = Skin();
    skin.show_caption_buttons = false;
    EXPECT_EQ(kit::HitCaption(skin, kW, kH, {370, 10}).part, CaptionPart::Band);
    EXPECT_TRUE(kit::PressMovesWindow(skin, kW, kH, {370, 10}, false));
}

TEST(CaptionGeometry, ButtonRowFollowsTheRightEdgeAndTheLastMargin) {
    kit::SkinSettings skin = Skin();
    // For a 500-wide window the row starts at 500 - 2 - 81 = 417.
    EXPECT_EQ(kit::CaptionButtonBox(skin, 0, 500).left, 500 - 2 - 81);
    skin.caption_buttons[2].right_margin = 10;
    skin.caption_buttons[2].top_margin = 4;
    skin.caption_buttons[0].right_margin = 50;  // only the last button's margins count
    const kit::Box close = kit::CaptionButtonBox(skin, 2, kW);
    // With a right margin of 10, close sits at 389 - 10 - 27 = 352. Its top of 4 and size of 27 by
    // 22 come only from the last button.
    EXPECT_EQ(close.left, kW - 10 - 27);
    EXPECT_EQ(close.top, 4);
    EXPECT_EQ(close.width, 27);
    EXPECT_EQ(close.height, 22);
}

TEST(CaptionGeometry, ChildAreaAndTextPlace) {
    // The child area is inset 3 pixels on the left, right and bottom, and starts at 30, just under
    // the band's last row 29.
    const kit::Box child = kit::ChildArea(kW, kH);
    EXPECT_EQ(child.left, 3);
    EXPECT_EQ(child.top, 30);
    EXPECT_EQ(child.left + child.width, kW - 3);
    EXPECT_EQ(child.top + child.height, kH - 3);

    kit::SkinSettings skin = Skin();
    struct Case {
        bool icon;
        int text_height, x, y;
    };
    // A text taller than the 16-pixel icon has its top at 5; a shorter one is centred on it.
    const Case cases[] = {{false, 19, 10, 5}, {false, 16, 10, 5}, {false, 12, 10, 7}, {true, 19, 26, 5}};
    for (const Case& c : cases) {
        skin.show_icon = c.icon;
        const kit::Point at = kit::CaptionTextOrigin(skin, c.text_height);
        EXPECT_EQ(at.x, c.x) << c.text_height << " icon " << c.icon;
        EXPECT_EQ(at.y, c.y) << c.text_height << " icon " << c.icon;
    }
}

// A press moves the window only in the band, off the buttons, when not maximised and with
// drag_mode nonzero. Row 30 is already below the band.
TEST(CaptionGeometry, OnlyABarePressInTheBandMovesTheWindow) {
    kit::SkinSettings skin = Skin();
    EXPECT_TRUE(kit::PressMovesWindow(skin, kW, kH, {100, 10}, false));
    EXPECT_TRUE(kit::PressMovesWindow(skin, kW, kH, {200, 0}, false));  // the top edge
    EXPECT_FALSE(kit::PressMovesWindow(skin, kW, kH, {100, 30}, false));
    EXPECT_FALSE(kit::PressMovesWindow(skin, kW, kH, {100, 40}, false));
    EXPECT_FALSE(kit::PressMovesWindow(skin, kW, kH, {370, 10}, false));  // the close button
    EXPECT_FALSE(kit::PressMovesWindow(skin, kW, kH, {100, 10}, true));   // maximised
    skin.drag_mode = 0;
    EXPECT_FALSE(kit::PressMovesWindow(skin, kW, kH, {100, 10}, false));
}

// The three caption buttons on the kit's router, hit-tested by the caption geometry, as the
// window's surface drives them.
struct Bar {
    explicit Bar(bool fade) : buttons{kit::CaptionButton(fade), kit::CaptionButton(fade), kit::CaptionButton(fade)} {}

    void Mouse(MouseKind kind, int x, int y, bool held, kit::Millis now) {
        const kit::CaptionHit hit = kit::HitCaption(Skin(), kW, kH, {x, y});
        // Leave, the band and points outside all map to kNoElement. under is therefore only ever a
        // button index 0 to 2 or kNoElement, which is what indexes buttons.
        const int under = kind == MouseKind::Leave || hit.part != CaptionPart::Button ? kit::kNoElement : hit.button;
        for (const kit::ElementEvent& e : router.Route({kind, {x, y}, held}, under))
            if (buttons[e.element].OnEvent(e.kind, router.pressed() == e.element, now)) clicks.push_back(e.element);
    }
    std::array<CaptionState, 3> States() const {
        return {buttons[0].state(), buttons[1].state(), buttons[2].state()};
    }

    kit::Router router;
    std::array<kit::CaptionButton, 3> buttons;
    std::vector<int> clicks;
};

TEST(CaptionButtons, StatesAndClicksFollowTheMouse) {
    struct Step {
        MouseKind kind;
        int x, y;
        bool held;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::array<CaptionState, 3> states;
        std::vector<int> clicks;
    };
    // In the expectations, only a press and release on the same button clicks. A press begun in
    // the band or on minimise and released on close shows close hot with no click. The drop-down
    // double click clicks once and leaves button 0 hot.
    const auto Nm = CaptionState::Normal, Ht = CaptionState::Hot, Pr = CaptionState::Pressed;
    const auto Mv = MouseKind::Move, Dn = MouseKind::LeftDown, Up = MouseKind::LeftUp;
    const Case cases[] = {
        {"pointer on close", {{Mv, 370, 10, false}}, {Nm, Nm, Ht}, {}},
        {"pointer on close, then off", {{Mv, 370, 10, false}, {Mv, 100, 10, false}}, {Nm, Nm, Nm}, {}},
        {"pointer across the row", {{Mv, 310, 5, false}, {Mv, 340, 5, false}}, {Nm, Ht, Nm}, {}},
        {"pointer leaves the window", {{Mv, 370, 10, false}, {MouseKind::Leave, 0, 0, false}}, {Nm, Nm, Nm}, {}},
        {"close held", {{Mv, 370, 10, false}, {Dn, 370, 10, true}}, {Nm, Nm, Pr}, {}},
        {"close pressed and released on it", {{Mv, 370, 10, false}, {Dn, 370, 10, true}, {Up, 370, 10, false}},
         {Nm, Nm, Ht}, {2}},
        {"close pressed, released outside it",
         {{Dn, 370, 10, true}, {Mv, 200, 100, true}, {Up, 200, 100, false}}, {Nm, Nm, Nm}, {}},
        {"close pressed, off and back while held",
         {{Dn, 370, 10, true}, {Mv, 200, 100, true}, {Mv, 365, 12, true}}, {Nm, Nm, Pr}, {}},
        {"close pressed, off and back, released on it",
         {{Dn, 370, 10, true}, {Mv, 200, 100, true}, {Mv, 365, 12, true}, {Up, 365, 12, false}}, {Nm, Nm, Ht}, {2}},
        {"minimise pressed, released on close", {{Dn, 340, 10, true}, {Mv, 370, 10, true}, {Up, 370, 10, false}},
         {Nm, Nm, Ht}, {}},
        {"pressed in the band, released on close", {{Dn, 100, 10, true}, {Mv, 370, 10, true}, {Up, 370, 10, false}},
         {Nm, Nm, Ht}, {}},
        {"released outside the window, back without the button",
         {{Dn, 370, 10, true}, {MouseKind::Leave, 0, 0, false}, {Mv, 370, 10, false}}, {Nm, Nm, Ht}, {}},
        {"drop-down double click clicks once",
         {{Dn, 310, 10, true}, {Up, 310, 10, false}, {MouseKind::LeftDouble, 310, 10, true}, {Up, 310, 10, false}},
         {Ht, Nm, Nm}, {0}},
    };
    // Every case gets a new bar without fade and the clock fixed at 0, so only state transitions
    // matter.
    for (const Case& c : cases) {
        Bar bar(false);
        for (const Step& s : c.steps) bar.Mouse(s.kind, s.x, s.y, s.held, 0);
        EXPECT_EQ(bar.States(), c.states) << c.name;
        EXPECT_EQ(bar.clicks, c.clicks) << c.name;
    }
}

// Opacity rises 35 for each whole 30 ms since the Enter, capped at 255. At 239 ms that is 7 steps,
// 245; at 240 ms it is 8 steps, 280 capped to 255. Fading stays true while below 255.
TEST(CaptionButtons, FadeRisesBy35Every30MsUntil255) {
    kit::CaptionButton b(true);
    const kit::Millis t0 = 5000;
    b.OnEvent(ElementEventKind::Enter, false, t0);
    const struct {
        kit::Millis after;
        int opacity;
    } steps[] = {{0, 0},     {29, 0},    {30, 35},   {59, 35},   {60, 70},   {90, 105},
                 {120, 140}, {150, 175}, {180, 210}, {210, 245}, {239, 245}, {240, 255}, {10000, 255}};
    for (const auto& s : steps) {
        const kit::CaptionButton::Look look = b.LookAt(t0 + s.after);
        EXPECT_EQ(look.from, CaptionState::Normal);
        EXPECT_EQ(look.to, CaptionState::Hot);
        EXPECT_EQ(look.opacity, s.opacity) << "after " << s.after << " ms";
        EXPECT_EQ(b.Fading(t0 + s.after), s.opacity < 255) << "after " << s.after << " ms";
    }
}

TEST(CaptionButtons, FadeTurningBackContinuesFromWhatShows) {
    kit::CaptionButton b(true);
    b.OnEvent(ElementEventKind::Enter, false, 1000);
    // Sixty ms after the Enter, hot shows at 70. Turning back swaps from and to and starts at 255
    // - 70 = 185, so what shows does not jump. It then rises 35 each 30 ms, capping at 255 by
    // 1150.
    b.OnEvent(ElementEventKind::Leave, false, 1060);  // hot at 70 over normal
    kit::CaptionButton::Look look = b.LookAt(1060);
    EXPECT_EQ(look.from, CaptionState::Hot);
    EXPECT_EQ(look.to, CaptionState::Normal);
    EXPECT_EQ(look.opacity, 185);
    EXPECT_EQ(b.LookAt(1090).opacity, 220);
    EXPECT_EQ(b.LookAt(1150).opacity, 255);

    // On to a third state: the new picture starts from nothing over the one that was coming.
    b.OnEvent(ElementEventKind::Enter, false, 2000);
    // Thirty ms after the Enter, hot shows only at 35. Even so, the new fade starts from hot at 0,
    // not from normal.
    b.OnEvent(ElementEventKind::Down, true, 2030);
    look = b.LookAt(2030);
    EXPECT_EQ(look.from, CaptionState::Hot);
    EXPECT_EQ(look.to, CaptionState::Pressed);
    EXPECT_EQ(look.opacity, 0);
}

TEST(CaptionButtons, WithoutFadeTheNewPictureShowsAtOnce) {
    // Without fade the new state shows at full opacity at once, and Fading is false from the first
    // moment.
    kit::CaptionButton b(false);
    b.OnEvent(ElementEventKind::Enter, false, 1000);
    EXPECT_EQ(b.LookAt(1000).opacity, 255);
    EXPECT_EQ(b.LookAt(1000).to, CaptionState::Hot);
    EXPECT_FALSE(b.Fading(1000));
}

}  // namespace
