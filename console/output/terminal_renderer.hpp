// The screen drawn on a terminal as it happens, with the terminal's own escape sequences.
#pragma once

#include <optional>

#include "console/output/byte_sink.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

// Mirrors the model on a terminal whose auto-wrap is off. Everything is drawn relative to where
// the terminal cursor stands, which is always the model's output position, so the terminal row
// the run started on does not matter:
//   a stored code   codes 32 to 126 as themselves, others as their PC symbol in UTF-8; in the
//                   last column the terminal cursor stays there, and the model's next-row step
//                   follows at once;
//   next-row step   "\r\n" (the terminal scrolls at its bottom as the window does);
//   move in a row   CHA, "\x1b[<column + 1>G";
//   move of rows    CUU or CUD by the row difference, then CHA;
//   VT, FF          "\x1b[H", "\x1b[H\x1b[2J";
//   row restarted   "\r\x1b[K"; after a change of the terminal's width whose effect on the rows
//                   is known (terminal_width_changed), every row of the line the cursor stands
//                   in, from its first (the rows the screen wrapped into it included), is blank
//                   and the line starts again there;
//   BEL             "\a";
//   cursor          "\x1b[?25h" shown, "\x1b[?25l" hidden.
// On a terminal narrower than the screen (which then wraps by itself, auto-wrap on) a move is
// counted in the terminal's rows: a row of the screen is taken to start at the terminal's
// column 0, and each full row of the screen above it to fill its terminal rows, so that erasing
// across the rows the terminal has wrapped lands on the cell erased.
class terminal_renderer final : public screen_renderer {
  public:
    explicit terminal_renderer(byte_sink& sink) : sink_(&sink) {}

    // The screen's width and the terminal's (0 when it does not say); moves are counted in the
    // terminal's rows while it is the narrower.
    void set_widths(int screen_columns, int terminal_columns);
    // The terminal's width became `terminal_columns` while the output stood on it, and its
    // cursor now stands in `cursor_column` (from 0; nothing when the terminal did not say). A
    // terminal wraps again, at the new width, each line it holds: every row of the screen is a
    // line of its own, over as many terminal rows as the new width takes. The line the cursor
    // stands in is wrapped again too (tmux) or left as it stood, its rows cut (xterm.js); the
    // cursor's column tells which, and where it cannot, the way last told holds (wrapped again
    // until then). From that, the next restart of the row blanks every terminal row of the
    // cursor's line and starts it again on the first of them. When the column says neither
    // way, or is not known, the restart is of the cursor's row alone, as after a suspend.
    void terminal_width_changed(int terminal_columns, std::optional<int> cursor_column);

    void cells_written(int row, int column, std::string_view codes) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void homed(int from_row, int from_column) override;
    void cleared() override;
    void row_restarted() override;
    void bell() override;
    void cursor_shown(bool shown) override;
    void flush() override;

  private:
    bool narrow() const { return terminal_columns_ > 0 && terminal_columns_ < screen_columns_; }
    // The terminal's row of a cell, counted from the terminal row of the screen's row 0.
    int terminal_row(int row, int column) const;
    // How many terminal rows a full row of the screen takes.
    int rows_per_screen_row() const;

    byte_sink* sink_;
    int screen_columns_ = 0;
    int terminal_columns_ = 0;
    // Where the terminal cursor stands, in the screen's cells, and whether the terminal holds a
    // wrap after a character written into its last column.
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;
    // Rows of the screen above the cursor's that belong to its line: the screen wrapped from
    // each into the next at its margin.
    int rows_wrapped_into_ = 0;
    // Terminal rows from the cursor's up to the first of its line, as a width change left them;
    // -1 when not known (the next restart is of the cursor's row alone).
    int line_rows_up_ = -1;
    // The terminal leaves the cursor's line as it stood when its width changes, rather than
    // wrapping it again: as its cursor's column last told.
    bool keeps_the_cursor_line_ = false;
};

} // namespace octaloop
