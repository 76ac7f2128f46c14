// The bytes each renderer sends for the same screen changes: plain text for a stream, escape
// sequences for a terminal; that nothing is delivered before the screen's flush; and how a
// stream edits what it has not sent yet.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/output/terminal_renderer.hpp"
#include "tests/support/memory_sink.hpp"

namespace octaloop {
namespace {

// On 40 columns from row 0, column 36: "abcd" fills the row and wraps, "ef" follows, a line end,
// "x", the smiley (code 1), then three cells back: two inside the row, then one from column 0 to
// the last column of the row above.
void draw_sample(screen_model& screen) {
    screen.write_text("abcdef");
    screen.write_text("\r");
    screen.write_text("x\x01");
    screen.write_text("\x1d\x1d\x1d");
    screen.flush();
}

const char smiley[] = "\xE2\x98\xBA"; // U+263A in UTF-8

TEST(stream_renderer, sends_text_newlines_and_backspaces_only) {
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(40, 0, 36, &renderer);
    draw_sample(screen);
    EXPECT_EQ(sink.delivered(), std::string("abcd\nef\nx") + smiley + "\b\b");
    EXPECT_EQ(sink.pending(), "");
}

TEST(terminal_renderer, draws_relative_to_the_cursor_with_escape_sequences) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    screen_model screen(40, 0, 36, &renderer);
    draw_sample(screen);
    EXPECT_EQ(sink.delivered(), std::string("abcd\r\nef\r\nx") + smiley +
                                    "\x1b[2G"           // back to column 1
                                    "\x1b[1G"           // back to column 0
                                    "\x1b[1A\x1b[40G"); // up one row, last column
}

// On a terminal of 40 columns under an 80-column screen the terminal wraps by itself: a move is
// counted in its rows. 42 characters from column 0 take two terminal rows; erasing the last
// three goes back across the terminal's wrap, and in its last column the terminal holds the
// wrap of the blank just written, so the move back stays on that row.
TEST(terminal_renderer, on_a_narrower_terminal_moves_are_counted_in_its_rows) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    renderer.set_widths(80, 40);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text(std::string(42, 'x'));
    screen.flush();
    sink.clear();
    screen.write_text("\x1d \x1d\x1d \x1d\x1d \x1d");
    screen.flush();
    EXPECT_EQ(sink.delivered(), "\x1b[2G \x1b[2G"            // column 41: the second terminal row
                                "\x1b[1G \x1b[1G"            // column 40: its first cell
                                "\x1b[1A\x1b[40G \x1b[40G"); // column 39: the row above, last cell
    // A whole screen row fills two terminal rows: from the next screen row, back to the last
    // cell of this one is one terminal row up.
    sink.clear();
    screen.write_text(std::string(41, 'y') + "\x1d");
    screen.flush();
    EXPECT_EQ(sink.delivered(), std::string(41, 'y') + "\r\n\x1b[1A\x1b[40G");
}

// After a change of the terminal's width, the restart of the row blanks every terminal row the
// cursor's line covers now and starts the line on the first. An 80-column screen; the line is
// `length` characters from column 0, drawn with the terminal `before` columns wide, which is then
// `after` wide with its cursor in `answer` (-1: no answer).
struct width_change_case {
    const char* what;
    int before;
    int length;
    int after;
    int answer;
    int rows_up;
    const char* drawn_between = ""; // written after the change, before the restart
};

const width_change_case width_change_cases[] = {
    // A full row above the cursor's is wrapped again, 80 over 50 columns in two rows; the
    // cursor's row (8 characters) fits either way.
    {"a full row above, narrowed", 80, 88, 50, 8, 2},
    {"a full row above, widened", 40, 88, 100, 8, 1},
    // The cursor's line cut (xterm.js: the cursor in the last column) or wrapped again (tmux:
    // the cursor in column 66 - 40 of the row below).
    {"the cursor's line cut", 80, 66, 40, 39, 0},
    {"the cursor's line wrapped again", 80, 66, 40, 26, 1},
    // Widened from a terminal that wrapped the line itself: left in its two rows, or joined.
    {"the cursor's line left in its rows", 40, 66, 80, 26, 1},
    {"the cursor's line joined", 40, 66, 80, 66, 0},
    // Without an answer, or with one that fits no way of wrapping, the cursor's row alone.
    {"no answer", 80, 88, 50, -1, 0},
    {"an answer that fits neither way", 80, 88, 50, 30, 0},
    // Anything drawn after the change and before the restart leaves it to the cursor's row.
    {"drawn after the change", 80, 88, 50, 8, 0, "y"},
};

class width_changes : public ::testing::TestWithParam<width_change_case> {};

