// Every power of ten the display form and the conversion form, before and after the x87 unit
// took 2^x - 1 from the correctly rounded software step: the program run with the x87's own
// F2XM1 and FYL2X ("before") and as it is ("after"), on this machine's processor. Each number is
// shown, or each text converted, on both, recording the bits and flags of every operation's
// result; the two records must be identical step by step.
//
// - The display form, for singles of every binary exponent (subnormals through the largest, at
//   a few significands each): every decimal exponent a single has, so every power 10^n it forms,
//   n = -23 to 60.
// - The conversion, for "1E" followed by every total exponent t from 19 to 306, and "1E-"
//   likewise: every power it forms as 2^(t log2 10).
//
// Usage: octaloop_powers_of_ten_before_after   (prints what differs and the counts)
// Exit status 0 when every display record is identical. Conversion records that differ are
// listed: a power whose bits differ only matters where its text gives a value inside the single
// range, and the tool says whether the stored single and fault differ too.

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "console/faults/arithmetic.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/input/scan_number.hpp"
#include "console/output/format_number.hpp"
#include "tests/support/forwarding_unit.hpp"

namespace {

using namespace octaloop;

// Hands every operation to another unit and records the results of the two steps that form a
// power of ten: 2^x - 1 and the scaling that finishes the power.
class recording_unit final : public forwarding_unit {
  public:
    using forwarding_unit::forwarding_unit;

    mutable std::vector<unit_result> two_to_x_minus_1_results;
    mutable std::vector<unit_result> powers; // the results of the scaling

    unit_result scale(extended x, extended power) const override {
        powers.push_back(forwarding_unit::scale(x, power));
        return powers.back();
    }
    unit_result two_to_x_minus_1(extended x) const override {
        two_to_x_minus_1_results.push_back(forwarding_unit::two_to_x_minus_1(x));
        return two_to_x_minus_1_results.back();
    }
};

bool same(const std::vector<unit_result>& a, const std::vector<unit_result>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].value == b[i].value) || a[i].exceptions != b[i].exceptions) return false;
    }
    return true;
}

// How one number or text came out before and after.
struct tally {
    int cases = 0;
    int with_powers = 0;       // that formed a power of ten at all
    int steps_different = 0;   // whose 2^x - 1 step gave other bits
    int powers_different = 0;  // whose formed power had other bits
    int results_different = 0; // whose text, or single and fault, differ

    void add(const recording_unit& before, const recording_unit& after, bool result_differs) {
        ++cases;
        if (!before.powers.empty() || !after.powers.empty()) ++with_powers;
        if (!same(before.two_to_x_minus_1_results, after.two_to_x_minus_1_results))
            ++steps_different;
        if (!same(before.powers, after.powers)) ++powers_different;
        if (result_differs) ++results_different;
    }
};

} // namespace

int main() {
    tally display;
    for (int e = -149; e <= 127; ++e) {
        for (const double significand : {1.0, 1.2345678, 1.5, 1.99999988}) {
            const single value = static_cast<single>(std::ldexp(significand, e));
            if (value == 0 || std::isinf(value)) continue;
            const recording_unit before(x87_instructions_unit()), after(x87_unit());
            arithmetic math_before(before), math_after(after);
            const std::string text_before =
                format_number(math_before, math_before.from_single(value));
            const std::string text_after = format_number(math_after, math_after.from_single(value));
            display.add(before, after, text_before != text_after);
            if (!same(before.powers, after.powers) || text_before != text_after) {
                std::printf("display: %.9g forms another power (%s before, %s after)\n", value,
                            text_before.c_str(), text_after.c_str());
            }
        }
    }
    std::printf("display form: %d singles shown (binary exponents -149 to 127), %d forming a "
                "power of ten; the 2^x - 1 step differs in %d, the power in %d, the text in %d\n",
                display.cases, display.with_powers, display.steps_different,
                display.powers_different, display.results_different);

    tally conversion;
    for (int t = 19; t <= 306; ++t) {
        for (const char* sign : {"", "-"}) {
            const std::string text = std::string("1E") + sign + std::to_string(t);
            const recording_unit before(x87_instructions_unit()), after(x87_unit());
            arithmetic math_before(before), math_after(after);
            const single stored_before = math_before.to_single(scan_number(math_before, text));
            const single stored_after = math_after.to_single(scan_number(math_after, text));
            const bool result_differs = stored_before != stored_after ||
                                        math_before.pending_fault() != math_after.pending_fault();
            conversion.add(before, after, result_differs);
            if (!same(before.powers, after.powers) || result_differs) {
                std::printf("conversion: %s forms another power; stored single %s, fault %d "
                            "before and %d after\n",
                            text.c_str(), result_differs ? "DIFFERENT" : "the same",
                            math_before.pending_fault(), math_after.pending_fault());
            }
        }
    }
    std::printf("conversion: %d texts (1E19 to 1E306 and 1E-19 to 1E-306), %d forming a power of "
                "ten; the 2^x - 1 step differs in %d, the power in %d, the single or fault in %d\n",
                conversion.cases, conversion.with_powers, conversion.steps_different,
                conversion.powers_different, conversion.results_different);
    return display.powers_different == 0 && display.results_different == 0 &&
                   conversion.results_different == 0
               ? 0
               : 1;
}
