// How a picture button's look follows the mouse: which skin entry's picture shows and whose
// caption margins are in force after each event the router delivers. Kept apart from the
// drawing so the pair (router + this) is tested without a window.
#pragma once

#include "platform/kit/router.h"
#include "platform/kit/settings.h"

namespace kit {

// Skin entries of a button, in the order the skin set stores them.
enum ButtonEntry : int { kEntryNormal = 0, kEntryHot = 1, kEntryPressed = 2, kEntryDisabled = 3 };

struct ButtonState {
    int picture = kEntryNormal;  // entry whose picture shows
    int caption = kEntryNormal;  // entry whose caption margins place the caption

    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// The state a button is created in; a disabled button keeps it for good.
ButtonState InitialButtonState(bool disabled);

// The state after one element event. Click changes nothing: the button looks pressed while
// its handler runs, and the Up after it shows it hot (the router delivers that Up only while
// the pointer is still on the button).
ButtonState Next(ButtonState state, ElementEventKind event);

// Where the caption goes inside a button of the given size: its area less the caption
// margins of the entry in force.
Box CaptionBox(const ButtonSettings& settings, ButtonState state, int width, int height);

// The entry whose picture a state shows: an entry without a picture of its own (the disabled
// one) borrows the pressed entry's.
int PictureEntry(const ButtonSettings& settings, ButtonState state);

}  // namespace kit
