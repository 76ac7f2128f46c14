// Giving the terminal back for a while and taking it again: what a suspend and a resize need of
// the terminal.
#pragma once

namespace octaloop {

class terminal_control {
  public:
    // Puts the terminal as it was found at start (modes, attributes, auto-wrap, the cursor's
    // visibility). Harmless when it is not taken.
    virtual void give_back() = 0;
    // Takes it for the run again (raw mode, auto-wrap as the width asks), with the cursor shown
    // or hidden as `cursor_shown` says. Also right when it was never given back: the modes may
    // have been changed by someone else in the meantime. True when the output is drawn on the
    // terminal: what the user needs to go on is then drawn again, since the shell may have
    // written over it and moved the cursor.
    virtual bool take_again(bool cursor_shown) = 0;
    // The terminal's size changed: it wraps by itself (auto-wrap on) exactly while it is
    // narrower than the width in use, so that no character lands on top of another in its last
    // column.
    virtual void follow_width() = 0;
    // The terminal's width in columns now, 0 when it does not say.
    virtual int columns() const = 0;
    // The terminal still has the modes the run set: nobody else (a shell whose job stopped) has
    // set its own meanwhile. False when that cannot be told.
    virtual bool modes_kept() const = 0;

  protected:
    ~terminal_control() = default;
};

} // namespace octaloop
