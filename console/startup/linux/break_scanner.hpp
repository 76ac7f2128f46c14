// The look for the break key in a terminal's bytes as they are read, ahead of the keys they make,
// with a decoder of its own, and the count of the Enter keys among them, which tells when the
// last answer is in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/input/key_decoder.hpp"

namespace octaloop {

class break_scanner {
  public:
    // The next `bytes` bytes were typed before the terminal was put in raw mode: Enter came as
    // LF then, and the break key as a signal, so in them an LF is Enter and Ctrl+\ no break.
    void count_as_typed_ahead(std::size_t bytes) { typed_ahead_ = bytes; }

    // Scans one byte just read; each byte is scanned once, in the order read.
    void scan(std::uint8_t byte);
    // The keyboard's own decoder gave up on a pending key after a pause: so does the scan, so
    // that both go on from the same state.
    void pause() { decoder_.finish(); }
    // Forgets a pending sequence, a break key seen and the keys typed before raw mode (what was
    // read is being dropped); the count of Enters stays.
    void reset();

    // True while a break key scanned has not been taken.
    bool break_seen() const { return break_seen_; }
    // True once for every break key scanned since the last call.
    bool take_break();
    // The Enter keys among the bytes scanned so far.
    std::size_t enters() const { return enters_; }

  private:
    key_decoder decoder_{/*newline_is_enter=*/false};
    std::size_t typed_ahead_ = 0;
    bool break_seen_ = false;
    std::size_t enters_ = 0;
};

} // namespace octaloop
