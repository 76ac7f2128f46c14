#include "console/startup/web/stdout_sink.hpp"

#include <cerrno>

#include "console/startup/program_end.hpp"
#include "console/startup/web/node_stdio.hpp"

namespace octaloop {

void stdout_sink::flush() {
    if (buffer_.empty()) return;
    // Emptied before sending: if the program ends on the way, nothing is sent twice.
    std::string bytes;
    bytes.swap(buffer_);
    const int error = write_standard_output(bytes);
    if (error == 0) return;
    if (error == EPIPE) {
        reader_gone_ = true;
    } else {
        write_error_ = error;
    }
    program_end();
}

} // namespace octaloop