TEST_P(width_changes, blank_the_rows_of_the_cursor_s_line) {
    const width_change_case& c = GetParam();
    memory_sink sink;
    terminal_renderer renderer(sink);
    renderer.set_widths(80, c.before);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text(std::string(static_cast<std::size_t>(c.length), 'x'));
    renderer.terminal_width_changed(c.after,
                                    c.answer < 0 ? std::nullopt : std::optional<int>(c.answer));
    screen.write_text(c.drawn_between);
    screen.flush();
    sink.clear();
    screen.restart_row();
    screen.flush();
    std::string expected = "\r\x1b[K";
    for (int up = 0; up < c.rows_up; ++up)
        expected += "\x1b[A\x1b[K";
    EXPECT_EQ(sink.delivered(), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, width_changes, ::testing::ValuesIn(width_change_cases));

// 79 characters narrowed from 80 to 40 columns leave the cursor in the last column whether the
// line was cut or wrapped again: the way the terminal last told holds, wrapped again until it
// told. 66 characters tell it: cut, the cursor stands in column 39; wrapped again, in 26.
TEST(terminal_renderer, a_cursor_column_that_fits_both_ways_goes_the_way_last_told) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    const auto rows_up_after = [&](int length, int answer) {
        renderer.set_widths(80, 80);
        screen.restart_row();
        screen.write_text(std::string(static_cast<std::size_t>(length), 'x'));
        renderer.terminal_width_changed(40, answer);
        screen.flush();
        sink.clear();
        screen.restart_row();
        screen.flush();
        const std::string& drawn = sink.delivered();
        return drawn == "\r\x1b[K" ? 0 : drawn == "\r\x1b[K\x1b[A\x1b[K" ? 1 : -1;
    };
    EXPECT_EQ(rows_up_after(79, 39), 1);
    EXPECT_EQ(rows_up_after(66, 39), 0); // cut
    EXPECT_EQ(rows_up_after(79, 39), 0);
    EXPECT_EQ(rows_up_after(66, 26), 1); // wrapped again
    EXPECT_EQ(rows_up_after(79, 39), 1);
}

TEST(stream_renderer, other_moves_clearing_bell_and_cursor_send_nothing) {
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(80, 5, 10, &renderer);
    screen.write_text("\x1c\x1e\x1f\x0b\x0c\a");
    screen.show_cursor(true);
    screen.show_cursor(false);
    screen.flush();
    EXPECT_EQ(sink.delivered(), "");
}

TEST(terminal_renderer, moves_clearing_bell_and_cursor) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    screen_model screen(80, 5, 10, &renderer);
    screen.write_text("\x1c");     // right: column 11
    screen.write_text("\x1e");     // up a row, same column
    screen.write_text("\x1f\x1f"); // down two rows
    screen.write_text("\x0b");     // VT
    screen.write_text("\x0c");     // FF
    screen.write_text("\a");
    screen.show_cursor(true);
    screen.show_cursor(false);
    screen.flush();
    EXPECT_EQ(sink.delivered(), "\x1b[12G"
                                "\x1b[1A\x1b[12G"
                                "\x1b[1B\x1b[12G\x1b[1B\x1b[12G"
                                "\x1b[H"
                                "\x1b[H\x1b[2J"
                                "\a"
                                "\x1b[?25h\x1b[?25l");
}

TEST(renderers, scrolling_and_the_row_24_step_are_a_plain_next_row) {
    memory_sink stream_bytes, terminal_bytes;
    stream_renderer stream(stream_bytes);
    terminal_renderer terminal(terminal_bytes);
    screen_model on_stream(80, 24, 0, &stream), on_terminal(80, 24, 0, &terminal);
    for (screen_model* screen : {&on_stream, &on_terminal}) {
        screen->write_text("a\rb\rc\r");
        screen->flush();
    }
    EXPECT_EQ(stream_bytes.delivered(), "a\nb\nc\n");
    EXPECT_EQ(terminal_bytes.delivered(), "a\r\nb\r\nc\r\n");
}

TEST(renderers, stored_codes_outside_32_to_126_are_drawn_as_pc_symbols) {
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text(std::string("\x00\x08\x7f\x80\xff", 5));
    screen.flush();
    EXPECT_EQ(sink.delivered(), " "            // 0 shows as a blank
                                "\xE2\x97\x98" // 8: U+25D8
                                "\xE2\x8C\x82" // 127: U+2302
                                "\xC3\x87"     // 128: U+00C7
                                "\xC2\xA0");   // 255: U+00A0
}

