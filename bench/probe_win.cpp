// The tool as the benchmark looks inside it: the shipped program's entry, with a host whose
// message pump also reports, after each message, how many times the skin's surface has
// redrawn its picture, and which notes when each step of the start was reached. Built only
// for the benchmark: the shipped exe carries none of this.
//
//   bench_probe.exe COUNT_FILE [PHASE_FILE]
//     COUNT_FILE  the latest repaint count, rewritten in place when it changes
//     PHASE_FILE  once the window has been painted: "step milliseconds" lines, each from the
//                 process's creation, for the steps of the start
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/surface_win.h"
#include "platform/runtime/host_win.h"
#include "switcher/program.h"

namespace {

// Milliseconds since the process was created, on the clock Windows keeps its creation time by.
double SinceCreation() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    auto ticks = [](const FILETIME& f) { return (static_cast<long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return static_cast<double>(ticks(now) - ticks(created)) / 1e4;
}

class ProbeHost : public rt::win::WinHost {
public:
    ProbeHost(const char* count_path, const char* phase_path)
        : file_(CreateFileA(count_path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0,
                            nullptr)),
          phase_path_(phase_path ? phase_path : "") {
        Mark("entry");
    }
    ~ProbeHost() override {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }

    void InitProcess() override {
        Mark("run time starts");
        WinHost::InitProcess();
    }
    void* CreateCoreWindow(const rt::Record& record, const rt::WindowSettings& settings,
                           std::uint32_t window_id) override {
        Mark("core window asked for");
        void* window = WinHost::CreateCoreWindow(record, settings, window_id);
        Mark("core window made");
        return window;
    }
    void PumpWaiting() override {
        if (++pumps_ == 2) Mark("units made");
        WinHost::PumpWaiting();
    }
    void ShowCoreWindow(void* window) override {
        main_ = static_cast<HWND>(window);
        Mark("show asked for");
        WinHost::ShowCoreWindow(window);
        Mark("shown");
    }

    // WinHost's pump, message for message, with the report after each one.
    int RunPump() override {
        MSG msg;
        for (;;) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) return static_cast<int>(msg.wParam);
            if (got == -1) return -1;
            if (!PreTranslate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Report();
        }
    }

private:
    void Mark(const char* step) { marks_.emplace_back(step, SinceCreation()); }

    void WritePhases() {
        Mark("first picture drawn");
        HANDLE f = CreateFileA(phase_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return;
        std::string text;
        for (const auto& [step, ms] : marks_) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %.1f\n", step, ms);
            text += line;
        }
        DWORD written = 0;
        WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(f);
    }

    void Report() {
        const kit::Surface* surface = main_ ? kit::Surface::Of(main_) : nullptr;
        if (!surface || surface->repaints() == reported_ || file_ == INVALID_HANDLE_VALUE) return;
        if (reported_ == 0 && !phase_path_.empty()) WritePhases();
        reported_ = surface->repaints();
        // Fixed width, rewritten in place: a reader never sees a shorter number's leftovers.
        char line[24];
        const int n = std::snprintf(line, sizeof line, "%20lu\n", reported_);
        DWORD written = 0;
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        WriteFile(file_, line, static_cast<DWORD>(n), &written, nullptr);
    }

    HANDLE file_;
    std::string phase_path_;
    std::vector<std::pair<const char*, double>> marks_;
    int pumps_ = 0;
    HWND main_ = nullptr;
    unsigned long reported_ = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    ProbeHost host(__argv[1], __argc > 2 ? __argv[2] : nullptr);
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    return rt::EndProgram();
}
