// The standard input and output of the node process the program runs in, used directly: the
// C library's streams under node add a line end to output that has none and read ahead.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/startup/piped/byte_stream.hpp"

namespace octaloop {

// Reads up to `size` bytes into `bytes`, waiting until some arrive; 0 at the end of the input
// (or when it can no longer be read).
std::size_t read_standard_input(unsigned char* bytes, std::size_t size);

// When standard input is a file whose next byte is an LF, reads that byte; otherwise reads
// nothing.
void skip_standard_input_lf();

// Writes every byte; 0, or the errno of the failed write (EPIPE when the reader has gone away).
int write_standard_output(std::string_view bytes);

// Writes every byte it can; an error has nowhere left to be told.
void write_standard_error(std::string_view bytes);

// The same as the piped run's byte streams.
class node_standard_input final : public byte_source {
  public:
    std::size_t read(unsigned char* bytes, std::size_t size) override {
        return read_standard_input(bytes, size);
    }
    void skip_lf() override { skip_standard_input_lf(); }
};

// Keeps the errno of the write that failed (EPIPE, a reader gone away, is no failure).
class node_standard_output final : public byte_destination {
  public:
    write_result write_all(std::string_view bytes) override;
    int error() const { return error_; }

  private:
    int error_ = 0;
};

} // namespace octaloop
