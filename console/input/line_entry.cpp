// Line entry: the keys of one typed answer, echoed and erased through the character output.

#include <string>

#include "console/input/line_entry.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

namespace {

// One character off the screen: one cell back, a blank, one cell back. The blank goes through the
// character output, so in the last column it wraps like an echoed character and the second step
// brings the cursor back; erasing thus also works across the rows the entry has wrapped over.
void erase_last(console_output& output, std::string& line) {
    line.pop_back();
    // The three steps in one text: the character output takes its codes in order.
    output.write_text("\x1d \x1d");
}

// After a suspend the shell has written its job messages and left the cursor elsewhere, most
// often at the start of a fresh row: the entry is drawn again there, what stood before it and
// every character typed so far, so that the echo and the erasing go on from it.
void redraw_entry(console_output& output, std::string_view lead, const std::string& line) {
    output.screen().restart_row();
    output.write_text(lead);
    output.write_text(line);
}

} // namespace

std::string read_input_line(console_output& output, keyboard& keys, break_check& breaks,
                            std::string_view lead) {
    std::string line;
    screen_model& screen = output.screen();
    const bool cursor_was_shown = screen.cursor_is_shown();
    if (!cursor_was_shown) screen.show_cursor(true);

    // Every key taken counts, ignored ones too: only an input that ends before any key of this
    // line ends the program; a partly typed line at the end of the input is taken as entered.
    bool any_key_taken = false;
    for (bool entered = false; !entered;) {
        breaks.poll_break();
        if (breaks.take_redraw_request()) redraw_entry(output, lead, line);
        // The prompt and the echo so far are shown whenever the entry would have to wait; keys
        // that are there already are taken first, and what they echo goes out with the rest.
        if (!keys.key_waiting()) screen.flush();
        switch (keys.wait()) {
        case keyboard::wait_result::woken: continue; // the break check comes first again
        case keyboard::wait_result::input_ended:
            if (!any_key_taken) program_end();
            entered = true;
            continue;
        case keyboard::wait_result::key_ready: break;
        }

        const key k = keys.take();
        any_key_taken = true;
        switch (k.kind) {
        case key_kind::printable:
            if (line.size() < input_line_limit) {
                line.push_back(static_cast<char>(k.code));
                output.write_text(std::string_view(&line.back(), 1));
            }
            break;
        case key_kind::backspace:
        case key_kind::left:
            if (!line.empty()) erase_last(output, line);
            break;
        case key_kind::escape:
            while (!line.empty())
                erase_last(output, line);
            break;
        case key_kind::enter: entered = true; break;
        case key_kind::ignored: break;
        }
    }

    // A break or the end of the input above leaves the cursor as it is: the program's end puts
    // the console back.
    screen.show_cursor(cursor_was_shown);
    return line;
}

} // namespace octaloop
