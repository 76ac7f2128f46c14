// The loop model evaluated on its own (evaluate_loop) against what the dialogue shows: the worked
// examples' digits, the error stops the fault rules give, and random answers run both ways on
// both arithmetic paths.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/loop_dialogue.hpp"
#include "calculator/loop_model.hpp"
#include "console/input/scan_number.hpp"
#include "console/output/format_number.hpp"
#include "console/startup/program_end.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/scripted_keyboard.hpp"
#include "tests/support/worked_examples.hpp"

namespace octaloop {
namespace {

using answer_texts = std::array<std::string, 4>;

// What the dialogue shows at its end: the ten number texts, or the report row.
struct shown_outcome {
    std::vector<std::string> numbers;
    std::string report;
    bool operator==(const shown_outcome&) const = default;
};

void PrintTo(const shown_outcome& outcome, std::ostream* out) {
    *out << "report \"" << outcome.report << "\", numbers";
    for (const std::string& number : outcome.numbers)
        *out << " \"" << number << "\"";
}

class loop_model : public on_both_paths {
  protected:
    // The answers stored as the dialogue stores typed answers.
    loop_answers stored(const answer_texts& texts) {
        arithmetic math(unit());
        std::array<single, 4> values{};
        for (std::size_t i = 0; i < 4; ++i) {
            values[i] = math.to_single(scan_number(math, texts[i]));
            EXPECT_EQ(math.take_pending_fault(), 0) << texts[i];
        }
        return {values[0], values[1], values[2], values[3]};
    }

    // evaluate_loop's outcome in the listing's form: each result in the number display form,
    // or the report row's text.
    shown_outcome evaluated(const answer_texts& texts) {
        arithmetic math(unit());
        const loop_evaluation result = evaluate_loop(math, stored(texts));
        EXPECT_EQ(math.pending_fault(), 0);
        shown_outcome outcome;
        if (result.fault != 0) {
            outcome.report = "Error " + std::to_string(result.fault) +
                             "  at pgm-ctr: " + std::to_string(result.location);
            return outcome;
        }
        for (single loop_quantities::*quantity : listed_results)
            outcome.numbers.emplace_back(
                format_number(math, math.from_single(result.quantities.*quantity)).view());
        return outcome;
    }

