// The screen drawn into the Windows console's buffer with the console API: cells, scrolling and
// the cursor, no escape sequence (every Windows console takes these calls, Windows 7's too).
#pragma once

#include <string_view>

#include <windows.h>

#include "console/output/screen_model.hpp"

namespace octaloop {

// Model row r is the buffer's row `origin` + r, `origin` being the buffer row where the output
// starts less the model's start row. The model's window scrolling moves the origin down one row,
// so the rows above stay in the buffer as a terminal's scrolled rows do; past the buffer's last
// row the buffer's contents move up (ScrollConsoleScreenBufferW). Every cell takes the console's
// attributes at start. The codes are written as the Unicode characters of their PC symbols.
//
// A call of the console that fails ends the program (program_end) and keeps the error for the
// end to tell; from then on nothing more is drawn.
class console_renderer final : public screen_renderer {
  public:
    // The model starts at (`start_row`, `start_column`), which is the buffer's row `buffer_row`.
    console_renderer(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& at_start, int start_row,
                     int start_column, int buffer_row);

    void cells_written(int row, int column, std::string_view codes) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void cleared() override;
    void row_restarted() override;
    void bell() override;
    void cursor_shown(bool shown) override;
    void flush() override;

    DWORD write_error() const { return write_error_; }

  private:
    // Where the model's (row, column) stands in the buffer; scrolls the buffer when `row` lies
    // below its last row.
    COORD place(int row, int column);
    void blank(int row, int column, int count);
    void check(BOOL done);

    HANDLE output_;
    WORD attributes_;
    SHORT buffer_columns_;
    SHORT buffer_rows_;
    int origin_;
    int row_ = 0;
    int column_ = 0;
    bool failed_ = false;
    DWORD write_error_ = 0;
};

} // namespace octaloop
