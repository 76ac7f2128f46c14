// What arrives from outside the dialogue's thread while it runs: the break request, and the
// terminal being suspended, continued and resized.
#pragma once

namespace octaloop {

class outside_events {
  public:
    // True when a break is pending; the request is cleared by the call.
    virtual bool take_break_request() = 0;
    // Forgets a break pressed before the dialogue started.
    virtual void clear_break_request() = 0;
    // Does whatever a suspend, continue or resize asked for since the last call (giving the
    // terminal back, stopping, taking it again, following its width). Called only from the
    // dialogue's own thread. True when the terminal was taken again and what stood on the
    // screen may have been written over: it is to be drawn again.
    virtual bool handle_pending_events() = 0;

  protected:
    ~outside_events() = default;
};

} // namespace octaloop
