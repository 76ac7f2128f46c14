// The process entry: start-up, the dialogue, and the end that gives everything back.
//
// The command line is not read. Every end the program itself makes (the last result line, an
// error report, a break, the input ending, the output's reader going away) exits with status 0.
// Failures give another status, always after the terminal has been given back: output that
// cannot be written (a full disk, an I/O error, a closed standard output) is told in one line on
// standard error (output_error_status), and so is input that cannot be read (a directory, a
// descriptor open for writing only: input_error_status); an exception nobody expected, at
// start-up or in the run, prints nothing, but its status (internal_error_status) tells that
// something went wrong.

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "calculator/loop_dialogue.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/output/terminal_renderer.hpp"
#include "console/startup/linux/console_probe.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/fd_sink.hpp"
#include "console/startup/linux/foreground_wait.hpp"
#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/signal_outside_events.hpp"
#include "console/startup/linux/signal_watch.hpp"
#include "console/startup/linux/standard_descriptors.hpp"
#include "console/startup/linux/terminal_cursor_query.hpp"
#include "console/startup/linux/terminal_found.hpp"
#include "console/startup/linux/terminal_session.hpp"
#include "console/startup/linux/write_deadline.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "console/startup/startup_settings.hpp"
#include "console/startup/unit_choice.hpp"

extern char** environ;

namespace {

// How long start-up waits for the terminal's answers where it gives none; a terminal that
// answers ends the wait with its last answer, so it costs no more than the round trip.
constexpr int answer_wait_ms = 200;

// How long the line on standard error may wait for a full descriptor.
constexpr int error_wait_ms = 1000;

// Learns from the terminal where its cursor stands, takes its output (unless `may_take` says that
// the terminal is not the program's to take), builds the console over it and runs the dialogue
// until it ends, then shows what it wrote last and leaves the input's unused bytes to whatever
// reads it next. Gives the exit status, in `write_error` the errno of a write to the output that
// failed, and in `read_error` that of a read of the input, or 0.
int run_dialogue(const octaloop::arithmetic_unit& unit, const octaloop::console_facts& console,
                 octaloop::signal_watch& signals, octaloop::terminal_session& terminal,
                 bool may_take, int& write_error, int& read_error) {
    using namespace octaloop;
    fd_keyboard keys(STDIN_FILENO, console.input_is_terminal);
    keys.read_up_to_enters(loop_dialogue_answers);
    keys.count_as_typed_ahead(terminal.bytes_typed_ahead());
    const terminal_found found =
        terminal.ask_state() ? keys.collect_answers(answer_wait_ms) : terminal_found{};
    const start_position start = start_position_for(found, console.width);
    if (may_take) terminal.take_output(found, start.move);

    fd_sink sink(STDOUT_FILENO, &keys, console.output_is_terminal);
    // Both are small; only the one that fits the output is used.
    terminal_renderer drawn(sink);
    stream_renderer streamed(sink);
    screen_renderer* renderer =
        console.output_is_terminal ? static_cast<screen_renderer*>(&drawn) : &streamed;
    screen_model screen(console.width, start.row, start.column, renderer);
    if (console.output_is_terminal) drawn.set_widths(console.width, terminal.columns());
    terminal_cursor_query cursor(terminal, keys);
    signal_outside_events events(signals, terminal, screen,
                                 console.output_is_terminal ? &drawn : nullptr, &cursor);
    program_services run(unit, screen, keys, &events);
    const int status =
        complete_dialogue(run, screen, run_loop_dialogue, output_end::on_a_fresh_row);
    keys.leave_unused_input();
    write_error = sink.write_error();
    read_error = keys.read_error();
    return status;
}

} // namespace

int main() {
    using namespace octaloop;
    occupy_closed_standard_descriptors();
    // The handlers go in first, before anything that can block (the terminal's ioctls, the wait
    // for its answers): a break from then on only sets a flag, which ends the run at its first
    // check point (program_start forgets only the break key pressed meanwhile), and no signal can
    // end the process between taking the terminal and giving it back.
    signal_watch signals;
    const startup_settings settings = read_startup_settings(environ);
    const arithmetic_unit& unit = chosen_unit(settings.unit_87);
    const console_facts console = probe_console(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));

    if (console.input_is_terminal || console.output_is_terminal) signals.watch_terminal();
    terminal_session terminal(STDIN_FILENO, STDOUT_FILENO, console);
    // Only the foreground job takes and asks the terminal it reads.
    const bool may_take =
        !console.input_is_terminal || wait_for_the_foreground(STDIN_FILENO, signals);
    if (may_take) terminal.take_input();

    int status = 0;
    int write_error = 0;
    int read_error = 0;
    try {
        status = run_dialogue(unit, console, signals, terminal, may_take, write_error, read_error);
    } catch (...) {
        status = internal_error_status;
    }
    // A terminal that has stopped reading holds the end up for a second at most. (A piped run
    // writes nothing more here that could wait on a terminal.)
    if (console.input_is_terminal || console.output_is_terminal) write_deadline::start();
    terminal.give_back();
    if (write_error != 0 && status == 0) {
        posix_io::write_all(STDERR_FILENO, output_error_message(std::strerror(write_error)),
                            error_wait_ms);
        status = output_error_status;
    } else if (read_error != 0 && status == 0) {
        posix_io::write_all(STDERR_FILENO, input_error_message(std::strerror(read_error)),
                            error_wait_ms);
        status = input_error_status;
    }
    // The handlers can do no harm between here and the exit, and the system drops them there.
    signals.leave_installed();
    return status;
}
