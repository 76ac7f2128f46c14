// The screen drawn to a pipe or a file: plain text, one screen row per line, no escape sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/output/byte_sink.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

// What a reader of the stream can follow: the characters in the order they are written (codes
// 32 to 126 as themselves, every other stored code as its PC symbol in UTF-8), "\n" for the
// next-row step and "\b" for one cell back inside a row. Moves to another row, the other moves,
// clearing, the bell and the cursor have no form in a stream and send nothing.
//
// The text since the last flush() has not reached the reader yet, so it is held as rows that are
// still edited in place: an erase (one cell back, a blank, one cell back) of a character not
// yet sent simply takes it away, across rows the entry has wrapped over too, and a transcript
// then holds each row's final text (typed "25", Backspace and Enter give "2"). A blank
// written beyond the final position over a cell the reader never had is no text. Moving back
// into text the reader has already been sent gives the bytes the reader needs to follow each
// step: "\b", then the blank, then "\b".
class stream_renderer final : public screen_renderer {
  public:
    explicit stream_renderer(byte_sink& sink);

    void cells_written(int row, int column, std::string_view codes) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void cells_erased(int row, int column, int count) override;
    void homed(int from_row, int from_column) override;
    void cleared() override;
    void row_restarted() override;
    void bell() override;
    void cursor_shown(bool shown) override;
    void flush() override;

  private:
    // Rows held back at most: a cell back can reach no further up than the screen's window.
    static constexpr std::size_t most_held_rows = screen_rows;
    // Cells one held row may grow to before it is sent anyway: a row of the screen, at most 80
    // cells. Only control codes that move the output position without a next-row step (which
    // the stream does not follow) make a longer one; the last piece written (at most a screen
    // row of 80 cells) may pass the bound before the row is sent.
    static constexpr std::size_t most_held_cells = 80;
    // Cells all held rows have room for together. The rows an erase can reach are those of one
    // line entry (a prompt and at most 255 characters, no more than 400 cells at any width);
    // with the last row's 160 that is well inside, so only rows no erase can reach ever go to the
    // reader early, in the order they would have gone anyway. A run's stack pays for every byte
    // here (each page deeper costs it a page fault), so the rows share one store sized for what
    // they hold together rather than each having room for the longest.
    static constexpr std::size_t held_cells_capacity = 1024;

    // One row of the stream not yet sent. Columns count from where the reader's row began. The
    // cells live in the renderer, one row's after the other's, so holding and sending rows never
    // allocates, and a run touches only as many bytes as it holds.
    struct held_row {
        int start;           // the column of the first cell
        int left_at;         // where the next-row step left it (rows before the last only)
        std::uint32_t begin; // its cells are cells_[begin, begin + size)
        std::uint32_t size;
    };
    std::string_view text(const held_row& row) const {
        return {cells_.data() + row.begin, row.size};
    }
    // The held rows, oldest first: row(0) to row(used_ - 1).
    held_row& row(std::size_t i) {
        const std::size_t at = first_ + i;
        return rows_[at < rows_.size() ? at : at - rows_.size()];
    }
    held_row& last() { return row(used_ - 1); }
    // A new last row, starting at column 0, its cells after those of the row before.
    void add_row();
    // Makes room for the last row to hold `size` cells, which its place does not: the oldest
    // rows go to the reader as they stand until the cells fit, and the ones still held move to
    // the front.
    void make_room(std::size_t size);
    // Sends the oldest held row (there is a later one) as it stands; it can no longer be edited.
    void send_oldest_row();
    // Sends every held row; the reader then stands at the current position, which starts a new
    // first held row.
    void send_held_rows();
    // Sends the row's cells up to the furthest of `end_column` (where the row is left, or the
    // position), its last text that is no blank and `reader_has_up_to` (cells the reader holds
    // there, which a blank must overwrite), but no further than its cells go, then "\b" back to
    // `end_column`. Returns the column up to which the reader then has the row.
    int send_row(const held_row& row, int end_column, int reader_has_up_to);

    byte_sink* sink_;
    // A ring of rows: used_ of them (never none) from rows_[first_] on are held, the position is
    // on the last one. One more than the most held, as a row is added before the oldest is sent.
    std::array<held_row, most_held_rows + 1> rows_;
    std::size_t first_ = 0;
    std::size_t used_ = 1;
    int column_ = 0;           // the position on the last row
    int reader_has_up_to_ = 0; // on the first held row the reader has the cells before this
    std::array<char, held_cells_capacity> cells_; // only the held rows' cells are set
};

} // namespace octaloop
