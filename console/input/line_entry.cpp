// Line entry: the keys of one typed answer, echoed and erased through the character output.

#include <array>
#include <string>

#include "console/input/line_entry.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

namespace {

// One character off the screen: one cell back, a blank, one cell back. The blank goes through the
// character output, so in the last column it wraps like an echoed character and the second step
// brings the cursor back; erasing thus also works across the rows the entry has wrapped over.
constexpr std::string_view erase_codes = "\x1d \x1d";

// Keys taken at a time: whatever the keyboard holds decoded or can decode without waiting.
constexpr std::size_t block_keys = 64;

// The line as it is typed, held in place: at most input_line_limit characters.
struct typed_line {
    std::array<char, input_line_limit> chars;
    std::size_t size = 0;

    std::string_view text() const { return {chars.data(), size}; }
};

// The codes a block of keys echoes and erases, in their order, for the character output in one
// text: a block of megabytes of piped junk then costs one drawing per block instead of one per
// key. Held in place, and written out whenever the next key's codes might not fit.
class block_codes {
  public:
    explicit block_codes(console_output& output) : output_(&output) {}

    void echo(char c) {
        make_room(1);
        codes_[size_++] = c;
    }
    // Takes the last character off the line and off the screen.
    void erase_last(typed_line& line) {
        --line.size;
        make_room(erase_codes.size());
        for (const char c : erase_codes)
            codes_[size_++] = c;
    }
    void write_out() {
        if (size_ > 0) output_->write_text(std::string_view(codes_.data(), size_));
        size_ = 0;
    }

  private:
    void make_room(std::size_t count) {
        if (size_ + count > codes_.size()) write_out();
    }

    console_output* output_;
    std::array<char, 1024> codes_; // the first size_ are set
    std::size_t size_ = 0;
};

// After a suspend the shell has written its job messages and left the cursor elsewhere, most
// often at the start of a fresh row: the entry is drawn again there, what stood before it and
// every character typed so far, so that the echo and the erasing go on from it.
void redraw_entry(console_output& output, std::string_view lead, std::string_view line) {
    output.screen().restart_row();
    output.write_text(lead);
    output.write_text(line);
}

} // namespace

std::string read_input_line(console_output& output, keyboard& keys, break_check& breaks,
                            std::string_view lead) {
    typed_line line;
    screen_model& screen = output.screen();
    const bool cursor_was_shown = screen.cursor_is_shown();
    if (!cursor_was_shown) screen.show_cursor(true);

    // Every key taken counts, ignored ones too: only an input that ends before any key of this
    // line ends the program; a partly typed line at the end of the input is taken as entered.
    bool any_key_taken = false;
    std::array<key, block_keys> block;
    block_codes codes(output);
    for (bool entered = false; !entered;) {
        breaks.poll_break();
        if (breaks.take_redraw_request()) redraw_entry(output, lead, line.text());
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

        // The keys that are there now, as one block: they are taken without a wait, so one
        // break check stands for them all, and they are drawn in one text. Each key has its effect
        // in order; printable keys beyond the limit are taken and not drawn.
        const std::size_t count = keys.take_block(block.data(), block.size());
        any_key_taken = true;
        for (std::size_t i = 0; i < count; ++i) {
            const key k = block[i];
            switch (k.kind) {
            case key_kind::printable:
                if (line.size < input_line_limit) {
                    line.chars[line.size++] = static_cast<char>(k.code);
                    codes.echo(static_cast<char>(k.code));
                }
                break;
            case key_kind::backspace:
            case key_kind::left:
                if (line.size > 0) codes.erase_last(line);
                break;
            case key_kind::escape:
                while (line.size > 0)
                    codes.erase_last(line);
                break;
            case key_kind::enter: entered = true; break;
            case key_kind::ignored: break;
            }
        }
        codes.write_out();
    }

    // A break or the end of the input above leaves the cursor as it is: the program's end puts
    // the console back.
    screen.show_cursor(cursor_was_shown);
    return std::string(line.text());
}

} // namespace octaloop
