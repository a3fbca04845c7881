// A window layer and command set without an operating system, so the run time and the
// program's handlers run natively: windows and units are records in memory, message boxes are
// captured, and the end of the process is an exception the test catches.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace fake {

// Thrown where the real host would end the process.
struct ProcessEnded {
    int code;
};

struct Box {
    std::string text, title;
    int flags;
};

struct FakeUnit;

class FakeHost : public rt::Host {
public:
    FakeHost();
    ~FakeHost() override;

    void* CreateCoreWindow(const rt::Record& record, const rt::WindowSettings& settings,
                           std::uint32_t window_id) override;
    void ShowCoreWindow(void* window) override;
    bool CoreWindowExists(void* window) override;
    void DestroyCoreWindow(void* window) override;
    void PumpWaiting() override {}
    int RunPump() override;
    void PostQuit(int code) override { quit_.push_back(code); }
    void ShowFatalBox(const char* gbk_text) override {
        fatal_boxes.push_back(gbk_text);
        if (while_fatal_box_open) while_fatal_box_open();
    }
    [[noreturn]] void EndProcess(int code) override { throw ProcessEnded{code}; }

    // What a test can steer or read.
    bool fail_core_window = false;
    std::vector<std::string> fatal_boxes;
    // Run while a fatal box is "open", standing in for the messages its modal loop dispatches.
    std::function<void()> while_fatal_box_open;
    std::vector<std::string> log;  // "create <id>", "show", "destroy" in the order they happen
    std::vector<int> quit_;
    // Run as a window is shown, before the show is logged.
    std::function<void()> on_show;
    // Run inside RunPump, standing in for the user's clicks; then the window is closed.
    std::vector<std::function<void()>> script;
    bool close_after_script = true;

    struct Window {
        std::uint32_t id;
        bool visible = false;
        bool alive = true;
    };
    std::vector<Window*> windows;

    // The fake kit's units, by unit id, while they exist.
    static std::map<std::uint32_t, FakeUnit*>& Units();
    // Unit ids in the order the fake kit created them.
    static std::vector<std::uint32_t>& Created();
    // Called after each unit is made, to raise events while the window is loading.
    static inline std::function<void()> on_unit_created;
    // Raises a unit's event 0 the way the kit does on a click.
    static bool Click(std::uint32_t unit_id);
    // Closes the (first) window as the close button or Esc would.
    void Close();
};

// The fake commands' world: registry values, message boxes shown.
struct World {
    std::map<std::string, std::string> registry;  // path "key\\value" -> text (GBK)
    std::vector<Box> boxes;
};
World& TheWorld();

}  // namespace fake
