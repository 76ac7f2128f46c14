/*
 * Runs each byte through a private decoder and keeps of the keys only a break flag and a running
 * Enter count.
 */
#include "console/startup/linux/break_scanner.hpp"

#include <utility>

namespace octaloop {

void break_scanner::scan(std::uint8_t byte) {
    const bool before_raw_mode = typed_ahead_ > 0;
    if (before_raw_mode) --typed_ahead_;
    decoder_.set_newline_is_enter(before_raw_mode);
    decoder_.set_break_keys(!before_raw_mode);
    // A byte that ends a pending key may be handed back, so it is fed again until taken.
    for (;;) {
        const key_decoder::step step = decoder_.feed(byte);
        if (step.break_key) break_seen_ = true;
        if (step.produced && step.produced->kind == key_kind::enter) ++enters_;
        if (step.byte_taken) return;
    }
}

void break_scanner::reset() {
    decoder_.reset();
    typed_ahead_ = 0;
    break_seen_ = false;
}

bool break_scanner::take_break() { return std::exchange(break_seen_, false); }

} // namespace octaloop
