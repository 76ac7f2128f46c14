// Where a renderer's bytes go: a file descriptor in the program, memory in tests.
#pragma once

#include <string_view>

namespace octaloop {

class byte_sink {
  public:
    virtual ~byte_sink() = default;
    // Takes `bytes`; the sink may hold them back until the next flush().
    virtual void write(std::string_view bytes) = 0;
    // Returns when every byte taken so far has been delivered.
    virtual void flush() = 0;
};

} // namespace octaloop
