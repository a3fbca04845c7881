// The caption bar's geometry and its buttons' states: the numbers of the skin's border type 0
// (a 30-pixel band, a 3-pixel frame around the units, a 5-pixel content inset).
#include "platform/kit/caption.h"

#include <algorithm>

namespace kit {

Box ChildArea(int width, int height) {
    return Box{kChildInset, kCaptionBandHeight, width - 2 * kChildInset, height - kCaptionBandHeight - kChildInset};
}

Box CaptionButtonBox(const SkinSettings& skin, int index, int width) {
    const CaptionButtonSkin& last = skin.caption_buttons[kCaptionButtonCount - 1];
    const int row_left = width - last.right_margin - kCaptionButtonCount * kCaptionButtonWidth;
    return Box{row_left + index * kCaptionButtonWidth, last.top_margin, kCaptionButtonWidth, kCaptionButtonHeight};
}

Point CaptionTextOrigin(const SkinSettings& skin, int text_height) {
    const int x = kContentInset + (skin.show_icon ? kCaptionIconSize + kContentInset : kContentInset);
    const int taller = std::max(text_height, kCaptionIconSize);
    return Point{x, kContentInset + (taller - text_height) / 2};
}

CaptionHit HitCaption(const SkinSettings& skin, int width, int height, Point p) {
    if (!Box{0, 0, width, height}.Contains(p)) return {};
    if (skin.show_caption_buttons)
        for (int i = 0; i < kCaptionButtonCount; ++i)
            if (CaptionButtonBox(skin, i, width).Contains(p)) return {CaptionPart::Button, i};
    if (p.y < kCaptionBandHeight) return {CaptionPart::Band, -1};
    return {};
}

bool PressMovesWindow(const SkinSettings& skin, int width, int height, Point p, bool maximised) {
    return skin.drag_mode == 1 && !maximised && HitCaption(skin, width, height, p).part == CaptionPart::Band;
}

bool CaptionButton::OnEvent(ElementEventKind kind, bool still_pressed, Millis now) {
    switch (kind) {
        case ElementEventKind::Enter:
            // Back on the button with the press still held: releasing here would click.
            ChangeTo(still_pressed ? CaptionState::Pressed : CaptionState::Hot, now);
            return false;
        case ElementEventKind::Leave:
            ChangeTo(CaptionState::Normal, now);
            return false;
        case ElementEventKind::Down:
            ChangeTo(CaptionState::Pressed, now);
            return false;
        case ElementEventKind::Up:
            ChangeTo(CaptionState::Hot, now);
            return false;
        case ElementEventKind::DoubleDown:
            // The second press of a double click presses nothing, so it must not look pressed.
            return false;
        case ElementEventKind::Click:
            ChangeTo(CaptionState::Hot, now);
            return true;
    }
    return false;
}

void CaptionButton::ChangeTo(CaptionState next, Millis now) {
    if (next == to_) return;
    if (!fade_) {
        from_ = to_ = next;
        start_opacity_ = 255;
        return;
    }
    const Look current = LookAt(now);
    // Turning back mid-fade continues from what shows, rather than jumping to the far picture.
    start_opacity_ = (next == current.from && current.opacity < 255) ? 255 - current.opacity : 0;
    from_ = to_;
    to_ = next;
    since_ = now;
}

CaptionButton::Look CaptionButton::LookAt(Millis now) const {
    const Millis steps = now > since_ ? (now - since_) / kFadeStepMs : 0;
    const Millis opacity = std::min<Millis>(255, static_cast<Millis>(start_opacity_) + steps * kFadeStep);
    return Look{from_, to_, static_cast<int>(opacity)};
}

}  // namespace kit
