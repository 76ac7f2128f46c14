#include "console/startup/piped/stream_sink.hpp"

#include "console/startup/program_end.hpp"

namespace octaloop {

void stream_sink::flush() {
    if (buffer_.empty()) return;
    // Emptied before sending: if the program ends on the way, nothing is sent twice.
    std::string bytes;
    bytes.swap(buffer_);
    const byte_destination::write_result result = destination_->write_all(bytes);
    if (result == byte_destination::write_result::written) return;
    ended_ = true;
    failed_ = result == byte_destination::write_result::failed;
    program_end();
}

} // namespace octaloop
