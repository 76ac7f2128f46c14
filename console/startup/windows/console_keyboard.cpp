/*
 * Turns the console's key events into the keys of line entry. wait() sleeps on the input handle
 * and the break event; read_one_event() takes a single event off the console and queues its keys
 * in ready_, from which take() hands them out in order. key_waiting() and take_break_key() look
 * ahead by peeking, which leaves the events in the console. A failed wait or read sets ended_,
 * which is not reset.
 */
#include "console/startup/windows/console_keyboard.hpp"

#include <vector>

namespace octaloop {

namespace {

constexpr wchar_t backspace_character = 0x08;
constexpr wchar_t enter_character = 0x0D;
constexpr wchar_t escape_character = 0x1B;
constexpr wchar_t break_character = 0x1C;
constexpr wchar_t first_printable = 32;
constexpr wchar_t last_printable = 126;

bool is_key_press(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
}

bool is_modifier(WORD virtual_key) {
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
    }
}

} // namespace

// The virtual key is asked first because the Left arrow carries no character; the character then
// catches forms such as Ctrl+H, the H key with character 0x08.
key key_of(const KEY_EVENT_RECORD& event) {
    switch (event.wVirtualKeyCode) {
    case VK_BACK: return {key_kind::backspace, 0};
    case VK_LEFT: return {key_kind::left, 0};
    case VK_ESCAPE: return {key_kind::escape, 0};
    case VK_RETURN: return {key_kind::enter, 0};
    default: break;
    }
    const wchar_t c = event.uChar.UnicodeChar;
    if (c >= first_printable && c <= last_printable)
        return {key_kind::printable, static_cast<std::uint8_t>(c)};
    switch (c) {
    case backspace_character: return {key_kind::backspace, 0};
    case enter_character: return {key_kind::enter, 0};
    case escape_character: return {key_kind::escape, 0};
    default: return {};
    }
}

bool is_break_key(const KEY_EVENT_RECORD& event) {
    return event.uChar.UnicodeChar == break_character || event.wVirtualKeyCode == VK_CANCEL;
}

keyboard::wait_result console_keyboard::wait() {
    for (;;) {
        if (break_typed_) return wait_result::woken;
        if (!ready_.empty()) return wait_result::key_ready;
        if (ended_) return wait_result::input_ended;
        const HANDLE handles[] = {input_, break_event_};
        const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) return wait_result::woken;
        if (woke != WAIT_OBJECT_0 || !read_one_event()) {
            read_error_ = GetLastError();
            ended_ = true;
        }
    }
}

// False comes straight after a failed console call, so GetLastError() in wait() still gives that
// call's error. True does not promise a key: wait() goes round and looks again.
bool console_keyboard::read_one_event() {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting)) return false;
    // A signalled handle with no event left (another reader took it): wait again.
    if (waiting == 0) return true;
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return false;
    if (got == 0 || !is_key_press(record)) return true;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    if (is_break_key(event)) {
        break_typed_ = true;
        return true;
    }
    const key k = key_of(event);
    if (k.kind == key_kind::ignored) return true;
    // A held key may come as one event: a count of 3 queues three keys, and a count of 0 still
    // queues one.
    for (WORD repeat = 0; repeat < (event.wRepeatCount == 0 ? 1 : event.wRepeatCount); ++repeat)
        ready_.push_back(k);
    return true;
}

bool console_keyboard::key_event_waiting(bool break_only) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
    std::vector<INPUT_RECORD> records(waiting);
    DWORD got = 0;
    if (!PeekConsoleInputW(input_, records.data(), waiting, &got)) return false;
    // The search goes past ordinary keys when break_only is set, so a break typed behind them is
    // found.
    for (DWORD at = 0; at < got; ++at) {
        if (!is_key_press(records[at])) continue;
        const KEY_EVENT_RECORD& event = records[at].Event.KeyEvent;
        if (is_break_key(event)) return true;
        if (!break_only && key_of(event).kind != key_kind::ignored) return true;
    }
    return false;
}

bool console_keyboard::key_waiting() {
    return break_typed_ || !ready_.empty() || ended_ || key_event_waiting(false);
}

// Needs a key in ready_, as after key_ready from wait(). key_waiting() is also true for a break,
// the end or an event still in the console.
key console_keyboard::take() {
    const key k = ready_.front();
    ready_.pop_front();
    return k;
}

bool console_keyboard::take_break_key() {
    // A break found by peeking stays in the console until a read or drop_waiting() removes it.
    // After a failed read the console is not peeked.
    if (!break_typed_ && !(!ended_ && key_event_waiting(true))) return false;
    break_typed_ = false;
    break_taken_ = true;
    return true;
}

void console_keyboard::drop_waiting() {
    ready_.clear();
    FlushConsoleInputBuffer(input_);
}

void console_keyboard::wait_for_any_key() {
    // A key typed before the question was shown (during the listing, or the Enter key's own
    // repeat) would close the window at once: only a key pressed after it counts. The console
    // closes with the program, so nothing typed ahead has a reader left.
    FlushConsoleInputBuffer(input_);
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input_, &record, 1, &got)) return;
        if (got == 1 && is_key_press(record) && !is_modifier(record.Event.KeyEvent.wVirtualKeyCode))
            return;
    }
}

} // namespace octaloop
