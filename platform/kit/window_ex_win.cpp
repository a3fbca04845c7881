// The skin element: it makes its host window frameless and the kit's drawing surface, and
// paints the window's background, border and caption bar.
#include <memory>

#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

constexpr int kCaptionBand = 30;
constexpr int kChildInset = 3;

class WindowEx final : public rt::Unit, public Frame {
public:
    WindowEx(const rt::UnitContext& c)
        : settings_(*static_cast<const SkinSettings*>(c.record.own_data)), hwnd_(static_cast<HWND>(c.host_window)) {
        background_ = DecodePicture(settings_.background);
        font_ = MakeFont(settings_.caption_font);
        caption_ = rt::win::Wide(settings_.caption_text);
        surface_ = std::make_unique<Surface>(hwnd_, *this);
    }
    ~WindowEx() override = default;

    rt::Value GetOwn(int) override { return std::monostate{}; }
    void SetOwn(int, const rt::InValue&) override {}
    bool Alive() const override { return IsWindow(hwnd_) != FALSE; }

    void PaintFrame(Gdiplus::Graphics& g, int width, int height) override {
        if (background_) {
            // Scaled once per size, not on every paint.
            if (!scaled_ || scaled_w_ != width - 2 || scaled_h_ != height - 2) {
                scaled_w_ = width - 2;
                scaled_h_ = height - 2;
                scaled_ = std::make_unique<Gdiplus::Bitmap>(scaled_w_, scaled_h_, PixelFormat32bppPARGB);
                Gdiplus::Graphics sg(scaled_.get());
                sg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
                sg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
                sg.DrawImage(background_.get(), Gdiplus::Rect(0, 0, scaled_w_, scaled_h_));
            }
            g.DrawImage(scaled_.get(), 1, 1);
        }
        Gdiplus::Pen outer(Gdiplus::Color(settings_.outer_border_argb), 1.0f);
        Gdiplus::Pen inner(Gdiplus::Color(settings_.inner_border_argb), 1.0f);
        g.DrawRectangle(&outer, 0, 0, width - 1, height - 1);
        g.DrawRectangle(&inner, 1, 1, width - 3, height - 3);
        if (settings_.show_caption_text && !caption_.empty()) {
            Gdiplus::SolidBrush brush(ColourOf(settings_.caption_colour, TextAlpha(settings_.caption_font)));
            g.SetTextRenderingHint(RenderingHintOf(settings_.caption_font));
            g.DrawString(caption_.c_str(), -1, font_.get(), Gdiplus::PointF(10.0f, 5.0f), &brush);
        }
    }

    Box ChildArea(int width, int height) const override {
        return Box{kChildInset, kCaptionBand, width - 2 * kChildInset, height - kCaptionBand - kChildInset};
    }

    bool OnMessage(HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& answer) override {
        switch (msg) {
            case WM_NCCALCSIZE:
                answer = 0;  // no frame: the client area is the whole window
                return wp != 0;
            case WM_NCHITTEST:
                answer = HTCLIENT;
                return true;
            case WM_NCACTIVATE:
                answer = TRUE;  // always active as far as the frame is concerned
                return true;
            case WM_NCPAINT:
                answer = 0;
                return true;
            default:
                return false;
        }
    }

private:
    const SkinSettings& settings_;
    HWND hwnd_;
    std::unique_ptr<Gdiplus::Bitmap> background_, scaled_;
    int scaled_w_ = 0, scaled_h_ = 0;
    std::unique_ptr<Gdiplus::Font> font_;
    std::wstring caption_;
    std::unique_ptr<Surface> surface_;
};

}  // namespace

std::unique_ptr<rt::Unit> CreateWindowEx(const rt::UnitContext& context) {
    if (!IsWindow(static_cast<HWND>(context.host_window))) return nullptr;
    return std::make_unique<WindowEx>(context);
}

}  // namespace kit
