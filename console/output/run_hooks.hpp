// What the console services need from the rest of the run: the break check point and the error
// stop. The run-time that owns the break flag and the fault latch provides them.
#pragma once

#include <cstdint>

namespace octaloop {

class run_hooks {
  public:
    // The break check point: returns only when no break is pending; otherwise drops the keys
    // typed ahead and ends the program.
    virtual void poll_break() = 0;
    // Reports run-time error `number` (a pending arithmetic fault takes its place) and ends the
    // program.
    [[noreturn]] virtual void error_stop(std::uint16_t number) = 0;
    // True once after a check point found that the terminal had been given back and taken again
    // (a suspend and a continue): the shell may have written over the screen and moved the
    // cursor, so the caller draws again what the user needs to go on. A screen that is never
    // given away never asks for this.
    virtual bool take_redraw_request() { return false; }

  protected:
    ~run_hooks() = default;
};

} // namespace octaloop
