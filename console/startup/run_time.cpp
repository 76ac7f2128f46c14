#include "run_time.hpp"

#include "error_report.hpp"
#include "number_input.hpp"
#include "program_end.hpp"

namespace octaloop {

run_time::run_time(const arithmetic_unit& unit, screen_model& screen, keyboard& keys,
                   run_events* events)
    : math_(unit), output_(screen, math_, *this), keys_(&keys), events_(events) {}

void run_time::program_start() {
    math_.establish_settings();
    if (events_) events_->clear_break_request();
}

float run_time::input_number(std::string_view prompt) {
    return octaloop::input_number(output_, *keys_, *this, prompt);
}

void run_time::poll_break() {
    if (!events_) return;
    events_->handle_pending_events();
    if (!events_->take_break_request()) return;
    keys_->drop_waiting();
    program_end();
}

void run_time::end_of_statement() {
    // Every operation has finished by now: faults are found inside each one.
    if (math_.pending_fault() != 0) error_stop(math_.pending_fault());
}

void run_time::error_stop(std::uint16_t number) {
    // A fault still pending is reported in place of the number passed in.
    const std::uint16_t pending = math_.take_pending_fault();
    math_.establish_settings();
    write_error_report(output_, pending != 0 ? pending : number, location_);
    program_end();
}

} // namespace octaloop
