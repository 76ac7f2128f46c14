// The dialogue against a memory screen and a scripted keyboard: what ends up in the cells, where
// the output position rests, and how the run ends.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/loop_dialogue.hpp"
#include "console/startup/program_end.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/scripted_keyboard.hpp"
#include "tests/support/worked_examples.hpp"

namespace octaloop {
namespace {

using examples::entry_row;
using examples::first;
using examples::heading;
using examples::result_row;

// Result row `index` of the first example where label and number do not fit in 40 columns: the
// fit test ends the label's row first, and the number and its unit follow on the next.
std::vector<std::string> number_on_the_next_row(std::size_t index) {
    return {examples::shown(std::string(examples::labels[index])),
            examples::shown(examples::number_with_unit(first, index))};
}

// Every case runs on both arithmetic paths: the screens must be the same to the last digit.
class dialogue : public on_both_paths {
  protected:
    // Types each answer followed by Enter, runs the dialogue to its end on a screen of `width`
    // columns started at row 0, column 0. `ends` says how: returning after the last result
    // line, or through program_end() from inside (an error stop, the end of the input).
    enum class end { returned, program_end };
    template <typename Answers>
    void run(const Answers& answers, int width = 80, end ends = end::returned) {
        screen = std::make_unique<screen_model>(width, 0, 0);
        for (const std::string_view answer : answers) {
            keys.type(std::string(answer));
            keys.add(scripted_keyboard::of(key_kind::enter));
        }
        program_services run(unit(), *screen, keys);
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
    run(first.answers);
    // 28 rows were written and the cursor ends on a 29th: the window of 24 rows shows rows 6 to
    // 29 of the run, so the banner and the credit line have scrolled away.
    std::vector<std::string> expected = {"", "", ""};
    for (std::size_t i = 0; i < 4; ++i)
        expected.push_back(entry_row(i, first.answers[i]));
    expected.insert(expected.end(), {"", std::string(heading), "", "", "", ""});
    for (std::size_t i = 0; i < 10; ++i)
        expected.push_back(result_row(first, i));
    expected.insert(expected.end(), {"", ""}); // row 24, outside the window, untouched
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(screen->cursor_row(), 23);
    EXPECT_EQ(screen->cursor_column(), 0);
    EXPECT_FALSE(screen->cursor_is_shown());
}

TEST_P(dialogue, forty_columns_wrap_long_texts_and_move_numbers_that_do_not_fit) {
    run(first.answers, 40);
    // The run writes 40 rows at this width; the window shows the last 24 of them. A label and
    // number text longer than 40 together put the number on the next row (the fit test), and the
    // heading of 44 characters starts after an empty row and wraps after 40.
    std::vector<std::string> expected = {entry_row(3, first.answers[3]),
                                         "",
                                         "",
                                         std::string(heading.substr(0, 40)),
                                         std::string(heading.substr(40)),
                                         "",
                                         "",
                                         "",
                                         ""};
    const auto add = [&](const std::vector<std::string>& rows) {
        expected.insert(expected.end(), rows.begin(), rows.end());
    };
    add(number_on_the_next_row(0)); // 23 + 19 characters; " Ohms." follows the number
    add(number_on_the_next_row(1)); // 18 + 24
    add({result_row(first, 2)});    // 13 + 19 fit
    add({result_row(first, 3)});    // 13 + 24 fit
    add(number_on_the_next_row(4)); // 22 + 19 = 41, one too many
    add({result_row(first, 5)});    // 19 + 19
    add({result_row(first, 6)});    // 4 + 19
    add({result_row(first, 7)});    // 12 + 24
    add(number_on_the_next_row(8)); // 26 + 19
    add({result_row(first, 9)});    // 20 + 18
    add({"", ""});
    EXPECT_EQ(rows(), expected);
}

TEST_P(dialogue, forty_columns_banner_layout) {
    run(std::vector<std::string_view>{}, 40,
        end::program_end); // the input ends at the first question
    // Each title row wraps after 40 characters where it is longer.
    const auto part = [](std::string_view row, std::size_t from, std::size_t length = 40) {
        return std::string(row.substr(from, length));
    };
    const auto& titles = examples::title_rows;
    const std::vector<std::string> expected = {
        "", // the 47-character first row does not fit in the row: a line end first
        part(titles[0], 0),
        part(titles[0], 40),
        "",
        part(titles[1], 0),
        part(titles[1], 40),
        std::string(titles[2]),
        "",
        std::string(examples::credit_row),
        "", // the credit row fills its row exactly: its line end leaves an empty row
        "",
        "",
        "",
        entry_row(0, ""),
    };
    const std::vector<std::string> all = rows();
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 14), expected);
    EXPECT_EQ(screen->cursor_row(), 13);
    EXPECT_EQ(screen->cursor_column(), static_cast<int>(examples::prompts[0].size()))
        << "after the prompt and its \"? \"";
}

TEST_P(dialogue, a_zero_diameter_stops_in_statement_14_with_the_report_row) {
    const std::vector<std::string_view> answers = {"2", "14", "0", "100"};
    run(answers, 80, end::program_end);
    // Rows 0 to 19 of the run: banner (8), four entries, the empty row, the report.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(screen->row_text(8 + static_cast<int>(i)), entry_row(i, answers[i]));
    EXPECT_EQ(screen->row_text(12), "");
    EXPECT_EQ(screen->row_text(13), "Error 11  at pgm-ctr: 397");
    EXPECT_EQ(screen->cursor_row(), 13);
    EXPECT_EQ(screen->cursor_column(), 26) << "right after the report's trailing blank";
    EXPECT_EQ(screen->row_text(14), "");
}

OCTALOOP_ON_BOTH_PATHS(dialogue);

} // namespace
} // namespace octaloop
