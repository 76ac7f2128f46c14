// The text screen as plain data: 25 rows of `width` cells, the output position and the cursor
// flag. Control codes, wrapping and scrolling happen here; a renderer only mirrors the changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace octaloop {

inline constexpr int screen_rows = 25;
inline constexpr int window_rows = 24; // rows 0 to 23 scroll; row 24 lies outside the window
inline constexpr std::uint8_t blank_code = 32;

// Receives every change of the model, in order, as it happens. A renderer may hold what it makes
// of the changes until flush().
class screen_renderer {
  public:
    // `codes` (at least one) were stored in the cells of `row` from `column` on, the output
    // position before the write; all of them lie on that row.
    virtual void cells_written(int row, int column, std::string_view codes) = 0;
    // The next-row step: the output position moved from (from_row, any column) to column 0 of
    // `to_row`; `scrolled` tells that the window moved up by one row on the way.
    virtual void next_row(int from_row, int to_row, bool scrolled) = 0;
    // The next-row step that follows is the fit test's: an item that did not fit in the rest of
    // the row starts on the next, and belongs with what stands before it all the same.
    virtual void item_moves_down() {}
    // The output position moved by a control code (28, 29, 30, 31) without writing. Only real
    // moves are reported: a code that leaves the position where it is reports nothing.
    virtual void moved(int from_row, int from_column, int to_row, int to_column) = 0;
    // `count` erases in a row, each the codes 29, 32, 29 within it: from the output position
    // (`column` + `count`) back, each time one cell back, a blank stored there, one cell back
    // again, so that the cells from `column` on are blank and the position is at `column`. A
    // renderer that can do it in one step does; by default it is the three changes of each.
    virtual void cells_erased(int row, int column, int count) {
        for (int at = column + count - 1; at >= column; --at) {
            moved(row, at + 1, row, at);
            cells_written(row, at, " ");
            moved(row, at + 1, row, at);
        }
    }
    // VT: the output position went to row 0, column 0, nothing cleared. A renderer that draws
    // relative moves only may leave this as the plain move it is.
    virtual void homed(int from_row, int from_column) { moved(from_row, from_column, 0, 0); }
    // Form feed: every cell blank, output position at row 0, column 0.
    virtual void cleared() = 0;
    // restart_row(): the current row is blank and the output position at its column 0, on the
    // row where the terminal's cursor stands now.
    virtual void row_restarted() = 0;
    virtual void bell() = 0;
    virtual void cursor_shown(bool shown) = 0;
    // The program is about to wait or to end: everything so far must now be visible.
    virtual void flush() = 0;

  protected:
    ~screen_renderer() = default;
};

class screen_model {
  public:
    // `width` is 80 or 40. The output position starts at (start_row, start_column), the cursor
    // hidden. `renderer` may be null (a memory screen).
    screen_model(int width, int start_row, int start_column, screen_renderer* renderer = nullptr);

    // The character output: every code in order, control codes acted on. What it draws may be
    // held by the renderer until flush().
    void write_text(std::string_view codes);
    // The fit test's line end: the next-row step of code 13, told to the renderer as one that
    // moves an item down (item_moves_down) rather than ending a row of output.
    void move_item_down();
    void show_cursor(bool shown);
    // Makes everything written so far visible. The program calls it whenever it is about to wait
    // (for a key, or stopped) and when it ends; in between, a run's output piles up and reaches
    // the terminal or pipe in one write.
    void flush();

    // For a terminal that was given away and taken again, whose cursor may now stand anywhere
    // (after a shell's job messages, most often at the start of a fresh row): the current row
    // starts again, blank, at column 0, on the terminal's row under the cursor. The row number
    // stays. Not a control code: nothing of the character output does this.
    void restart_row();
    // The current row's codes before the output position, drawn again after restart_row(), so
    // the output goes on at the same column after what it belongs to.
    void redraw_row();

    int width() const { return width_; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_is_shown() const { return cursor_shown_; }
    std::uint8_t cell(int row, int column) const;
    // The codes of one row, trailing blanks removed (for comparing whole screens in tests).
    std::string row_text(int row) const;

  private:
    // Stores codes that are no control codes at the output position, wrapping at the margin.
    void store(std::string_view codes);
    void next_row_step();
    void scroll_window();
    void move_to(int row, int column);

    int width_;
    int cursor_row_;
    int cursor_column_;
    bool cursor_shown_ = false;
    // Where the cells of a row are stored: the window's rows as a ring from window_top_ on.
    int stored_row(int row) const;
    std::vector<std::uint8_t>::iterator row_begin(int row);
    std::vector<std::uint8_t>::const_iterator row_begin(int row) const;

    std::vector<std::uint8_t> cells_; // screen_rows * width_, row-major in stored rows
    int window_top_ = 0;              // the stored row that is row 0 of the window
    screen_renderer* renderer_;
};

} // namespace octaloop
