// One straight sequence of statements, numbered as the program has always numbered them; each
// statement that computes or prints a number carries the location its error report shows.
// Every formula is evaluated in extended, step by step in the order written, and rounded to
// single once, when it is stored.

#include "calculator/loop_dialogue.hpp"

#include <cstdint>
#include <string_view>

#include "calculator/loop_quantities.hpp"
#include "console/faults/formula_value.hpp"
#include "console/faults/math_steps.hpp"

namespace octaloop {
namespace {

constexpr std::string_view credit_line = "     PROGRAM BY THE OCTALOOP DEVELOPERS.";
static_assert(credit_line.size() == 40);

// Turns the stored quantities and the constants into extended values, each entering at the
// precision in which it is stored: singles, binary64 constants and 16-bit whole numbers.
class operands {
  public:
    explicit operands(arithmetic& math) : math_(&math) {}

    formula_value stored(single value) const { return {*math_, math_->from_single(value)}; }
    formula_value binary64(double value) const { return {*math_, math_->from_double(value)}; }
    formula_value whole(std::int16_t value) const { return {*math_, math_->from_integer(value)}; }

    formula_value squared(formula_value base) const {
        return {*math_, power(*math_, base.bits(), whole(2).bits())};
    }
    formula_value ln(formula_value x) const { return {*math_, natural_log(*math_, x.bits())}; }

    void store(single& target, formula_value value) const { math_->store(target, value.bits()); }

  private:
    arithmetic* math_;
};

void line(run_time& run, std::string_view text) {
    run.print_text(text);
    run.print_line_end();
}

void blank_lines(run_time& run, int count) {
    for (int i = 0; i < count; ++i)
        run.print_line_end();
}

struct result_line {
    std::string_view label;
    single loop_quantities::*quantity;
    std::uint32_t location;
};

constexpr result_line result_lines[] = {
    {"Radiation Resistance = ", &loop_quantities::radiation_resistance, 715},
    {"Loss Resistance = ", &loop_quantities::loss_resistance, 733},
    {"Efficiency = ", &loop_quantities::efficiency, 751},
    {"Inductance = ", &loop_quantities::inductance, 769},
    {"Inductive Reactance = ", &loop_quantities::inductive_reactance, 787},
    {"Tuning Capacitor = ", &loop_quantities::tuning_capacitance, 805},
    {"Q = ", &loop_quantities::loaded_q, 823},
    {"Bandwidth = ", &loop_quantities::bandwidth, 841},
    {"Distributed Capacitance = ", &loop_quantities::distributed_capacitance, 859},
    {"Capacitor Voltage = ", &loop_quantities::capacitor_voltage, 877},
};

} // namespace

void run_loop_dialogue(run_time& run) {
    run.program_start();
    loop_quantities q;
    const operands x(run.math());

    // 1 to 4: the banner.
    line(run, "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL");
    line(run, "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE");
    line(run, "           TAKEN FROM JUNE, 1986 YOV");
    blank_lines(run, 1);
    line(run, credit_line);
    blank_lines(run, 3);

    // 5 to 8: the four questions.
    run.statement(63, [&] { q.side_length = run.input_number("Length of Section in Feet -- "); });
    run.statement(80, [&] { q.frequency = run.input_number("Frequency in MHz -- "); });
    run.statement(97, [&] {
        q.conductor_diameter =
            run.input_number("Diameter of Conductor in Inches (Must be Decimal Figure!) -- ");
    });
    run.statement(114,
                  [&] { q.transmitter_power = run.input_number("Transmitter Power (Watts) -- "); });

    // 9 to 22: the loop model.
    run.statement(275, [&] { x.store(q.pi_value, x.binary64(3.1415926535)); });
    run.statement(292, [&] { x.store(q.conductor_length, x.stored(q.side_length) * x.whole(8)); });
    run.statement(304, [&] { x.store(q.log10_factor, x.binary64(0.4342944819)); });
    run.statement(329, [&] {
        x.store(q.loop_area, x.squared(x.stored(q.side_length)) * x.binary64(4.82843));
    });
    run.statement(367, [&] {
        const formula_value frequency_squared = x.squared(x.stored(q.frequency));
        const formula_value product = frequency_squared * x.stored(q.loop_area);
        x.store(q.radiation_resistance, x.squared(product) * x.binary64(3.38E-08));
    });
    run.statement(397, [&] {
        // The root covers the length-to-diameter ratio and the frequency together.
        const formula_value ratio = x.stored(q.conductor_length) / x.stored(q.conductor_diameter);
        const formula_value root = square_root(ratio * x.stored(q.frequency));
        x.store(q.loss_resistance, root * x.binary64(0.000996));
    });
    run.statement(419, [&] {
        const formula_value total = x.stored(q.loss_resistance) + x.stored(q.radiation_resistance);
        x.store(q.efficiency, x.stored(q.radiation_resistance) / total);
    });
    run.statement(480, [&] {
        const formula_value kept = x.stored(q.conductor_length) * x.binary64(1.9E-08);
        const formula_value divisor = x.stored(q.conductor_diameter) * x.stored(q.pi_value);
        const formula_value argument = (x.stored(q.conductor_length) * x.whole(96)) / divisor;
        const formula_value common_log = x.ln(argument) * x.stored(q.log10_factor);
        x.store(q.inductance, kept * (common_log * x.binary64(7.353) - x.binary64(6.386)));
    });
    run.statement(542, [&] {
        x.store(q.inductive_reactance, x.stored(q.pi_value) * x.whole(2) * x.stored(q.frequency) *
                                           x.stored(q.inductance) * x.stored(1000000.0f));
    });
    run.statement(587, [&] {
        const formula_value scale = x.binary64(1E12);
        const formula_value product = x.stored(q.pi_value) * x.whole(2) * x.stored(q.frequency) *
                                      x.stored(q.inductive_reactance) * x.stored(1000000.0f);
        x.store(q.tuning_capacitance, scale * (x.whole(1) / product));
    });
    run.statement(614, [&] {
        const formula_value total = x.stored(q.loss_resistance) + x.stored(q.radiation_resistance);
        x.store(q.loaded_q, x.stored(q.inductive_reactance) / (total * x.whole(2)));
    });
    run.statement(631, [&] { x.store(q.bandwidth, x.stored(q.frequency) / x.stored(q.loaded_q)); });
    run.statement(648, [&] {
        x.store(q.distributed_capacitance, x.stored(q.conductor_length) * x.binary64(0.82));
    });
    run.statement(673, [&] {
        const formula_value product =
            x.stored(q.inductive_reactance) * x.stored(q.transmitter_power) * x.stored(q.loaded_q);
        x.store(q.capacitor_voltage, square_root(product));
    });

    // 23: the heading.
    blank_lines(run, 1);
    line(run, "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:");
    blank_lines(run, 4);

    // 24: the results; only the first carries its unit.
    for (const result_line& result : result_lines) {
        run.statement(result.location, [&] {
            run.print_text(result.label);
            run.print_number(q.*result.quantity);
            if (result.quantity == &loop_quantities::radiation_resistance) {
                run.print_text(" Ohms.");
            }
            run.print_line_end();
        });
    }

    // 25: the end, without waiting and without showing anything more. The process entry that
    // called the dialogue ends the program from here exactly as program_end() does, without
    // unwinding to it: a throw is not free, and every normal run would pay for it.
}

} // namespace octaloop
