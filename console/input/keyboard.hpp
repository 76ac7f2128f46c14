// Keys as line entry sees them, and the source it takes them from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace octaloop {

// One byte, so that a key is two and a block of keys taken at once is small and quickly set.
enum class key_kind : std::uint8_t {
    printable, // code 32 to 126, in `code`
    backspace, // Backspace or Ctrl+H
    left,      // Left arrow
    escape,    // a lone Esc
    enter,     // Enter or Ctrl+M (and a newline on piped input)
    ignored,   // every other key: control codes, other escape sequences, non-ASCII characters
};

struct key {
    key_kind kind = key_kind::ignored;
    std::uint8_t code = 0;

    friend bool operator==(const key&, const key&) = default;
};

// Keys typed ahead stay in order until taken; nothing is ever thrown away except by
// drop_waiting().
class keyboard {
  public:
    enum class wait_result {
        key_ready,   // take() gives the next key
        woken,       // a wake-up (a signal) arrived first; the caller checks its flags
        input_ended, // no key is left and none can come
    };
    // Takes the keys there are now, in order, up to `room` of them and up to the first Enter, and
    // returns how many it gave; only after wait() said key_ready. Ignored keys may be taken and
    // left out, so a block may give none. Line entry handles them as one block, with one break
    // check and one drawing for them all. A keyboard that can tell only one key at a time gives
    // that one.
    virtual std::size_t take_block(key* keys, std::size_t room) {
        (void)room;
        keys[0] = take();
        return 1;
    }
    // Blocks, using no processor time, until one of the results holds.
    virtual wait_result wait() = 0;
    // True when wait() would return at once; never blocks. The entry shows its output before a
    // wait that would block. A keyboard that cannot tell answers false, and the output is then
    // shown before every wait.
    virtual bool key_waiting() { return false; }
    // The next key; only after wait() said key_ready.
    virtual key take() = 0;
    // True once for every break key (Ctrl+\, Ctrl+Break) the keyboard has come across; the key
    // itself is never given by take(), and wait() then says woken.
    virtual bool take_break_key() { return false; }
    // Reads and drops every key typed so far.
    virtual void drop_waiting() = 0;

  protected:
    ~keyboard() = default;
};

} // namespace octaloop
