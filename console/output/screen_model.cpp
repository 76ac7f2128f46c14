#include "console/output/screen_model.hpp"

#include <algorithm>
#include <cstring>

#include "console/output/byte_runs.hpp"

namespace octaloop {

namespace {

// The control codes the character output acts on; every other code is stored in a cell.
namespace code {
inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;
inline constexpr std::uint8_t home = 11;
inline constexpr std::uint8_t form_feed = 12;
inline constexpr std::uint8_t carriage_return = 13;
inline constexpr std::uint8_t right = 28;
inline constexpr std::uint8_t cell_back = 29;
inline constexpr std::uint8_t up = 30;
inline constexpr std::uint8_t down = 31;
} // namespace code

inline constexpr int last_window_row = window_rows - 1; // row 23
inline constexpr int tab_stop = 8;

constexpr bool is_control(std::uint8_t c) {
    switch (c) {
    case code::bell:
    case code::tab:
    case code::line_feed:
    case code::home:
    case code::form_feed:
    case code::carriage_return:
    case code::right:
    case code::cell_back:
    case code::up:
    case code::down: return true;
    default: return false;
    }
}

// How many codes from the start of `codes` are stored ones (no control codes).
std::size_t stored_run(std::string_view codes) {
    // Every control code is below 32, so a run of codes from 32 on is stored whole.
    std::size_t n = length_in_range<32, 255>(codes);
    while (n < codes.size() && !is_control(static_cast<std::uint8_t>(codes[n]))) {
        ++n;
        n += length_in_range<32, 255>(codes.substr(n));
    }
    return n;
}

// One cell back, a blank, one cell back: how line entry takes a character off the screen.
constexpr std::string_view erase_codes = "\x1d \x1d";

constexpr std::string_view tab_blanks = "        ";
static_assert(tab_blanks.size() == tab_stop);

} // namespace

screen_model::screen_model(int width, int start_row, int start_column, screen_renderer* renderer)
    : width_(width), cursor_row_(start_row), cursor_column_(start_column),
      cells_(static_cast<std::size_t>(screen_rows) * static_cast<std::size_t>(width), blank_code),
      renderer_(renderer) {}

std::uint8_t screen_model::cell(int row, int column) const { return row_begin(row)[column]; }

std::string screen_model::row_text(int row) const {
    const auto begin = row_begin(row);
    std::string text(begin, begin + width_);
    text.erase(text.find_last_not_of(static_cast<char>(blank_code)) + 1);
    return text;
}

void screen_model::write_text(std::string_view codes) {
    while (!codes.empty()) {
        // The erases of line entry, each one cell back, a blank, one cell back, in one step as far
        // as they stay within the row (each blank lands short of the last column, so nothing
        // wraps). Piped junk is full of erasing keys: taken as three codes each, 16 MB of it takes
        // 1.48 times as long (median of 21 paired rounds, 0.24 s against 0.36 s).
        if (cursor_column_ > 0 && codes.starts_with(erase_codes)) {
            int count = 0;
            do {
                ++count;
                codes.remove_prefix(erase_codes.size());
            } while (count < cursor_column_ && codes.starts_with(erase_codes));
            cursor_column_ -= count;
            const auto begin = row_begin(cursor_row_);
            std::fill(begin + cursor_column_, begin + cursor_column_ + count, blank_code);
            if (renderer_) renderer_->cells_erased(cursor_row_, cursor_column_, count);
            continue;
        }
        // Runs of stored codes go into the cells, and to the renderer, a row piece at a time.
        if (const std::size_t run = stored_run(codes); run > 0) {
            store(codes.substr(0, run));
            codes.remove_prefix(run);
            continue;
        }
        const auto c = static_cast<std::uint8_t>(codes.front());
        codes.remove_prefix(1);
        switch (c) {
        case code::bell:
            // The tone sounds while the output goes on; the position stays.
            if (renderer_) renderer_->bell();
            break;
        case code::tab:
            // Blanks as ordinary characters, so they wrap like any other; at least one.
            store(tab_blanks.substr(
                0, static_cast<std::size_t>(tab_stop - cursor_column_ % tab_stop)));
            break;
        case code::line_feed:
        case code::carriage_return: next_row_step(); break;
        case code::home: {
            const int from_row = cursor_row_, from_column = cursor_column_;
            cursor_row_ = 0;
            cursor_column_ = 0;
            if (renderer_) renderer_->homed(from_row, from_column);
            break;
        }
        case code::form_feed:
            // All 25 rows, row 24 included, blank in the normal attribute.
            std::fill(cells_.begin(), cells_.end(), blank_code);
            window_top_ = 0;
            cursor_row_ = 0;
            cursor_column_ = 0;
            if (renderer_) renderer_->cleared();
            break;
        case code::right:
            // In the last column there is no cell to the right: the position goes on to the
            // next row as after a character, so it never rests beyond the last column.
            if (cursor_column_ + 1 < width_) {
                move_to(cursor_row_, cursor_column_ + 1);
            } else {
                next_row_step();
            }
            break;
        case code::cell_back:
            if (cursor_column_ > 0) {
                move_to(cursor_row_, cursor_column_ - 1);
            } else if (cursor_row_ > 0) {
                move_to(cursor_row_ - 1, width_ - 1);
            }
            break;
        case code::up:
            if (cursor_row_ > 0) move_to(cursor_row_ - 1, cursor_column_);
            break;
        case code::down:
            // No move on the window's last row nor on row 24 below it.
            if (cursor_row_ < last_window_row) move_to(cursor_row_ + 1, cursor_column_);
            break;
        }
    }
    // The renderer keeps its cursor at the output position after every change, so a shown
    // cursor already stands where it belongs.
}

void screen_model::move_item_down() {
    if (renderer_) renderer_->item_moves_down();
    next_row_step();
}

void screen_model::show_cursor(bool shown) {
    cursor_shown_ = shown;
    if (renderer_) renderer_->cursor_shown(shown);
}

void screen_model::restart_row() {
    const auto begin = row_begin(cursor_row_);
    std::fill(begin, begin + width_, blank_code);
    cursor_column_ = 0;
    if (renderer_) renderer_->row_restarted();
}

void screen_model::redraw_row() {
    const auto begin = row_begin(cursor_row_);
    // Stored codes are never control codes the character output acts on, so writing them again
    // stores them again, one cell each.
    const std::string codes(begin, begin + cursor_column_);
    restart_row();
    write_text(codes);
}

void screen_model::flush() {
    if (renderer_) renderer_->flush();
}

// Printable codes and the other codes below 32 alike (code 8 included) are stored; the character
// written into the last column moves the position to the next row at once.
void screen_model::store(std::string_view codes) {
    while (!codes.empty()) {
        const std::size_t room = static_cast<std::size_t>(width_ - cursor_column_);
        const std::string_view piece = codes.substr(0, room);
        // The codes are bytes: copied as such, not one by one from char to std::uint8_t.
        std::memcpy(&*(row_begin(cursor_row_) + cursor_column_), piece.data(), piece.size());
        if (renderer_) renderer_->cells_written(cursor_row_, cursor_column_, piece);
        cursor_column_ += static_cast<int>(piece.size());
        codes.remove_prefix(piece.size());
        if (cursor_column_ == width_) next_row_step();
    }
}

void screen_model::next_row_step() {
    const int from_row = cursor_row_;
    bool scrolled = false;
    cursor_column_ = 0;
    if (cursor_row_ < last_window_row) {
        ++cursor_row_;
    } else {
        // Row 23 scrolls in place; row 24, outside the window, comes back into it on row 23.
        cursor_row_ = last_window_row;
        scroll_window();
        scrolled = true;
    }
    if (renderer_) renderer_->next_row(from_row, cursor_row_, scrolled);
}

void screen_model::scroll_window() {
    // Rows 1 to 23 move up by one; row 0 is lost, row 23 becomes blank, row 24 stays. The window
    // is a ring: its top moves on by one, and the row that was its top is the blank row 23.
    window_top_ = window_top_ + 1 < window_rows ? window_top_ + 1 : 0;
    const auto begin = row_begin(last_window_row);
    std::fill(begin, begin + width_, blank_code);
}

std::vector<std::uint8_t>::iterator screen_model::row_begin(int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(stored_row(row)) * width_;
}

std::vector<std::uint8_t>::const_iterator screen_model::row_begin(int row) const {
    return cells_.begin() + static_cast<std::ptrdiff_t>(stored_row(row)) * width_;
}

int screen_model::stored_row(int row) const {
    if (row >= window_rows) return row; // row 24 lies outside the window and never moves
    const int stored = row + window_top_;
    return stored < window_rows ? stored : stored - window_rows;
}

void screen_model::move_to(int row, int column) {
    const int from_row = cursor_row_, from_column = cursor_column_;
    cursor_row_ = row;
    cursor_column_ = column;
    if (renderer_) renderer_->moved(from_row, from_column, row, column);
}

} // namespace octaloop
