// The break key of the page (Ctrl+Break, or Ctrl+\): the page's key handler sets the request,
// the dialogue takes it at its break check points.
#pragma once

#include "console/input/outside_events.hpp"

namespace octaloop {

class page_outside_events final : public outside_events {
  public:
    bool take_break_request() override;
    void clear_break_request() override;
    // A page has nothing like a suspended or resized terminal: nothing to draw again.
    bool handle_pending_events() override { return false; }
};

} // namespace octaloop
