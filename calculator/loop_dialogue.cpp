// One straight sequence of statements, numbered as the program has always numbered them; each
// statement that computes or prints a number carries the location its error report shows.
// Every formula is evaluated in extended, step by step in the order written, and rounded to
// single once, when it is stored.

#include "calculator/loop_dialogue.hpp"

#include <cstdint>
#include <string_view>

#include "calculator/loop_model.hpp"
#include "calculator/loop_quantities.hpp"
#include "console/faults/formula_value.hpp"
#include "console/faults/logarithm_and_powers.hpp"

namespace octaloop {
namespace {

constexpr std::string_view credit_line = "     PROGRAM BY THE OCTALOOP DEVELOPERS.";
static_assert(credit_line.size() == 40);

// The terms of the formulas: the stored quantities and the constants as extended values, each
// entering at the precision in which it is stored (singles, binary64 constants and 16-bit whole
// numbers), the two functions the formulas take, and the store that ends a formula.
class formula_terms {
  public:
    explicit formula_terms(arithmetic& math) : math_(&math) {}

    formula_value stored(single value) const { return {*math_, math_->from_single(value)}; }
    formula_value binary64(double value) const { return {*math_, math_->from_double(value)}; }
    formula_value whole(std::int16_t value) const { return {*math_, math_->from_integer(value)}; }

    formula_value squared(formula_value base) const {
        return {*math_, power(*math_, base.value(), whole(2).value())};
    }
    formula_value ln(formula_value x) const { return {*math_, natural_log(*math_, x.value())}; }

    void store(single& target, formula_value value) const { math_->store(target, value.value()); }

  private:
    arithmetic* math_;
};

void line(program_services& run, std::string_view text) {
    run.print_text(text);
    run.print_line_end();
}

void blank_lines(program_services& run, int count) {
    for (int i = 0; i < count; ++i)
        run.print_line_end();
}

// A result row: its label, the quantity it shows, the unit after the number (only the first
// result has one) and the location of its statement.
struct result_line {
    std::string_view label;
    single loop_quantities::*quantity;
    std::string_view unit;
    std::uint32_t location;
};

constexpr result_line result_lines[] = {
    {"Radiation Resistance = ", &loop_quantities::radiation_resistance, " Ohms.", 715},
    {"Loss Resistance = ", &loop_quantities::loss_resistance, "", 733},
    {"Efficiency = ", &loop_quantities::efficiency, "", 751},
    {"Inductance = ", &loop_quantities::inductance, "", 769},
    {"Inductive Reactance = ", &loop_quantities::inductive_reactance, "", 787},
    {"Tuning Capacitor = ", &loop_quantities::tuning_capacitance, "", 805},
    {"Q = ", &loop_quantities::loaded_q, "", 823},
    {"Bandwidth = ", &loop_quantities::bandwidth, "", 841},
    {"Distributed Capacitance = ", &loop_quantities::distributed_capacitance, "", 859},
    {"Capacitor Voltage = ", &loop_quantities::capacitor_voltage, "", 877},
};

// The loop model's statements, each followed by its end-of-statement check, which stops at the
// first fault: it leaves the fault latched, keeps the statement's location and runs no more.
class model_statements {
  public:
    explicit model_statements(arithmetic& math) : math_(&math) {}

    template <typename Body> void statement(std::uint32_t location, Body&& body) {
        if (stopped_at_ != 0) return;
        body();
        if (math_->pending_fault() != 0) stopped_at_ = location;
    }

    std::uint32_t stopped_at() const { return stopped_at_; }

