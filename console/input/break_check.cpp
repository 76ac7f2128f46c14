#include "console/input/break_check.hpp"

#include "console/startup/program_end.hpp"

namespace octaloop {

void break_check::poll_break() {
    if (!events_) return;
    if (events_->handle_pending_events()) redraw_requested_ = true;
    if (!events_->take_break_request()) return;
    keys_->drop_waiting();
    program_end();
}

} // namespace octaloop
