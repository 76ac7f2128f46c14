#include "console/startup/web/stdout_sink.hpp"

#include "console/startup/program_end.hpp"
#include "console/startup/web/node_stdio.hpp"

namespace octaloop {

void stdout_sink::flush() {
    if (buffer_.empty()) return;
    // Emptied before sending: if the program ends on the way, nothing is sent twice.
    std::string bytes;
    bytes.swap(buffer_);
    if (!write_standard_output(bytes)) program_end();
}

} // namespace octaloop
