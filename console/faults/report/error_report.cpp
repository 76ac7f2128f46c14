/*
 * Writes the report piece by piece, passing both numbers through `math` as extended values for
 * format_number.
 */
#include "console/faults/report/error_report.hpp"

#include "console/output/format_number.hpp"

namespace octaloop {

void write_error_report(console_output& output, arithmetic& math, std::uint16_t number,
                        std::uint32_t location) {
    output.print_line_end();
    output.write_text("Error");
    output.write_text(format_number(math, math.from_integer(number)));
    output.write_text(" at pgm-ctr:");
    // Every 32-bit location fits the signed 64-bit argument, so none turns negative.
    output.write_text(format_number(math, math.from_integer(location)));
}

} // namespace octaloop
