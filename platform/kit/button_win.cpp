// The picture button: its state's skin picture fitted to it as a nine-part grid, its caption
// on top, the finished image laid over the window; a click raises its event 0.
#include <memory>

#include "platform/kit/button_state.h"
#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/kit/nine_grid.h"
#include "platform/kit/text_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

Gdiplus::Rect RectOf(const Box& b) { return Gdiplus::Rect(b.left, b.top, b.width, b.height); }

// Draws `picture` over `area` of `g` in nine parts. Each part is drawn from its own source
// rectangle with nearest-neighbour sampling and mirrored edges, so no part picks up the
// pixels of its neighbour: the 1-pixel border stays 1 pixel and keeps its colour.
void DrawNineGrid(Gdiplus::Graphics& g, Gdiplus::Bitmap& picture, const Margins& margins, const Box& area) {
    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
    for (const GridPart& part : NineGrid(w, h, margins, area)) {
        const Box& s = part.source;
        if (s.width <= 0 || s.height <= 0 || part.destination.width <= 0 || part.destination.height <= 0) continue;
        g.DrawImage(&picture, RectOf(part.destination), s.left, s.top, s.width, s.height, Gdiplus::UnitPixel,
                    &edges);
    }
}

class ButtonEx final : public rt::Unit, public Element {
public:
    explicit ButtonEx(const rt::UnitContext& c, Surface& surface)
        : settings_(*static_cast<const ButtonSettings*>(c.record.own_data)),
          box_{c.record.rect.left, c.record.rect.top, c.record.rect.width, c.record.rect.height},
          window_id_(c.window_id), unit_id_(c.record.id), surface_(surface), hwnd_(surface.hwnd()),
          state_(InitialButtonState(settings_.disabled)), font_(settings_.font) {
        for (int i = 0; i < 4; ++i) pictures_[i] = DecodePicture(settings_.skin[i].picture);
        caption_ = rt::win::Wide(settings_.caption);
        surface_.Add(this, Layer::Child);
    }
    ~ButtonEx() override {
        if (Surface::Of(hwnd_) == &surface_) surface_.Remove(this);
    }

    rt::Value GetOwn(int n) override {
        if (n == 0) return rt::Text::copy(settings_.caption ? settings_.caption : "");
        return std::monostate{};
    }
    void SetOwn(int, const rt::InValue&) override {}
    bool Alive() const override { return IsWindow(hwnd_) != FALSE; }

    Box Bounds() const override { return box_; }
    bool Visible() const override { return settings_.visible; }
    bool TakesMouse() const override { return !settings_.disabled; }

    void OnEvent(ElementEventKind kind) override {
        if (kind == ElementEventKind::Click) {
            RaiseEvent(window_id_, unit_id_, kButtonClickEvent);
            return;  // the handler may have ended the window, and this button with it
        }
        const ButtonState next = Next(state_, kind);
        if (next == state_) return;
        state_ = next;
        surface_.Invalidate();
    }

    void Paint(Gdiplus::Graphics& g) override {
        if (Gdiplus::Bitmap* image = ImageOf(state_)) Lay(g, *image, RectOf(box_), settings_.opacity);
    }

private:
    // The finished image of a state, made on first use: the caption never changes, so each
    // pairing of picture and caption box is drawn once.
    Gdiplus::Bitmap* ImageOf(ButtonState state) {
        std::unique_ptr<Gdiplus::Bitmap>& image = images_[state.picture][state.caption];
        if (image || box_.width <= 0 || box_.height <= 0) return image.get();
        image = std::make_unique<Gdiplus::Bitmap>(box_.width, box_.height, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics g(image.get());
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            if (Gdiplus::Bitmap* picture = pictures_[PictureEntry(settings_, state)].get())
                DrawNineGrid(g, *picture, settings_.skin[state.picture].stretch, Box{0, 0, box_.width, box_.height});
        }
        PaintText(*image, CaptionBox(settings_, state, box_.width, box_.height), caption_, font_,
                  ColourOf(settings_.caption_colour, TextAlpha(settings_.font)),
                  TextRules{Align::Centre, Align::Centre, true});
        return image.get();
    }

    const ButtonSettings& settings_;
    Box box_;
    std::uint32_t window_id_, unit_id_;
    Surface& surface_;
    HWND hwnd_;
    ButtonState state_;
    std::unique_ptr<Gdiplus::Bitmap> pictures_[4];
    std::unique_ptr<Gdiplus::Bitmap> images_[4][4];
    TextFont font_;
    std::wstring caption_;
};

}  // namespace

std::unique_ptr<rt::Unit> MakeButtonEx(const rt::UnitContext& context) {
    Surface* surface = Surface::Of(static_cast<HWND>(context.host_window));
    if (!surface) return nullptr;
    return std::make_unique<ButtonEx>(context, *surface);
}

}  // namespace kit
