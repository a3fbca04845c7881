// The kit's drawing surface: the host window that the skin element takes over. It turns the
// window's messages into plain mouse events for the kit's elements, keeps one off-screen
// picture of the whole window, and repaints it on a 20 ms tick only when something changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handles_win.h"
#include "platform/kit/router.h"
#include "platform/win.h"

namespace kit {

// Something the surface draws and routes the mouse to: a caption button, a button, a label.
class Element {
public:
    virtual ~Element() = default;
    virtual Box Bounds() const = 0;
    virtual bool Visible() const { return true; }
    // Whether the element is hit by the mouse at all (a disabled unit is not).
    virtual bool TakesMouse() const { return true; }
    virtual void OnEvent(ElementEventKind) {}
    virtual void Paint(Gdiplus::Graphics& g) = 0;
};

// The skin element's part: what lies under and around the elements, and the window's frame.
class Frame {
public:
    virtual ~Frame() = default;
    // Background, border and caption bar into the off-screen picture (opaque premultiplied
    // BGRA rows, `stride` bytes apart), before any element; it covers the whole window.
    virtual void PaintFrame(std::uint8_t* pixels, int stride, int width, int height) = 0;
    // Where child units may draw and take the mouse.
    virtual Box ChildArea(int width, int height) const = 0;
    // A left press that no element took.
    virtual void OnBarePress(Point) {}
    virtual void OnSize(int, int) {}
    virtual void OnFirstShow() {}
    // Raw window messages the frame answers itself (frame, hit test, size limits).
    virtual bool OnMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }
};

enum class Layer { Frame, Child };

class Surface {
public:
    Surface(HWND host, Frame& frame);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The surface a host window has, if any.
    static Surface* Of(HWND host);

    void Add(Element* element, Layer layer);
    void Remove(Element* element);
    // Flags the window for the next repaint tick.
    void Invalidate();
    // The window is being destroyed: no tick, no paint from here on.
    void StopDrawing();
    // Whether the left button went down on the element and has not come up since.
    bool Pressed(const Element* element) const;
    HWND hwnd() const { return hwnd_; }
    // How many times the off-screen picture was redrawn: for measurements.
    unsigned long repaints() const { return repaints_; }

    // Gives a mouse event to the elements as the window's messages would.
    void Mouse(const MouseEvent& e);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    int ElementAt(Point p) const;
    // Asks Windows for the window's next WM_MOUSELEAVE, unless it is asked already.
    void TrackLeave();
    // Gives the elements the pointer's place, asked for: on the window, or off it.
    void LocatePointer();
    void Render();
    void EnsureBuffer();
    void Tick();

    struct Slot {
        Element* element;
        Layer layer;
    };
    HWND hwnd_;
    Frame& frame_;
    WNDPROC previous_ = nullptr;
    std::vector<Slot> slots_;  // a removed element leaves a null slot, so indices stay stable
    Router router_;
    bool dirty_ = true;
    bool timer_running_ = false;
    bool painting_ = false;
    bool stopped_ = false;
    bool shown_once_ = false;
    bool tracking_leave_ = false;
    unsigned long repaints_ = 0;
    int width_ = 0, height_ = 0;
    win::unique_dc dc_;
    win::unique_bitmap bitmap_;
    HGDIOBJ old_bitmap_ = nullptr;
    std::uint8_t* bits_ = nullptr;  // the off-screen picture's pixels, which GDI+ draws on directly
};

}  // namespace kit
