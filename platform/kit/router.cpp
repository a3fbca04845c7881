// The click rule: a click is a left press and a left release over the same element; the
// second press of a double click presses nothing, so a double click is one click. The
// release that clicks gives the click before its own release notification, and that release
// is delivered as what the pointer is doing by the time the click's handler has returned.
#include "platform/kit/router.h"

namespace kit {

void Router::MoveTo(int under, std::vector<ElementEvent>& out) {
    if (under == hot_) return;
    if (hot_ != kNoElement) out.push_back({hot_, ElementEventKind::Leave});
    hot_ = under;
    if (hot_ != kNoElement) out.push_back({hot_, ElementEventKind::Enter});
}

std::vector<ElementEvent> Router::Route(const MouseEvent& e, int under) {
    std::vector<ElementEvent> out;
    switch (e.kind) {
        case MouseKind::Move:
            // A release that happened outside the window was never seen: forget the press.
            if (!e.left_held) pressed_ = kNoElement;
            MoveTo(under, out);
            break;
        case MouseKind::Leave:
            MoveTo(kNoElement, out);
            break;
        case MouseKind::Locate:
            // Only the pointer's place is known: a press stays as it was.
            MoveTo(under, out);
            break;
        case MouseKind::LeftDown:
            MoveTo(under, out);
            pressed_ = under;
            if (under != kNoElement) out.push_back({under, ElementEventKind::Down});
            break;
        case MouseKind::LeftDouble:
            MoveTo(under, out);
            pressed_ = kNoElement;
            if (under != kNoElement) out.push_back({under, ElementEventKind::DoubleDown});
            break;
        case MouseKind::LeftUp: {
            MoveTo(under, out);
            const bool click = under != kNoElement && under == pressed_;
            pressed_ = kNoElement;
            // The click first, then the release: an element keeps its pressed look while
            // the click's handler runs (its box open), and the handler may end the window,
            // in which case the release is never delivered.
            if (click) out.push_back({under, ElementEventKind::Click});
            if (under != kNoElement) out.push_back({under, ElementEventKind::Up});
            break;
        }
    }
    return out;
}

bool Router::Deliver(const MouseEvent& e, int under, const std::function<bool(const ElementEvent&)>& deliver) {
    for (const ElementEvent& ev : Route(e, under)) {
        // Every event but a release is delivered before anything else can run; a release
        // after a click may come when its element has had its Leave, or its next press.
        if (ev.kind == ElementEventKind::Up && (ev.element != hot_ || ev.element == pressed_)) continue;
        if (!deliver(ev)) return false;
    }
    return true;
}

void Router::Forget(int element) {
    if (hot_ == element) hot_ = kNoElement;
    if (pressed_ == element) pressed_ = kNoElement;
}

}  // namespace kit
