#include "terminal_renderer.hpp"

#include <string>

#include "cp437.hpp"

namespace octaloop {

namespace {

std::string control_sequence(int count, char final_byte) {
    std::string s = "\x1b[";
    s += std::to_string(count);
    s += final_byte;
    return s;
}

} // namespace

void terminal_renderer::cell_written(int, int, std::uint8_t code) {
    sink_->write(cp437_utf8(code));
}

void terminal_renderer::next_row(int, int, bool) { sink_->write("\r\n"); }

void terminal_renderer::moved(int from_row, int, int to_row, int to_column) {
    if (to_row < from_row) sink_->write(control_sequence(from_row - to_row, 'A'));
    if (to_row > from_row) sink_->write(control_sequence(to_row - from_row, 'B'));
    sink_->write(control_sequence(to_column + 1, 'G'));
}

void terminal_renderer::homed(int, int) { sink_->write("\x1b[H"); }

void terminal_renderer::cleared() { sink_->write("\x1b[H\x1b[2J"); }

void terminal_renderer::bell() { sink_->write("\a"); }

void terminal_renderer::cursor_shown(bool shown) {
    sink_->write(shown ? "\x1b[?25h" : "\x1b[?25l");
}

void terminal_renderer::flush() { sink_->flush(); }

} // namespace octaloop
