#include "console/faults/report/error_stop.hpp"

#include "console/faults/report/error_report.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

void end_of_statement(console_output& output, arithmetic& math, std::uint32_t location) {
    const std::uint16_t pending = math.pending_fault();
    if (pending != 0) error_stop(output, math, pending, location);
}

void error_stop(console_output& output, arithmetic& math, std::uint16_t number,
                std::uint32_t location) {
    // Taking the fault clears the latch: the report's own numbers are formed with nothing
    // pending.
    const std::uint16_t pending = math.take_pending_fault();
    write_error_report(output, math, pending != 0 ? pending : number, location);
    program_end();
}

} // namespace octaloop
