// The node build's standard output as the stream renderer's sink.
#pragma once

#include <string>
#include <string_view>

#include "console/output/byte_sink.hpp"

namespace octaloop {

// Holds bytes until flush(), as the terminal program's sink does, so that a write of the screen
// model reaches the reader whole. A failed write ends the program, and from then on everything is
// dropped; unless the reader had gone away (EPIPE) its errno is kept in write_error() for the end
// to tell.
class stdout_sink final : public byte_sink {
  public:
    void write(std::string_view bytes) override {
        if (write_error_ == 0 && !reader_gone_) buffer_ += bytes;
    }
    void flush() override;

    // The errno of the write that failed, 0 when none did or when its reader had gone away.
    int write_error() const { return write_error_; }

  private:
    std::string buffer_;
    int write_error_ = 0;
    bool reader_gone_ = false;
};

} // namespace octaloop
