// Turning the bytes a terminal or a pipe delivers into the keys of line entry. A byte-fed state
// machine: it holds no file descriptor and never waits, so the keyboard decides when to feed and
// when a pause or the end of the input forces a pending Esc out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/input/keyboard.hpp"

namespace octaloop {

// What a terminal writes into its input in answer to a query, among the keys typed.
struct terminal_report {
    enum class kind {
        cursor_position,   // "ESC [ row ; column R": `first` the row, `second` the column, from 1
        mode_state,        // "ESC [ ? mode ; state $ y": `first` the mode, `second` its state
                           // (0 not known, 1 set, 2 reset, 3 set for good, 4 reset for good)
        device_attributes, // "ESC [ ? ... c": the answer every terminal gives, sent last
    };
    kind what;
    int first = 0;
    int second = 0;

    friend bool operator==(const terminal_report&, const terminal_report&) = default;
};

class key_decoder {
  public:
    // Escape sequences and control strings of any length are taken whole: a CSI sequence up to
    // its final byte, an OSC, DCS, SOS, PM or APC string up to its terminator (ST, and BEL for
    // OSC), each in its 7-bit form (ESC and a letter), its 8-bit form (one C1 byte) and its
    // UTF-8 form (a C1 code point), while holding only a few fields, never the bytes.

    // `newline_is_enter`: for piped input, where lines end in LF or CR LF. Then LF is Enter too,
    // and an LF directly after a CR belongs to that CR's Enter. On a terminal in raw mode Enter
    // arrives as CR alone and LF (Ctrl+J) is an ignored key.
    explicit key_decoder(bool newline_is_enter) : newline_is_enter_(newline_is_enter) {}

    // Changes the LF rule from the next byte on (for keys typed before raw mode was set, when
    // the terminal still turned Enter into LF).
    void set_newline_is_enter(bool on) { newline_is_enter_ = on; }

    // Bytes from a terminal in raw mode, from the next byte on: Ctrl+\ (0x1C) is the break key,
    // and so is the terminal's break condition (Ctrl+Break on the Linux console), which the
    // terminal marks as 0xFF 0x00 0x00 while it doubles a 0xFF typed as a character (PARMRK).
    // Off, as for piped input, 0x1C is an ignored key and 0xFF an invalid byte.
    void set_break_keys(bool on) { break_keys_ = on; }

    struct step {
        // The key this byte completed, or none: the byte was absorbed and more are needed (or it
        // was the LF of a CR LF).
        std::optional<key> produced;
        // False when the byte could not continue the pending sequence: `produced` is the key the
        // sequence ended as (a lone Esc, or an ignored key), and the same byte must be fed again.
        bool byte_taken = true;
        // A terminal's answer this byte completed. It is no key: `produced` is empty then. A
        // control string (an OSC, DCS, SOS, PM or APC string) gives nothing either.
        std::optional<terminal_report> report{};
        // The byte completed the break key. It is no key either: it never reaches line entry.
        bool break_key = false;
    };

    // Feeds one byte. Every byte ends up in exactly one key, in the LF of a CR LF, in a
    // terminal's answer, in a control string, or in the break key.
    step feed(std::uint8_t byte);

    // True while the bytes fed so far are the start of a key not yet given: a lone Esc that may
    // still become an escape sequence, a partial sequence or control string, or a partial UTF-8
    // character.
    bool has_pending() const { return state_ != state::ground; }

    // True once an escape sequence or a control string has begun beyond its Esc (ESC [, ESC O,
    // ESC ], ESC P, their 8-bit and UTF-8 forms, a mouse report): what follows belongs to it
    // until its final byte, however late that comes. A lone Esc or a partial UTF-8 character
    // is pending but has not begun one.
    bool sequence_begun() const {
        return state_ != state::ground && state_ != state::escape && state_ != state::utf8 &&
               state_ != state::marked && state_ != state::marked_zero;
    }

    // Ends a pending key because nothing more is coming for now (a pause on a terminal, the end
    // of the input): a lone Esc gives escape, any partial sequence one ignored key. Gives nothing
    // when nothing is pending.
    std::optional<key> finish();

