// Where the kit's mouse input goes: which element is hot, which one was pressed, and when a
// press and release over the same element make a click. Pure logic over element indices, so
// the click rule is tested without a window.
#pragma once

#include <functional>
#include <vector>

namespace kit {

struct Point {
    int x = 0, y = 0;
};

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool Contains(Point p) const {
        return p.x >= left && p.y >= top && p.x < left + width && p.y < top + height;
    }
};

// Locate is where the pointer was found on asking for it, not reported by a message: the
// window takes no mouse input while it is disabled, so on being enabled again it looks.
enum class MouseKind { Move, Leave, LeftDown, LeftUp, LeftDouble, Locate };

struct MouseEvent {
    MouseKind kind;
    Point at;
    bool left_held = false;  // for Move: whether the left button is down
};

enum class ElementEventKind { Enter, Leave, Down, Up, DoubleDown, Click };

struct ElementEvent {
    int element;
    ElementEventKind kind;
};

inline constexpr int kNoElement = -1;

class Router {
public:
    // The events one mouse event gives, in delivery order; `under` is the element under the
    // pointer (kNoElement for none), found by the caller's hit test.
    std::vector<ElementEvent> Route(const MouseEvent& e, int under);

    // Routes one mouse event and hands its events to `deliver` in order, until `deliver`
    // answers false (the window went away; nothing of this router may be touched then).
    // A click's handler may route further mouse events before its release is delivered (its
    // box runs a message loop): the release then reaches its element only if the element is
    // still hot and not pressed again, so a release never lights a button the pointer has
    // left. Answers whether the window is still there.
    bool Deliver(const MouseEvent& e, int under, const std::function<bool(const ElementEvent&)>& deliver);

    int hot() const { return hot_; }
    int pressed() const { return pressed_; }
    // An element that goes away must not stay hot or pressed.
    void Forget(int element);

private:
    void MoveTo(int under, std::vector<ElementEvent>& out);
    int hot_ = kNoElement;
    int pressed_ = kNoElement;
};

}  // namespace kit
