#include "console/output/stream_renderer.hpp"

#include <algorithm>

#include "console/output/cp437.hpp"

namespace octaloop {

namespace {

// Rows held back at most: a cell back can reach no further up than the screen's window.
constexpr std::size_t most_held_rows = screen_rows;
// Cells one held row may grow to before it is sent anyway. A row of the screen is at most 80
// cells; only control codes that move the output position without a next-row step (which the
// stream does not follow) could make a longer one.
constexpr std::size_t most_held_cells = 1024;

} // namespace

stream_renderer::stream_renderer(byte_sink& sink) : sink_(&sink), rows_(1) {}

void stream_renderer::cells_written(int, int, std::string_view codes) {
    held_row& row = rows_.back();
    const auto at = static_cast<std::size_t>(column_ - row.start);
    if (row.cells.size() < at + codes.size()) row.cells.resize(at + codes.size(), ' ');
    row.cells.replace(at, codes.size(), codes);
    column_ += static_cast<int>(codes.size());
    if (row.cells.size() > most_held_cells) send_held_rows();
}

void stream_renderer::next_row(int, int, bool) {
    rows_.back().left_at = column_;
    rows_.emplace_back();
    column_ = 0;
    if (rows_.size() > most_held_rows) {
        // The oldest row goes to the reader as it stands; it can no longer be edited here.
        send_row(rows_.front(), rows_.front().left_at, reader_has_up_to_);
        sink_->write("\n");
        rows_.erase(rows_.begin());
        reader_has_up_to_ = 0;
    }
}

void stream_renderer::moved(int from_row, int from_column, int to_row, int to_column) {
    if (to_row == from_row && to_column == from_column - 1) {
        // One cell back in the row: over held text an edit, into sent text a "\b".
        if (column_ > rows_.back().start) {
            --column_;
            return;
        }
        send_held_rows();
        sink_->write("\b");
        column_ = std::max(column_ - 1, 0);
        rows_.back().start = column_;
        return;
    }
    if (to_row == from_row - 1 && from_column == 0 && rows_.size() >= 2) {
        // From the first column to the last of the row above, which the entry wrapped from: when
        // that row is held and the row below holds no text (at most the blanks of erases), the
        // wrap is taken back.
        const held_row& above = rows_[rows_.size() - 2];
        const bool below_is_empty = rows_.back().cells.find_first_not_of(' ') == std::string::npos;
        if (column_ == 0 && below_is_empty && above.left_at - 1 >= above.start &&
            above.left_at - 1 < above.start + static_cast<int>(above.cells.size())) {
            column_ = above.left_at - 1;
            rows_.pop_back();
            return;
        }
    }
    // Any other move has no form in a stream: the reader's position stays. What is held is sent,
    // so that nothing after the move edits text from before it.
    send_held_rows();
}

void stream_renderer::homed(int, int) { send_held_rows(); }
void stream_renderer::cleared() { send_held_rows(); }
// Only a terminal drawn with escape sequences is asked for this; a stream goes on a new line.
void stream_renderer::row_restarted() { next_row(0, 0, false); }
void stream_renderer::bell() {}
void stream_renderer::cursor_shown(bool) {}

void stream_renderer::flush() {
    send_held_rows();
    sink_->flush();
}

void stream_renderer::send_held_rows() {
    const std::size_t last = rows_.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        send_row(rows_[i], rows_[i].left_at, i == 0 ? reader_has_up_to_ : 0);
        sink_->write("\n");
    }
    const int had = last == 0 ? reader_has_up_to_ : 0;
    const int sent_to = send_row(rows_[last], column_, had);
    rows_.clear();
    rows_.emplace_back();
    rows_.back().start = column_;
    reader_has_up_to_ = std::max(sent_to, had);
}

int stream_renderer::send_row(const held_row& row, int end_column, int reader_has_up_to) {
    // Blanks at the end, past where the row is left and over cells the reader never had, are no
    // text: they are what an erase leaves.
    const std::size_t text_end = row.cells.find_last_not_of(' ');
    const int text_column =
        text_end == std::string::npos ? row.start : row.start + static_cast<int>(text_end) + 1;
    const int cells_end = row.start + static_cast<int>(row.cells.size());
    const int end = std::min(std::max({end_column, text_column, reader_has_up_to}), cells_end);
    if (end <= row.start) return row.start;
    for_each_cp437_piece(
        std::string_view(row.cells).substr(0, static_cast<std::size_t>(end - row.start)),
        [this](std::string_view text) { sink_->write(text); });
    // The reader's cursor comes back over what was sent past the position, as the "\b" of each
    // cell back would have brought it.
    for (int i = end_column; i < end; ++i)
        sink_->write("\b");
    return end;
}

} // namespace octaloop
