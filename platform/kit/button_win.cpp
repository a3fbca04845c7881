// The picture button: drawn from its state's skin picture with its caption, and raising its
// event 0 on a click.
#include <memory>

#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

class ButtonEx final : public rt::Unit, public Element {
public:
    explicit ButtonEx(const rt::UnitContext& c, Surface& surface)
        : settings_(*static_cast<const ButtonSettings*>(c.record.own_data)),
          box_{c.record.rect.left, c.record.rect.top, c.record.rect.width, c.record.rect.height},
          window_id_(c.window_id), unit_id_(c.record.id), surface_(surface), hwnd_(surface.hwnd()) {
        for (int i = 0; i < 3; ++i) pictures_[i] = DecodePicture(settings_.skin[i].picture);
        font_ = MakeFont(settings_.font);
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
        switch (kind) {
            case ElementEventKind::Enter: hot_ = true; break;
            case ElementEventKind::Leave: hot_ = false; pressed_ = false; break;
            case ElementEventKind::Down: pressed_ = true; break;
            case ElementEventKind::Up: pressed_ = false; hot_ = true; break;
            case ElementEventKind::DoubleDown: break;
            case ElementEventKind::Click:
                RaiseEvent(window_id_, unit_id_, 0);
                return;  // the handler may have ended the window
        }
        surface_.Invalidate();
    }

    void Paint(Gdiplus::Graphics& g) override {
        const int state = pressed_ ? 2 : hot_ ? 1 : 0;
        if (Gdiplus::Bitmap* pic = pictures_[state].get())
            g.DrawImage(pic, Gdiplus::Rect(box_.left, box_.top, box_.width, box_.height));
        Gdiplus::SolidBrush brush(ColourOf(settings_.caption_colour, TextAlpha(settings_.font)));
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        const Margins& m = settings_.skin[0].caption;
        g.SetTextRenderingHint(RenderingHintOf(settings_.font));
        g.DrawString(caption_.c_str(), -1, font_.get(),
                     Gdiplus::RectF(static_cast<float>(box_.left + m.left), static_cast<float>(box_.top + m.top),
                                    static_cast<float>(box_.width - m.left - m.right),
                                    static_cast<float>(box_.height - m.top - m.bottom)),
                     &format, &brush);
    }

private:
    const ButtonSettings& settings_;
    Box box_;
    std::uint32_t window_id_, unit_id_;
    Surface& surface_;
    HWND hwnd_;
    std::unique_ptr<Gdiplus::Bitmap> pictures_[3];
    std::unique_ptr<Gdiplus::Font> font_;
    std::wstring caption_;
    bool hot_ = false, pressed_ = false;
};

}  // namespace

std::unique_ptr<rt::Unit> CreateButtonEx(const rt::UnitContext& context) {
    Surface* surface = Surface::Of(static_cast<HWND>(context.host_window));
    if (!surface) return nullptr;
    return std::make_unique<ButtonEx>(context, *surface);
}

}  // namespace kit
