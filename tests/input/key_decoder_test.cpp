// The key decoder: which bytes make which key, on a terminal and on piped input, whole sequences
// and sequences cut anywhere, control strings and answers of any length, the lone Esc, and
// garbage.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/key_decoder.hpp"
#include "tests/input/key_printing.hpp"

namespace octaloop {
namespace {

// The expected lists in the tables are built from these constants. Keys that stand for no
// character are written with code 0; printable() is the one helper that puts the byte itself into
// the code.
const key backspace{key_kind::backspace, 0};
const key left{key_kind::left, 0};
const key escape{key_kind::escape, 0};
const key enter{key_kind::enter, 0};
const key ignored{key_kind::ignored, 0};
key printable(char c) { return key{key_kind::printable, static_cast<std::uint8_t>(c)}; }

// Feeds every byte (again when the decoder hands one back), then forces what is left pending,
// as the end of the input does.
std::vector<key> decode(key_decoder& decoder, std::string_view bytes, bool finish = true) {
    // The loop header does not advance the index, because a byte may have to be fed twice. For ESC
    // followed by "x", the ESC is taken without a key. The "x" then brings out the escape key and
    // is handed back, and its second feed gives the printable "x". Break keys and reports are not
    // collected, so they leave no trace in the returned list.
    std::vector<key> keys;
    for (std::size_t i = 0; i < bytes.size();) {
        const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(bytes[i]));
        if (step.produced) keys.push_back(*step.produced);
        if (step.byte_taken) {
            // A byte handed back must come with the key it brought to an end. Without one, the
            // same byte would be offered again and again, so the helper records a failure and
            // stops instead of hanging the test run.
            ++i;
        } else if (!step.produced) {
            ADD_FAILURE() << "byte " << i << " handed back without a key";
            break;
        }
    }
    // With finish false the decoder keeps its half-read sequence after the call. Tests that go on
    // with the same decoder need that, since forcing here would turn an ESC at the end of one part
    // into an escape key too early.
    if (finish) {
        // One call is enough at the end: a lone ESC comes out as escape, a cut sequence such as
        // ESC [ as one ignored key, and an empty result means nothing was held.
        if (auto last = decoder.finish()) keys.push_back(*last);
    }
    return keys;
}

std::vector<key> decode_piped(std::string_view bytes) {
    // Break keys are not switched on here, so on this path the code 0x1C is an ignored key like
    // other control codes.
    key_decoder decoder(/*newline_is_enter=*/true);
    return decode(decoder, bytes);
}
std::vector<key> decode_terminal(std::string_view bytes) {
    key_decoder decoder(/*newline_is_enter=*/false);
    // With break keys on, 0x1C and the marked break condition are reported in the step's break_key
    // and not as a key. decode() would drop them silently, so no row of decoder_cases contains
    // 0x1C; the break cases go through events_of() instead.
    decoder.set_break_keys(true);
    return decode(decoder, bytes);
}

// One input with two expected results, since the same bytes can mean different keys in the two
// modes. The bytes are a std::string and not a C string, so that a row can contain a NUL.
struct decoder_case {
    const char* name;
    std::string bytes;
    std::vector<key> terminal; // the keys in raw terminal mode
    std::vector<key> piped;    // the keys from a pipe or file