  private:
    arithmetic* math_;
    std::uint32_t stopped_at_ = 0;
};

void show_results(program_services& run, const loop_quantities& loop);

} // namespace

void run_loop_dialogue(program_services& run) {
    run.program_start();
    loop_quantities loop;

    // 1 to 4: the banner.
    line(run, "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL");
    line(run, "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE");
    line(run, "           TAKEN FROM JUNE, 1986 YOV");
    blank_lines(run, 1);
    line(run, credit_line);
    blank_lines(run, 3);

    // 5 to 8: the four questions.
    run.statement(63,
                  [&] { loop.side_length = run.input_number("Length of Section in Feet -- "); });
    run.statement(80, [&] { loop.frequency = run.input_number("Frequency in MHz -- "); });
    run.statement(97, [&] {
        loop.conductor_diameter =
            run.input_number("Diameter of Conductor in Inches (Must be Decimal Figure!) -- ");
    });
    run.statement(
        114, [&] { loop.transmitter_power = run.input_number("Transmitter Power (Watts) -- "); });

    // A fault of the model ends the run at the end of the statement that latched it.
    if (const std::uint32_t stopped_at = compute_loop_model(run.math(), loop); stopped_at != 0)
        run.statement(stopped_at, [] {});
    show_results(run, loop);

    // 25: the end, without waiting and without showing anything more. The process entry that
    // called the dialogue ends the program from here exactly as program_end() does, without
    // unwinding to it: a throw is not free, and every normal run would pay for it.
}

std::uint32_t compute_loop_model(arithmetic& math, loop_quantities& loop) {
    const formula_terms formula(math);
    model_statements run(math);

    // 9 to 22: the loop model.
    run.statement(275, [&] { formula.store(loop.pi_value, formula.binary64(3.1415926535)); });
    run.statement(292, [&] {
        formula.store(loop.conductor_length, formula.stored(loop.side_length) * formula.whole(8));
    });
    run.statement(304, [&] { formula.store(loop.log10_factor, formula.binary64(0.4342944819)); });
    run.statement(329, [&] {
        formula.store(loop.loop_area, formula.squared(formula.stored(loop.side_length)) *
                                          formula.binary64(4.82843));
    });
    run.statement(367, [&] {
        const formula_value frequency_squared = formula.squared(formula.stored(loop.frequency));
        const formula_value product = frequency_squared * formula.stored(loop.loop_area);
        formula.store(loop.radiation_resistance,
                      formula.squared(product) * formula.binary64(3.38E-08));
    });
    run.statement(397, [&] {
        // The root covers the length-to-diameter ratio and the frequency together.
        const formula_value ratio =
            formula.stored(loop.conductor_length) / formula.stored(loop.conductor_diameter);
        const formula_value root = square_root(ratio * formula.stored(loop.frequency));
        formula.store(loop.loss_resistance, root * formula.binary64(0.000996));
    });
    run.statement(419, [&] {
        const formula_value total =
            formula.stored(loop.loss_resistance) + formula.stored(loop.radiation_resistance);
        formula.store(loop.efficiency, formula.stored(loop.radiation_resistance) / total);
    });
    run.statement(480, [&] {
        const formula_value kept =
            formula.stored(loop.conductor_length) * formula.binary64(1.9E-08);
        const formula_value divisor =
            formula.stored(loop.conductor_diameter) * formula.stored(loop.pi_value);
        const formula_value argument =
            (formula.stored(loop.conductor_length) * formula.whole(96)) / divisor;
        const formula_value common_log = formula.ln(argument) * formula.stored(loop.log10_factor);
        formula.store(loop.inductance,
                      kept * (common_log * formula.binary64(7.353) - formula.binary64(6.386)));
    });
    run.statement(542, [&] {
        formula.store(loop.inductive_reactance, formula.stored(loop.pi_value) * formula.whole(2) *
                                                    formula.stored(loop.frequency) *
                                                    formula.stored(loop.inductance) *
                                                    formula.stored(1000000.0f));
    });
    run.statement(587, [&] {
        const formula_value scale = formula.binary64(1E12);
        const formula_value product =
            formula.stored(loop.pi_value) * formula.whole(2) * formula.stored(loop.frequency) *
            formula.stored(loop.inductive_reactance) * formula.stored(1000000.0f);
        formula.store(loop.tuning_capacitance, scale * (formula.whole(1) / product));
    });
    run.statement(614, [&] {
        const formula_value total =
            formula.stored(loop.loss_resistance) + formula.stored(loop.radiation_resistance);
        formula.store(loop.loaded_q,
                      formula.stored(loop.inductive_reactance) / (total * formula.whole(2)));
    });
    run.statement(631, [&] {
        formula.store(loop.bandwidth,
                      formula.stored(loop.frequency) / formula.stored(loop.loaded_q));
    });
    run.statement(648, [&] {
        formula.store(loop.distributed_capacitance,
                      formula.stored(loop.conductor_length) * formula.binary64(0.82));
    });
    run.statement(673, [&] {
        const formula_value product = formula.stored(loop.inductive_reactance) *
                                      formula.stored(loop.transmitter_power) *
                                      formula.stored(loop.loaded_q);
        formula.store(loop.capacitor_voltage, square_root(product));
    });
    return run.stopped_at();
}

namespace {

void show_results(program_services& run, const loop_quantities& loop) {
    // 23: the heading.
    blank_lines(run, 1);
    line(run, "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:");
    blank_lines(run, 4);

    // 24: the results.
    for (const result_line& result : result_lines) {
        run.statement(result.location, [&] {
            run.print_text(result.label);
            run.print_number(loop.*result.quantity);
            if (!result.unit.empty()) run.print_text(result.unit);
            run.print_line_end();
        });
    }
}

} // namespace

} // namespace octaloop
