// The button's state table. The caption margins do not simply follow the picture: after a
// press they stay those of the pressed and hot entries until the cursor next leaves or enters.
#include "platform/kit/button_state.h"

namespace kit {

ButtonState InitialButtonState(bool disabled) {
    return disabled ? ButtonState{kEntryDisabled, kEntryDisabled} : ButtonState{};
}

ButtonState Next(ButtonState state, ElementEventKind event) {
    if (state.picture == kEntryDisabled) return state;
    switch (event) {
        case ElementEventKind::Enter: return {kEntryHot, kEntryNormal};
        case ElementEventKind::Leave: return {kEntryNormal, kEntryNormal};
        case ElementEventKind::Down: return {kEntryPressed, kEntryPressed};
        case ElementEventKind::Up: return {kEntryHot, kEntryHot};
        // The second press of a double click presses nothing: the button stays as it is.
        case ElementEventKind::DoubleDown:
        case ElementEventKind::Click: return state;
    }
    return state;
}

Box CaptionBox(const ButtonSettings& settings, ButtonState state, int width, int height) {
    const Margins& m = settings.skin[state.caption].caption;
    return Box{m.left, m.top, width - m.left - m.right, height - m.top - m.bottom};
}

int PictureEntry(const ButtonSettings& settings, ButtonState state) {
    const rt::ByteView& own = settings.skin[state.picture].picture;
    return own.data && own.size ? state.picture : kEntryPressed;
}

}  // namespace kit
