// The screen drawn on a terminal as it happens, with the terminal's own escape sequences.
#pragma once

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
//   row restarted   "\r\x1b[K";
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

    byte_sink* sink_;
    int screen_columns_ = 0;
    int terminal_columns_ = 0;
    // Where the terminal cursor stands, in the screen's cells, and whether the terminal holds a
    // wrap after a character written into its last column.
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;
};

} // namespace octaloop
