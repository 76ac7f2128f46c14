// Fuzz target: the whole dialogue, with arbitrary bytes piped in as its keyboard input and a
// memory screen as its display. Every run must end through program_end (the keys running out is
// the end of the input), keep the output position on the screen, and show at most one result
// listing or one error report, in the order and with the texts the dialogue has.
//
// Input layout: byte 0 chooses the run (bit 0: 40 columns instead of 80; bits 1 to 5: the start
// row, taken modulo 25; bit 6: the software path instead of the x87 unit; bit 7: a terminal
// instead of a pipe); the rest is the input. A terminal run draws with the terminal renderer
// behind the model and reads its keys as a terminal in raw mode sends them (CR is Enter, the
// byte 0x1C the break key), and start-up first collects the terminal's answers to its queries
// from the input, among keys typed meanwhile; a cursor position among them says where the output
// begins.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/loop_dialogue.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/output/terminal_renderer.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/terminal_found.hpp"
#include "console/startup/program_end.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/key_table_model.hpp"
#include "tests/fuzz/reference_conversion.hpp"
#include "tests/fuzz/transcript_renderer.hpp"
#include "tests/support/memory_sink.hpp"
#include "tests/support/worked_examples.hpp"

namespace octaloop::fuzz {
namespace {

// A pipe holds this much without a reader; the keys are written before the run starts.
constexpr std::size_t most_piped_bytes = 60000;
// The wait for the terminal's answers; the input is all there, so it never runs out.
constexpr int answer_wait_ms = 50;

// The error locations of the four input statements, and for each statement that can fault the
// errors it can stop with (a typed value too large for a single; a stored result too large; a
// division by zero; a square root or logarithm of a negative value).
constexpr std::uint32_t input_locations[] = {63, 80, 97, 114};
struct possible_stop {
    std::uint32_t location;
    std::array<int, 3> errors;
};
constexpr possible_stop computing_stops[] = {
    {292, {6}}, {329, {6}},     {367, {6}}, {397, {11, 5, 6}}, {419, {11}},   {480, {5, 6}},
    {542, {6}}, {587, {11, 6}}, {614, {6}}, {631, {11, 6}},    {673, {5, 6}},
};

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number display form: a sign position, the figure, one trailing blank. Plain notation holds
// at most 16 digits, no 0 before the point and no zero at the end after it; exponent notation is
// one digit, the other digits after a point, and "E+nnn" from 16 up or "E-nnn" from 2 up.
bool is_number_text(std::string_view s) {
    if (s.size() < 3 || s.back() != ' ' || (s.front() != ' ' && s.front() != '-')) return false;
    const std::string_view figure = s.substr(1, s.size() - 2);
    if (figure == "0") return s.front() == ' ';
    std::string_view digits_part = figure;
    if (const auto e = figure.find('E'); e != std::string_view::npos) {
        const std::string_view exponent = figure.substr(e + 1);
        if (exponent.size() != 4 || !all_digits(exponent.substr(1))) return false;
        const int value = std::stoi(std::string(exponent.substr(1)));
        if (!(exponent[0] == '+' ? value >= 16 : exponent[0] == '-' && value >= 2)) return false;
        digits_part = figure.substr(0, e);
        if (digits_part.empty() || digits_part[0] < '1' || digits_part[0] > '9') return false;
        if (digits_part.size() == 1) return true;
        if (digits_part[1] != '.' || digits_part.size() > 17) return false;
        const std::string_view rest = digits_part.substr(2);
        return all_digits(rest) && rest.back() != '0';
    }
    const auto point = digits_part.find('.');
    const std::string_view whole = digits_part.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : digits_part.substr(point + 1);
    if (!whole.empty() && (!all_digits(whole) || whole[0] == '0')) return false;
    if (point != std::string_view::npos && (!all_digits(fraction) || fraction.back() == '0'))
        return false;
    if (whole.empty() && (fraction.empty() || fraction[0] == '0')) return false; // below 0.1
    return whole.size() + fraction.size() <= 16;
}

// Reads the program's own output from the front.
struct text_reader {
    std::string_view rest;

