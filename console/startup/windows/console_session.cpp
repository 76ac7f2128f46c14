#include "console/startup/windows/console_session.hpp"

#include <atomic>
#include <cstdlib>

namespace octaloop {

namespace {

// The control handler runs on a thread of its own, which the system starts for each event.
std::atomic<bool> break_requested{false};
console_session* current_session = nullptr;

BOOL WINAPI on_control_event(DWORD event) {
    switch (event) {
    case CTRL_BREAK_EVENT:
        break_requested = true;
        if (current_session != nullptr) SetEvent(current_session->break_event());
        return TRUE;
    case CTRL_C_EVENT:
        // With processed input off Ctrl+C arrives as a key; an event sent by another program
        // (GenerateConsoleCtrlEvent) is ignored as the key is.
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the process once the handler returns: the console goes back first.
        if (current_session != nullptr) current_session->give_back();
        ExitProcess(0);
    default: return FALSE;
    }
}

} // namespace

console_session::console_session(HANDLE input, bool input_is_console, HANDLE output,
                                 bool output_is_console)
    : input_(input), output_(output), input_is_console_(input_is_console),
      output_is_console_(output_is_console),
      break_event_(CreateEventW(nullptr, /*bManualReset=*/FALSE, FALSE, nullptr)) {
    current_session = this;
    if (input_is_console_ && !GetConsoleMode(input_, &input_mode_)) input_is_console_ = false;
    if (output_is_console_) {
        GetConsoleMode(output_, &output_mode_);
        if (!GetConsoleCursorInfo(output_, &cursor_)) output_is_console_ = false;
    }
    input_code_page_ = GetConsoleCP();
    output_code_page_ = GetConsoleOutputCP();
}

void console_session::take() {
    SetConsoleCtrlHandler(on_control_event, TRUE);
    taken_ = true;
    if (input_is_console_) {
        const DWORD off = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                          ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
        SetConsoleMode(input_, input_mode_ & ~off);
    }
    if (output_is_console_) {
        CONSOLE_CURSOR_INFO hidden = cursor_;
        hidden.bVisible = FALSE;
        SetConsoleCursorInfo(output_, &hidden);
    }
}

void console_session::give_back() {
    if (!taken_ || InterlockedExchange(&given_back_, 1) != 0) return;
    if (input_is_console_) SetConsoleMode(input_, input_mode_);
    if (output_is_console_) {
        SetConsoleMode(output_, output_mode_);
        SetConsoleCursorInfo(output_, &cursor_);
    }
    if (input_code_page_ != 0 && GetConsoleCP() != input_code_page_) SetConsoleCP(input_code_page_);
    if (output_code_page_ != 0 && GetConsoleOutputCP() != output_code_page_)
        SetConsoleOutputCP(output_code_page_);
}

bool console_outside_events::take_break_request() {
    if (!break_requested.exchange(false)) return false;
    break_taken_ = true;
    return true;
}

void console_outside_events::clear_break_request() { break_requested = false; }

} // namespace octaloop
