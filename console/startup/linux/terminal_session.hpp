// The terminal taken for the run and given back exactly as it was found, on every way out.
#pragma once

#include <atomic>
#include <string>

#include <termios.h>

#include "console/startup/console_facts.hpp"
#include "console/startup/linux/terminal_control.hpp"
#include "console/startup/linux/terminal_found.hpp"

namespace octaloop {

// One per process: the crash handlers reach the session that is taken through a process-wide
// pointer, so a second session at the same time is refused (it takes nothing).
//
// Start-up takes the terminal in three steps: take_input(), then ask_state() and the keyboard's
// collect_answers() while the terminal answers, then take_output() with what it said.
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
    // already typed stay). A terminal that refuses its modes is left alone.
    void take_input();

    // Sends the queries (escape_sequences::ask_state) when they can be answered: the input is
    // taken (so the answers are neither echoed nor held back for a line end), the output is the
    // same terminal, drawn with escape sequences, and no key is waiting yet (keys typed ahead
    // beyond the dialogue's answers stay for the shell). True when they were sent, all of them
    // (a terminal that has stopped reading may take none within the wait).
    bool ask_state();
    // Asks where the cursor stands now (escape_sequences::ask_cursor), on a terminal whose input
    // and output are taken and are one terminal. True when the query was sent.
    bool ask_cursor();

    // Takes the output (drawn as a terminal only): escape_sequences::take with the move to the
    // output position, auto-wrap as the terminal's width asks, the cursor hidden. `found` decides
    // how auto-wrap and the cursor are given back.
    void take_output(const terminal_found& found, start_move move);

    // The saved modes exactly, then the give-back bytes. A flag makes a second call (or a call
    // after the crash handler ran) do nothing. Uses only async-signal-safe calls.
    void give_back() override;
    bool take_again(bool cursor_shown) override;
    void follow_width() override;
    int columns() const override;
    bool modes_kept() const override;

    // How many bytes the taken input held when it was put in raw mode: keys typed before then,
    // under the modes it had, where the Enter key may have become LF. 0 when not taken.
    std::size_t bytes_typed_ahead() const { return typed_ahead_; }

    bool input_taken() const { return input_taken_.load(); }
    bool output_taken() const { return output_taken_.load(); }

  private:
    // The terminal is narrower than the width in use, so it must wrap by itself.
    bool narrower_than_the_screen() const;

    int input_fd_;
    int output_fd_;
    console_facts facts_;
    bool modes_saved_ = false;
    termios saved_{};
    std::size_t typed_ahead_ = 0;
    bool autowrap_on_ = false; // as last set while the output is taken
    // Made before the output is taken and not changed after, so the crash handlers may read it.
    std::string give_back_bytes_;
    std::atomic<bool> input_taken_{false};
    std::atomic<bool> output_taken_{false};
};

// For a crash handler: gives back the session that is taken, if any, with async-signal-safe
// calls only (tcsetattr with the saved modes, write of the give-back bytes).
void give_terminal_back_in_signal_handler();

} // namespace octaloop
