// The look for the break key ahead of the keys: which bytes are the break key and which an Enter,
// before and after raw mode, inside sequences and strings, and after a pause.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "console/startup/linux/break_scanner.hpp"

namespace octaloop {
namespace {

struct scan_case {
    const char* name;
    std::string bytes;
    std::size_t typed_ahead; // of the bytes, typed before raw mode
    std::size_t enters;
    bool break_key;
};

const scan_case scan_cases[] = {
    {"answers end in CR", "2\r14\r", 0, 2, false},
    {"LF is Ctrl+J in raw mode", "2\n", 0, 0, false},
    {"typed before raw mode, LF is Enter", "2\n14\n", 6, 2, false},
    {"CR LF typed before raw mode is one Enter", "2\r\n", 3, 1, false},
    {"an LF after raw mode began is no Enter", "2\n3\n", 2, 1, false},
    {"Ctrl+\\ is the break key",
     "1\x1c"
     "2",
     0, 0, true},
    {"Ctrl+\\ typed before raw mode was a signal, not a key", "\x1c", 1, 0, false},
    {"the marked break condition", std::string("\xff\0\0", 3), 0, 0, true},
    {"a 0xFF doubled is no break", "\xff\xff\r", 0, 1, false},
    {"Enter ends a CSI sequence and counts", "\x1b[24;\r", 0, 1, false},
    {"Enter ends an SS3 sequence and counts", "\x1bO\r", 0, 1, false},
    {"the break key ends a sequence", "\x1b[1\x1c", 0, 0, true},
    {"a control string takes its CR with it", "\x1b]0;x\r\x07\r", 0, 1, false},
    {"answers are no Enter", "\x1b[25;1R\x1b[?25;1$y\x1b[?1;2c\r", 0, 1, false},
};

TEST(break_scanner, finds_the_break_key_and_counts_the_enters) {
    for (const scan_case& c : scan_cases) {
        break_scanner scanner;
        scanner.count_as_typed_ahead(c.typed_ahead);
        for (const char byte : c.bytes)
            scanner.scan(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(scanner.enters(), c.enters) << c.name;
        EXPECT_EQ(scanner.break_seen(), c.break_key) << c.name;
        EXPECT_EQ(scanner.take_break(), c.break_key) << c.name;
        EXPECT_FALSE(scanner.take_break()) << c.name << ": taken once";
    }
}

void scan(break_scanner& scanner, std::string_view bytes) {
    for (const char byte : bytes)
        scanner.scan(static_cast<std::uint8_t>(byte));
}

// After a pause the keyboard's decoder made a lone Esc of a pending ESC: the next bytes are keys,
// and the scan must count them as the keyboard will take them.
TEST(break_scanner, a_pause_ends_a_pending_sequence_as_the_keyboard_does) {
    break_scanner paused;
    scan(paused, "\x1b");
    paused.pause();
    scan(paused, "]\r");
    EXPECT_EQ(paused.enters(), 1u);

    break_scanner at_once;
    scan(at_once, "\x1b]\r");
    EXPECT_EQ(at_once.enters(), 0u) << "ESC ] begins a control string, which takes the CR";
}

TEST(break_scanner, a_reset_forgets_the_break_and_what_is_pending_but_not_the_enters) {
    break_scanner scanner;
    scanner.count_as_typed_ahead(10);
    scan(scanner, "1\n\x1b]");
    scanner.reset();
    EXPECT_EQ(scanner.enters(), 1u);
    // No typed-ahead bytes any more, nothing pending: raw mode's rules from the first byte.
    scan(scanner, "\r\n\x1c");
    EXPECT_EQ(scanner.enters(), 2u);
    EXPECT_TRUE(scanner.take_break());
}

} // namespace
} // namespace octaloop
