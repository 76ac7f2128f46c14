#include "console/output/stream_renderer.hpp"

#include <algorithm>

#include "console/output/cp437.hpp"

namespace octaloop {

stream_renderer::stream_renderer(byte_sink& sink) : sink_(&sink) { rows_[0] = {0, 0, 0, 0}; }

void stream_renderer::add_row() {
    const held_row& before = last();
    const std::uint32_t begin = before.begin + before.size;
    ++used_;
    last() = {0, 0, begin, 0};
}

void stream_renderer::make_room(std::size_t size) {
    while (used_ > 1 && last().begin - row(0).begin + size > cells_.size())
        send_oldest_row();
    const std::uint32_t moved_by = row(0).begin;
    if (moved_by == 0) return;
    const held_row& final_row = last();
    std::copy(cells_.begin() + moved_by, cells_.begin() + final_row.begin + final_row.size,
              cells_.begin());
    for (std::size_t i = 0; i < used_; ++i)
        row(i).begin -= moved_by;
}

void stream_renderer::send_oldest_row() {
    send_row(row(0), row(0).left_at, reader_has_up_to_);
    sink_->write("\n");
    first_ = (first_ + 1) % rows_.size();
    --used_;
    reader_has_up_to_ = 0;
}

void stream_renderer::cells_written(int, int, std::string_view codes) {
    const auto at = static_cast<std::size_t>(column_ - last().start);
    if (last().begin + at + codes.size() > cells_.size()) make_room(at + codes.size());
    held_row& row = last();
    const auto cells = cells_.begin() + row.begin;
    // Cells skipped over (the position moved on without writing) are blanks.
    if (row.size < at) std::fill(cells + row.size, cells + at, ' ');
    std::copy(codes.begin(), codes.end(), cells + at);
    row.size = std::max(row.size, static_cast<std::uint32_t>(at + codes.size()));
    column_ += static_cast<int>(codes.size());
    if (row.size > most_held_cells) send_held_rows();
}

void stream_renderer::next_row(int, int, bool) {
    last().left_at = column_;
    add_row();
    column_ = 0;
    if (used_ > most_held_rows) send_oldest_row();
}

void stream_renderer::moved(int from_row, int from_column, int to_row, int to_column) {
    if (to_row == from_row && to_column == from_column - 1) {
        // One cell back in the row: over held text an edit, into sent text a "\b".
        if (column_ > last().start) {
            --column_;
            return;
        }
        send_held_rows();
        sink_->write("\b");
        column_ = std::max(column_ - 1, 0);
        last().start = column_;
        return;
    }
    if (to_row == from_row - 1 && from_column == 0 && used_ >= 2) {
        // From the first column to the last of the row above, which the entry wrapped from: when
        // that row is held and the row below holds no text (at most the blanks of erases), the
        // wrap is taken back.
        const held_row& above = row(used_ - 2);
        const bool below_is_empty = text(last()).find_first_not_of(' ') == std::string_view::npos;
        if (column_ == 0 && below_is_empty && above.left_at - 1 >= above.start &&
            above.left_at - 1 < above.start + static_cast<int>(above.size)) {
            column_ = above.left_at - 1;
            --used_;
            return;
        }
    }
    // Any other move has no form in a stream: the reader's position stays. What is held is sent,
    // so that nothing after the move edits text from before it.
    send_held_rows();
}

void stream_renderer::cells_erased(int row_number, int column, int count) {
    held_row& row = last();
    // Over held text the erases are an edit of the row (which they never lengthen: the position
    // is never beyond its cells); the ones that reach into sent text take the three steps.
    const int held = std::min(count, column_ - row.start);
    if (held > 0) {
        column_ -= held;
        const auto at = cells_.begin() + row.begin + (column_ - row.start);
        std::fill(at, at + held, ' ');
    }
    if (held < count) screen_renderer::cells_erased(row_number, column, count - held);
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
    const std::size_t final_row = used_ - 1;
    for (std::size_t i = 0; i < final_row; ++i) {
        send_row(row(i), row(i).left_at, i == 0 ? reader_has_up_to_ : 0);
        sink_->write("\n");
    }
    const int had = final_row == 0 ? reader_has_up_to_ : 0;
    const int sent_to = send_row(row(final_row), column_, had);
    first_ = 0;
    used_ = 1;
    rows_[0] = {column_, 0, 0, 0};
    reader_has_up_to_ = std::max(sent_to, had);
}

int stream_renderer::send_row(const held_row& row, int end_column, int reader_has_up_to) {
    // Blanks at the end, past where the row is left and over cells the reader never had, are no
    // text: they are what an erase leaves.
    const std::size_t text_end = text(row).find_last_not_of(' ');
    const int text_column =
        text_end == std::string_view::npos ? row.start : row.start + static_cast<int>(text_end) + 1;
    const int cells_end = row.start + static_cast<int>(row.size);
    const int end = std::min(std::max({end_column, text_column, reader_has_up_to}), cells_end);
    if (end <= row.start) return row.start;
    for_each_cp437_piece(text(row).substr(0, static_cast<std::size_t>(end - row.start)),
                         [this](std::string_view text) { sink_->write(text); });
    // The reader's cursor comes back over what was sent past the position, as the "\b" of each
    // cell back would have brought it.
    for (int i = end_column; i < end; ++i)
        sink_->write("\b");
    return end;
}

} // namespace octaloop
