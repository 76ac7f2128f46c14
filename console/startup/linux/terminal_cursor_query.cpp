#include "console/startup/linux/terminal_cursor_query.hpp"

namespace octaloop {

std::optional<int> terminal_cursor_query::cursor_column() {
    // An answer is only asked for where it is read as soon as it comes: behind keys already
    // waiting it might be left for the shell, with the last answer's Enter before it.
    if (!keys_->may_collect_answers() || !terminal_->ask_cursor()) return std::nullopt;
    const terminal_found found = keys_->collect_answers(answer_wait_ms);
    // The device attributes come last: once they have, the cursor's answer before them has too.
    if (!found.all_answered) return std::nullopt;
    return found.cursor_column;
}

} // namespace octaloop
