// The terminal's answers to the queries sent at start (escape_sequences::ask_state): what they
// said, and whether one is still owed. A terminal answers in the order asked, the device
// attributes last (every terminal gives those), so once they have come nothing more will; until
// then an answer may come late, behind or among the keys, and is dropped whenever it comes.
#pragma once

#include <chrono>
#include <cstdint>

#include "console/input/key_decoder.hpp"
#include "console/startup/linux/terminal_found.hpp"

namespace octaloop {

class answer_collector {
  public:
    using clock = std::chrono::steady_clock;
    // How long after the queries the end of a run still waits for an answer owed: a terminal
    // over ssh or a slow emulator answers within it, and an answer that came after the program
    // ended would be read by the shell as typed keys.
    static constexpr std::chrono::milliseconds late_answer_bound{1000};

    // The queries were sent at `when`: at start, or the cursor's position again later. What
    // earlier answers said is forgotten.
    void asked(clock::time_point when) {
        asked_ = true;
        asked_at_ = when;
        found_ = terminal_found{};
    }
    // Takes in an answer, whenever it comes.
    void note(const terminal_report& report) { found_.note(report); }

    const terminal_found& found() const { return found_; }
    // Queries were sent and the last answer has not come.
    bool owed() const { return asked_ && !found_.all_answered; }
    // Until when an answer owed is waited for at the end.
    clock::time_point wait_until() const { return asked_at_ + late_answer_bound; }

    // At the end, where nothing but answers may be read: one byte read while an answer is owed,
    // fed to `decoder` (a terminal's, which the keys have left with nothing pending). An answer
    // begins with Esc; any byte that cannot be part of one (a key typed) ends the wait.
    enum class late_byte {
        more,          // the byte began or continued an answer, or completed one and more are owed
        all_come,      // it completed the last answer owed
        not_an_answer, // it was a key: nothing more is read
    };
    late_byte take_late_byte(key_decoder& decoder, std::uint8_t byte);

  private:
    terminal_found found_;
    bool asked_ = false;
    clock::time_point asked_at_{};
};

} // namespace octaloop
