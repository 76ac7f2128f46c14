// A renderer that sorts what reaches the screen into the program's own output and the echo of
// typed keys, and checks every change it is told of, before passing it on to another renderer.
//
// The cursor is shown exactly while an answer is typed, so every cell written while it is hidden
// is the program's own output (banner, prompts, results, the report), and every cell written
// while it is shown is echo or the blank of an erasure. Counting listings and reports in the
// program's own output can therefore not be fooled by anything the user typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/output/screen_model.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace octaloop::fuzz {

class transcript_renderer final : public screen_renderer {
  public:
    // `next` may be null.
    transcript_renderer(int width, screen_renderer* next) : width_(width), next_(next) {}

    // The codes written while the cursor was hidden, in order, without the line ends.
    const std::string& program_text() const { return program_text_; }
    long echoed_cells() const { return echoed_cells_; }

    void cells_written(int row, int column, std::string_view codes) override {
        check_position(row, column);
        require(!codes.empty(), "a write stores at least one code");
        require(column + static_cast<int>(codes.size()) <= width_, "a write stays on its row");
        if (cursor_shown_) {
            echoed_cells_ += static_cast<long>(codes.size());
            for (const char code : codes)
                require(code >= 32 && code <= 126, "only printable codes are echoed");
        } else {
            program_text_ += codes;
        }
        if (next_) next_->cells_written(row, column, codes);
    }
    void next_row(int from_row, int to_row, bool scrolled) override {
        check_position(from_row, 0);
        check_position(to_row, 0);
        // Rows 0 to 22 move down, row 23 scrolls in place, row 24 goes to 23 and scrolls.
        if (from_row < window_rows - 1) {
            require(to_row == from_row + 1 && !scrolled, "a next-row step inside the window");
        } else {
            require(to_row == window_rows - 1 && scrolled, "a next-row step at the bottom scrolls");
        }
        if (next_) next_->next_row(from_row, to_row, scrolled);
    }
    void moved(int from_row, int from_column, int to_row, int to_column) override {
        check_position(from_row, from_column);
        check_position(to_row, to_column);
        // The only move the program makes is one cell back, while erasing.
        require(cursor_shown_, "the cursor moves without writing only during an entry");
        const bool back_in_row = to_row == from_row && to_column == from_column - 1;
        const bool back_a_row =
            from_column == 0 && to_row == from_row - 1 && to_column == width_ - 1;
        require(back_in_row || back_a_row, "a move is one cell back");
        if (next_) next_->moved(from_row, from_column, to_row, to_column);
    }
    // The program writes no VT, FF or BEL, and no key makes it write one.
    void homed(int, int) override { broken("VT in the program's output"); }
    void cleared() override { broken("FF in the program's output"); }
    void row_restarted() override { broken("a row restarted without a suspend"); }
    void bell() override { broken("BEL in the program's output"); }
    void cursor_shown(bool shown) override {
        cursor_shown_ = shown;
        if (next_) next_->cursor_shown(shown);
    }
    void flush() override {
        if (next_) next_->flush();
    }

  private:
    void check_position(int row, int column) const {
        require(row >= 0 && row < screen_rows, "a reported row is on the screen");
        require(column >= 0 && column < width_, "a reported column is inside the row");
    }

    int width_;
    screen_renderer* next_;
    bool cursor_shown_ = false;
    std::string program_text_;
    long echoed_cells_ = 0;
};

} // namespace octaloop::fuzz
