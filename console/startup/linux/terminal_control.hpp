// Giving the terminal back for a while and taking it again: what a suspend needs of the terminal.
#pragma once

namespace octaloop {

class terminal_control {
  public:
    // Puts the terminal as it was found at start (modes, attributes, auto-wrap, a visible
    // cursor). Harmless when it is not taken.
    virtual void give_back() = 0;
    // Takes it for the run again (raw mode, auto-wrap off), with the cursor shown or hidden as
    // `cursor_shown` says. Also right when it was never given back: the modes may have been
    // changed by someone else in the meantime.
    virtual void take_again(bool cursor_shown) = 0;

  protected:
    ~terminal_control() = default;
};

} // namespace octaloop
