// The run time's host on Windows: the core window, the message pump with its Esc rule, the
// fatal error box and the process itself. Tests derive from it to capture the fatal box.
#pragma once

#include "platform/runtime/runtime.h"
#include "platform/win.h"

namespace rt::win {

class WinHost : public Host {
public:
    void InitProcess() override;
    void* CreateCoreWindow(const Record& record, const WindowSettings& settings, std::uint32_t window_id) override;
    void ShowCoreWindow(void* window) override;
    bool CoreWindowExists(void* window) override;
    void DestroyCoreWindow(void* window) override;
    void PumpWaiting() override;
    int RunPump() override;
    void PostQuit(int code) override;
    void ShowFatalBox(const char* gbk_text) override;
    [[noreturn]] void EndProcess(int code) override;
    void ReleaseProcess() override;

    // The run time's pre-translation: true when the message was taken (a plain Esc that closes).
    static bool PreTranslate(const MSG& msg);

private:
    bool ole_initialised_ = false;
};

// Where a window should stand so that it is centred on the primary screen.
POINT CentredOnScreen(int width, int height);

}  // namespace rt::win
