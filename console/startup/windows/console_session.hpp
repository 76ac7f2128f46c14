// Taking the Windows console for the run and giving it back as found, and the console's control
// events: the break, and the close, logoff and shutdown that end the run.
#pragma once

#include <windows.h>

#include "console/input/outside_events.hpp"

namespace octaloop {

// What the console was at start, put back by give_back() on every way out. Only one session
// exists in a process: the console's control handler is the process's.
class console_session {
  public:
    // `input`, `output`: the standard handles; each is taken only when it is a console.
    console_session(HANDLE input, bool input_is_console, HANDLE output, bool output_is_console);
    ~console_session() { give_back(); }
    console_session(const console_session&) = delete;
    console_session& operator=(const console_session&) = delete;

    // Processed, line and echo input off, so that every key (Ctrl+C too) reaches the program as
    // a key event, and the cursor hidden. The control handler goes in first: from then on the
    // close of the window gives the console back before the process ends.
    void take();
    // Input and output modes, cursor size and visibility and both code pages as they were.
    // Safe to call more than once and from the control handler's thread.
    void give_back();

    // Set (auto-reset) at every Ctrl+Break the console reports as a control event.
    HANDLE break_event() const { return break_event_; }

  private:
    HANDLE input_;
    HANDLE output_;
    bool input_is_console_;
    bool output_is_console_;
    DWORD input_mode_ = 0;
    DWORD output_mode_ = 0;
    CONSOLE_CURSOR_INFO cursor_{};
    UINT input_code_page_ = 0;
    UINT output_code_page_ = 0;
    bool taken_ = false;
    volatile LONG given_back_ = 0;
    HANDLE break_event_;
};

// The break request of the control event, for the break check points.
class console_outside_events final : public outside_events {
  public:
    bool take_break_request() override;
    void clear_break_request() override;
    // Nothing reaches a Windows console program but the break: no suspend, and a window that
    // changes size keeps the buffer the output is drawn in.
    bool handle_pending_events() override { return false; }
    // A break request was taken: the run ended by a break.
    bool break_taken() const { return break_taken_; }

  private:
    bool break_taken_ = false;
};

} // namespace octaloop
