#include "console/startup/web/page_keyboard.hpp"

#include <cstdint>

#include <emscripten.h>

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// The page's side is Module.octaloopPage (the page's script): it queues the keys, each one
// number, kind * 256 + code, with the kinds numbered as key_of() below reads them (the test
// tests/web/key_kinds_test.py holds the two sides to the same numbers).
EM_JS(int, page_keys_waiting, (), { return Module.octaloopPage.keysWaiting(); });
EM_JS(int, page_break_pending, (), { return Module.octaloopPage.breakRequested ? 1 : 0; });
EM_JS(int, page_take_key, (), { return Module.octaloopPage.takeKey(); });
EM_JS(void, page_drop_keys, (), { Module.octaloopPage.dropKeys(); });
// Resolves once a key is queued or the break key is pressed.
EM_ASYNC_JS(void, page_sleep_until_key, (), { await Module.octaloopPage.keyOrBreak(); });
// clang-format on

namespace octaloop {

namespace {

key key_of(int queued) {
    const auto code = static_cast<std::uint8_t>(queued & 0xff);
    switch (queued >> 8) {
    case 0: return {key_kind::printable, code};
    case 1: return {key_kind::backspace, code};
    case 2: return {key_kind::left, code};
    case 3: return {key_kind::escape, code};
    case 4: return {key_kind::enter, code};
    default: return {key_kind::ignored, code};
    }
}

} // namespace

key page_key(int queued) { return key_of(queued); }

keyboard::wait_result page_keyboard::wait() {
    for (;;) {
        if (page_keys_waiting() > 0) return wait_result::key_ready;
        if (page_break_pending()) return wait_result::woken;
        page_sleep_until_key();
    }
}

bool page_keyboard::key_waiting() { return page_keys_waiting() > 0; }

key page_keyboard::take() { return key_of(page_take_key()); }

void page_keyboard::drop_waiting() { page_drop_keys(); }

} // namespace octaloop
