/*
 * Takes the page's break request by reading and resetting its flag in one call; clearing is the
 * same call with the answer dropped.
 */
#include "console/startup/web/page_run_events.hpp"

#include <emscripten.h>

EM_JS(int, page_take_break, (), {
    const requested = Module.octaloopPage.breakRequested;
    Module.octaloopPage.breakRequested = false;
    return requested ? 1 : 0;
});

namespace octaloop {

bool page_run_events::take_break_request() { return page_take_break() != 0; }

void page_run_events::clear_break_request() { page_take_break(); }

} // namespace octaloop
