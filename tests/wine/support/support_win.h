// What the in-process Wine tests share: the real program loaded on a host whose fatal box and
// process end are captured, and helpers that post real mouse and key messages to its window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/host_win.h"

namespace testing_support {

// Thrown where the real host would end the process.
struct ProcessEnded {
    int code;
};

class TestHost : public rt::win::WinHost {
public:
    void ShowFatalBox(const char* gbk_text) override { fatal_boxes.push_back(gbk_text); }
    [[noreturn]] void EndProcess(int code) override { throw ProcessEnded{code}; }
    std::vector<std::string> fatal_boxes;
};

// The loaded main window's handle, found by its class.
HWND MainWindow();

// Starts the run time on `host` and loads the program's window as the start routine does,
// without entering the message loop; gives the window.
HWND LoadProgram(TestHost& host, const rt::ProgramDeclaration& program);
HWND LoadProgram(TestHost& host);

// Closes what is left of the window and ends the program, leaving the thread's queue empty
// for the next test.
void EndProgram();

// Posts a message and pumps until the queue is empty (and a little longer for timers).
void Pump(int milliseconds = 0);

// Posts a left click at client coordinates: down and up.
void PostClick(HWND hwnd, int x, int y);
void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys = 0);

// Creates or truncates the file and writes `bytes`; false when any step fails.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// Windows' reason for an error code, as the program's failure box words it.
std::wstring ReasonText(unsigned long code);

// A file's bytes; nothing when it cannot be opened for reading.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// Windows' own message boxes (dialogs) that this thread shows are read a moment after they are
// activated, handed to `seen` and answered with OK, while the box runs its own loop. Reading
// takes no heap, so a test of an exhausted heap can read its box too. One at a time.
struct SystemBox {
    HWND window;
    wchar_t title[64];
    wchar_t text[512];  // the longest static text: the message
};
class AnswerSystemBoxes {
public:
    using Seen = void (*)(const SystemBox& box);
    explicit AnswerSystemBoxes(Seen seen);
    ~AnswerSystemBoxes();
    AnswerSystemBoxes(const AnswerSystemBoxes&) = delete;
    AnswerSystemBoxes& operator=(const AnswerSystemBoxes&) = delete;
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_ = nullptr;
};

// The path label's text as the run time reads it.
std::string PathLabelText();

}  // namespace testing_support
