/*
 * Polls typed and signalled breaks together, handling pending terminal events before it ends the
 * program.
 */
#include "console/input/break_check.hpp"

#include "console/startup/program_end.hpp"

namespace octaloop {

void break_check::poll_break() {
    bool requested = keys_->take_break_key();
    if (events_) {
        if (events_->handle_pending_events()) redraw_requested_ = true;
        // The call stands first so that a typed break cannot short-circuit it.
        requested = events_->take_break_request() || requested;
    }
    if (!requested) return;
    keys_->drop_waiting();
    program_end();
}

} // namespace octaloop
