#include "console/output/stream_renderer.hpp"

#include "console/output/cp437.hpp"

namespace octaloop {

void stream_renderer::cell_written(int, int, std::uint8_t code) { sink_->write(cp437_utf8(code)); }

void stream_renderer::next_row(int, int, bool) { sink_->write("\n"); }

// Only the line entry's erasing moves back inside a row; "\b" lets a terminal reading the stream
// follow it, and the blank written next overwrites the character.
void stream_renderer::moved(int from_row, int from_column, int to_row, int to_column) {
    if (to_row == from_row && to_column == from_column - 1) sink_->write("\b");
}

void stream_renderer::homed(int, int) {}
void stream_renderer::cleared() {}
void stream_renderer::row_restarted() { sink_->write("\n"); }
void stream_renderer::bell() {}
void stream_renderer::cursor_shown(bool) {}

void stream_renderer::flush() { sink_->flush(); }

} // namespace octaloop
