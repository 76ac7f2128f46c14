// The dialogue against a memory screen and a scripted keyboard: what ends up in the cells, where
// the output position rests, and how the run ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/loop_dialogue.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/startup/program_end.hpp"
#include "tests/support/scripted_keyboard.hpp"

namespace octaloop {
namespace {

// Every case runs on both arithmetic paths: the screens must be the same to the last digit.
enum class path { x87, software };

class dialogue : public ::testing::TestWithParam<path> {
  protected:
    void SetUp() override {
        if (GetParam() == path::x87 && !x87_unit_built()) GTEST_SKIP() << "no x87 unit here";
    }
    const arithmetic_unit& unit() const {
        return GetParam() == path::x87 ? x87_unit() : software_unit();
    }

    // Types each answer followed by Enter, runs the dialogue to its end on a screen of `width`
    // columns started at row 0, column 0. `ends` says how: returning after the last result
    // line, or through program_end() from inside (an error stop, the end of the input).
    enum class end { returned, program_end };
    void run(std::vector<std::string> answers, int width = 80, end ends = end::returned) {
        screen = std::make_unique<screen_model>(width, 0, 0);
        for (const std::string& answer : answers) {
            keys.type(answer);
            keys.add(scripted_keyboard::of(key_kind::enter));
        }
        run_time run(unit(), *screen, keys);
        if (ends == end::returned) {
            EXPECT_NO_THROW(run_loop_dialogue(run));
        } else {
            EXPECT_THROW(run_loop_dialogue(run), program_ended);
        }
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int r = 0; r < screen_rows; ++r)
            all.push_back(screen->row_text(r));
        return all;
    }

    scripted_keyboard keys;
    std::unique_ptr<screen_model> screen;
};

TEST_P(dialogue, a_full_run_scrolls_its_first_rows_away_and_ends_at_column_0) {
    run({"2", "14", "0.75", "100"});
    // 28 rows were written and the cursor ends on a 29th: the window of 24 rows shows rows 6 to
    // 29 of the run, so the banner and the credit line have scrolled away.
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "Length of Section in Feet -- ? 2",
        "Frequency in MHz -- ? 14",
        "Diameter of Conductor in Inches (Must be Decimal Figure!) -- ? 0.75",
        "Transmitter Power (Watts) -- ? 100",
        "",
        "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:",
        "",
        "",
        "",
        "",
        "Radiation Resistance =  .4843516051769257  Ohms.",
        "Loss Resistance =  1.721284724771976E-002",
        "Efficiency =  .9656816720962524",
        "Inductance =  4.349226401245687E-006",
        "Inductive Reactance =  382.5779418945312",
        "Tuning Capacitor =  29.71475601196289",
        "Q =  381.3846130371094",
        "Bandwidth =  3.670835122466087E-002",
        "Distributed Capacitance =  13.11999988555908",
        "Capacitor Voltage =  3819.80810546875",
        "",
        "", // row 24, outside the window, untouched
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(screen->cursor_row(), 23);
    EXPECT_EQ(screen->cursor_column(), 0);
    EXPECT_FALSE(screen->cursor_is_shown());
}

TEST_P(dialogue, forty_columns_wrap_long_texts_and_move_numbers_that_do_not_fit) {
    run({"2", "14", "0.75", "100"}, 40);
    // The run writes 40 rows at this width; the window shows the last 24 of them. A label and
    // number text longer than 40 together put the number on the next row (the fit test), and the
    // heading of 44 characters starts after an empty row and wraps after 40.
    const std::vector<std::string> expected = {
        "Transmitter Power (Watts) -- ? 100",
        "",
        "",
        "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLL",
        "OWS:",
        "",
        "",
        "",
        "",
        "Radiation Resistance =",
        " .4843516051769257  Ohms.",
        "Loss Resistance =",
        " 1.721284724771976E-002",
        "Efficiency =  .9656816720962524",
        "Inductance =  4.349226401245687E-006",
        "Inductive Reactance =",
        " 382.5779418945312",
        "Tuning Capacitor =  29.71475601196289",
        "Q =  381.3846130371094",
        "Bandwidth =  3.670835122466087E-002",
        "Distributed Capacitance =",
        " 13.11999988555908",
        "Capacitor Voltage =  3819.80810546875",
        "",
        "",
    };
    EXPECT_EQ(rows(), expected);
}

TEST_P(dialogue, forty_columns_banner_layout) {
    run({}, 40, end::program_end); // the input ends at the first question
    const std::vector<std::string> expected = {
        "", // the 47-character first line does not fit in the row: a line end first
        "PROGRAM TO CALCULATE PARAMETERS OF AN OC",
        "TAGONAL",
        "",
        "LOOP ANTENNA OF SMALL DIMENSION. ORIGINA",
        "L ARTICLE",
        "           TAKEN FROM JUNE, 1986 YOV",
        "",
        "     PROGRAM BY THE OCTALOOP DEVELOPERS.",
        "", // the credit line fills its row exactly: its line end leaves an empty row
        "",
        "",
        "",
        "Length of Section in Feet -- ?",
    };
    const std::vector<std::string> all = rows();
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 14), expected);
    EXPECT_EQ(screen->cursor_row(), 13);
    EXPECT_EQ(screen->cursor_column(), 31) << "after the prompt and its \"? \"";
}

TEST_P(dialogue, a_zero_diameter_stops_in_statement_14_with_the_report_row) {
    run({"2", "14", "0", "100"}, 80, end::program_end);
    // Rows 0 to 19 of the run: banner (8), four entries, the empty row, the report.
    EXPECT_EQ(screen->row_text(8), "Length of Section in Feet -- ? 2");
    EXPECT_EQ(screen->row_text(11), "Transmitter Power (Watts) -- ? 100");
    EXPECT_EQ(screen->row_text(12), "");
    EXPECT_EQ(screen->row_text(13), "Error 11  at pgm-ctr: 397");
    EXPECT_EQ(screen->cursor_row(), 13);
    EXPECT_EQ(screen->cursor_column(), 26) << "right after the report's trailing blank";
    EXPECT_EQ(screen->row_text(14), "");
}

INSTANTIATE_TEST_SUITE_P(paths, dialogue, ::testing::Values(path::x87, path::software),
                         [](const auto& info) {
                             return info.param == path::x87 ? "x87" : "software";
                         });

} // namespace
} // namespace octaloop