    bool take(std::string_view literal) {
        if (rest.substr(0, literal.size()) != literal) return false;
        rest.remove_prefix(literal.size());
        return true;
    }
    // A number text: the sign position, then everything up to and with the next blank.
    std::string_view take_number() {
        const auto blank = rest.size() < 2 ? std::string_view::npos : rest.find(' ', 1);
        require(blank != std::string_view::npos, "a number text ends in a blank");
        const std::string_view number = rest.substr(0, blank + 1);
        rest.remove_prefix(blank + 1);
        return number;
    }
};

enum class ending { input_ended, report, listing };

struct run_outline {
    int prompts = 0;
    ending how = ending::input_ended;
    int error = 0;
    std::uint32_t location = 0;
    std::size_t report_length = 0;
};

// The program's output must be the banner, one to four prompts, and then nothing (the input
// ended), one error report, or (after the fourth prompt) the heading and the ten result rows.
run_outline outline_of(std::string_view program_text) {
    text_reader r{program_text};
    for (const std::string_view row : examples::title_rows)
        require(r.take(row), "the banner comes first");
    require(r.take(examples::credit_row), "the credit row follows the title rows");

    run_outline o;
    while (o.prompts < 4 && r.take(examples::prompts[o.prompts]))
        ++o.prompts;
    require(o.prompts >= 1, "the first question follows the banner");
    if (r.rest.empty()) return o;

    if (r.take("Error")) {
        const std::size_t length_before = r.rest.size();
        const std::string_view number = r.take_number();
        require(number[0] == ' ' && all_digits(number.substr(1, number.size() - 2)),
                "the error number is a whole number in the display form");
        require(r.take(" at pgm-ctr:"), "the report names the location");
        const std::string_view location = r.take_number();
        require(location[0] == ' ' && all_digits(location.substr(1, location.size() - 2)),
                "the location is a whole number in the display form");
        require(r.rest.empty(), "nothing follows the report");
        o.how = ending::report;
        o.error = std::stoi(std::string(number.substr(1)));
        o.location = static_cast<std::uint32_t>(std::stoul(std::string(location.substr(1))));
        o.report_length = std::string_view("Error").size() + length_before;
        return o;
    }

    require(o.prompts == 4, "results come only after all four questions");
    require(r.take(examples::heading), "the listing begins with its heading");
    for (std::size_t i = 0; i < examples::labels.size(); ++i) {
        require(r.take(examples::labels[i]), "the result rows come in their order");
        require(is_number_text(r.take_number()), "every result is in the number display form");
        if (i == 0) require(r.take(examples::first_unit), "the first result carries its unit");
    }
    require(r.rest.empty(), "nothing follows the listing");
    o.how = ending::listing;
    return o;
}

bool may_stop_there(int error, std::uint32_t location) {
    for (const possible_stop& s : computing_stops) {
        if (s.location == location)
            return std::find(s.errors.begin(), s.errors.end(), error) != s.errors.end();
    }
    return false;
}

// The outline against the lines the keys make: a question is asked once per line until the input
// ends, a typed value too large for a single stops its own input statement with error 6, and an
// arithmetic stop happens only where a statement can fault.
void check_outline(const run_outline& o, const std::vector<expected_line>& lines) {
    const int entered = static_cast<int>(std::min<std::size_t>(lines.size(), 4));
    switch (o.how) {
    case ending::input_ended:
        require(o.prompts == entered + 1, "the input ends at the question after its last line");
        break;
    case ending::listing: require(entered == 4, "a listing needs four answers"); break;
    case ending::report:
        require(o.error == 5 || o.error == 6 || o.error == 11,
                "the dialogue can stop only with error 5, 6 or 11");
        require(o.prompts <= entered, "a report comes after the answer of its question");
        if (o.prompts < 4 || o.location == input_locations[3]) {
            require(o.error == 6 && o.location == input_locations[o.prompts - 1],
                    "an input statement stops only with error 6, at its own location");
        } else {
            require(may_stop_there(o.error, o.location),
                    "an arithmetic stop is at a statement that can give that error");
        }
        break;
    }
#if LDBL_MANT_DIG == 64
    // Which answer is too large for a single follows from the number forms alone.
    for (int i = 0; i < entered; ++i) {
        const verdict v = overflows_single(expected_for(lines[static_cast<std::size_t>(i)].text));
        if (v == verdict::unsure) break;
        const bool stopped_here =
            o.how == ending::report && o.prompts == i + 1 && o.location == input_locations[i];
        require(stopped_here == (v == verdict::yes),
                "an answer stops its statement exactly when it is too large for a single");
        if (stopped_here) break;
    }
#endif
}

// What a terminal's bytes make as keys, and whether the break key is among them.
struct terminal_keys {
    std::vector<key> keys;
    bool break_key = false;
};

terminal_keys decode_terminal(const std::uint8_t* data, std::size_t size) {
    key_decoder decoder(/*newline_is_enter=*/false);
    decoder.set_break_keys(true);
    terminal_keys made;
    for (std::size_t i = 0; i < size;) {
        const key_decoder::step s = decoder.feed(data[i]);
        if (s.produced) made.keys.push_back(*s.produced);
        if (s.break_key) made.break_key = true;
        if (s.byte_taken)
            ++i;
        else
            require(s.produced.has_value(), "a byte is given back only with the key it ended");
    }
    if (const auto last = decoder.finish()) made.keys.push_back(*last);
    return made;
}

class pipe_input {
  public:
    explicit pipe_input(std::string_view bytes) {
        require(::pipe2(fds_, O_CLOEXEC) == 0, "a pipe for the keys");
        // Written before anything reads: a pipe too small must fail here, not hang.
        ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fds_[1], bytes.data() + done, bytes.size() - done);
            require(n > 0, "the keys fit in the pipe");
            done += static_cast<std::size_t>(n);
        }
        ::close(fds_[1]);
    }
    ~pipe_input() { ::close(fds_[0]); }
    pipe_input(const pipe_input&) = delete;
    pipe_input& operator=(const pipe_input&) = delete;
    int read_end() const { return fds_[0]; }

