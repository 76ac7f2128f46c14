#include "console/startup/web/page_outside_events.hpp"

#include <emscripten.h>

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
EM_JS(int, page_take_break, (), {
    const requested = Module.octaloopPage.breakRequested;
    Module.octaloopPage.breakRequested = false;
    return requested ? 1 : 0;
});
// clang-format on

namespace octaloop {

bool page_outside_events::take_break_request() { return page_take_break() != 0; }

void page_outside_events::clear_break_request() { page_take_break(); }

} // namespace octaloop
