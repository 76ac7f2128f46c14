// Asking the session's terminal where its cursor stands, with the keyboard collecting the answer.
#pragma once

#include <optional>

#include "console/startup/linux/cursor_query.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/terminal_session.hpp"

namespace octaloop {

// The query on the session's terminal, its answer collected by the keyboard. Keys typed before
// or among the answers are kept, in order, for line entry; an answer that comes after the wait
// is dropped when it arrives.
class terminal_cursor_query final : public cursor_query {
  public:
    // How long the answer is waited for: a terminal answers within a round trip.
    static constexpr int answer_wait_ms = 200;

    terminal_cursor_query(terminal_session& terminal, fd_keyboard& keys)
        : terminal_(&terminal), keys_(&keys) {}

    std::optional<int> cursor_column() override;

  private:
    terminal_session* terminal_;
    fd_keyboard* keys_;
};

} // namespace octaloop
