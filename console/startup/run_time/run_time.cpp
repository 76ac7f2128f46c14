#include "console/startup/run_time/run_time.hpp"

#include <utility>

#include "console/faults/report/error_stop.hpp"
#include "console/input/number_input.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

run_time::run_time(const arithmetic_unit& unit, screen_model& screen, keyboard& keys,
                   run_events* events)
    : math_(unit), output_(screen, math_, *this), keys_(&keys), events_(events) {}

void run_time::program_start() {
    math_.establish_settings();
    if (events_) events_->clear_break_request();
}

single run_time::input_number(std::string_view prompt) {
    return octaloop::input_number(output_, *keys_, *this, prompt);
}

void run_time::poll_break() {
    if (!events_) return;
    if (events_->handle_pending_events()) redraw_requested_ = true;
    if (!events_->take_break_request()) return;
    keys_->drop_waiting();
    program_end();
}

bool run_time::take_redraw_request() { return std::exchange(redraw_requested_, false); }

void run_time::end_of_statement() { octaloop::end_of_statement(output_, location_); }

void run_time::error_stop(std::uint16_t number) {
    octaloop::error_stop(output_, number, location_);
}

} // namespace octaloop