TEST(renderers, nothing_is_delivered_before_the_flush_and_then_all_at_once) {
    memory_sink stream_bytes, terminal_bytes;
    stream_renderer stream(stream_bytes);
    terminal_renderer terminal(terminal_bytes);
    screen_model on_stream(80, 0, 0, &stream), on_terminal(80, 0, 0, &terminal);
    for (screen_model* screen : {&on_stream, &on_terminal}) {
        screen->write_text("BANNER\r\r");
        screen->write_text("prompt? ");
        screen->show_cursor(true);
    }
    EXPECT_EQ(stream_bytes.delivered(), "");
    EXPECT_EQ(terminal_bytes.delivered(), "");
    EXPECT_EQ(terminal_bytes.flushes(), 0);
    on_stream.flush();
    on_terminal.flush();
    EXPECT_EQ(stream_bytes.delivered(), "BANNER\n\nprompt? ");
    EXPECT_EQ(terminal_bytes.delivered(), "BANNER\r\n\r\nprompt? \x1b[?25h");
    EXPECT_EQ(stream_bytes.flushes(), 1);
    EXPECT_EQ(terminal_bytes.flushes(), 1);
}

TEST(terminal_renderer, an_erase_is_drawn_as_it_happens_whether_sent_or_not) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text("? 25\x1d \x1d");
    screen.flush();
    EXPECT_EQ(sink.delivered(), "? 25\x1b[4G \x1b[4G");
}

// More held text than the stream keeps room for: rows no erase can reach go to the reader
// early, and an entry that wraps over several rows is still erased across every wrap, at both
// screen widths. The reader gets each row's final text, as if everything had been held.
TEST(stream_renderer, a_long_hold_keeps_a_wrapped_entry_editable) {
    for (const int width : {80, 40}) {
        memory_sink sink;
        stream_renderer renderer(sink);
        screen_model screen(width, 0, 0, &renderer);
        std::string expected;
        for (int i = 0; i < 22; ++i) {
            const std::string line = "RESULT " + std::to_string(i) + std::string(30, '=');
            screen.write_text(line + "\r");
            expected += line + "\n";
        }
        const std::string lead = "Transmitter Power (Watts) -- ? ";
        const std::string typed(255, '9');
        std::string erases;
        for (std::size_t i = 0; i < typed.size(); ++i)
            erases += "\x1d \x1d";
        screen.write_text(lead + typed + erases + "7\r");
        screen.flush();
        EXPECT_EQ(sink.delivered(), expected + lead + "7\n") << "width " << width;
    }
}

// A stream edits the text it still holds: each case writes `before` and flushes (the program
// waited), then writes `after` and flushes again; `sent` is every byte the stream was given.
struct stream_edit_case {
    const char* what;
    int start_column;
    const char* before;
    const char* after;
    const char* sent;
};

// One erase is "\x1d \x1d": one cell back, a blank, one cell back.
const stream_edit_case stream_edit_cases[] = {
    {"an erase of held text takes the character away", 0, "", "? 25\x1d \x1d\r", "? 2\n"},
    {"erasing everything held leaves the row as sent", 0, "? ", "25\x1d \x1d\x1d \x1d", "? "},
    {"a blank typed after the erase is text", 0, "", "? 5\x1d \x1d \r", "?  \n"},
    {"the number's own trailing blank stays", 0, "", "Q =  1 \r", "Q =  1 \n"},
    {"an erase into sent text is a backspace, a blank and a backspace", 0, "? 25", "\x1d \x1d",
     "? 25\b \b"},
    {"two erases into sent text keep the bytes of each", 0, "? 25", "\x1d \x1d\x1d \x1d",
     "? 25\b \b\b \b"},
    {"an erase into sent text and then a held one", 0, "? 2", "5\x1d \x1d\x1d \x1d", "? 2\b \b"},
    {"erases in one text over held and then sent text", 0, "? 25", "6\x1d \x1d\x1d \x1d\x1d \x1d",
     "? 25\b \b\b \b"},
    {"an erase before the wait is gone from what was sent", 0, "? 25\x1d \x1d", "3\r", "? 23\n"},
    // 79 + 1 characters fill the row of 80 and wrap; the second erase goes back over the wrap.
    {"an erase across a wrap in held text takes the wrap back too", 0, "",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678XY"
     "\x1d \x1d\x1d \x1d\rZ",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678\nZ"},
    {"a row filled to the margin and ended leaves an empty row", 0, "",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678XY"
     "\x1d \x1d\rZ",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678X\n\nZ"},
    {"a move that is no erase leaves held text as written", 0, "",
     "ab\x1e\x1f"
     "c",
     "abc"},
};

class stream_edits : public ::testing::TestWithParam<stream_edit_case> {};

TEST_P(stream_edits, give_the_bytes_of_the_final_text) {
    const stream_edit_case& c = GetParam();
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(80, 5, c.start_column, &renderer);
    screen.write_text(c.before);
    screen.flush();
    screen.write_text(c.after);
    screen.flush();
    EXPECT_EQ(sink.delivered(), c.sent) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, stream_edits, ::testing::ValuesIn(stream_edit_cases));

} // namespace
} // namespace octaloop
