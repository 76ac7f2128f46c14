#include "console/startup/run_time/run_time.hpp"

#include "console/faults/fault_numbers.hpp"
#include "console/faults/report/error_stop.hpp"
#include "console/input/number_input.hpp"

namespace octaloop {

run_time::run_time(const arithmetic_unit& unit, screen_model& screen, keyboard& keys,
                   run_events* events)
    : math_(unit), screen_(&screen), output_(screen, math_), keys_(&keys), breaks_(keys, events) {}

void run_time::program_start() {
    math_.clear_pending_fault();
    breaks_.forget_earlier_break();
}

single run_time::input_number(std::string_view prompt) {
    return octaloop::input_number(output_, *keys_, breaks_, math_, prompt);
}

void run_time::print_text(std::string_view text) {
    check_point();
    output_.print_text(text);
}

void run_time::print_number(single value) {
    check_point();
    if (!output_.print_number(value)) error_stop(error_overflow);
}

// After a suspend the row being written is drawn again on the terminal's row, so the item that
// follows stands after what it belongs to.
void run_time::check_point() {
    breaks_.poll_break();
    if (breaks_.take_redraw_request()) screen_->redraw_row();
}

void run_time::end_of_statement() { octaloop::end_of_statement(output_, math_, location_); }

void run_time::error_stop(std::uint16_t number) {
    octaloop::error_stop(output_, math_, number, location_);
}

} // namespace octaloop
