#include "console/startup/program_services/program_services.hpp"

#include "console/faults/fault_numbers.hpp"
#include "console/faults/report/error_stop.hpp"
#include "console/input/number_input.hpp"

namespace octaloop {

program_services::program_services(const arithmetic_unit& unit, screen_model& screen,
                                   keyboard& keys, outside_events* events)
    : math_(unit), screen_(&screen), output_(screen, math_), keys_(&keys), breaks_(keys, events) {}

void program_services::program_start() {
    math_.clear_pending_fault();
    breaks_.forget_earlier_break();
}

single program_services::input_number(std::string_view prompt) {
    return octaloop::input_number(output_, *keys_, breaks_, math_, prompt);
}

void program_services::print_text(std::string_view text) {
    check_point();
    output_.print_text(text);
}

void program_services::print_number(single value) {
    check_point();
    if (!output_.print_number(value)) error_stop(error_overflow);
}

// After a suspend the row being written is drawn again on the terminal's row, so the item that
// follows stands after what it belongs to.
void program_services::check_point() {
    breaks_.poll_break();
    if (breaks_.take_redraw_request()) screen_->redraw_row();
}

void program_services::end_of_statement() { octaloop::end_of_statement(output_, math_, location_); }

void program_services::error_stop(std::uint16_t number) {
    octaloop::error_stop(output_, math_, number, location_);
}

} // namespace octaloop
