// The skin element: it takes over its host window, which becomes frameless and the kit's
// drawing surface, and paints the skin background, the two-line border and the caption bar
// with its three buttons. It also moves the window when the caption band is dragged, gives
// the window its rounded region, raises its caption-button event on a caption button's click
// and takes the window off the screen when the window is destroyed.
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kit/caption.h"
#include "platform/kit/graphics_win.h"
#include "platform/kit/kit_win.h"
#include "platform/kit/text_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

constexpr UINT_PTR kFadeTimer = 0x4B02;
constexpr int kOuterRadius = 3, kInnerRadius = 2;
// The region's corner ellipse: 2 on the first showing, the corner radius plus one afterwards.
constexpr int kFirstRegionEllipse = 2, kRegionEllipse = kInnerRadius + 1;

Millis Now() { return GetTickCount64(); }

// A rounded rectangle's outline with quarter-circle corners, as a 1-pixel pen traces it.
void AddRoundedRect(Gdiplus::GraphicsPath& path, int x, int y, int w, int h, int r) {
    const int d = 2 * r;
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
}

// Opaque black pixels, premultiplied BGRA.
void FillBlack(std::uint8_t* pixels, std::size_t count) {
    static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 0xFF};
    for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels + i * 4, kBlack, 4);
}

// An opaque black picture of the window's size with the skin scaled over (1, 1) to
// (width - 1, height - 1): what lies outside the border's rounded corners stays black.
Pixels SkinUnder(const std::optional<Pixels>& skin, int width, int height) {
    if (width <= 2 || height <= 2) return {};
    Pixels under{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    FillBlack(under.bgra.data(), static_cast<std::size_t>(width) * height);
    if (skin) ScaleInto(*skin, under.bgra.data() + (width + 1) * 4, width * 4, width - 2, height - 2);
    return under;
}

// What the skin's worker hands over: the decoded picture, kept for later sizes, and the
// picture under the frame for the window's first size.
struct SkinWork {
    std::optional<Pixels> skin;
    Pixels under;
};

// Lays a picture into a box with a constant alpha (0 to 255).
void DrawFaded(Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, const Box& box, int alpha) {
    if (!picture || alpha <= 0) return;
    const Gdiplus::Rect to(box.left, box.top, box.width, box.height);
    if (alpha >= 255) {
        g.DrawImage(picture, to);
        return;
    }
    Gdiplus::ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
    m.m[3][3] = static_cast<float>(alpha) / 255.0f;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    g.DrawImage(picture, to, 0, 0, static_cast<INT>(picture->GetWidth()), static_cast<INT>(picture->GetHeight()),
                Gdiplus::UnitPixel, &attributes);
}

class WindowEx;

// One caption button, drawn over the band from the picture of its state.
class CaptionButtonElement final : public Element {
public:
    CaptionButtonElement(WindowEx& owner, int index);
    Box Bounds() const override;
    bool Visible() const override;
    void OnEvent(ElementEventKind kind) override;
    void Paint(Gdiplus::Graphics& g) override;
    bool Fading(Millis now) const { return machine_.Fading(now); }

private:
    WindowEx& owner_;
    int index_;
    CaptionButton machine_;
    std::unique_ptr<Gdiplus::Bitmap> pictures_[3];  // normal, hot, pressed; none is ever disabled
};

class WindowEx final : public rt::Unit, public Frame {
public:
    explicit WindowEx(const rt::UnitContext& c)
        : settings_(*static_cast<const SkinSettings*>(c.record.own_data)), hwnd_(static_cast<HWND>(c.host_window)),
          window_id_(c.window_id), unit_id_(c.record.id), font_(settings_.caption_font) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        // The skin picture is the largest: decoded and scaled on a worker while the caption
        // and the units are made here; the first paint takes the result.
        try {
            pending_ = std::async(std::launch::async, [data = settings_.background, w = width_, h = height_] {
                // Whatever fails here (the heap, mostly) stays here: a skin that cannot be
                // made is a picture that is not drawn, as when it does not decode. Let out,
                // the failure would be thrown again on the paint path.
                try {
                    SkinWork work{DecodePixels(data), {}};
                    work.under = SkinUnder(work.skin, w, h);
                    return work;
                } catch (...) {
                    return SkinWork{};
                }
            });
        } catch (const std::system_error&) {
            skin_ = DecodePixels(settings_.background);  // no thread to spare: done on the paint
        }
        RenderCaptionText();
        for (int i = 0; i < kCaptionButtonCount; ++i)
            buttons_[i] = std::make_unique<CaptionButtonElement>(*this, i);
        // Frameless from here on, with the first paint flagged.
        surface_ = std::make_unique<Surface>(hwnd_, *this);
        for (auto& b : buttons_) surface_->Add(b.get(), Layer::Frame);
    }

    rt::Value GetOwn(int) override { return std::monostate{}; }
    void SetOwn(int, const rt::InValue&) override {}
    bool Alive() const override { return IsWindow(hwnd_) != FALSE; }

    const SkinSettings& settings() const { return settings_; }
    int width() const { return width_; }
    Surface& surface() { return *surface_; }

    // A caption button changed its look: repaint, and keep the fade timer going while it fades.
    void ButtonChanged() {
        surface_->Invalidate();
        if (!closing_ && !fade_timer_ && AnyFading(Now()))
            fade_timer_ = SetTimer(hwnd_, kFadeTimer, kFadeStepMs, nullptr) != 0;
    }

    // A caption button was clicked: the element's caption-button event first, through the
    // run time like every unit's event, then the button's command. A handler of the event
    // may have ended the window, and this element with it; then nothing more happens.
    void CaptionButtonClicked(int index) {
        const HWND hwnd = hwnd_;
        const Surface* const surface = surface_.get();
        const std::int32_t args[] = {index};
        RaiseEvent(window_id_, unit_id_, kCaptionButtonEvent, args);
        if (!IsWindow(hwnd) || Surface::Of(hwnd) != surface) return;
        RunCommand(index);
    }

    // Runs a caption button's command. Closing frees this element with the window, so nothing
    // may touch it afterwards.
    void RunCommand(int index) {
        const HWND hwnd = hwnd_;
        switch (settings_.caption_buttons[index].command) {
            case kCommandClose:
                SendMessageA(hwnd, WM_CLOSE, 0, 0);
                return;
            case kCommandMinimise:
                ShowWindowAsync(hwnd, SW_SHOWMINIMIZED);
                return;
            default:
                return;
        }
    }

    // The frame does not change between paints: it is composed once per size and copied.
    void PaintFrame(std::uint8_t* pixels, int stride, int width, int height) override {
        if (!composed_ || frame_.width != width || frame_.height != height) ComposeFrame(width, height);
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* to = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            if (frame_.bgra.empty()) FillBlack(to, static_cast<std::size_t>(width));
            else std::memcpy(to, frame_.bgra.data() + y * row, row);
        }
    }

    Box ChildArea(int width, int height) const override { return kit::ChildArea(width, height); }

    void OnBarePress(Point p) override {
        if (!PressMovesWindow(settings_, width_, height_, p, IsZoomed(hwnd_) != FALSE)) return;
        POINT screen{p.x, p.y};
        ClientToScreen(hwnd_, &screen);
        // Windows moves the window with the mouse until the button comes up; the window may
        // be gone when this returns.
        ReleaseCapture();
        SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }

    void OnSize(int width, int height) override {
        width_ = width;
        height_ = height;
        if (shown_) SetRegion(kRegionEllipse);
    }

    void OnFirstShow() override {
        shown_ = true;
        SetRegion(kFirstRegionEllipse);
    }

    bool OnMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) override {
        switch (msg) {
            case WM_NCCALCSIZE:
                answer = 0;  // no frame: the client area is the whole window
                return true;
            case WM_NCHITTEST:
                answer = HTCLIENT;  // no caption, border or sizing areas of Windows' own
                return true;
            case WM_NCACTIVATE:
                answer = TRUE;  // always active as far as the frame is concerned
                return true;
            case WM_NCPAINT:
                answer = 0;
                return true;
            case WM_GETMINMAXINFO:
                if (settings_.size_limit_mode != 1) return false;
                SizeLimits(*reinterpret_cast<MINMAXINFO*>(lp));
                answer = 0;
                return true;
            case WM_DESTROY:
                // Off the screen before anything of the window is torn down (Windows has
                // usually hidden a top-level window already), and nothing of it is drawn
                // again, even from a loop that a handler of the run time's destruction event
                // runs. The run time still gets the message.
                closing_ = true;
                if (IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
                KillTimer(hwnd_, kFadeTimer);
                fade_timer_ = false;
                surface_->StopDrawing();
                return false;
            case WM_TIMER:
                if (wp != kFadeTimer) return false;
                surface_->Invalidate();
                if (!AnyFading(Now())) {
                    KillTimer(hwnd_, kFadeTimer);
                    fade_timer_ = false;
                }
                answer = 0;
                return true;
            default:
                return false;
        }
    }

private:
    // Rendered once: the caption text never changes while the window lives.
    void RenderCaptionText() {
        const std::wstring text = rt::win::Wide(settings_.caption_text ? settings_.caption_text : "");
        if (text.empty() || !font_) return;
        const TextSize measured = MeasureText(font_, text, 0);
        text_height_ = measured.height;
        const int w = measured.width + 3, h = text_height_ + 3;
        caption_picture_ = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics g(caption_picture_.get());
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
        }
        PaintText(*caption_picture_, Box{0, 0, w, h}, text, font_,
                  ColourOf(settings_.caption_colour, TextAlpha(settings_.caption_font)),
                  TextRules{Align::Near, Align::Near, false});
    }

    // Background, border and caption text into the frame picture; the skin under them is
    // the worker's for the first size and scaled again here only when the size changes.
    void ComposeFrame(int width, int height) {
        if (pending_.valid()) {
            SkinWork done = pending_.get();
            skin_ = std::move(done.skin);
            frame_ = std::move(done.under);
        }
        if (frame_.width != width || frame_.height != height || composed_) frame_ = SkinUnder(skin_, width, height);
        composed_ = true;
        if (frame_.bgra.empty()) return;
        Gdiplus::Bitmap over(width, height, width * 4, PixelFormat32bppPARGB, frame_.bgra.data());
        Gdiplus::Graphics g(&over);
        DrawFrame(g, width, height);
    }

    void DrawFrame(Gdiplus::Graphics& g, int width, int height) {
        Gdiplus::Pen outer(Gdiplus::Color(settings_.outer_border_argb), 1.0f);
        Gdiplus::Pen inner(Gdiplus::Color(settings_.inner_border_argb), 1.0f);
        Gdiplus::GraphicsPath outer_path, inner_path;
        AddRoundedRect(outer_path, 0, 0, width - 1, height - 1, kOuterRadius);
        AddRoundedRect(inner_path, 1, 1, width - 3, height - 3, kInnerRadius);
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        g.DrawPath(&outer, &outer_path);
        g.DrawPath(&inner, &inner_path);
        if (settings_.show_caption_text && caption_picture_) {
            const Point at = CaptionTextOrigin(settings_, text_height_);
            g.DrawImage(caption_picture_.get(),
                        Gdiplus::Rect(at.x, at.y, static_cast<INT>(caption_picture_->GetWidth()),
                                      static_cast<INT>(caption_picture_->GetHeight())));
        }
    }

    void SetRegion(int ellipse) {
        SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, width_ + 1, height_ + 1, ellipse, ellipse), TRUE);
    }

    // Automatic limits: at least the caption bar's content and band, at most the work area.
    void SizeLimits(MINMAXINFO& mm) const {
        const Box first = CaptionButtonBox(settings_, 0, width_);
        const int buttons_width = settings_.show_caption_buttons ? width_ - first.left : 0;
        const int text_right = settings_.show_caption_text && caption_picture_
                                   ? CaptionTextOrigin(settings_, text_height_).x +
                                         static_cast<int>(caption_picture_->GetWidth())
                                   : kContentInset;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        mm.ptMinTrackSize.x = settings_.min_width >= 0 ? settings_.min_width : text_right + buttons_width;
        mm.ptMinTrackSize.y = settings_.min_height >= 0 ? settings_.min_height : kCaptionBandHeight;
        mm.ptMaxTrackSize.x = settings_.max_width >= 0 ? settings_.max_width : work.right - work.left;
        mm.ptMaxTrackSize.y = settings_.max_height >= 0 ? settings_.max_height : work.bottom - work.top;
        mm.ptMaxSize = mm.ptMaxTrackSize;
        mm.ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    }

    bool AnyFading(Millis now) const {
        for (const auto& b : buttons_)
            if (b->Fading(now)) return true;
        return false;
    }

    const SkinSettings& settings_;
    HWND hwnd_;
    std::uint32_t window_id_, unit_id_;
    int width_ = 0, height_ = 0;
    bool shown_ = false;
    bool fade_timer_ = false;
    bool closing_ = false;
    std::future<SkinWork> pending_;
    std::optional<Pixels> skin_;
    Pixels frame_;  // the composed frame, as large as the window
    bool composed_ = false;
    TextFont font_;
    std::unique_ptr<Gdiplus::Bitmap> caption_picture_;
    int text_height_ = 0;
    std::unique_ptr<CaptionButtonElement> buttons_[kCaptionButtonCount];
    // Last, so it goes first: the surface lets go of the window before the buttons go.
    std::unique_ptr<Surface> surface_;
};

