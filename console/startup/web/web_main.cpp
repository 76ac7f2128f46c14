// The entry of the WebAssembly build under node: the piped program, keys from standard input and
// the screen written to standard output as a stream, exactly as the terminal program writes it
// to a pipe. (The page has its own entry, page_main.cpp.)

#include <cstring>

#include <emscripten.h>

#include "console/startup/piped/piped_keyboard.hpp"
#include "console/startup/piped/stream_sink.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "console/startup/web/node_stdio.hpp"
#include "console/startup/web/stream_run.hpp"

namespace {

int run_piped() {
    using namespace octaloop;
    node_standard_output output;
    stream_sink sink(output);
    node_standard_input input;
    piped_keyboard keys(input);
    const int status = run_on_a_stream(sink, keys);
    keys.leave_unused_input();
    // As the terminal program does: output that could not be written is told.
    if (!sink.write_failed() || status != 0) return status;
    write_standard_error(output_error_message(std::strerror(output.error())));
    return output_error_status;
}

} // namespace

int main() { emscripten_force_exit(run_piped()); }
