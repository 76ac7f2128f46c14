// The run's events as the dialogue sees them at its break check points: the break request from
// the signals that stand for the break key, suspend and continue, and the terminal's resize.
#pragma once

#include "console/input/outside_events.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/terminal_renderer.hpp"
#include "console/startup/linux/cursor_query.hpp"
#include "console/startup/linux/pending_signals.hpp"
#include "console/startup/linux/terminal_control.hpp"

namespace octaloop {

class signal_outside_events final : public outside_events {
  public:
    // `screen`: its output is shown before the terminal is given back, and it says whether the
    // cursor is to be shown when the terminal is taken again.
    // `drawn`: the renderer of a terminal output, told the terminal's width after a resize or a
    // continue, or null. `cursor`: where the terminal's cursor stands after a change of its
    // width is asked there, or null.
    signal_outside_events(pending_signals& signals, terminal_control& terminal,
                          screen_model& screen, terminal_renderer* drawn = nullptr,
                          cursor_query* cursor = nullptr)
        : signals_(&signals), terminal_(&terminal), screen_(&screen), drawn_(drawn),
          cursor_(cursor), columns_(drawn != nullptr ? terminal.columns() : 0) {}

    bool take_break_request() override { return signals_->take_break(); }
    void clear_break_request() override { signals_->clear_break(); }

    // A suspend gives the terminal back, stops the process and, once it is continued, takes the
    // terminal again. A continue without a suspend of ours (the process was stopped by SIGSTOP,
    // and the shell set its own modes meanwhile) takes the terminal again too, when its modes
    // are no longer the run's, unless a break is pending: the check point ends the run then,
    // with the terminal left to the shell (from the background, taking it would stop the
    // process again). A resize that changes the width lets the terminal wrap by itself while
    // it is narrower than the screen, and the rows of the output are drawn again, as after a
    // continue: a terminal that cuts its rows when narrowed (xterm.js its cursor's) has lost what
    // stood beyond its new width, one that wraps them again (tmux) has moved the cursor. While
    // an answer is typed (the cursor is shown) the terminal is asked where its cursor stands,
    // so that the renderer knows which rows the entry covers now and the entry is drawn again
    // from its first row (terminal_renderer::terminal_width_changed); without an answer, from
    // the cursor's row. A change of height alone, or a continue that finds the run's modes,
    // draws nothing. True when
    // the terminal was taken again or resized and its output is drawn: the caller draws again what
    // the user needs to go on.
    bool handle_pending_events() override;

  private:
    pending_signals* signals_;
    terminal_control* terminal_;
    screen_model* screen_;
    terminal_renderer* drawn_;
    cursor_query* cursor_;
    // The terminal's width when it was last drawn on (asked only where the output is drawn: a
    // piped run makes no call for it).
    int columns_;
};

} // namespace octaloop
