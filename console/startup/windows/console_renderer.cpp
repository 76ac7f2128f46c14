/*
 * Draws the screen model's changes straight into the Windows console's buffer. origin_ is the
 * buffer row of the window's row 0, and place() turns a window row into a buffer position,
 * scrolling the buffer when the row would fall below its end. row_ and column_ follow the model as
 * changes arrive, but the console's own cursor is moved only by flush(). The first failure that
 * check() sees ends the program, and drawing then stops.
 */
#include "console/startup/windows/console_renderer.hpp"

#include <algorithm>
#include <vector>

#include "console/output/cp437.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

namespace {

// The one UTF-16 unit of a PC symbol (all of them lie in the Basic Multilingual Plane), from its
// UTF-8 text.
wchar_t symbol_of(std::uint8_t code) {
    const std::string_view utf8 = cp437_utf8(code);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    if (utf8.size() == 1) return static_cast<wchar_t>(byte(0));
    if (utf8.size() == 2) return static_cast<wchar_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    // Three bytes give 4, 6 and 6 bits: E2 96 88 becomes 0x2000 | 0x580 | 0x08, which is U+2588.
    return static_cast<wchar_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                (byte(2) & 0x3F));
}

} // namespace

// `buffer_row` is where the window's `start_row` lies in the buffer: 30 with a start row of 24
// makes origin_ 6.
console_renderer::console_renderer(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& at_start,
                                   int start_row, int start_column, int buffer_row)
    : output_(output), attributes_(at_start.wAttributes), buffer_columns_(at_start.dwSize.X),
      buffer_rows_(at_start.dwSize.Y), origin_(buffer_row - start_row), row_(start_row),
      column_(start_column) {}

void console_renderer::check(BOOL done) {
    if (done || failed_) return;
    // Set before program_end(), so that drawing asked for afterwards returns early and the first
    // error is the one kept.
    failed_ = true;
    write_error_ = GetLastError();
    program_end();
}

// With 300 buffer rows and origin_ 280, row 24 would be buffer row 304: `below` is 5, the buffer
// moves up 5 rows, origin_ becomes 275 and the row lands on 299, the last.
COORD console_renderer::place(int row, int column) {
    const int below = origin_ + row - (buffer_rows_ - 1);
    if (below > 0 && !failed_) {
        // The buffer's rows from `below` on move to its top; the rows they leave at the bottom
        // take blanks. (wine refuses a destination above the buffer's first row.)
        const SMALL_RECT moving{0, static_cast<SHORT>(std::min(below, buffer_rows_ - 1)),
                                static_cast<SHORT>(buffer_columns_ - 1),
                                static_cast<SHORT>(buffer_rows_ - 1)};
        CHAR_INFO fill{};
        fill.Char.UnicodeChar = L' ';
        fill.Attributes = attributes_;
        check(ScrollConsoleScreenBufferW(output_, &moving, nullptr, COORD{0, 0}, &fill));
        origin_ -= below;
    }
    return COORD{static_cast<SHORT>(column), static_cast<SHORT>(origin_ + row)};
}

void console_renderer::cells_written(int row, int column, std::string_view codes) {
    if (failed_) return;
    const COORD at = place(row, column);
    const int count = std::min<int>(static_cast<int>(codes.size()), buffer_columns_ - column);
    if (count <= 0) return;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cells[i].Char.UnicodeChar = symbol_of(static_cast<std::uint8_t>(codes[i]));
        cells[i].Attributes = attributes_;
    }
    // The cells are written by position, which neither moves the console's cursor nor wraps at the
    // last column.
    SMALL_RECT region{at.X, at.Y, static_cast<SHORT>(at.X + count - 1), at.Y};
    check(WriteConsoleOutputW(output_, cells.data(), COORD{static_cast<SHORT>(count), 1},
                              COORD{0, 0}, &region));
    row_ = row;
    column_ = column + static_cast<int>(codes.size());
}

void console_renderer::next_row(int, int to_row, bool scrolled) {
    // The window slides down the buffer by a row instead of its text moving up, so the old top row
    // stays above it. place() is called below for its scrolling alone, when the new row lies past
    // the buffer's end.
    if (scrolled) ++origin_;
    row_ = to_row;
    column_ = 0;
    place(row_, column_);
}

void console_renderer::moved(int, int, int to_row, int to_column) {
    row_ = to_row;
    column_ = to_column;
}

void console_renderer::blank(int row, int column, int count) {
    if (failed_ || count <= 0) return;
    const COORD at = place(row, column);
    DWORD done = 0;
    check(FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(count), at, &done));
    check(FillConsoleOutputAttribute(output_, attributes_, static_cast<DWORD>(count), at, &done));
}

void console_renderer::cleared() {
    // If place() scrolls partway, the rows already blanked move up together with origin_ and
    // remain the same window rows.
    for (int row = 0; row < screen_rows; ++row)
        blank(row, 0, buffer_columns_);
    row_ = 0;
    column_ = 0;
}

void console_renderer::row_restarted() {
    blank(row_, 0, buffer_columns_);
    column_ = 0;
}

void console_renderer::bell() {
    if (failed_) return;
    DWORD written = 0;
    // The result is not checked: a bell that fails does not end the run.
    WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void console_renderer::cursor_shown(bool shown) {
    if (failed_) return;
    CONSOLE_CURSOR_INFO cursor{};
    // Read first so that the cursor's size is handed back unchanged.
    check(GetConsoleCursorInfo(output_, &cursor));
    cursor.bVisible = shown ? TRUE : FALSE;
    check(SetConsoleCursorInfo(output_, &cursor));
}

void console_renderer::flush() {
    if (failed_) return;
    // After a write into the last column the model's next-row step follows at once; until then
    // the cursor stays in that column.
    check(SetConsoleCursorPosition(output_,
                                   place(row_, std::min<int>(column_, buffer_columns_ - 1))));
}

} // namespace octaloop
