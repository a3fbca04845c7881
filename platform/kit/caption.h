// The skin element's caption bar without the drawing: where the band, the caption buttons, the
// caption text and the child area lie, what a point on the window hits, and how a caption
// button's state follows the mouse and fades in. Kept apart from Windows so all of it is
// checked natively, the fade with a fake clock.
#pragma once

#include <cstdint>

#include "platform/kit/router.h"
#include "platform/kit/settings.h"

namespace kit {

inline constexpr int kCaptionBandHeight = 30;
inline constexpr int kChildInset = 3;
inline constexpr int kContentInset = 5;
inline constexpr int kCaptionButtonCount = 3;
inline constexpr int kCaptionButtonWidth = 27, kCaptionButtonHeight = 22;
inline constexpr int kCaptionIconSize = 16;

// Where units may draw and take the mouse: inside the border and below the caption band.
Box ChildArea(int width, int height);

// Caption button `index` (0 drop-down, 1 minimise, 2 close) in a window `width` wide: the
// buttons sit side by side, the row's right edge at the width less the last button's right
// margin and its top at that button's top margin.
Box CaptionButtonBox(const SkinSettings& skin, int index, int width);

// Top-left of the caption text of the given measured height: after the content inset and the
// icon's place (kept even while the icon is hidden), the taller of text and icon at the inset
// from the top and the shorter centred against it.
Point CaptionTextOrigin(const SkinSettings& skin, int text_height);

enum class CaptionPart { Nothing, Band, Button };

struct CaptionHit {
    CaptionPart part = CaptionPart::Nothing;
    int button = -1;  // for CaptionPart::Button
};

// What a point in window coordinates hits of a `width` x `height` window's caption bar.
CaptionHit HitCaption(const SkinSettings& skin, int width, int height, Point p);

// Whether a left press that no element took moves the window.
bool PressMovesWindow(const SkinSettings& skin, int width, int height, Point p, bool maximised);

enum class CaptionState { Normal = 0, Hot = 1, Pressed = 2 };

using Millis = std::uint64_t;

inline constexpr Millis kFadeStepMs = 30;
inline constexpr int kFadeStep = 35;

// One caption button's state, driven by the kit's element events, and the cross-fade from the
// picture of the state it left to the picture of its new one.
class CaptionButton {
public:
    explicit CaptionButton(bool fade) : fade_(fade) {}

    // Applies one element event at time `now`. `still_pressed` says whether the left button
    // went down on this button and has not been released since (as the router sees it after
    // the mouse event). True when the event completes a click, so the button's command runs.
    bool OnEvent(ElementEventKind kind, bool still_pressed, Millis now);

    CaptionState state() const { return to_; }

    struct Look {
        CaptionState from, to;
        int opacity;  // of `to`'s picture; `from`'s shows with 255 less it
    };
    Look LookAt(Millis now) const;
    bool Fading(Millis now) const { return LookAt(now).opacity < 255; }

private:
    void ChangeTo(CaptionState next, Millis now);

    bool fade_;
    CaptionState from_ = CaptionState::Normal, to_ = CaptionState::Normal;
    int start_opacity_ = 255;
    Millis since_ = 0;
};

}  // namespace kit
