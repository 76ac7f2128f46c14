// The key decoder fed whole runs of bytes (feed_run, how piped input is decoded) against the
// same bytes fed one at a time: the same keys but the ignored ones, in the same order, wherever
// the runs are cut and however few keys a run may give.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/input/key_decoder.hpp"
#include "tests/input/key_printing.hpp"

namespace octaloop {
namespace {

// One byte at a time, the ignored keys left out; the key pending at the end is not forced out.
std::vector<key> fed_one_by_one(const std::string& bytes) {
    key_decoder decoder(/*newline_is_enter=*/true);
    std::vector<key> keys;
    for (std::size_t i = 0; i < bytes.size();) {
        const key_decoder::step step = decoder.feed(static_cast<std::uint8_t>(bytes[i]));
        if (step.produced && step.produced->kind != key_kind::ignored)
            keys.push_back(*step.produced);
        if (step.byte_taken) ++i;
    }
    return keys;
}

// In runs of at most `cut` bytes, each asked for at most `room` keys, as a keyboard does: what a
// run leaves (after an Enter or a full room) is fed again.
std::vector<key> fed_in_runs(const std::string& bytes, std::size_t cut, std::size_t room) {
    key_decoder decoder(/*newline_is_enter=*/true);
    std::vector<key> keys;
    std::vector<key> block(room);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t count = std::min(cut, bytes.size() - at);
        const key_decoder::batch made = decoder.feed_run(
            reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, count, block.data(), room);
        EXPECT_LE(made.keys_made, room);
        for (std::size_t i = 0; i < made.keys_made; ++i) {
            EXPECT_NE(block[i].kind, key_kind::ignored);
            // Nothing comes after an Enter in the same run.
            if (block[i].kind == key_kind::enter) {
                EXPECT_EQ(i + 1, made.keys_made);
            }
            keys.push_back(block[i]);
        }
        if (made.bytes_used == 0 && made.keys_made == 0) {
            ADD_FAILURE() << "a run took nothing at byte " << at;
            break;
        }
        at += made.bytes_used;
    }
    return keys;
}

std::string junk(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(random() & 0xFF));
    return bytes;
}

const std::vector<std::string> inputs = {
    "2\n14\n0.75\n100\n",
    "2\r\n14\r\n0.75\r\n\r\n\n",
    "a\rb\nc\r\n\rd\r\r\n", // an LF after a CR and a key is an Enter of its own
    "12\x1b"
    "2\x1b[D3\x1b[1;5D4\x1bOD\x1b[A\x1b[[A\x7f\b\n",
    "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xc3\n\x80\xff\xf5x\n",
    "\x1b[" + std::string(200, '1') + "D after the bound\n",
    "\x1b[6;1R\x1b[?7;1$y\x1b[?62;22c typed\n",
    std::string(3000, 'x') + "\n" + std::string(3000, '\0'),
    junk(1, 20000),
    junk(2, 20000),
};

TEST(key_runs, give_the_keys_of_bytes_fed_one_by_one_wherever_they_are_cut) {
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        const std::vector<key> expected = fed_one_by_one(inputs[n]);
        for (const std::size_t cut :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64}, std::size_t{4096}})
            for (const std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{512}})
                EXPECT_EQ(fed_in_runs(inputs[n], cut, room), expected)
                    << "input " << n << ", runs of " << cut << " bytes, room " << room;
    }
}

} // namespace
} // namespace octaloop
