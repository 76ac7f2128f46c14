#include "console/startup/web/page_replay.hpp"

#include <emscripten.h>

#include "console/startup/web/page_keyboard.hpp"

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// The page's side (Module.octaloopPage) keeps every key the run took, each as page_keyboard
// takes it.
EM_JS(int, page_keys_taken, (), { return Module.octaloopPage.keysTaken(); });
EM_JS(int, page_key_taken, (int i), { return Module.octaloopPage.keyTaken(i); });
// clang-format on

namespace octaloop {

replayed_keyboard::replayed_keyboard() : count_(page_keys_taken()) {}

keyboard::wait_result replayed_keyboard::wait() {
    if (next_ < count_) return wait_result::key_ready;
    broken_ = true;
    return wait_result::woken;
}

key replayed_keyboard::take() { return page_key(page_key_taken(next_++)); }

} // namespace octaloop
