// The kit's click rule over sequences of mouse events on two buttons (0 and 1) and bare
// window (-1): which sequences click, and which element is hot and pressed afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/router.h"

namespace {

using kit::MouseKind;

struct Step {
    MouseKind kind;
    int under;
    bool held = true;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> clicks;  // elements that clicked, in order
};

TEST(Router, ClickRuleSequences) {
    const Case cases[] = {
        {"press and release on the same button", {{MouseKind::LeftDown, 0}, {MouseKind::LeftUp, 0}}, {0}},
        {"press on one, release on the other", {{MouseKind::LeftDown, 0}, {MouseKind::Move, 1}, {MouseKind::LeftUp, 1}}, {}},
        {"press beside, release on a button", {{MouseKind::LeftDown, -1}, {MouseKind::Move, 0}, {MouseKind::LeftUp, 0}}, {}},
        {"release beside the button", {{MouseKind::LeftDown, 0}, {MouseKind::Move, -1}, {MouseKind::LeftUp, -1}}, {}},
        {"off and back before the release", {{MouseKind::LeftDown, 0}, {MouseKind::Move, -1}, {MouseKind::Move, 0}, {MouseKind::LeftUp, 0}}, {0}},
        {"double click clicks once",
         {{MouseKind::LeftDown, 0}, {MouseKind::LeftUp, 0}, {MouseKind::LeftDouble, 0}, {MouseKind::LeftUp, 0}}, {0}},
        {"out of the window and back while held", {{MouseKind::LeftDown, 1}, {MouseKind::Leave, -1}, {MouseKind::Move, 1}, {MouseKind::LeftUp, 1}}, {1}},
        {"a release outside the window is forgotten",
         {{MouseKind::LeftDown, 1}, {MouseKind::Leave, -1}, {MouseKind::Move, 1, false}, {MouseKind::LeftUp, 1}}, {}},
        {"two clicks", {{MouseKind::LeftDown, 0}, {MouseKind::LeftUp, 0}, {MouseKind::LeftDown, 1}, {MouseKind::LeftUp, 1}}, {0, 1}},
    };
    for (const Case& c : cases) {
        kit::Router r;
        std::vector<int> clicks;
        for (const Step& s : c.steps)
            for (const kit::ElementEvent& e : r.Route({s.kind, {}, s.held}, s.under))
                if (e.kind == kit::ElementEventKind::Click) clicks.push_back(e.element);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(r.pressed(), kit::kNoElement) << c.name;
    }
}

// The release that clicks gives the click first and its own release after it, so the
// element still looks pressed while the click's handler runs.
TEST(Router, AClickingReleaseGivesTheClickBeforeTheRelease) {
    using K = kit::ElementEventKind;
    kit::Router r;
    r.Route({MouseKind::LeftDown, {}}, 0);
    const std::vector<kit::ElementEvent> up = r.Route({MouseKind::LeftUp, {}}, 0);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].element, 0);
    EXPECT_EQ(up[0].kind, K::Click);
    EXPECT_EQ(up[1].element, 0);
    EXPECT_EQ(up[1].kind, K::Up);
    // A release that does not click is the release alone.
    r.Route({MouseKind::LeftDown, {}}, 1);
    const std::vector<kit::ElementEvent> elsewhere = r.Route({MouseKind::LeftUp, {}}, 0);
    ASSERT_FALSE(elsewhere.empty());
    EXPECT_EQ(elsewhere.back().kind, K::Up);
    for (const kit::ElementEvent& e : elsewhere) EXPECT_NE(e.kind, K::Click);
}

const char* KindName(kit::ElementEventKind k) {
    static const char* const names[] = {"Enter", "Leave", "Down", "Up", "DoubleDown", "Click"};
    return names[static_cast<int>(k)];
}

// A click's handler may run a message loop (its box) in which more mouse events are routed
// before the click's own release is delivered. The release reaches the button only if the
// pointer is on it by then, so the element the router holds hot is the one that had its
// Enter last.
TEST(Router, TheReleaseAfterAClickReachesTheButtonOnlyIfThePointerIsStillOnIt) {
    struct Case {
        const char* name;
        std::vector<Step> during;  // routed while the click's handler runs
        std::string delivered;     // what the elements got from the click on
        int hot, pressed;
    };
    const Case cases[] = {
        {"nothing routed meanwhile", {}, "0:Click 0:Up ", 0, kit::kNoElement},
        {"the pointer left the window", {{MouseKind::Leave, -1}}, "0:Click 0:Leave ", kit::kNoElement, kit::kNoElement},
        {"left, then found back on it", {{MouseKind::Leave, -1}, {MouseKind::Locate, 0}},
         "0:Click 0:Leave 0:Enter 0:Up ", 0, kit::kNoElement},
        {"found on bare window", {{MouseKind::Locate, -1}}, "0:Click 0:Leave ", kit::kNoElement, kit::kNoElement},
        {"found on the other button", {{MouseKind::Locate, 1}}, "0:Click 0:Leave 1:Enter ", 1, kit::kNoElement},
        {"pressed again meanwhile", {{MouseKind::LeftDown, 0}}, "0:Click 0:Down ", 0, 0},
    };
    for (const Case& c : cases) {
        kit::Router r;
        r.Route({MouseKind::LeftDown, {}}, 0);
        std::string delivered;
        std::function<bool(const kit::ElementEvent&)> deliver = [&](const kit::ElementEvent& e) {
            delivered += std::to_string(e.element) + ":" + KindName(e.kind) + " ";
            if (e.kind == kit::ElementEventKind::Click)
                for (const Step& s : c.during) r.Deliver({s.kind, {}, s.held}, s.under, deliver);
            return true;
        };
        EXPECT_TRUE(r.Deliver({MouseKind::LeftUp, {}}, 0, deliver)) << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
        EXPECT_EQ(r.hot(), c.hot) << c.name;
        EXPECT_EQ(r.pressed(), c.pressed) << c.name;
    }
}

TEST(Router, EnterAndLeaveFollowThePointer) {
    kit::Router r;
    using K = kit::ElementEventKind;
    auto kinds = [&](MouseKind k, int under) {
        std::string s;
        for (const kit::ElementEvent& e : r.Route({k, {}}, under))
            s += std::to_string(e.element) + ":" + std::to_string(static_cast<int>(e.kind)) + " ";
        return s;
    };
    EXPECT_EQ(kinds(MouseKind::Move, 0), "0:" + std::to_string(static_cast<int>(K::Enter)) + " ");
    EXPECT_EQ(kinds(MouseKind::Move, 0), "");
    EXPECT_EQ(kinds(MouseKind::Move, 1), "0:" + std::to_string(static_cast<int>(K::Leave)) + " 1:" +
                                             std::to_string(static_cast<int>(K::Enter)) + " ");
    EXPECT_EQ(kinds(MouseKind::Leave, -1), "1:" + std::to_string(static_cast<int>(K::Leave)) + " ");
    EXPECT_EQ(r.hot(), kit::kNoElement);
}

TEST(Router, ForgottenElementIsNeitherHotNorPressed) {
    kit::Router r;
    r.Route({MouseKind::LeftDown, {}}, 0);
    r.Forget(0);
    EXPECT_EQ(r.hot(), kit::kNoElement);
    EXPECT_EQ(r.pressed(), kit::kNoElement);
}

}  // namespace
