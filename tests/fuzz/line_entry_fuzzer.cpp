// Fuzz target: arbitrary bytes as piped keyboard input, decoded into keys and typed into line
// entry on a memory screen, one line after another until the keys run out.
//
// Input layout: byte 0 chooses the screen (bit 0: 40 columns instead of 80; bits 1 to 5: the
// start row, taken modulo 25; bits 6 and 7: no renderer, the stream renderer or the terminal
// renderer behind the model), byte 1 the start column (modulo the width); the rest are the keys.
//
// Every entry is held against a plain model of the key table: printable keys are appended while
// the line holds fewer than 255 characters, Backspace and Left remove the last one, Esc removes
// all, Enter (or the end of the input after at least one key) ends the line. From that model
// follow the line itself, where the output position must stand, and what the cells of the entry
// must show.

#include <cstdint>
#include <string>
#include <vector>

#include "console/faults/arithmetic.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/input/number_input.hpp"
#include "console/output/console_output.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/output/terminal_renderer.hpp"
#include "console/startup/program_end.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/key_table_model.hpp"
#include "tests/support/memory_sink.hpp"
#include "tests/support/scripted_keyboard.hpp"
#include "tests/support/test_outside_events.hpp"

namespace octaloop::fuzz {
namespace {

void check_inside(const screen_model& screen) {
    require(screen.cursor_row() >= 0 && screen.cursor_row() < screen_rows,
            "the output position stays on the screen's rows");
    require(screen.cursor_column() >= 0 && screen.cursor_column() < screen.width(),
            "the output position stays inside a row");
}

// After an entry begun at (row0, column0) whose line now holds `line.text` and at most held
// `line.longest` characters: every wrap of the echo moved the output position one row down, and
// a wrap from the window's last row scrolled the window instead, taking the entry's rows up with
// it; one cell back from a first column goes to the last column of the row above.
void check_entry(const screen_model& screen, int row0, int column0, const expected_line& line) {
    const int w = screen.width();
    const int n = static_cast<int>(line.text.size());
    const int most_rows = (column0 + static_cast<int>(line.longest)) / w;
    const int scrolled =
        row0 + most_rows - (window_rows - 1) > 0 ? row0 + most_rows - (window_rows - 1) : 0;
    const int expected_row =
        row0 == screen_rows - 1 && most_rows == 0 ? row0 : row0 + (column0 + n) / w - scrolled;
    require(screen.cursor_column() == (column0 + n) % w,
            "the output position follows the characters the line holds");
    require(screen.cursor_row() == expected_row, "the output position is on the entry's row");
    // Row 24 lies outside the window: an entry begun there keeps its first row there while the
    // rest scrolls, so only entries begun inside the window are followed cell by cell.
    if (row0 >= window_rows) return;
    for (int i = 0; i < static_cast<int>(line.longest); ++i) {
        const int row = row0 - scrolled + (column0 + i) / w;
        const int column = (column0 + i) % w;
        const auto shown = screen.cell(row, column);
        const auto expected =
            static_cast<std::uint8_t>(i < n ? line.text[static_cast<std::size_t>(i)] : ' ');
        require(shown == expected, "the cells show the line and blanks where it was erased");
    }
}

} // namespace
} // namespace octaloop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace octaloop;
    using namespace octaloop::fuzz;
    if (size < 2) return 0;
    const int width = (data[0] & 1) != 0 ? 40 : 80;
    const int start_row = ((data[0] >> 1) & 0x1F) % screen_rows;
    const int start_column = data[1] % width;
    const int renderer_choice = data[0] >> 6;

    const std::vector<key> decoded = decode_piped(data + 2, size - 2);
    const std::vector<expected_line> lines = expected_lines(decoded);

    memory_sink sink;
    stream_renderer stream(sink);
    terminal_renderer terminal(sink);
    screen_renderer* renderer = renderer_choice == 1   ? static_cast<screen_renderer*>(&stream)
                                : renderer_choice == 2 ? static_cast<screen_renderer*>(&terminal)
                                                       : nullptr;
    screen_model screen(width, start_row, start_column, renderer);
    arithmetic math(software_unit());
    console_output output(screen, math);
    scripted_keyboard keys;
    test_outside_events events; // never a break
    break_check breaks(keys, &events);
    for (const key& k : decoded)
        keys.add(k);

    for (const expected_line& line : lines) {
        const int row0 = screen.cursor_row(), column0 = screen.cursor_column();
        const long polls_before = events.polls;
        const int taken_before = keys.taken();
        std::string got;
        try {
            got = read_input_line(output, keys, breaks);
        } catch (const program_ended&) {
            broken("the input ended the program while keys were left");
        }
        require(got.size() <= 255, "a line holds at most 255 characters");
        for (const char c : got)
            require(c >= 32 && c <= 126, "a line holds only the printable codes 32 to 126");
        require(got == line.text, "the line is what the key table makes of the keys");
        require(keys.taken() - taken_before == static_cast<int>(line.keys),
                "the entry takes the keys of its line and no more");
        require(events.polls - polls_before >= static_cast<long>(line.keys),
                "a break check comes before every key");
        require(!screen.cursor_is_shown(), "the cursor is hidden again after the entry");
        check_inside(screen);
        check_entry(screen, row0, column0, line);
        output.print_line_end();
        check_inside(screen);
    }

    // No key is left: the next entry finds the input ended and ends the program.
    bool ended = false;
    try {
        read_input_line(output, keys, breaks);
    } catch (const program_ended&) {
        ended = true;
    }
    require(ended, "an input that has ended ends the program at the next entry");
    check_inside(screen);
    return 0;
}
