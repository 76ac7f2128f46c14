#include "console/startup/piped/piped_keyboard.hpp"

namespace octaloop {

keyboard::wait_result piped_keyboard::wait() {
    for (;;) {
        if (ready_ || decode_held_bytes()) return wait_result::key_ready;
        if (ended_) {
            // Whatever was left unfinished at the end is a key of its own (a lone Esc, say).
            ready_ = decoder_.finish();
            return ready_ ? wait_result::key_ready : wait_result::input_ended;
        }
        held_begin_ = 0;
        held_end_ = source_->read(buffer_.data(), buffer_.size());
        if (held_end_ == 0) ended_ = true;
    }
}

bool piped_keyboard::key_waiting() { return ready_ || decode_held_bytes() || ended_; }

key piped_keyboard::take() {
    const key k = ready_.value_or(key{});
    taken_cr_ = ready_.has_value() && ready_is_cr_;
    ready_.reset();
    return k;
}

void piped_keyboard::leave_unused_input() {
    if (taken_cr_ && held_begin_ == held_end_) source_->skip_lf();
}

bool piped_keyboard::decode_held_bytes() {
    while (held_begin_ < held_end_) {
        const key_decoder::step step = decoder_.feed(buffer_[held_begin_]);
        if (step.byte_taken) ++held_begin_;
        if (step.produced) {
            ready_ = step.produced;
            ready_is_cr_ = step.produced->kind == key_kind::enter && step.byte_taken &&
                           buffer_[held_begin_ - 1] == '\r';
            return true;
        }
    }
    return false;
}

// Only a break drops keys, and no break reaches a piped run here; what is held goes all the same.
void piped_keyboard::drop_waiting() {
    ready_.reset();
    held_begin_ = 0;
    held_end_ = 0;
    decoder_.reset();
}

} // namespace octaloop