    // GoogleTest finds this function by argument-dependent lookup and prints the row's name in its
    // messages, instead of a dump of raw bytes.
    friend void PrintTo(const decoder_case& c, std::ostream* out) { *out << c.name; }
};

// A std::string made from a plain literal ends at the first NUL, so the NUL is appended with an
// explicit count. with_nul("") is a string of exactly one zero byte.
std::string with_nul(std::string text) { return text + std::string(1, '\0'); }

// The device attributes of a terminal that reports many features: far more than 64 bytes.
const std::string long_attributes = [] {
    // The length works out as 5 bytes for the opening, 40 semicolons, 71 digits (9 for 1 to 9, 62
    // for 10 to 40) and the final "c": 117 bytes. The string must be defined above decoder_cases,
    // which copies it during initialization; within one source file such objects are initialized
    // in order of definition.
    std::string answer = "\x1b[?65";
    for (int feature = 1; feature <= 40; ++feature)
        answer.append(";").append(std::to_string(feature));
    return answer + "c";
}();

// The two columns differ only in rows with an LF. An empty list means the bytes were taken without
// making a key, as for a terminal's answers and closed control strings. Some literals are split in
// two because a hex escape swallows all the hex digits after it: "\x1b" followed directly by "2"
// would be read as the single escape \x1b2. In the classic mouse row the blank and the two "!"
// after ESC [ M belong to the report, so the next key is the 3.
const decoder_case decoder_cases[] = {
    {"printable lowest, digit, highest",
     " 7~",
     {printable(' '), printable('7'), printable('~')},
     {printable(' '), printable('7'), printable('~')}},
    {"DEL is the Backspace key", "\x7f", {backspace}, {backspace}},
    {"Ctrl+H is Backspace", "\b", {backspace}, {backspace}},
    {"CR is Enter", "\r", {enter}, {enter}},
    {"LF is Ctrl+J on a terminal, Enter on a pipe", "\n", {ignored}, {enter}},
    {"CR LF is one Enter on a pipe", "\r\n", {enter, ignored}, {enter}},
    {"two LFs are two Enters", "\n\n", {ignored, ignored}, {enter, enter}},
    {"two CRs are two Enters", "\r\r", {enter, enter}, {enter, enter}},
    {"CR LF LF: the second LF is an Enter of its own",
     "\r\n\n",
     {enter, ignored, ignored},
     {enter, enter}},
    {"an LF pairs only with the CR right before it",
     "\rx\n",
     {enter, printable('x'), ignored},
     {enter, printable('x'), enter}},
    {"LF CR is two Enters", "\n\r", {ignored, enter}, {enter, enter}},
    {"lone Esc at the end", "\x1b", {escape}, {escape}},
    {"Left arrow, CSI form", "\x1b[D", {left}, {left}},
    {"Left arrow, SS3 form", "\x1bOD", {left}, {left}},
    {"Ctrl+Left erases like Left", "\x1b[1;5D", {left}, {left}},
    {"Alt+Left erases like Left", "\x1b[1;3D", {left}, {left}},
    {"CSI with first parameter 5 and final D is no Left", "\x1b[5D", {ignored}, {ignored}},
    {"private CSI ending in D is no Left", "\x1b[?1D", {ignored}, {ignored}},
    {"Right", "\x1b[C", {ignored}, {ignored}},
    {"Up", "\x1b[A", {ignored}, {ignored}},
    {"Down, SS3 form", "\x1bOB", {ignored}, {ignored}},
    {"Home", "\x1b[H", {ignored}, {ignored}},
    {"Home, tilde form", "\x1b[1~", {ignored}, {ignored}},
    {"End", "\x1b[F", {ignored}, {ignored}},
    {"Delete", "\x1b[3~", {ignored}, {ignored}},
    {"Page Down", "\x1b[6~", {ignored}, {ignored}},
    {"F1, SS3 form", "\x1bOP", {ignored}, {ignored}},
    {"F1, Linux console", "\x1b[[A", {ignored}, {ignored}},
    {"F5", "\x1b[15~", {ignored}, {ignored}},
    {"Shift+F12", "\x1b[24;2~", {ignored}, {ignored}},
    {"CSI with an intermediate byte", "\x1b[1 q", {ignored}, {ignored}},
    {"Alt+x is Esc, then x", "\x1bx", {escape, printable('x')}, {escape, printable('x')}},
    {"12, Esc and 2 typed at once: Esc, then the 2",
     "12\x1b"
     "2",
     {printable('1'), printable('2'), escape, printable('2')},
     {printable('1'), printable('2'), escape, printable('2')}},
    {"Alt+[ then a pause is one key", "\x1b[", {ignored}, {ignored}},
    {"Alt+Backspace is Esc, then Backspace", "\x1b\x7f", {escape, backspace}, {escape, backspace}},
    {"Esc, then a blank", "\x1b ", {escape, printable(' ')}, {escape, printable(' ')}},
    {"an unknown sequence after the introducer stays one key",
     "\x1b[99;99;99z",
     {ignored},
     {ignored}},
    {"the cursor position report is no key", "\x1b[24;80R", {}, {}},
    {"a mode report is no key", "\x1b[?25;1$y", {}, {}},
    {"the device attributes are no key", "\x1b[?64;1;2;6;9;15;18;21;22c", {}, {}},
    {"answers among keys leave the keys as typed",
     "1\x1b[3;4R2\x1b[?7;2$y\x1b[?1;2c3",
     {printable('1'), printable('2'), printable('3')},
     {printable('1'), printable('2'), printable('3')}},
    {"a report form with a marker it never has is an ignored key",
     "\x1b[?3;4R",
     {ignored},
     {ignored}},
    {"a mode report without its $ is an ignored key", "\x1b[?25;1y", {ignored}, {ignored}},
    {"bracketed paste: markers ignored, the pasted text typed",
     "\x1b[200~1.5\x1b[201~",
     {ignored, printable('1'), printable('.'), printable('5'), ignored},
     {ignored, printable('1'), printable('.'), printable('5'), ignored}},
    {"Esc Esc is two lone Escs", "\x1b\x1b", {escape, escape}, {escape, escape}},
    {"Esc then Enter", "\x1b\r", {escape, enter}, {escape, enter}},
    {"Esc then an arrow", "\x1b\x1b[D", {escape, left}, {escape, left}},
    {"a CSI cut by a control byte, then that byte", "\x1b[1\r", {ignored, enter}, {ignored, enter}},
    {"an SS3 cut by a control byte", "\x1bO\x7f", {ignored, backspace}, {ignored, backspace}},
    {"a cursor position report cut by Enter: the Enter stays",
     "\x1b[24;\r",
     {ignored, enter},
     {ignored, enter}},
    {"an SS3 cut by Enter", "\x1bO\r", {ignored, enter}, {ignored, enter}},
    {"a Linux console function key cut by Enter", "\x1b[[\r", {ignored, enter}, {ignored, enter}},
    {"the classic mouse report is one key, its three bytes with it",
     "12\x1b[M !!3",
     {printable('1'), printable('2'), ignored, printable('3')},
     {printable('1'), printable('2'), ignored, printable('3')}},
    {"a classic mouse report far out: bytes above 127",
     "\x1b[M\xa0\xff\xfe"
     "4",
     {ignored, printable('4')},
     {ignored, printable('4')}},
    {"a classic mouse report cut by Enter", "\x1b[M !\r", {ignored, enter}, {ignored, enter}},
    {"the rxvt and SGR mouse reports are one key each",
     "\x1b[32;10;5M\x1b[<0;10;5M\x1b[<0;10;5m",
     {ignored, ignored, ignored},
     {ignored, ignored, ignored}},
    {"UTF-8, two bytes", "\xc3\xa9", {ignored}, {ignored}},
    {"UTF-8, three bytes", "\xe2\x82\xac", {ignored}, {ignored}},
    {"UTF-8, four bytes", "\xf0\x9f\x98\x80", {ignored}, {ignored}},
    {"UTF-8 between digits",
     "1\xc3\xa9"
     "2",
     {printable('1'), ignored, printable('2')},
     {printable('1'), ignored, printable('2')}},
    {"a stray continuation byte", "\x80", {ignored}, {ignored}},
    {"bytes that never start UTF-8",
     "\xc0\xc1\xf5\xff",
     {ignored, ignored, ignored, ignored},
     {ignored, ignored, ignored, ignored}},
    {"a cut UTF-8 character, then a digit",
     "\xe2\x82"
     "5",
     {ignored, printable('5')},
     {ignored, printable('5')}},
    {"a UTF-8 character cut by the end", "\xf0\x9f", {ignored}, {ignored}},
    {"a device attributes answer of more than 64 bytes is no key", long_attributes, {}, {}},
    {"keys around a long answer stay as typed",
     "1" + long_attributes + "2",
     {printable('1'), printable('2')},
     {printable('1'), printable('2')}},
    {"a CSI sequence of any length is one key",
     "\x1b[" + std::string(1000, '1') + "D",
     {ignored},
     {ignored}},
    {"the 8-bit CSI: device attributes", "\x9b?64;1;2c", {}, {}},
    {"the 8-bit CSI: the Left arrow",
     "\x9b"
     "D",
     {left},
     {left}},
    {"CSI as a UTF-8 C1 code point: a cursor position report",
     "\xc2\x9b"
     "24;80R",
     {},
     {}},
    {"OSC ended by BEL (a colour answer)", "\x1b]11;rgb:0000/0000/0000\x07", {}, {}},
    {"OSC ended by ST", "\x1b]0;a title\x1b\\", {}, {}},
    {"OSC with UTF-8 text, a 0x9C continuation byte among it",
     "\x1b]2;" + std::string(100, 'x') + "\xc3\xa9\xc4\x9c\x07",
     {},
     {}},
    {"DCS ended by ST (a setting's answer)", "\x1bP1$r0m\x1b\\", {}, {}},
    {"DCS goes on past a BEL",
     "\x1bPq\x07"
     "12\x1b\\",
     {},
     {}},
    {"SOS, PM and APC ended by ST", "\x1bXa\x1b\\\x1b^b\x1b\\\x1b_c\x1b\\", {}, {}},
    {"8-bit OSC and DCS ended by the 8-bit ST",
     "\x9d"
     "0;t\x9c\x90"
     "1$r\x9c",
     {},
     {}},
    {"8-bit SOS, PM and APC",
     "\x98"
     "a\x9c\x9e"
     "b\x9c\x9f"
     "c\x9c",
     {},
     {}},
    {"OSC and DCS as UTF-8 C1 code points, ended by the UTF-8 ST",
     "\xc2\x9d"
     "0;\xc3\xa9\xc2\x9c\xc2\x90"
     "1$r\xc2\x9c",
     {},
     {}},
    {"a string of 5000 bytes among keys",
     "1\x1b_" + std::string(5000, 'z') + "\x1b\\2",
     {printable('1'), printable('2')},
     {printable('1'), printable('2')}},
    {"a string cancelled by CAN, then a digit",
     "\x1b]0;x\x18"
     "5",
     {printable('5')},
     {printable('5')}},
    {"an ESC in a string begins the next sequence", "\x1bPq\x1b[D", {left}, {left}},
    {"Alt+] then a pause is one key, as Alt+[ is", "\x1b]", {ignored}, {ignored}},
    {"a stray ST is an ignored key", "\x9c", {ignored}, {ignored}},
    {"NUL", with_nul(""), {ignored}, {ignored}},
    {"Ctrl+C, Tab, Ctrl+Z and the other control codes", "\x01\x03\x07\x09\x0b\x0c\x0e\x1a\x1f",
     std::vector<key>(9, ignored), std::vector<key>(9, ignored)},
};

// Both TEST_P bodies below run once for each row of decoder_cases, so a new row is tested whole
// and at each cut without further code.
class decoder_table : public ::testing::TestWithParam<decoder_case> {};

// The answers' values, as start-up reads them.
std::vector<terminal_report> reports_of(std::string_view bytes) {
    // Neither decode() nor finish() is used here. An answer must be complete on its own last byte,
    // and no byte may be handed back, so the inputs have to be whole sequences with nothing cut.
    key_decoder decoder(false);
    std::vector<terminal_report> reports;
    for (const char byte : bytes) {
        const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(step.byte_taken);
        if (step.report) reports.push_back(*step.report);
    }
    return reports;
}

TEST(key_decoder, answers_give_their_values) {
    using kind = terminal_report::kind;
    // The values keep the order in which they were sent: first is the row 24, second the column
    // 80.
    EXPECT_EQ(reports_of("\x1b[24;80R"),
              (std::vector<terminal_report>{{kind::cursor_position, 24, 80}}));
    // For a mode report, first is the mode's number and second its state, so ?25;2 gives 25 and 2.
    EXPECT_EQ(reports_of("\x1b[?25;2$y\x1b[?7;1$y"),
              (std::vector<terminal_report>{{kind::mode_state, 25, 2}, {kind::mode_state, 7, 1}}));
    // The listed features are not kept: a device attributes report has 0 in both values, whatever
    // numbers the terminal sent.
    EXPECT_EQ(reports_of("\x1b[?1;2c"),
              (std::vector<terminal_report>{{kind::device_attributes, 0, 0}}));
    // However long, and in the 8-bit and UTF-8 forms, an answer is read the same.
    EXPECT_EQ(reports_of(long_attributes),
              (std::vector<terminal_report>{{kind::device_attributes, 0, 0}}));
    EXPECT_EQ(reports_of("\x9b"
                         "24;80R\xc2\x9b?25;2$y\x9b?1;2c"),
              (std::vector<terminal_report>{{kind::cursor_position, 24, 80},
                                            {kind::mode_state, 25, 2},
                                            {kind::device_attributes, 0, 0}}));
    // A row or column of many digits stops growing instead of overflowing.
    const std::vector<terminal_report> huge = reports_of("\x1b[99999999999;1R");
    // This has to be an ASSERT, because the next line reads element 0, which an empty vector does
    // not have.
    ASSERT_EQ(huge.size(), 1u);
    // The check leaves the exact cap open. It demands a positive row, which a count that wrapped
    // round to zero or below would not give.
    EXPECT_GT(huge[0].first, 0);
    // Keys give no report.
    EXPECT_TRUE(reports_of("1\x1b[D\x1b[1;5D").empty());
}

TEST_P(decoder_table, whole_input) {
    const decoder_case& c = GetParam();
    // Each helper makes a decoder of its own, so nothing from the terminal run can reach the piped
    // one.
    EXPECT_EQ(decode_terminal(c.bytes), c.terminal);
    EXPECT_EQ(decode_piped(c.bytes), c.piped);
}

// However the bytes are split over feeds, the keys are the same: the decoder keeps its state
// between feeds and never needs to see two bytes at once.
TEST_P(decoder_table, fed_in_two_parts_at_every_cut) {
    const decoder_case& c = GetParam();
    // Both ends are included, so at cut 0 the first part is empty and at the full size the second
    // one is. The Left arrow's 3 bytes give 4 cuts. The work grows with the square of the length:
    // the row with the 5000-byte string has 5006 bytes and so 5007 cuts, about 25 million feeds.
    // Keep that in mind when adding long rows.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        key_decoder decoder(/*newline_is_enter=*/true);
        // The first part is decoded without forcing, so a sequence open at the cut stays in the
        // decoder. The second call continues it and forces whatever is left, even when its own
        // part is empty.
        std::vector<key> keys = decode(decoder, std::string_view(c.bytes).substr(0, cut), false);
        const std::vector<key> rest = decode(decoder, std::string_view(c.bytes).substr(cut));
        keys.insert(keys.end(), rest.begin(), rest.end());
        EXPECT_EQ(keys, c.piped) << "cut after " << cut << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(keys, decoder_table, ::testing::ValuesIn(decoder_cases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique. "Ctrl+H is Backspace" becomes
                             // Ctrl_H_is_Backspace, so two rows whose names differ in punctuation
                             // alone would clash.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(key_decoder, every_printable_code_is_itself) {
    // One decoder serves all 95 codes, which also shows that a printable key leaves no state
    // behind to disturb the next one.
    key_decoder decoder(false);
    for (int code = 32; code <= 126; ++code) {
        const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(code));
        ASSERT_TRUE(step.produced) << code;
        EXPECT_EQ(*step.produced, (key{key_kind::printable, static_cast<std::uint8_t>(code)}));
        EXPECT_TRUE(step.byte_taken);
    }
}

TEST(key_decoder, every_other_code_below_32_is_ignored) {
    for (int code = 0; code < 32; ++code) {
        // Codes 8, 13 and 27 are Backspace, Enter and Esc, keys with a meaning of their own. With
        // the two skips below, 27 of the 32 codes remain to be checked.
        if (code == 8 || code == 13 || code == 27) continue;
        if (code == 0x1C) continue; // the break key: below
        if (code == 10) continue;   // Enter on a pipe: in the table
        const std::vector<key> keys = decode_terminal(std::string(1, static_cast<char>(code)));
        EXPECT_EQ(keys, std::vector<key>{ignored}) << code;
    }
}

// What a terminal's bytes make, the break key written as "B": it is no key, and the bytes around
// it are keys as usual.
std::string events_of(std::string_view bytes, bool break_keys) {
    // Both columns of break_cases are decoded with newline_is_enter false. Only the break key
    // setting differs between them, so an LF in a case would not act as Enter in the piped column.
    key_decoder decoder(/*newline_is_enter=*/false);
    decoder.set_break_keys(break_keys);
    std::string events;
    // Enter, Backspace and Left all become "?", and a typed "B", "E" or "i" would look like an
    // event letter. Cases should therefore use digits as their printable keys.
    auto note = [&](const key& k) {
        switch (k.kind) {
        case key_kind::printable: events += static_cast<char>(k.code); break;
        case key_kind::escape: events += "E"; break;
        case key_kind::ignored: events += "i"; break;
        default: events += "?"; break;
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(bytes[i]));
        if (step.produced) note(*step.produced);
        // A sequence open when the break key arrives comes out first. For ESC then 0x1C, the first
        // feed of 0x1C gives the escape and hands the byte back, and the second feed gives the
        // break: "EB".
        if (step.break_key) {
            EXPECT_FALSE(step.produced);
            events += "B";
        }
        if (step.byte_taken) ++i;
    }
    if (const auto last = decoder.finish()) note(*last);
    return events;
}

struct break_case {
    const char* name;
    std::string bytes;
    const char* on_a_terminal; // break keys on
    const char* piped;         // break keys off
};

// With break keys on, 0xFF opens a mark: 0xFF 0 0 is the break condition and 0xFF 0xFF is one
// typed 0xFF. With them off, each of those bytes is an ignored key, except inside an open control
// string, which takes them as its text and ends as a single "i". Cases with a NUL pass their
// length explicitly, and "\0" stands apart from "5" because together they would be read as the
// octal escape \05.
const break_case break_cases[] = {
    {"Ctrl+backslash", "\x1c", "B", "i"},
    {"Ctrl+backslash between digits",
     "1\x1c"
     "2",
     "1B2", "1i2"},
    {"the terminal's break condition, marked", std::string("\xff\0\0", 3), "B", "iii"},
    {"a 0xFF typed, doubled by the terminal", "\xff\xff", "i", "ii"},
    {"a lone 0xFF, then a digit",
     "\xff"
     "5",
     "i5", "i5"},
    {"a mark cut short, then a digit",
     std::string("\xff\0"
                 "5",
                 3),
     "i5", "ii5"},
    {"Esc, then the break key", "\x1b\x1c", "EB", "Ei"},
    {"a sequence cut by the break key", "\x1b[1\x1c", "iB", "ii"},
    {"an SS3 cut by the break key", "\x1bO\x1c", "iB", "ii"},
    {"a classic mouse report cut by the break key", "\x1b[M \x1c", "iB", "ii"},
    {"an open string cut by the break key", "\x1b]0;x\x1c", "iB", "i"},
    {"an open string cut by the break condition", std::string("\x1bPq\xff\0\0", 6), "iB", "i"},
};

// These cases are looped over in a plain TEST, so the name is streamed into each check to tell
// which one failed.
TEST(key_decoder, the_break_key_comes_only_from_a_terminal) {
    for (const break_case& c : break_cases) {
        EXPECT_EQ(events_of(c.bytes, true), c.on_a_terminal) << c.name;
        EXPECT_EQ(events_of(c.bytes, false), c.piped) << c.name;
    }
}

// A lone Esc is never given by a feed: only forcing (the pause, the end of the input) or the next
// byte that cannot continue it tells it from the start of a sequence.
TEST(key_decoder, lone_escape_waits_for_the_force) {
    key_decoder decoder(false);
    const key_decoder::step first = decoder.feed(0x1b);
    EXPECT_FALSE(first.produced);
    EXPECT_TRUE(first.byte_taken);
    EXPECT_TRUE(decoder.has_pending());
    EXPECT_EQ(decoder.finish(), escape);
    EXPECT_FALSE(decoder.has_pending());
    // The first finish() must also clear the pending state; otherwise one press of Esc would be
    // delivered twice.
    EXPECT_EQ(decoder.finish(), std::nullopt); // nothing twice
}

TEST(key_decoder, split_sequence_answers_need_more_until_its_last_byte) {
    // Each of these sequences is completed by its own last byte. A lone ESC could not stand here,
    // because it needs finish() or another byte before it becomes a key.
    for (const std::string_view sequence :
         {"\x1bOD", "\x1b[1;5D", "\x1b[200~", "\xf0\x9f\x98\x80"}) {
        key_decoder decoder(true);
        for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
            const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(sequence[i]));
            EXPECT_FALSE(step.produced) << "byte " << i << " of " << sequence.size();
            EXPECT_TRUE(decoder.has_pending());
        }
        // Only the presence of a key is checked at this point; which key it is, decoder_cases
        // settles for the same sequences.
        const key_decoder::step last = decoder.feed(static_cast<std::uint8_t>(sequence.back()));
        EXPECT_TRUE(last.produced);
        EXPECT_FALSE(decoder.has_pending());
    }
}

