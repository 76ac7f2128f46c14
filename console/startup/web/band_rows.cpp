// The rows of the page's view across a band: for each frequency, the loop model's ten results in
// the number display form, worked out by the same statements and arithmetic as the dialogue.
//
// octaloop_band_rows(request) takes the side length, the diameter and the power as the run's
// answers were typed, then one frequency a line, each as a typed answer; it gives one line a
// frequency, tab-separated: "R", the frequency as stored and the ten results in the listing's
// order, or "E", the error number and the location of the statement that stopped.

#include <array>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "calculator/loop_model.hpp"
#include "console/input/scan_number.hpp"
#include "console/output/format_number.hpp"
#include "console/startup/unit_choice.hpp"

namespace octaloop {
namespace {

// The four questions' end-of-statement locations, in the order they are asked.
constexpr std::array<std::uint32_t, 4> answer_locations = {63, 80, 97, 114};

// A number's display form without its sign blank and trailing blank.
void append_number(std::string& out, arithmetic& math, single value) {
    const number_text text = format_number(math, math.from_single(value));
    std::string_view shown = text.view();
    if (shown.starts_with(' ')) shown.remove_prefix(1);
    if (shown.ends_with(' ')) shown.remove_suffix(1);
    out += '\t';
    out += shown;
}

// A whole number's decimal digits (std::to_string would bring the whole of printf into the page).
void append_whole(std::string& out, std::uint32_t value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

void append_fault(std::string& out, std::uint16_t fault, std::uint32_t location) {
    out += "E\t";
    append_whole(out, fault);
    out += '\t';
    append_whole(out, location);
    out += '\n';
}

// One row: the answers taken as the dialogue takes typed answers, in the order it asks them.
void append_row(std::string& out, arithmetic& math, const std::array<std::string_view, 4>& typed) {
    std::array<single, 4> stored{};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        stored[i] = math.to_single(scan_number(math, typed[i]));
        if (const std::uint16_t fault = math.take_pending_fault(); fault != 0) {
            append_fault(out, fault, answer_locations[i]);
            return;
        }
    }
    const loop_evaluation result =
        evaluate_loop(math, {stored[0], stored[1], stored[2], stored[3]});
    if (result.fault != 0) {
        append_fault(out, result.fault, result.location);
        return;
    }
    out += 'R';
    append_number(out, math, result.quantities.frequency);
    for (single loop_quantities::*quantity : listed_results)
        append_number(out, math, result.quantities.*quantity);
    out += '\n';
}

std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

} // namespace
} // namespace octaloop

extern "C" EMSCRIPTEN_KEEPALIVE const char* octaloop_band_rows(const char* request) {
    using namespace octaloop;
    // The page copies the answer out before it asks again.
    static std::string rows;
    rows.clear();
    arithmetic math(chosen_unit(setting_answer::absent));
    std::string_view rest(request);
    const std::string_view side = next_line(rest);
    const std::string_view diameter = next_line(rest);
    const std::string_view power = next_line(rest);
    while (!rest.empty()) {
        const std::string_view frequency = next_line(rest);
        append_row(rows, math, {side, frequency, diameter, power});
    }
    return rows.c_str();
}
