// The one boundary where the host window's messages become the kit's events, and the paint
// path: everything is drawn into one off-screen picture and copied to the screen in one piece.
#include "platform/kit/surface_win.h"
#include "platform/kit/graphics_win.h"

namespace kit {
namespace {

constexpr wchar_t kSurfaceProp[] = L"TarnoviqKitSurface";
constexpr UINT_PTR kRepaintTimer = 0x4B01;
constexpr UINT kRepaintMs = 20;

Point PointOf(LPARAM lp) { return Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace

Surface::Surface(HWND host, Frame& frame) : hwnd_(host), frame_(frame) {
    SetPropW(hwnd_, kSurfaceProp, this);
    // Double clicks arrive as such, so the second press of one presses nothing; the window
    // is painted whole from the off-screen picture, so resizing needs no redraw styles.
    SetClassLongPtrW(hwnd_, GCL_STYLE,
                     (GetClassLongPtrW(hwnd_, GCL_STYLE) | CS_DBLCLKS) & ~static_cast<LONG_PTR>(CS_HREDRAW | CS_VREDRAW));
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    RECT r{};
    GetWindowRect(hwnd_, &r);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

Surface::~Surface() {
    if (IsWindow(hwnd_)) {
        KillTimer(hwnd_, kRepaintTimer);
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(hwnd_, kSurfaceProp);
    }
    if (dc_ && old_bitmap_) SelectObject(dc_.get(), old_bitmap_);
}

Surface* Surface::Of(HWND host) { return static_cast<Surface*>(GetPropW(host, kSurfaceProp)); }

void Surface::Add(Element* element, Layer layer) {
    slots_.push_back({element, layer});
    Invalidate();
}

void Surface::Remove(Element* element) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].element == element) {
            slots_[i].element = nullptr;
            router_.Forget(static_cast<int>(i));
        }
    Invalidate();
}

void Surface::Invalidate() {
    if (stopped_) return;
    dirty_ = true;
    // The tick runs only while there is something to draw, so an untouched window costs nothing.
    if (!timer_running_ && IsWindow(hwnd_)) timer_running_ = SetTimer(hwnd_, kRepaintTimer, kRepaintMs, nullptr) != 0;
}

void Surface::StopDrawing() {
    stopped_ = true;
    dirty_ = false;
    if (timer_running_ && IsWindow(hwnd_)) KillTimer(hwnd_, kRepaintTimer);
    timer_running_ = false;
}

bool Surface::Pressed(const Element* element) const {
    const int i = router_.pressed();
    return element && i >= 0 && static_cast<std::size_t>(i) < slots_.size() && slots_[i].element == element;
}

void Surface::Tick() {
    if (!dirty_) {
        KillTimer(hwnd_, kRepaintTimer);
        timer_running_ = false;
        return;
    }
    if (painting_) return;
    dirty_ = false;
    Render();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

int Surface::ElementAt(Point p) const {
    const Box child = frame_.ChildArea(width_, height_);
    // Frame elements (the caption buttons) lie over everything; later units over earlier ones.
    for (Layer layer : {Layer::Frame, Layer::Child})
        for (std::size_t i = slots_.size(); i-- > 0;) {
            const Slot& s = slots_[i];
            if (!s.element || s.layer != layer || !s.element->Visible() || !s.element->TakesMouse()) continue;
            if (layer == Layer::Child && !child.Contains(p)) continue;
            if (s.element->Bounds().Contains(p)) return static_cast<int>(i);
        }
    return kNoElement;
}

void Surface::Mouse(const MouseEvent& e) {
    const HWND hwnd = hwnd_;
    const int under = e.kind == MouseKind::Leave ? kNoElement : ElementAt(e.at);
    const bool alive = router_.Deliver(e, under, [&](const ElementEvent& ev) {
        if (ev.element >= 0 && static_cast<std::size_t>(ev.element) < slots_.size())
            if (Element* el = slots_[ev.element].element) el->OnEvent(ev.kind);
        // A click may run a handler with its own message loop, in which this window can go away.
        return IsWindow(hwnd) && Of(hwnd) == this;
    });
    if (alive && e.kind == MouseKind::LeftDown && under == kNoElement) frame_.OnBarePress(e.at);
}

void Surface::TrackLeave() {
    if (tracking_leave_) return;
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
    tracking_leave_ = TrackMouseEvent(&t) != FALSE;
}

void Surface::LocatePointer() {
    POINT p{};
    if (!GetCursorPos(&p) || WindowFromPoint(p) != hwnd_) {
        Mouse({MouseKind::Leave, {}});
        return;
    }
    TrackLeave();  // on the window: its leaving is to be reported, as after a move onto it
    ScreenToClient(hwnd_, &p);
    Mouse({MouseKind::Locate, Point{p.x, p.y}});
}

void Surface::EnsureBuffer() {
    if (dc_ && bitmap_) return;
    HDC screen = GetDC(hwnd_);
    dc_.reset(CreateCompatibleDC(screen));
    void* bits = nullptr;
    bitmap_.reset(CreateDib32(width_, height_, &bits));
    ReleaseDC(hwnd_, screen);
    bits_ = bitmap_ ? static_cast<std::uint8_t*>(bits) : nullptr;
    old_bitmap_ = SelectObject(dc_.get(), bitmap_.get());
}

void Surface::Render() {
    if (width_ <= 0 || height_ <= 0) return;
    painting_ = true;
    EnsureBuffer();
    if (!bits_) {
        painting_ = false;
        return;
    }
    // GDI+ draws on the DIB's own pixels: under Wine that is several times faster than
    // drawing through the memory DC, and no copy is needed before the paint.
    const int stride = width_ * 4;
    frame_.PaintFrame(bits_, stride, width_, height_);
    {
        Gdiplus::Bitmap picture(width_, height_, stride, PixelFormat32bppPARGB, bits_);
        Gdiplus::Graphics g(&picture);
        for (const Slot& s : slots_)
            if (s.element && s.layer == Layer::Frame && s.element->Visible()) s.element->Paint(g);
        const Box child = frame_.ChildArea(width_, height_);
        g.SetClip(Gdiplus::Rect(child.left, child.top, child.width, child.height));
        for (const Slot& s : slots_)
            if (s.element && s.layer == Layer::Child && s.element->Visible()) s.element->Paint(g);
    }
    ++repaints_;
    painting_ = false;
}

LRESULT CALLBACK Surface::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Surface* self = Of(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The run time frees the units (and this surface) while handling this message.
        WNDPROC previous = self->previous_;
        RemovePropW(hwnd, kSurfaceProp);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        self->hwnd_ = nullptr;
        return CallWindowProcW(previous, hwnd, msg, wp, lp);
    }
    return self->Handle(msg, wp, lp);
}

LRESULT Surface::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    // Kept apart from the object: a click's handler can end the window, and this surface with it.
    const HWND hwnd = hwnd_;
    const WNDPROC previous = previous_;
    LRESULT answer = 0;
    if (frame_.OnMessage(hwnd_, msg, wp, lp, answer)) return answer;
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            if (stopped_) {
                EndPaint(hwnd_, &ps);
                return 0;
            }
            if (!dc_ || !bitmap_) {
                dirty_ = false;
                Render();
            }
            BitBlt(dc, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_TIMER:
            if (wp == kRepaintTimer) {
                Tick();
                return 0;
            }
            break;
        case WM_SIZE:
            if (wp != SIZE_MINIMIZED) {
                RECT r{};
                GetWindowRect(hwnd_, &r);
                if (r.right - r.left != width_ || r.bottom - r.top != height_) {
                    width_ = r.right - r.left;
                    height_ = r.bottom - r.top;
                    if (dc_ && old_bitmap_) SelectObject(dc_.get(), old_bitmap_);
                    bitmap_.reset();
                    dc_.reset();
                    bits_ = nullptr;
                }
                frame_.OnSize(width_, height_);
                Invalidate();
            }
            break;
        case WM_SHOWWINDOW:
            if (wp && !shown_once_) {
                shown_once_ = true;
                frame_.OnFirstShow();
            }
            break;
        case WM_MOUSEMOVE: {
            TrackLeave();
            Mouse({MouseKind::Move, PointOf(lp), (wp & MK_LBUTTON) != 0});
            break;
        }
        case WM_MOUSELEAVE:
            tracking_leave_ = false;
            Mouse({MouseKind::Leave, {}});
            break;
        case WM_ENABLE:
            // While a box kept the window disabled, moves over it were not reported (Wine
            // even reports the pointer leaving where it rests), and the box may close with
            // the pointer anywhere: before the click's release is delivered, the elements
            // learn where it is now. A box still on the screen here is under the pointer.
            if (wp) LocatePointer();
            break;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd_) SetFocus(hwnd_);
            Mouse({MouseKind::LeftDown, PointOf(lp), true});
            break;
        case WM_LBUTTONDBLCLK:
            Mouse({MouseKind::LeftDouble, PointOf(lp), true});
            break;
        case WM_LBUTTONUP:
            Mouse({MouseKind::LeftUp, PointOf(lp)});
            break;
        default:
            break;
    }
    if (!IsWindow(hwnd) || !previous) return 0;
    return CallWindowProcW(previous, hwnd, msg, wp, lp);
}

}  // namespace kit
