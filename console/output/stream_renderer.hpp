// The screen drawn to a pipe or a file: plain text, one screen row per line, no escape sequence.
#pragma once

#include "console/output/byte_sink.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

// What a reader of the stream can follow: the characters in the order they are written (codes
// 32 to 126 as themselves, every other stored code as its PC symbol in UTF-8), "\n" for the
// next-row step and "\b" for one cell back inside a row; a restarted row starts a new line.
// Moves to another row, the other moves, clearing, the bell and the cursor have no form in a
// stream and send nothing.
class stream_renderer final : public screen_renderer {
  public:
    explicit stream_renderer(byte_sink& sink) : sink_(&sink) {}

    void cell_written(int row, int column, std::uint8_t code) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void homed(int from_row, int from_column) override;
    void cleared() override;
    void row_restarted() override;
    void bell() override;
    void cursor_shown(bool shown) override;
    void flush() override;

  private:
    byte_sink* sink_;
};

} // namespace octaloop
