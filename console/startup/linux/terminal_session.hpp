// The terminal taken for the run and given back exactly as it was found, on every way out.
#pragma once

#include <atomic>

#include <termios.h>

#include "console/startup/console_facts.hpp"
#include "console/startup/linux/terminal_control.hpp"

namespace octaloop {

// One per process: the crash handlers reach the session that is taken through a process-wide
// pointer, so a second session at the same time is refused (take() does nothing for it).
class terminal_session final : public terminal_control {
  public:
    // Takes nothing yet. `facts` says which of the two descriptors are terminals: the modes are
    // saved and set on `input_fd` only when it is one, bytes are written to `output_fd` only
    // when it is drawn as one.
    terminal_session(int input_fd, int output_fd, const console_facts& facts);
    // Gives back whatever is still taken.
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    // Saves the input modes and sets the raw modes of terminal_modes.hpp (TCSANOW, so keys
    // already typed stay), then writes escape_sequences::take to the output. A terminal that
    // refuses its modes is left alone.
    void take();

    // The saved modes exactly, then escape_sequences::give_back. A flag makes a second call (or a
    // call after the crash handler ran) do nothing. Uses only async-signal-safe calls.
    void give_back() override;
    void take_again(bool cursor_shown) override;

    // How many bytes the taken input held when it was put in raw mode: keys typed before then,
    // under the modes it had, where the Enter key may have become LF. 0 when not taken.
    std::size_t bytes_typed_ahead() const { return typed_ahead_; }

    bool input_taken() const { return input_taken_.load(); }
    bool output_taken() const { return output_taken_.load(); }

  private:
    int input_fd_;
    int output_fd_;
    console_facts facts_;
    bool modes_saved_ = false;
    termios saved_{};
    std::size_t typed_ahead_ = 0;
    std::atomic<bool> input_taken_{false};
    std::atomic<bool> output_taken_{false};
};

// For a crash handler: gives back the session that is taken, if any, with async-signal-safe
// calls only (tcsetattr with the saved modes, write of the give-back bytes).
void give_terminal_back_in_signal_handler();

} // namespace octaloop