  private:
    int fds_[2] = {-1, -1};
};

} // namespace
} // namespace octaloop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace octaloop;
    using namespace octaloop::fuzz;
    if (size < 1) return 0;
    const int width = (data[0] & 1) != 0 ? 40 : 80;
    const int start_row = ((data[0] >> 1) & 0x1F) % screen_rows;
    const bool software = (data[0] & 0x40) != 0 || !x87_unit_built();
    const bool terminal = (data[0] & 0x80) != 0;
    const std::string_view piped(reinterpret_cast<const char*>(data + 1),
                                 std::min(size - 1, most_piped_bytes));

    pipe_input input(piped);
    fd_keyboard keys(input.read_end(), terminal);
    // A terminal answers the start-up queries first, among keys typed meanwhile; where it
    // reports its cursor, the output begins there.
    int start_column = 0;
    int row = start_row;
    if (terminal) {
        const terminal_found found = keys.collect_answers(answer_wait_ms);
        if (found.cursor_column) {
            const start_position start = start_position_for(found, width);
            require(start.row >= 0 && start.row < screen_rows && start.column >= 0 &&
                        start.column < width,
                    "the output begins on the screen");
            row = start.row;
            start_column = start.column;
        }
    }
    memory_sink sink;
    stream_renderer stream(sink);
    terminal_renderer drawn(sink);
    transcript_renderer transcript(width, terminal ? static_cast<screen_renderer*>(&drawn)
                                                   : static_cast<screen_renderer*>(&stream));
    screen_model screen(width, row, start_column, &transcript);
    program_services run(software ? software_unit() : x87_unit(), screen, keys);

    // The dialogue returns after its last result line, or ends through program_end().
    try {
        run_loop_dialogue(run);
    } catch (const program_ended&) {
    }
    require(screen.cursor_row() >= 0 && screen.cursor_row() < screen_rows,
            "the output position ends on the screen");
    require(screen.cursor_column() >= 0 && screen.cursor_column() < width,
            "the output position ends inside a row");
    require(run.math().pending_fault() == 0, "no fault is left pending at the end");

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(piped.data());
    std::vector<key> typed;
    if (terminal) {
        const terminal_keys made = decode_terminal(bytes, piped.size());
        // The break key ends the run at whatever point it is seen, the banner included (or is
        // forgotten, typed before the dialogue began), and drops the keys read with it: what the
        // run shows up to there is held only by the checks of every change to the screen.
        if (made.break_key) return 0;
        typed = made.keys;
    } else {
        typed = decode_piped(bytes, piped.size());
    }
    // The answers of a terminal change nothing of the lines the keys make.
    const run_outline o = outline_of(transcript.program_text());
    check_outline(o, expected_lines(typed));
    switch (o.how) {
    case ending::input_ended:
        require(keys.wait() == keyboard::wait_result::input_ended,
                "a run that ended at a question has used every key");
        break;
    case ending::report:
        require(screen.cursor_column() == static_cast<int>(o.report_length),
                "the report row starts at the first column and the cursor stays after it");
        break;
    case ending::listing:
        require(screen.cursor_column() == 0, "the listing ends with a line end");
        break;
    }
    return 0;
}
