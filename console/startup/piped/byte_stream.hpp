// The standard input and output of a piped run as plain byte streams, whatever system carries
// them: descriptors under node, handles on Windows, memory in tests.
#pragma once

#include <cstddef>
#include <string_view>

namespace octaloop {

class byte_source {
  public:
    // Reads up to `size` bytes into `bytes`, waiting until some arrive; 0 at the end of the input
    // (or when it can no longer be read).
    virtual std::size_t read(unsigned char* bytes, std::size_t size) = 0;
    // When the input is a file whose next byte is an LF, reads that byte; otherwise reads
    // nothing. A file is read one byte at a time, so this leaves it just after the last byte
    // the run used.
    virtual void skip_lf() = 0;

  protected:
    ~byte_source() = default;
};

class byte_destination {
  public:
    enum class write_result {
        written,     // every byte
        reader_gone, // nobody reads any more: no failure, the run simply ends
        failed,      // the destination keeps the system's reason for the end to tell
    };
    virtual write_result write_all(std::string_view bytes) = 0;

  protected:
    ~byte_destination() = default;
};

} // namespace octaloop
