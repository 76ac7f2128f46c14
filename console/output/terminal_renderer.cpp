#include "console/output/terminal_renderer.hpp"

#include "console/output/cp437.hpp"
#include "console/output/escape_sequences.hpp"

namespace octaloop {

void terminal_renderer::cells_written(int, int, std::string_view codes) {
    for_each_cp437_piece(codes, [this](std::string_view text) { sink_->write(text); });
}

void terminal_renderer::next_row(int, int, bool) { sink_->write(escape_sequences::next_row); }

void terminal_renderer::moved(int from_row, int, int to_row, int to_column) {
    if (to_row < from_row) sink_->write(escape_sequences::rows_up(from_row - to_row));
    if (to_row > from_row) sink_->write(escape_sequences::rows_down(to_row - from_row));
    sink_->write(escape_sequences::to_column(to_column + 1));
}

void terminal_renderer::homed(int, int) { sink_->write(escape_sequences::home); }

void terminal_renderer::cleared() { sink_->write(escape_sequences::home_and_clear); }

void terminal_renderer::row_restarted() { sink_->write(escape_sequences::restart_row); }

void terminal_renderer::bell() { sink_->write(escape_sequences::bell); }

void terminal_renderer::cursor_shown(bool shown) {
    sink_->write(shown ? escape_sequences::cursor_shown : escape_sequences::cursor_hidden);
}

void terminal_renderer::flush() { sink_->flush(); }

} // namespace octaloop
