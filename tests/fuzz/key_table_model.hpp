// A plain model of line entry's key table, for holding the real entry against: the lines a run of
// keys makes, and the keys piped bytes decode to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/input/key_decoder.hpp"
#include "console/input/keyboard.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace octaloop::fuzz {

inline constexpr std::size_t line_limit = 255;

// One line as the key table makes it.
struct expected_line {
    std::string text;
    std::size_t longest = 0; // the most characters it held at any time
    std::size_t keys = 0;    // keys taken for it, its Enter included
};

// Printable keys are appended while the line holds fewer than 255 characters, Backspace and Left
// remove the last character, Esc removes all, Enter ends the line, every other key changes
// nothing. Keys after the last Enter still make a line when the input ends.
inline std::vector<expected_line> expected_lines(const std::vector<key>& keys) {
    std::vector<expected_line> lines;
    expected_line current;
    for (const key& k : keys) {
        ++current.keys;
        switch (k.kind) {
        case key_kind::printable:
            if (current.text.size() < line_limit) current.text.push_back(static_cast<char>(k.code));
            break;
        case key_kind::backspace:
        case key_kind::left:
            if (!current.text.empty()) current.text.pop_back();
            break;
        case key_kind::escape: current.text.clear(); break;
        case key_kind::enter:
            lines.push_back(current);
            current = {};
            continue;
        case key_kind::ignored: break;
        }
        if (current.text.size() > current.longest) current.longest = current.text.size();
    }
    if (current.keys > 0) lines.push_back(current);
    return lines;
}

// The keys of piped input: every byte fed in order, a byte the decoder gives back fed again, and
// whatever is unfinished at the end of the input given as a key of its own.
inline std::vector<key> decode_piped(const std::uint8_t* data, std::size_t size) {
    key_decoder decoder(/*newline_is_enter=*/true);
    std::vector<key> keys;
    for (std::size_t i = 0; i < size;) {
        const key_decoder::step s = decoder.feed(data[i]);
        if (s.produced) keys.push_back(*s.produced);
        if (s.byte_taken)
            ++i;
        else
            require(s.produced.has_value(), "a byte is given back only with the key it ended");
    }
    if (const auto last = decoder.finish()) keys.push_back(*last);
    require(!decoder.has_pending(), "nothing is pending after the end of the input");
    require(keys.size() <= size, "every key comes from at least one byte");
    return keys;
}

} // namespace octaloop::fuzz
