// The text label: its text in the window font, placed by its alignment, wrapped or kept on
// one line, laid over the window with its opacity. Its text is the one property the program writes.
#include <memory>
#include <string>

#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

class LabelEx final : public rt::Unit, public Element {
public:
    LabelEx(const rt::UnitContext& c, Surface& surface)
        : settings_(*static_cast<const LabelSettings*>(c.record.own_data)),
          box_{c.record.rect.left, c.record.rect.top, c.record.rect.width, c.record.rect.height},
          surface_(surface), hwnd_(surface.hwnd()), text_(settings_.text ? settings_.text : "") {
        font_ = MakeFont(settings_.font);
        wide_ = rt::win::Wide(text_);
        surface_.Add(this, Layer::Child);
    }
    ~LabelEx() override {
        if (Surface::Of(hwnd_) == &surface_) surface_.Remove(this);
    }

    rt::Value GetOwn(int n) override {
        if (n == 0) return rt::Text::copy(text_);
        return std::monostate{};
    }
    void SetOwn(int n, const rt::InValue& v) override {
        if (n != 0) return;
        const char* const* t = std::get_if<const char*>(&v);
        text_ = (t && *t) ? *t : "";
        wide_ = rt::win::Wide(text_);
        surface_.Invalidate();
    }
    bool Alive() const override { return IsWindow(hwnd_) != FALSE; }

    Box Bounds() const override { return box_; }
    bool Visible() const override { return settings_.visible; }
    bool TakesMouse() const override { return !settings_.disabled; }

    void Paint(Gdiplus::Graphics& g) override {
        if (wide_.empty()) return;
        // A transparent background and one text colour: laying the label's image with its
        // opacity is the same as scaling the text's alpha by it.
        const int alpha = TextAlpha(settings_.font) * settings_.opacity / 255;
        Gdiplus::SolidBrush brush(ColourOf(settings_.text_colour, alpha));
        Gdiplus::StringFormat format;
        static constexpr Gdiplus::StringAlignment kAlign[] = {Gdiplus::StringAlignmentNear,
                                                              Gdiplus::StringAlignmentCenter,
                                                              Gdiplus::StringAlignmentFar};
        const int a = settings_.alignment < 0 || settings_.alignment > 8 ? 0 : settings_.alignment;
        format.SetAlignment(kAlign[a / 3]);
        format.SetLineAlignment(kAlign[a % 3]);
        if (!settings_.word_wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        format.SetTrimming(Gdiplus::StringTrimmingNone);
        g.SetTextRenderingHint(RenderingHintOf(settings_.font));
        const Gdiplus::RectF rect(static_cast<float>(box_.left), static_cast<float>(box_.top),
                                  static_cast<float>(box_.width), static_cast<float>(box_.height));
        Gdiplus::Region old;
        g.GetClip(&old);
        g.IntersectClip(rect);
        g.DrawString(wide_.c_str(), -1, font_.get(), rect, &format, &brush);
        g.SetClip(&old);
    }

private:
    const LabelSettings& settings_;
    Box box_;
    Surface& surface_;
    HWND hwnd_;
    std::string text_;
    std::wstring wide_;
    std::unique_ptr<Gdiplus::Font> font_;
};

}  // namespace

std::unique_ptr<rt::Unit> CreateLabelEx(const rt::UnitContext& context) {
    Surface* surface = Surface::Of(static_cast<HWND>(context.host_window));
    if (!surface) return nullptr;
    return std::make_unique<LabelEx>(context, *surface);
}

}  // namespace kit
