// The process entry of the Windows console program: start-up, the dialogue, and the end that
// gives the console back.
//
// The command line is not read. Every end the program itself makes exits with status 0; output
// that cannot be written, or a console that cannot be read, is told in one line on standard
// error with status 74, and an exception nobody expected gives status 70, always after the
// console has been given back.
//
// Started from Explorer the program is alone on a console that closes with it, and the listing
// would go with the window: there, after the normal end or an error report (not after a break),
// one more row asks for a key before the window closes.

#include <string>
#include <vector>

#include <windows.h>

#include "calculator/loop_dialogue.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/startup/console_facts.hpp"
#include "console/startup/piped/piped_keyboard.hpp"
#include "console/startup/piped/stream_sink.hpp"
#include "console/startup/program_end.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "console/startup/start_position.hpp"
#include "console/startup/startup_settings.hpp"
#include "console/startup/unit_choice.hpp"
#include "console/startup/windows/console_keyboard.hpp"
#include "console/startup/windows/console_renderer.hpp"
#include "console/startup/windows/console_session.hpp"
#include "console/startup/windows/handle_streams.hpp"

namespace {

using namespace octaloop;

constexpr std::string_view close_prompt = "Press a key to close this window.";

// The Windows environment block as the list of "NAME=value" texts the settings are read from.
startup_settings settings_from_the_environment() {
    char* block = GetEnvironmentStringsA();
    std::vector<const char*> entries;
    for (const char* entry = block; entry != nullptr && *entry != '\0';
         entry += std::char_traits<char>::length(entry) + 1)
        entries.push_back(entry);
    entries.push_back(nullptr);
    const startup_settings settings = read_startup_settings(entries.data());
    FreeEnvironmentStringsA(block);
    return settings;
}

// The line for a console read that failed.
std::string input_error_message(DWORD error) {
    return "octaloop: cannot read the input: " + system_message(error) + "\n";
}

struct run_outcome {
    int status = 0;
    DWORD write_error = 0;
    DWORD read_error = 0;
    bool ended_by_break = false;
};

// The screen drawn in the console. `console_keys`: the keyboard when it is the console's, for
// the wait before the window closes (null for keys from a pipe or a file).
run_outcome run_on_the_console(const arithmetic_unit& unit, HANDLE output,
                               const CONSOLE_SCREEN_BUFFER_INFO& info, keyboard& keys,
                               console_keyboard* console_keys, console_outside_events& events,
                               bool wait_before_closing) {
    const int window_columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int width = screen_width_for(true, window_columns);
    // The output starts where the cursor stands, its row counted in the window.
    const start_position start = start_position_at(info.dwCursorPosition.Y - info.srWindow.Top,
                                                   info.dwCursorPosition.X, width);
    const int buffer_row =
        info.dwCursorPosition.Y + (start.move == start_move::to_the_next_row ? 1 : 0);
    console_renderer renderer(output, info, start.row, start.column, buffer_row);
    screen_model screen(width, start.row, start.column, &renderer);
    program_services run(unit, screen, keys, &events);
    run_outcome outcome;
    outcome.status = complete_dialogue(run, screen, run_loop_dialogue, output_end::on_a_fresh_row);
    outcome.ended_by_break =
        events.break_taken() || (console_keys != nullptr && console_keys->break_taken());
    outcome.write_error = renderer.write_error();
    if (console_keys != nullptr && wait_before_closing && outcome.status == 0 &&
        outcome.write_error == 0 && !outcome.ended_by_break) {
        try {
            screen.write_text(close_prompt);
            screen.show_cursor(true);
            screen.flush();
            console_keys->wait_for_any_key();
        } catch (const program_ended&) {
            outcome.write_error = renderer.write_error();
        }
    }
    return outcome;
}

// The screen written as a stream (a pipe or a file), the keys from a pipe, a file or the console.
run_outcome run_as_a_stream(const arithmetic_unit& unit, HANDLE output, keyboard& keys,
                            console_outside_events& events) {
    handle_destination destination(output);
    stream_sink sink(destination);
    stream_renderer renderer(sink);
    // A stream starts as a terminal does that tells nothing of the cursor's place.
    const start_position start = start_position_at(std::nullopt, std::nullopt, 80);
    screen_model screen(80, start.row, start.column, &renderer);
    program_services run(unit, screen, keys, &events);
    run_outcome outcome;
    outcome.status = complete_dialogue(run, screen, run_loop_dialogue, output_end::on_a_fresh_row);
    if (sink.write_failed()) outcome.write_error = destination.error();
    return outcome;
}

} // namespace

int main() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool input_is_console = GetConsoleMode(input, &mode) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const bool output_is_console = GetConsoleScreenBufferInfo(output, &info) != 0;

    const startup_settings settings = settings_from_the_environment();
    const arithmetic_unit& unit = chosen_unit(settings.unit_87);
    console_session session(input, input_is_console, output, output_is_console);
    session.take();

    // Alone on its console (started from Explorer, not from a shell): the window closes with the
    // program.
    DWORD processes[2];
    const bool alone_on_the_console =
        input_is_console && output_is_console && GetConsoleProcessList(processes, 2) == 1;

    run_outcome outcome;
    try {
        console_outside_events events;
        if (input_is_console) {
            console_keyboard keys(input, session.break_event());
            outcome = output_is_console ? run_on_the_console(unit, output, info, keys, &keys,
                                                             events, alone_on_the_console)
                                        : run_as_a_stream(unit, output, keys, events);
            outcome.read_error = keys.read_error();
        } else {
            handle_source source(input);
            piped_keyboard keys(source);
            outcome = output_is_console
                          ? run_on_the_console(unit, output, info, keys, nullptr, events, false)
                          : run_as_a_stream(unit, output, keys, events);
            keys.leave_unused_input();
        }
    } catch (...) {
        outcome.status = internal_error_status;
    }
    session.give_back();
    if (outcome.status != 0) return outcome.status;
    if (outcome.write_error != 0) {
        write_standard_error(output_error_message(system_message(outcome.write_error)));
        return output_error_status;
    }
    if (outcome.read_error != 0) {
        write_standard_error(input_error_message(outcome.read_error));
        return output_error_status;
    }
    return 0;
}