TEST(key_decoder, nothing_pending_in_the_ground_state_or_after_cr) {
    key_decoder decoder(true);
    EXPECT_FALSE(decoder.has_pending());
    decoder.feed('\r');
    // The CR's Enter is given; waiting for a possible LF must not hold anything back.
    EXPECT_FALSE(decoder.has_pending());
    EXPECT_EQ(decoder.finish(), std::nullopt);
}

TEST(key_decoder, reset_forgets_a_pending_sequence_and_the_cr) {
    key_decoder decoder(true);
    // Passing false leaves ESC [ 1 open, so that reset() has a half-read sequence to discard.
    decode(decoder, "\r\x1b[1", false);
    decoder.reset();
    EXPECT_FALSE(decoder.has_pending());
    // The LF no longer pairs with the CR, and "D" is no longer the end of a Left arrow.
    EXPECT_EQ(decode(decoder, "\nD"), (std::vector<key>{enter, printable('D')}));
}

TEST(key_decoder, megabytes_of_garbage_are_all_taken_and_keep_giving_keys) {
    // Random-looking bytes of every value: each byte is consumed (possibly after one hand-back),
    // the keys keep coming, and nothing is left pending after the end.
    key_decoder decoder(true);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps modulo 2^32 by definition.
    std::uint32_t state = 12345;
    std::size_t keys = 0;
    constexpr int bytes = 2'000'000;
    for (int i = 0; i < bytes; ++i) {
        state = state * 1103515245u + 12345u;
        // The byte comes from bits 16 to 23, because the low bits of such a generator repeat after
        // very short periods. The first state is 3554416254, which gives the byte 0xDC.
        const auto byte = static_cast<std::uint8_t>(state >> 16);
        key_decoder::step step = decoder.feed(byte);
        // A byte may be handed back once at most, and only together with a key. The second feed
        // starts from a decoder with nothing left to cut off, so it has to take the byte.
        if (!step.byte_taken) {
            ASSERT_TRUE(step.produced);
            ++keys;
            step = decoder.feed(byte);
            ASSERT_TRUE(step.byte_taken);
        }
        if (step.produced) ++keys;
    }
    // More than 500,000 keys must come from the 2,000,000 bytes. A decoder stuck in an open
    // control string, swallowing everything after it, would pass the checks in the loop but fail
    // here.
    EXPECT_GT(keys, static_cast<std::size_t>(bytes / 4));
    decoder.finish();
    EXPECT_FALSE(decoder.has_pending());
}

} // namespace
} // namespace octaloop
