// The keyboard over the Windows console's input: its key events, taken by virtual-key code.
#pragma once

#include <cstddef>
#include <deque>

#include <windows.h>

#include "console/input/keyboard.hpp"

namespace octaloop {

// What one key event is to line entry, as its table says: printable characters, Backspace
// (Ctrl+H), Left arrow, Esc, Enter (Ctrl+M), every other key ignored. wine gives Esc as VK_ESCAPE
// with no character and Windows as character 0x1B: both are Esc.
key key_of(const KEY_EVENT_RECORD& event);
// Ctrl+\ (character 0x1C, an ordinary key while processed input is off) and Ctrl+Break (VK_CANCEL)
// are the break key.
bool is_break_key(const KEY_EVENT_RECORD& event);

// Reads one input event at a time and only when a key is needed, so that every key line entry
// does not use (typed during the listing, after the last answer) stays in the console for
// whatever reads it next. A break check point looks for the break key with PeekConsoleInputW,
// taking nothing.
class console_keyboard final : public keyboard {
  public:
    // `break_event`: set by the console's control handler at a Ctrl+Break; a wait ends on it.
    console_keyboard(HANDLE input, HANDLE break_event) : input_(input), break_event_(break_event) {}

    wait_result wait() override;
    bool key_waiting() override;
    key take() override;
    bool take_break_key() override;
    // At a break only: the keys read and every event the console holds.
    void drop_waiting() override;

    // The system's error of a console read that failed (the run then ended as at the end of
    // the input), or 0.
    DWORD read_error() const { return read_error_; }
    // The run ended by the break key.
    bool break_taken() const { return break_taken_; }
    // For the window that closes with the program: drops what was typed so far and waits for one
    // key press (no modifier alone).
    void wait_for_any_key();

  private:
    // Reads one event and queues the keys it makes; false when the read failed.
    bool read_one_event();
    // Whether the console holds a key press that makes a key or the break key, taking nothing.
    bool key_event_waiting(bool break_only);

    HANDLE input_;
    HANDLE break_event_;
    std::deque<key> ready_;
    bool break_typed_ = false;
    bool break_taken_ = false;
    bool ended_ = false;
    DWORD read_error_ = 0;
};

} // namespace octaloop
