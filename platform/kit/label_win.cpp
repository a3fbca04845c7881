// The text label: its text in the window font, placed by its alignment, wrapped or kept on
// one line, drawn into the label's own image and laid over the window with its opacity. Its
// text is the one property the program writes.
#include <memory>
#include <string>

#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/kit/text_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

class LabelEx final : public rt::Unit, public Element {
public:
    LabelEx(const rt::UnitContext& c, Surface& surface)
        : settings_(*static_cast<const LabelSettings*>(c.record.own_data)),
          box_{c.record.rect.left, c.record.rect.top, c.record.rect.width, c.record.rect.height},
          surface_(surface), hwnd_(surface.hwnd()), text_(settings_.text ? settings_.text : ""), font_(settings_.font) {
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
        image_.reset();
        surface_.Invalidate();
    }
    bool Alive() const override { return IsWindow(hwnd_) != FALSE; }

    Box Bounds() const override { return box_; }
    bool Visible() const override { return settings_.visible; }
    bool TakesMouse() const override { return !settings_.disabled; }

    void Paint(Gdiplus::Graphics& g) override {
        // With nothing to show the label leaves the skin under it untouched.
        if (wide_.empty() && (settings_.background_argb >> 24) == 0) return;
        Gdiplus::Bitmap* image = Image();
        if (image) Lay(g, *image, Gdiplus::Rect(box_.left, box_.top, box_.width, box_.height), settings_.opacity);
    }

private:
    // The label's own image, drawn again only after its text changed.
    Gdiplus::Bitmap* Image() {
        if (image_ || box_.width <= 0 || box_.height <= 0) return image_.get();
        image_ = std::make_unique<Gdiplus::Bitmap>(box_.width, box_.height, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics g(image_.get());
            g.Clear(Gdiplus::Color(settings_.background_argb));
        }
        static constexpr Align kAlign[] = {Align::Near, Align::Centre, Align::Far};
        const int a = settings_.alignment < 0 || settings_.alignment > 8 ? 0 : settings_.alignment;
        // One line: what does not fit is cut at a character, and the part that shows is
        // placed by the alignment like any line.
        PaintText(*image_, Box{0, 0, box_.width, box_.height}, wide_, font_,
                  ColourOf(settings_.text_colour, TextAlpha(settings_.font)),
                  TextRules{kAlign[a / 3], kAlign[a % 3], settings_.word_wrap});
        return image_.get();
    }

    const LabelSettings& settings_;
    Box box_;
    Surface& surface_;
    HWND hwnd_;
    std::string text_;
    std::wstring wide_;
    TextFont font_;
    std::unique_ptr<Gdiplus::Bitmap> image_;
};

}  // namespace

std::unique_ptr<rt::Unit> MakeLabelEx(const rt::UnitContext& context) {
    Surface* surface = Surface::Of(static_cast<HWND>(context.host_window));
    if (!surface) return nullptr;
    return std::make_unique<LabelEx>(context, *surface);
}

}  // namespace kit
