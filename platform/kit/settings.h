// The skin kit's unit settings, as a window description holds them. Plain data, readable on any
// host, so the description is one table and the kit's logic can be tested natively.
#pragma once

#include <cstdint>

#include "platform/runtime/blocks.h"

namespace kit {

// Unit kinds the kit offers.
inline constexpr int kWindowEx = 1, kButtonEx = 2, kLabelEx = 3;

// Colours: red in the lowest byte (0x00BBGGRR); ARGB values say so where used.
using Colour = std::uint32_t;

struct Font {
    const char* family;        // GBK; empty means the kit's default family
    int size;                  // em size in pixels; below 1 means 12
    int style;                 // GDI+ FontStyle bits
    int alpha;                 // of the text colour, clamped to 0..254/255
    int render_mode;           // 0-5 text rendering hint, 6 glow, 7 shadow
    int mode_parameter;        // glow blur factor, or shadow offset (x low 16, y high 16)
    Colour second_colour;      // glow or shadow colour
    int second_alpha;
};

struct Margins {
    int left, top, right, bottom;
};

enum CaptionCommand : int { kCommandNone = 0, kCommandClose = -1, kCommandMaximise = -2, kCommandMinimise = -3 };

struct CaptionButtonSkin {
    rt::ByteView pictures[4];  // normal, hot, pressed, disabled
    int right_margin, top_margin, command;
};

struct SkinSettings {
    int border_type;
    std::uint32_t outer_border_argb, inner_border_argb;
    rt::ByteView border_picture;
    rt::ByteView background;  // JPEG
    int background_mode;
    CaptionButtonSkin caption_buttons[3];  // drop-down arrow, minimise, close
    bool show_icon, show_caption_text, show_caption_buttons, edge_sizing;
    int drag_mode;
    bool children_over_caption;
    int size_limit_mode;
    bool layered;
    int layered_opacity;
    Font caption_font;
    Colour caption_colour;
    bool window_shown;
    int opacity;
    int min_width, min_height, max_width, max_height;  // -1: automatic
    rt::ByteView caption_icon;
    const char* caption_text;  // GBK
    rt::ByteView pointers;
    bool window_disabled;
    int fade;
};

struct ButtonSkinEntry {
    rt::ByteView picture;  // empty: the pressed entry's picture stands in
    Margins stretch, caption;
};

struct ButtonSettings {
    const char* caption;  // GBK
    ButtonSkinEntry skin[4];  // normal, hot, pressed, disabled
    Font font;
    Colour caption_colour;
    bool visible;
    int opacity;
    rt::ByteView pointers;
    bool disabled;
    int fade;
};

struct LabelSettings {
    const char* text;  // GBK
    int alignment;     // horizontal = value / 3, vertical = value % 3
    bool word_wrap;
    int mouse_pass_through;
    Font font;
    Colour text_colour;
    std::uint32_t background_argb;
    bool visible;
    int opacity;
    int colour_mode;
    Colour hot_colour, pressed_colour;
    rt::ByteView pointers;
    bool disabled;
};

}  // namespace kit