CaptionButtonElement::CaptionButtonElement(WindowEx& owner, int index)
    : owner_(owner), index_(index), machine_(owner.settings().fade == 1) {
    for (int s = 0; s < 3; ++s) pictures_[s] = DecodePicture(owner.settings().caption_buttons[index].pictures[s]);
}

Box CaptionButtonElement::Bounds() const { return CaptionButtonBox(owner_.settings(), index_, owner_.width()); }

bool CaptionButtonElement::Visible() const { return owner_.settings().show_caption_buttons; }

void CaptionButtonElement::OnEvent(ElementEventKind kind) {
    const bool click = machine_.OnEvent(kind, owner_.surface().Pressed(this), Now());
    owner_.ButtonChanged();
    if (click) owner_.CaptionButtonClicked(index_);  // last: it may end the window and this button
}

void CaptionButtonElement::Paint(Gdiplus::Graphics& g) {
    const CaptionButton::Look look = machine_.LookAt(Now());
    const Box box = Bounds();
    if (look.opacity < 255) DrawFaded(g, pictures_[static_cast<int>(look.from)].get(), box, 255 - look.opacity);
    DrawFaded(g, pictures_[static_cast<int>(look.to)].get(), box, look.opacity);
}

}  // namespace

std::unique_ptr<rt::Unit> MakeWindowEx(const rt::UnitContext& context) {
    if (!IsWindow(static_cast<HWND>(context.host_window))) return nullptr;
    return std::make_unique<WindowEx>(context);
}

}  // namespace kit
