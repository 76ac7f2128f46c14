// The keyboard of the page: the keys the page's key handler has queued (typed or pasted), taken
// in order. Waiting for one gives the browser back until a key or a break arrives.
#pragma once

#include "console/input/keyboard.hpp"

namespace octaloop {

// A key as the page queues it, one number: kind * 256 + code.
key page_key(int queued);

class page_keyboard final : public keyboard {
  public:
    // Suspends the dialogue (the build's asynchronous imports) until the page has a key queued
    // or the break key was pressed; never input_ended: a page always has a keyboard.
    wait_result wait() override;
    // Keys already queued are taken without drawing the screen between them: a long paste
    // shows once, at its end.
    bool key_waiting() override;
    key take() override;
    void drop_waiting() override;
};

} // namespace octaloop
