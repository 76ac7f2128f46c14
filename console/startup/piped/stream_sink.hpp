// The stream renderer's sink over a byte destination: the standard output of a piped run.
#pragma once

#include <string>
#include <string_view>

#include "console/output/byte_sink.hpp"
#include "console/startup/piped/byte_stream.hpp"

namespace octaloop {

// Holds bytes until flush(), so that a write of the screen model reaches the reader whole. A
// failed write ends the program (program_end), and from then on everything is dropped; unless
// the reader had gone away, write_failed() tells it for the end to report.
class stream_sink final : public byte_sink {
  public:
    explicit stream_sink(byte_destination& destination) : destination_(&destination) {}

    void write(std::string_view bytes) override {
        if (!ended_) buffer_ += bytes;
    }
    void flush() override;

    bool write_failed() const { return failed_; }

  private:
    byte_destination* destination_;
    std::string buffer_;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace octaloop
