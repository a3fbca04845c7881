// The run time's logic against the fake window layer: loading order, dispatch and its fatal
// cases, the event suspension, end routines and the copy semantics of unit properties.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_host.h"
#include "platform/kit/library.h"
#include "platform/kit/settings.h"
#include "platform/runtime/runtime.h"

namespace {

// Every handler and end routine appends its name here, so tests can check both which ran and in
// what order; SetUp clears it.
std::vector<std::string> g_calls;
// Starts true, so that if the handler never runs, the EXPECT_FALSE on it fails instead of passing.
bool g_window_visible_at_created = true;
// Set to the fixture's host in SetUp; OnCreated reads the visibility of that host's first window
// through it.
fake::FakeHost* g_host = nullptr;

void OnCreated() {
    g_calls.push_back("created");
    g_window_visible_at_created = g_host->windows.front()->visible;
    // A unit raising an event during the handler is dispatched; one raised while loading is not.
}
void OnButton() { g_calls.push_back("button"); }
void OnOther() { g_calls.push_back("other"); }
void End1() { g_calls.push_back("end1"); }
void End2() { g_calls.push_back("end2"); }

// Each binding pairs an event number with its handler: the window's event 0 is OnCreated, and the
// button binds events 0 and 5, leaving event 1 unbound.
constexpr rt::WindowSettings kSettings{.title = "T"};
constexpr kit::LabelSettings kLabel{.text = "", .alignment = 4};
constexpr kit::ButtonSettings kButton{.caption = "B"};
constexpr kit::SkinSettings kSkin{};
constexpr rt::Binding kWindowBind[] = {{0, &OnCreated}};
constexpr rt::Binding kButtonBind[] = {{0, &OnButton}, {5, &OnOther}};

// Records are stored window first, then button 0x30, label 0x20 and skin 0x10; the button's
// rectangle {1, 2, 3, 4} is what CommonPropertiesComeFromTheRecord reads back.
constexpr rt::Record kRecords[] = {
    {rt::LibraryId::Core, 1, 0x06010000, "", {50, 50, 389, 400}, true, false, false, 0, kWindowBind, &kSettings},
    {rt::LibraryId::Kit, kit::kButtonEx, 0x30, "b", {1, 2, 3, 4}, false, false, false, 0, kButtonBind, &kButton},
    {rt::LibraryId::Kit, kit::kLabelEx, 0x20, "l", {0, 0, 9, 9}, false, false, false, 0, {}, &kLabel},
    {rt::LibraryId::Kit, kit::kWindowEx, 0x10, "s", {0, 0, 60, 60}, false, false, false, 0, {}, &kSkin},
};
// 0x52010001 is the id that LoadStartWindow and every EventRecord below use to find this
// description.
constexpr rt::WindowDescription kWindow{0x52010001, kRecords};
const rt::WindowDescription* const kWindows[] = {&kWindow};
constexpr rt::DeclaredLibrary kLibs[] = {
    {"\xCF\xB5\xCD\xB3\xBA\xCB\xD0\xC4\xD6\xA7\xB3\xD6\xBF\xE2", &rt::kCoreLibrary},  // 系统核心支持库
    {"EX_UI\xBD\xE7\xC3\xE6\xBF\xE2", &kit::kKitLibrary},                              // EX_UI界面库
};
const rt::ProgramDeclaration kProgram{kLibs, kWindows};

// A kind unknown to its library.
constexpr rt::Record kBadRecords[] = {
    kRecords[0],
    {rt::LibraryId::Kit, 9, 0x40, "x", {}, false, false, false, 0, {}, &kLabel},
};
// Kind 9 is not a Kit kind, so loading this window fails fatally, and an event from its unit 0x40
// is fatal as well.
constexpr rt::WindowDescription kBadWindow{0x52010001, kBadRecords};
const rt::WindowDescription* const kBadWindows[] = {&kBadWindow};
const rt::ProgramDeclaration kBadProgram{kLibs, kBadWindows};

// A description with no records at all, which InitializeRunTime rejects before any window is
// loaded.
constexpr rt::WindowDescription kEmptyWindow{0x52010001, {}};
const rt::WindowDescription* const kEmptyWindows[] = {&kEmptyWindow};
const rt::ProgramDeclaration kUnreadableProgram{kLibs, kEmptyWindows};

// The kit handed over under a name that is not its own.
constexpr rt::DeclaredLibrary kMisnamedLibs[] = {kLibs[0], {"EX_UI", &kit::kKitLibrary}};
// The same kit library under a shorter name; the run time matches libraries by name, so it does
// not take this one.
const rt::ProgramDeclaration kMisnamedProgram{kMisnamedLibs, kWindows};

class RuntimeTest : public ::testing::Test {
protected:
    // Created() is static and shared by every host, so it is cleared here; tests that attach their
    // own host still record into it.
    void SetUp() override {
        g_calls.clear();
        fake::FakeHost::Created().clear();
        g_host = &host;
        rt::Attach(host, kProgram);
    }
    void TearDown() override {
        // A run that has already met a fatal error can end the process again by throwing, so the
        // throw is caught here; the test has already made its checks.
        try { rt::EndProgram(); } catch (const fake::ProcessEnded&) {}
        rt::Attach(host, kProgram);
    }
    void Load() {
        rt::InitializeRunTime();
        rt::LoadStartWindow(0x52010001);
    }
    // Runs f expecting the run time to end the process; gives the exit code.
    template <class F> int ExpectEnd(F f) {
        try { f(); } catch (const fake::ProcessEnded& e) { return e.code; }
        ADD_FAILURE() << "the process did not end";
        return 0;
    }
    // The boxes expected in these tests carry number 0, so FatalText(0, message) gives the exact
    // text the box must show.
    std::string FatalMessage(const char* message) { return rt::FatalText(0, message).get(); }
    fake::FakeHost host;
};

TEST_F(RuntimeTest, LoadsWindowThenUnitsInReverseAndRaisesCreatedBeforeShowing) {
    // Units 0x10, 0x20 and 0x30 are created in reverse of the stored order, the created handler
    // runs while the window is still hidden, and only then is the window shown.
    Load();
    EXPECT_EQ(fake::FakeHost::Created(), (std::vector<std::uint32_t>{0x10, 0x20, 0x30}));
    EXPECT_EQ(g_calls, std::vector<std::string>{"created"});
    EXPECT_FALSE(g_window_visible_at_created);
    EXPECT_EQ(host.log, (std::vector<std::string>{"create window", "show"}));
}

TEST_F(RuntimeTest, DispatchFollowsBindingsAndIgnoresUnboundEvents) {
    Load();
    struct Case { std::uint32_t unit; int event; bool called; const char* call; };
    // The cases return false without running any handler and without ending the process: an
    // unbound event (0x30/1), a unit with no bindings (0x20), and events 0/3 and 0x06010000/12.
    const Case cases[] = {
        {0x30, 0, true, "button"}, {0x30, 5, true, "other"}, {0x30, 1, false, nullptr},
        {0x20, 0, false, nullptr}, {0, 3, false, nullptr}, {0x06010000, 12, false, nullptr},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        rt::EventRecord rec{0x52010001, c.unit, c.event};
        EXPECT_EQ(rt::DispatchEvent(rec), c.called) << c.unit << "/" << c.event;
        EXPECT_EQ(g_calls.size(), c.call ? 1u : 0u);
        if (c.call) {
            EXPECT_EQ(g_calls[0], c.call);
        }
    }
}

TEST_F(RuntimeTest, EventsDuringLoadingReachNoHandler) {
    bool raised = false;
    // The hook runs after each unit is created; once 0x30 exists, a click that Click reports as
    // not dispatched sets raised. The hook is static, so it is reset right after Load.
    fake::FakeHost::on_unit_created = [&] { raised |= fake::FakeHost::Units().count(0x30) && !fake::FakeHost::Click(0x30); };
    Load();
    fake::FakeHost::on_unit_created = nullptr;
    EXPECT_TRUE(raised);
    EXPECT_EQ(g_calls, std::vector<std::string>{"created"});
}

TEST_F(RuntimeTest, FatalDispatchCases) {
    Load();
    struct Case { std::uint32_t window, unit; const char* message; };
    const Case cases[] = {
        {0x99, 0x30, "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA"},
        {0x52010001, 0x77,
         "\xCE\xB4\xD5\xD2\xB5\xBD\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE"},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh host, so fatal_boxes holds only this case's box; window 0x99 and
        // unit 0x77 are unknown to the loaded program.
        fake::FakeHost h;
        rt::Attach(h, kProgram);
        rt::InitializeRunTime();
        rt::LoadStartWindow(0x52010001);
        rt::EventRecord rec{c.window, c.unit, 0};
        EXPECT_EQ(ExpectEnd([&] { rt::DispatchEvent(rec); }), -1);
        ASSERT_EQ(h.fatal_boxes.size(), 1u);
        EXPECT_EQ(h.fatal_boxes[0], FatalMessage(c.message));
    }
}

TEST_F(RuntimeTest, EventFromAKindThatCannotRaiseEventsIsFatal) {
    fake::FakeHost h;
    rt::Attach(h, kBadProgram);
    // The window is never loaded; the runtime is only initialised, and the event names unit 0x40,
    // whose record has the unknown kind 9.
    rt::InitializeRunTime();
    rt::EventRecord rec{0x52010001, 0x40, 0};
    EXPECT_EQ(ExpectEnd([&] { rt::DispatchEvent(rec); }), -1);
    ASSERT_EQ(h.fatal_boxes.size(), 1u);
    // 引发事件的窗口组件无效
    EXPECT_EQ(h.fatal_boxes[0],
              FatalMessage("\xD2\xFD\xB7\xA2\xCA\xC2\xBC\xFE\xB5\xC4\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xCE\xDE\xD0\xA7"));
}

TEST_F(RuntimeTest, UnknownKindFailsTheLoadFatallyWithoutEndRoutines) {
    fake::FakeHost h;
    rt::Attach(h, kBadProgram);
    rt::InitializeRunTime();
    // The end routine is registered before the failing load, and g_calls staying empty shows that
    // a fatal end skips it.
    rt::RegisterEndRoutine(&End1);
    EXPECT_EQ(ExpectEnd([] { rt::LoadStartWindow(0x52010001); }), -1);
    ASSERT_EQ(h.fatal_boxes.size(), 1u);
    EXPECT_EQ(h.fatal_boxes[0],
              std::string("\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA") +
                  "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC\r\n");
    EXPECT_TRUE(g_calls.empty());  // neither the handler nor the end routine ran
}

TEST_F(RuntimeTest, MissingDescriptionOrFailedWindowIsFatal) {
    rt::InitializeRunTime();
    EXPECT_EQ(ExpectEnd([] { rt::LoadStartWindow(0x1234); }), -1);
    fake::FakeHost h;
    // fail_core_window makes the fake refuse to create the core window; 0x1234 above has no
    // description at all.
    h.fail_core_window = true;
    rt::Attach(h, kProgram);
    rt::InitializeRunTime();
    EXPECT_EQ(ExpectEnd([] { rt::LoadStartWindow(0x52010001); }), -1);
}

TEST_F(RuntimeTest, ALibraryUnderAnotherNameIsNotTakenAndItsUnitsCannotLoad) {
    fake::FakeHost h;
    rt::Attach(h, kMisnamedProgram);
    rt::InitializeRunTime();
    EXPECT_EQ(ExpectEnd([] { rt::LoadStartWindow(0x52010001); }), -1);
    ASSERT_EQ(h.fatal_boxes.size(), 1u);
    EXPECT_EQ(h.fatal_boxes[0], FatalMessage("\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC"));
    // No unit was created, so the load fails before it reaches any unit of the misnamed library.
    EXPECT_TRUE(fake::FakeHost::Created().empty());
}

TEST_F(RuntimeTest, UnreadableDescriptionsAreFatalAtInitialisation) {
    fake::FakeHost h;
    rt::Attach(h, kUnreadableProgram);
    EXPECT_EQ(ExpectEnd([] { rt::InitializeRunTime(); }), -1);
    ASSERT_EQ(h.fatal_boxes.size(), 1u);
    EXPECT_NE(h.fatal_boxes[0].find("\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5"), std::string::npos);
}

TEST_F(RuntimeTest, NoHandlerRunsAfterAFatalError) {
    Load();
    // A click that reaches the window behind the open box is dispatched by the box's loop.
    bool dispatched_while_open = true;
    // Simulates a click reaching the window while the fatal box's loop runs; DispatchEvent must
    // refuse it, and it must keep refusing after the box has closed.
    host.while_fatal_box_open = [&] {
        g_calls.clear();
        rt::EventRecord click{0x52010001, 0x30, 0};
        dispatched_while_open = rt::DispatchEvent(click);
    };
    rt::EventRecord bad{0x52010001, 0x77, 0};
    EXPECT_EQ(ExpectEnd([&] { rt::DispatchEvent(bad); }), -1);
    EXPECT_EQ(host.fatal_boxes.size(), 1u);
    EXPECT_FALSE(dispatched_while_open);
    EXPECT_TRUE(g_calls.empty());
    rt::EventRecord click{0x52010001, 0x30, 0};
    EXPECT_FALSE(rt::DispatchEvent(click));
    EXPECT_TRUE(g_calls.empty());
}

// A second failure while the fatal box is open (the heap again, from a paint in the box's
// loop) ends the process at once: one box, no end routine, exit -1.
TEST_F(RuntimeTest, AFatalErrorMetWhileTheBoxIsOpenEndsTheProcessWithOneBox) {
    rt::InitializeRunTime();
    rt::RegisterEndRoutine(&End1);
    rt::LoadStartWindow(0x52010001);
    int inner = 0;
    // The hook raises a second failure from inside the box; inner being 1 shows that it ran once
    // and that no second box opened to run it again.
    host.while_fatal_box_open = [&] {
        ++inner;
        rt::OutOfMemory();
    };
    EXPECT_EQ(ExpectEnd([] { rt::Fatal(0, "first"); }), -1);
    EXPECT_EQ(inner, 1);
    ASSERT_EQ(host.fatal_boxes.size(), 1u);
    EXPECT_EQ(host.fatal_boxes[0], FatalMessage("first"));
    EXPECT_EQ(g_calls, std::vector<std::string>{"created"});  // End1 never ran
}

// What `new` does when it cannot be met, once the run time is initialised: on the run time's
// thread the fatal box with "内存不足" and exit -1, without end routines; on another thread
// the standard std::bad_alloc, with no box.
TEST_F(RuntimeTest, AFailedNewIsFatalOnTheRunTimesThreadAndThrowsElsewhere) {
    Load();
    rt::RegisterEndRoutine(&End1);
    // Load has installed the run time's own new handler; it is called directly here instead of
    // exhausting memory.
    const std::new_handler on_failure = std::get_new_handler();
    ASSERT_NE(on_failure, nullptr);

    bool threw = false;
    // On a thread other than the run time's, the handler throws std::bad_alloc and shows no box.
    std::thread worker([&] {
        try {
            on_failure();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    });
    worker.join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(host.fatal_boxes.empty());

    // Clears "created", so g_calls staying empty proves that End1 did not run after the fatal box.
    g_calls.clear();
    EXPECT_EQ(ExpectEnd([&] { on_failure(); }), -1);
    ASSERT_EQ(host.fatal_boxes.size(), 1u);
    EXPECT_EQ(host.fatal_boxes[0],
              std::string("\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA") +
                  "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\r\n");  // 运行时出错!  错误信息：内存不足
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(RuntimeTest, EndRoutinesRunOnceInRegistrationOrderAfterTheWindowIsGone) {
    rt::InitializeRunTime();
    rt::RegisterEndRoutine(&End1);
    rt::RegisterEndRoutine(&End2);
    // End1 is registered a second time, yet it runs once, in the place of its first registration.
    rt::RegisterEndRoutine(&End1);
    rt::LoadStartWindow(0x52010001);
    rt::RunMessageLoop();  // the fake closes the window after its (empty) script
    // One quit, with code 0, after the fake closes the window once its empty script ends.
    EXPECT_EQ(host.quit_, std::vector<int>{0});
    g_calls.clear();
    EXPECT_EQ(rt::EndProgram(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"end1", "end2"}));
    // A second EndProgram still returns 0 and runs no end routine again.
    EXPECT_EQ(rt::EndProgram(), 0);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(RuntimeTest, LabelTextReadsAreFreshCopiesAndEmptyIsNull) {
    Load();
    auto read = [] { return std::get<rt::Text>(rt::ReadUnitProperty(0x52010001, 0x20, 8, -1)); };
    // A label whose text was never set reads as a null Text.
    EXPECT_TRUE(read().null());
    const std::size_t live = rt::LiveBlocks();
    rt::WriteUnitProperty(0x52010001, 0x20, 8, -1, rt::InValue{"C:\\X"});
    rt::Text a = read();
    rt::Text b = read();
    EXPECT_EQ(a.view(), "C:\\X");
    // Two reads give distinct blocks, so freeing one leaves the other and the label's own text
    // intact.
    EXPECT_NE(a.get(), b.get());
    rt::FreeBlock(std::move(a));
    EXPECT_EQ(read().view(), "C:\\X");
    b.reset();
    // After both copies are released, the count is back to its value before the write.
    EXPECT_EQ(rt::LiveBlocks(), live);
    for (const rt::InValue& empty : {rt::InValue{}, rt::InValue{""}, rt::InValue{static_cast<const char*>(nullptr)}}) {
        // Writing "x" first means each empty form must actively clear the text: no value, "" and a
        // null pointer all leave the label reading null.
        rt::WriteUnitProperty(0x52010001, 0x20, 8, -1, rt::InValue{"x"});
        rt::WriteUnitProperty(0x52010001, 0x20, 8, -1, empty);
        EXPECT_TRUE(read().null());
    }
}

TEST_F(RuntimeTest, CommonPropertiesComeFromTheRecord) {
    Load();
    // Property 0 gives the first number of the record's rectangle {1, 2, 3, 4} and property 3 the
    // fourth; an unknown window (0x1) is fatal.
    EXPECT_EQ(std::get<std::int32_t>(rt::ReadUnitProperty(0x52010001, 0x30, 0, -1)), 1);
    EXPECT_EQ(std::get<std::int32_t>(rt::ReadUnitProperty(0x52010001, 0x30, 3, -1)), 4);
    EXPECT_EQ(ExpectEnd([] { rt::ReadUnitProperty(0x1, 0x30, 8, -1); }), -1);
}

TEST_F(RuntimeTest, FatalTextCarriesNumberAndMessage) {
    EXPECT_EQ(std::string(rt::FatalText(7, "m").get()),
              "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA" "7\r\n\r\n"
              "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBAm\r\n");
    // With number 0 the code line is left out, and an empty message and a null one both leave out
    // the message line, so only the head remains.
    EXPECT_EQ(std::string(rt::FatalText(0, "").get()), "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n");
    EXPECT_EQ(std::string(rt::FatalText(0, nullptr).get()), "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n");
    const std::string code = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";  // 错误代码：
    struct Case { int number; const char* decimal; };
    // The extremes of int, INT_MIN among them, print as exact decimals.
    for (const Case& c : {Case{-1, "-1"}, Case{10, "10"}, Case{2147483647, "2147483647"},
                          Case{-2147483647 - 1, "-2147483648"}}) {
        const std::string text = rt::FatalText(c.number, "").get();
        EXPECT_EQ(text.substr(text.find(code)), code + c.decimal + "\r\n\r\n") << c.number;
    }
}

// A message longer than the box's buffer is cut before a whole character, and the text still
// ends its line.
TEST_F(RuntimeTest, AnOverlongFatalMessageIsCutAtACharacter) {
    std::string message = "x";
    while (message.size() < 2 * rt::FatalBoxText::kCapacity) message += "\xC4\xDA";  // 内
    const rt::FatalBoxText text = rt::FatalText(0, message.c_str());
    const std::string_view got(text.get());
    EXPECT_EQ(got.size(), text.size());
    EXPECT_LT(got.size(), rt::FatalBoxText::kCapacity);
    // The cut text is at most 3 below the capacity: the room left over from a whole character plus
    // the terminating byte.
    EXPECT_GE(got.size(), rt::FatalBoxText::kCapacity - 3);
    ASSERT_TRUE(got.ends_with("\r\n"));
    const std::string_view head = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";
    ASSERT_TRUE(got.starts_with(head));
    // The kept message lies between the head and the final CR LF and must be an unchanged prefix
    // of the original message.
    const std::string_view kept = got.substr(head.size(), got.size() - head.size() - 2);
    EXPECT_EQ(kept, std::string_view(message).substr(0, kept.size()));
    EXPECT_EQ(kept.size() % 2, 1u);  // "x" and whole double-byte characters only
}

}  // namespace
