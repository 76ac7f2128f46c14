// The node build's standard output as the stream renderer's sink.
#pragma once

#include <string>
#include <string_view>

#include "console/output/byte_sink.hpp"

namespace octaloop {

// Holds bytes until flush(), as the terminal program's sink does, so that a write of the screen
// model reaches the reader whole. A reader that has gone away ends the program.
class stdout_sink final : public byte_sink {
  public:
    void write(std::string_view bytes) override { buffer_ += bytes; }
    void flush() override;

  private:
    std::string buffer_;
};

} // namespace octaloop