    // The dialogue's own listing for the same answers typed, read off its screen.
    shown_outcome listed_by_the_dialogue(const answer_texts& texts) {
        scripted_keyboard keys;
        for (const std::string& text : texts) {
            keys.type(text);
            keys.add(scripted_keyboard::of(key_kind::enter));
        }
        screen_model screen(80, 0, 0);
        program_services run(unit(), screen, keys);
        try {
            run_loop_dialogue(run);
        } catch (const program_ended&) {
        }
        shown_outcome outcome;
        for (int r = 0; r < screen_rows; ++r) {
            const std::string row = screen.row_text(r);
            if (row.starts_with("Error")) outcome.report = examples::shown(row);
            for (std::size_t i = 0; i < examples::labels.size(); ++i) {
                const std::string_view label = examples::labels[i];
                if (!row.starts_with(label)) continue;
                std::string number = row.substr(label.size());
                if (i == 0)
                    number.erase(number.rfind(examples::first_unit));
                else
                    number = examples::shown(number) + " ";
                outcome.numbers.push_back(number);
            }
        }
        return outcome;
    }
};

TEST_P(loop_model, gives_the_worked_examples_to_the_last_digit) {
    for (const examples::worked_example* example : {&examples::first, &examples::second}) {
        answer_texts texts;
        for (std::size_t i = 0; i < 4; ++i)
            texts[i] = example->answers[i];
        const shown_outcome outcome = evaluated(texts);
        EXPECT_EQ(outcome.report, "");
        EXPECT_EQ(outcome.numbers,
                  std::vector<std::string>(example->numbers.begin(), example->numbers.end()));
    }
}

// Which statement stops first, and with which number, by the fault rules.
TEST_P(loop_model, gives_back_the_fault_and_the_statement_that_found_it) {
    struct stop {
        answer_texts answers;
        std::uint16_t fault;
        std::uint32_t location;
    };
    const stop stops[] = {
        {{"2", "14", "0", "100"}, 11, 397},           // statement 14 divides by the diameter
        {{"0", "14", "0.75", "100"}, 11, 419},        // both resistances zero: 0 / 0 in 15
        {{"2", "0", "0.75", "100"}, 11, 419},         //
        {{"0", "14", "-0.75", "100"}, 11, 419},       // the root of negative zero passes 14
        {{"2", "-14", "0.75", "100"}, 5, 397},        // the root of a negative product
        {{"2", "14", "-0.75", "100"}, 5, 397},        //
        {{"-2", "-14", "0.75", "100"}, 5, 480},       // the logarithm of a negative argument
        {{"2", "-14", "-0.75", "100"}, 5, 480},       //
        {{"2", "14", "0.75", "-100"}, 5, 673},        // the voltage's root
        {{"1E+38", "14", "0.75", "100"}, 6, 292},     // the conductor length too large
        {{"1E+20", "14", "0.75", "100"}, 6, 329},     // the area
        {{"1E+12", "14", "0.75", "100"}, 6, 367},     // the radiation resistance
        {{"2", "1E-25", "0.75", "100"}, 6, 587},      // the tuning capacitor
        {{"1E-15", "1E-33", "0.75", "100"}, 11, 587}, // a reactance stored as zero
    };
    for (const stop& expected : stops) {
        arithmetic math(unit());
        const loop_evaluation result = evaluate_loop(math, stored(expected.answers));
        EXPECT_EQ(result.fault, expected.fault)
            << expected.answers[0] << " " << expected.answers[1];
        EXPECT_EQ(result.location, expected.location) << expected.answers[0];
        // Nothing is stored from the faulting statement on: the last quantity is never reached.
        EXPECT_EQ(result.quantities.capacitor_voltage, 0.0f);
        EXPECT_EQ(math.pending_fault(), 0) << "the fault is given back, not left latched";
    }
}

TEST_P(loop_model, after_a_fault_the_same_arithmetic_evaluates_the_next_answers_cleanly) {
    arithmetic math(unit());
    EXPECT_EQ(evaluate_loop(math, stored({"2", "14", "0", "100"})).fault, 11);
    const loop_evaluation next = evaluate_loop(math, stored({"2", "14", "0.75", "100"}));
    EXPECT_EQ(next.fault, 0);
    EXPECT_EQ(format_number(math, math.from_single(next.quantities.capacitor_voltage)),
              examples::first.numbers[9]);
}

// A decimal text of `digits` significant digits at a random magnitude and sign, now and then a
// zero: answers of every size, ordinary loops most of all, and the faults of zeros, signs and
// extreme magnitudes.
std::string random_answer(std::mt19937& random, int low_exponent, int high_exponent) {
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(random);
    if (roll < 3) return roll == 0 ? "-0" : "0";
    std::uniform_int_distribution<int> digit(0, 9);
    std::string mantissa = std::to_string(1 + digit(random) % 9);
    mantissa += '.';
    for (int i = 0; i < 6; ++i)
        mantissa += static_cast<char>('0' + digit(random));
    const int exponent = std::uniform_int_distribution<int>(low_exponent, high_exponent)(random);
    const std::string sign = percent(random) < 8 ? "-" : "";
    return sign + mantissa + "E" + std::to_string(exponent);
}

TEST_P(loop_model, gives_what_the_dialogue_lists_for_random_answers) {
    std::mt19937 random(29);
    int faults = 0;
    for (int run = 0; run < 300; ++run) {
        // A third of the runs at any magnitude, the rest near ordinary loops.
        const bool wide = run % 3 == 0;
        const answer_texts texts = {
            random_answer(random, wide ? -20 : -2, wide ? 20 : 1),
            random_answer(random, wide ? -30 : -1, wide ? 20 : 2),
            random_answer(random, wide ? -20 : -2, wide ? 10 : 0),
            random_answer(random, wide ? -10 : 0, wide ? 30 : 3),
        };
        const shown_outcome listing = listed_by_the_dialogue(texts);
        ASSERT_EQ(evaluated(texts), listing)
            << texts[0] << " " << texts[1] << " " << texts[2] << " " << texts[3];
        if (!listing.report.empty()) ++faults;
    }
    // Both outcomes were met often enough for the comparison to mean something.
    EXPECT_GT(faults, 20);
    EXPECT_LT(faults, 200);
}

OCTALOOP_ON_BOTH_PATHS(loop_model);

} // namespace
} // namespace octaloop
