// The keyboard of a piped run over a byte source (node's standard input, a Windows pipe or
// file): the keys read as the terminal program reads a pipe (LF or CR LF is Enter; a lone Esc is
// told by the next byte or the end).
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "console/input/key_decoder.hpp"
#include "console/input/keyboard.hpp"
#include "console/startup/piped/byte_stream.hpp"

namespace octaloop {

class piped_keyboard final : public keyboard {
  public:
    // Bytes read ahead of the line entry at a time, however much is piped in.
    static constexpr std::size_t buffer_size = 4096;

    explicit piped_keyboard(byte_source& source)
        : source_(&source), decoder_(/*newline_is_enter=*/true) {}

    // Sleeps in the read until bytes arrive; nothing can wake it early (no break reaches a piped
    // run), so the answer is a key or the end of the input.
    wait_result wait() override;
    // Only what is already read can be told without blocking (node has no poll on a
    // descriptor, Windows none on a pipe): at the end of a block read the output is shown
    // before the next read.
    bool key_waiting() override;
    key take() override;
    void drop_waiting() override;

    // At the end of the run: when the last answer of a file ended in CR LF, its LF is read too,
    // so that whatever reads the file next gets exactly the rest (the source reads a file one
    // byte at a time, so no other byte beyond the last key used has been read).
    void leave_unused_input();

  private:
    bool decode_held_bytes();

    byte_source* source_;
    key_decoder decoder_;
    std::optional<key> ready_;
    bool ready_is_cr_ = false; // the key ready is an Enter that was a CR
    bool taken_cr_ = false;    // so was the last key taken
    bool ended_ = false;
    std::array<unsigned char, buffer_size> buffer_{};
    std::size_t held_begin_ = 0; // buffer_[held_begin_, held_end_) is not yet decoded
    std::size_t held_end_ = 0;
};

} // namespace octaloop