    // Forgets a pending key and the CR LF pairing (keys typed ahead are being dropped).
    void reset();

    // Feeds bytes from `bytes` (`count` of them) until `room` keys have come, or an Enter, or
    // the bytes are used up, the keys into `keys`, as feed() would make them one by one, but
    // without the ignored keys, which change nothing in a line; an answer of a terminal and a
    // break key among them are dropped, so it is for piped input, which asks nothing and has no
    // break key. Printable bytes take a short way, so that megabytes of piped input decode at
    // the speed of reading.
    struct batch {
        std::size_t bytes_used = 0;
        std::size_t keys_made = 0;
        // The keys the bytes made, the ignored ones included, and where the last of them ended:
        // bytes from `bytes` on, and whether it was an Enter made by a CR.
        std::size_t keys_taken = 0;
        std::size_t last_key_end = 0;
        bool last_key_ends_in_cr = false;
    };
    batch feed_run(const std::uint8_t* bytes, std::size_t count, key* keys, std::size_t room);

  private:
    enum class state {
        ground,
        escape,        // ESC seen
        csi,           // ESC [ (or CSI) and parameter or intermediate bytes
        csi_bracket,   // ESC [ [ (the Linux console's F1 to F5: one byte follows)
        x10_mouse,     // ESC [ M (the classic mouse report: three bytes follow)
        ss3,           // ESC O
        utf8,          // a lead byte, continuation bytes still due
        marked,        // 0xFF from a terminal that marks its break condition
        marked_zero,   // 0xFF 0x00: the break condition's last 0x00 follows
        string,        // an OSC, DCS, SOS, PM or APC string, up to its terminator
        string_escape, // ESC inside a control string: a backslash after it makes ST
        string_c2,     // 0xC2 inside a control string: 0x9C makes ST in UTF-8
    };

    // feed() and feed_run() share these, inlined into both, so that a run of piped bytes pays
    // no call per byte.
    inline step feed_byte(std::uint8_t byte);
    inline step ground_byte(std::uint8_t byte);
    step csi_byte(std::uint8_t byte);
    step marked_byte(std::uint8_t byte);
    step string_byte(std::uint8_t byte);
    // A C1 control that introduces a CSI sequence or a control string starts it; `raw` for its
    // 8-bit form, where the 8-bit ST (0x9C) ends a string too. False for any other control.
    bool start_c1(std::uint8_t control, bool raw);
    void start_csi();
    void start_string(bool is_osc, bool raw);
    // The final byte of a CSI sequence: the key or the answer the sequence was.
    step csi_final(std::uint8_t byte);
    // Ends the pending sequence as `k` and returns to the ground state.
    step end_sequence(key k, bool byte_taken);
    // Ends a control string, which makes no key.
    step end_sequence_with_nothing();

    bool newline_is_enter_;
    bool break_keys_ = false;
    state state_ = state::ground;
    bool after_cr_ = false;   // the previous byte was a CR that gave Enter (piped input)
    int utf8_missing_ = 0;    // continuation bytes still due
    int mouse_missing_ = 0;   // bytes of a classic mouse report still due
    bool utf8_c2_ = false;    // the pending UTF-8 character began with 0xC2 (C1 code points)
    bool string_osc_ = false; // the control string is an OSC, which BEL ends too
    bool string_raw_ = false; // the control string began in its 8-bit form
    // What tells a (possibly modified) Left arrow "ESC [ D", "ESC [ 1 ; 5 D" and the terminal's
    // answers from every other CSI sequence.
    struct csi_fields {
        static constexpr int kept_parameters = 2;
        static constexpr int parameter_limit = 100000;
        int parameters[kept_parameters] = {0, 0}; // the first two, as far as they have come
        int parameter_index = 0;                  // how many ';' came
        bool any_byte = false;                    // a byte came after the introducer
        bool private_marker = false;              // "?" right after the introducer
        bool intermediate = false;                // a byte from 0x20 to 0x2F came
        // Anything else: another marker, ':', an intermediate other than one "$", parameters
        // after an intermediate.
        bool unusual = false;
    };
    csi_fields csi_;
};

} // namespace octaloop
