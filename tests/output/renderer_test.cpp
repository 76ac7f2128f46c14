// The bytes each renderer sends for the same screen changes: plain text for a stream, escape
// sequences for a terminal; and that every write ends with everything delivered.

#include <gtest/gtest.h>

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

TEST(stream_renderer, other_moves_clearing_bell_and_cursor_send_nothing) {
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(80, 5, 10, &renderer);
    screen.write_text("\x1c\x1e\x1f\x0b\x0c\a");
    screen.show_cursor(true);
    screen.show_cursor(false);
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
    for (screen_model* screen : {&on_stream, &on_terminal})
        screen->write_text("a\rb\rc\r");
    EXPECT_EQ(stream_bytes.delivered(), "a\nb\nc\n");
    EXPECT_EQ(terminal_bytes.delivered(), "a\r\nb\r\nc\r\n");
}

TEST(renderers, stored_codes_outside_32_to_126_are_drawn_as_pc_symbols) {
    memory_sink sink;
    stream_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text(std::string("\x00\x08\x7f\x80\xff", 5));
    EXPECT_EQ(sink.delivered(), " "            // 0 shows as a blank
                                "\xE2\x97\x98" // 8: U+25D8
                                "\xE2\x8C\x82" // 127: U+2302
                                "\xC3\x87"     // 128: U+00C7
                                "\xC2\xA0");   // 255: U+00A0
}

TEST(renderers, every_write_and_cursor_change_ends_with_a_flush) {
    memory_sink sink;
    terminal_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text("prompt? ");
    EXPECT_EQ(sink.flushes(), 1);
    EXPECT_EQ(sink.pending(), "");
    screen.show_cursor(true);
    EXPECT_EQ(sink.flushes(), 2);
    EXPECT_EQ(sink.pending(), "");
    screen.write_text("");
    EXPECT_EQ(sink.flushes(), 3);
    EXPECT_EQ(sink.delivered(), "prompt? \x1b[?25h");
}

} // namespace
} // namespace octaloop
