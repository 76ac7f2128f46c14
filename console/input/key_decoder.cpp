#include "console/input/key_decoder.hpp"

namespace octaloop {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t cr = 13;
constexpr std::uint8_t lf = 10;
constexpr std::uint8_t ctrl_backslash = 0x1C;
constexpr std::uint8_t mark = 0xFF;
constexpr std::uint8_t bel = 0x07;
constexpr std::uint8_t can = 0x18; // CAN and SUB cancel a control string
constexpr std::uint8_t sub = 0x1A;

// The C1 controls (8-bit form, and the code point of the UTF-8 form) that introduce what the
// decoder takes whole, and the string terminator.
constexpr std::uint8_t c1_dcs = 0x90;
constexpr std::uint8_t c1_sos = 0x98;
constexpr std::uint8_t c1_csi = 0x9B;
constexpr std::uint8_t c1_st = 0x9C;
constexpr std::uint8_t c1_osc = 0x9D;
constexpr std::uint8_t c1_pm = 0x9E;
constexpr std::uint8_t c1_apc = 0x9F;
constexpr std::uint8_t utf8_c1_lead = 0xC2;

key of_kind(key_kind kind) { return key{kind, 0}; }
const key ignored_key = of_kind(key_kind::ignored);

bool is_printable(std::uint8_t byte) { return byte >= 32 && byte <= 126; }

// The byte that ends a CSI sequence, as ECMA-48 defines it.
bool is_csi_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_csi_parameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_csi_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

} // namespace

key_decoder::step key_decoder::ground_byte(std::uint8_t byte) {
    const bool pairs_with_cr = after_cr_;
    after_cr_ = false;

    if (is_printable(byte)) return {key{key_kind::printable, byte}};
    if (break_keys_ && byte == ctrl_backslash) {
        step done{};
        done.break_key = true;
        return done;
    }
    if (break_keys_ && byte == mark) {
        state_ = state::marked;
        return {};
    }
    switch (byte) {
    case esc: state_ = state::escape; return {};
    case cr: after_cr_ = newline_is_enter_; return {of_kind(key_kind::enter)};
    case lf:
        if (!newline_is_enter_) return {ignored_key};
        if (pairs_with_cr) return {}; // the LF of CR LF: that Enter has been given already
        return {of_kind(key_kind::enter)};
    case 8:   // Ctrl+H
    case 127: // what most terminals send for the Backspace key
        return {of_kind(key_kind::backspace)};
    default: break;
    }
    if (byte < 32) return {ignored_key};
    // The 8-bit forms of CSI and the control strings.
    if (byte >= 0x80 && byte <= c1_apc && start_c1(byte, /*raw=*/true)) return {};

    // UTF-8: a lead byte starts a character whose continuation bytes follow; anything else from
    // 0x80 up (a stray continuation byte, C0, C1, F5 to FF) is an invalid byte, one ignored key.
    int continuation = 0;
    if (byte >= 0xC2 && byte <= 0xDF)
        continuation = 1;
    else if (byte >= 0xE0 && byte <= 0xEF)
        continuation = 2;
    else if (byte >= 0xF0 && byte <= 0xF4)
        continuation = 3;
    if (continuation == 0) return {ignored_key};
    state_ = state::utf8;
    utf8_missing_ = continuation;
    utf8_c2_ = byte == utf8_c1_lead;
    return {};
}

key_decoder::step key_decoder::feed(std::uint8_t byte) { return feed_byte(byte); }

key_decoder::step key_decoder::feed_byte(std::uint8_t byte) {
    switch (state_) {
    case state::ground: return ground_byte(byte);

    case state::escape:
        // The 7-bit forms: ESC and the letter of the C1 control, then as below.
        switch (byte) {
        case '[': start_csi(); return {};
        case 'O': state_ = state::ss3; return {};
        case ']': start_string(/*is_osc=*/true, /*raw=*/false); return {};
        case 'P': // DCS
        case 'X': // SOS
        case '^': // PM
        case '_': // APC
            start_string(/*is_osc=*/false, /*raw=*/false);
            return {};
        default: break;
        }
        // No other byte continues an escape sequence. After it the ESC was the Esc key, and the
        // byte is the next key: "12", Esc, "2" typed quickly enters 2, and Alt+2 (which
        // terminals send as ESC and "2") clears the answer and types the 2.
        return end_sequence(of_kind(key_kind::escape), false);

    case state::csi: return csi_byte(byte);

    case state::x10_mouse:
        // The button and the two coordinates, each a byte from 32 up; a control byte cannot be
        // one, so it ends the report and acts as itself.
        if (byte < 32) return end_sequence(ignored_key, false);
        if (--mouse_missing_ == 0) return end_sequence(ignored_key, true);
        return {};

    case state::csi_bracket:
    case state::ss3:
        // Exactly one byte follows "ESC O" (SS3) or "ESC [ [".
        if (is_printable(byte)) {
            const bool left = state_ == state::ss3 && byte == 'D';
            return end_sequence(left ? of_kind(key_kind::left) : ignored_key, true);
        }
        return end_sequence(ignored_key, false);

    case state::utf8:
        if (byte >= 0x80 && byte <= 0xBF) {
            // 0xC2 and 0x80 to 0x9F: a C1 control in its UTF-8 form.
            if (utf8_c2_ && byte <= c1_apc && start_c1(byte, /*raw=*/false)) return {};
            if (--utf8_missing_ == 0) return end_sequence(ignored_key, true);
            return {};
        }
        // A character cut short: what came of it is one invalid (ignored) key.
        return end_sequence(ignored_key, false);

    case state::marked:
    case state::marked_zero: return marked_byte(byte);

    case state::string:
    case state::string_escape:
    case state::string_c2: return string_byte(byte);
    }
    return {};
}

void key_decoder::start_csi() {
    state_ = state::csi;
    csi_ = csi_fields{};
}

void key_decoder::start_string(bool is_osc, bool raw) {
    state_ = state::string;
    string_osc_ = is_osc;
    string_raw_ = raw;
}

bool key_decoder::start_c1(std::uint8_t control, bool raw) {
    switch (control) {
    case c1_csi: start_csi(); return true;
    case c1_osc: start_string(/*is_osc=*/true, raw); return true;
    case c1_dcs:
    case c1_sos:
    case c1_pm:
    case c1_apc: start_string(/*is_osc=*/false, raw); return true;
    default: return false;
    }
}

key_decoder::step key_decoder::string_byte(std::uint8_t byte) {
    // What a control string holds is nobody's key: the whole string, however long, gives
    // nothing, and only its terminator is looked for.
    if (state_ == state::string_escape) {
        if (byte == '\\') return end_sequence_with_nothing();
        // ESC and another byte: the string ends without its terminator, and the ESC begins the
        // escape sequence the byte continues.
        state_ = state::escape;
        return feed_byte(byte);
    }
    if (state_ == state::string_c2) {
        if (byte == c1_st) return end_sequence_with_nothing();
        state_ = state::string; // the 0xC2 was text of the string; the byte is as any other
    }
    // The break key and the terminal's break mark are looked for even here, so that a string
    // left open (Alt+] on a terminal that sends Esc for Alt) can never hide them: they cut it.
    if (break_keys_ && (byte == ctrl_backslash || byte == mark))
        return end_sequence(ignored_key, false);
    switch (byte) {
    case esc: state_ = state::string_escape; return {};
    case utf8_c1_lead: state_ = state::string_c2; return {};
    case can:
    case sub: return end_sequence_with_nothing();
    case bel:
        if (string_osc_) return end_sequence_with_nothing();
        return {};
    case c1_st:
        if (string_raw_) return end_sequence_with_nothing();
        return {};
    default: return {};
    }
}

key_decoder::step key_decoder::marked_byte(std::uint8_t byte) {
    if (state_ == state::marked) {
        // 0xFF 0xFF is one 0xFF typed, a byte that never starts a character: one ignored key.
        if (byte == mark) return end_sequence(ignored_key, true);
        if (byte == 0) {
            state_ = state::marked_zero;
            return {};
        }
    } else if (byte == 0) {
        end_sequence(ignored_key, true);
        step done{};
        done.break_key = true;
        return done;
    }
    // No mark the terminal makes: what came before is one ignored key, the byte a key of its own.
    return end_sequence(ignored_key, false);
}

key_decoder::step key_decoder::csi_byte(std::uint8_t byte) {
    if (is_csi_final(byte)) {
        // "ESC [ [" is no sequence of its own: the Linux console sends it before one more byte
        // for F1 to F5.
        if (byte == '[' && !csi_.any_byte) {
            state_ = state::csi_bracket;
            return {};
        }
        // "ESC [ M" with nothing between is the classic (X10) mouse report, whose three bytes
        // follow the final byte; the other mouse forms carry parameters and end with it.
        if (byte == 'M' && !csi_.any_byte) {
            state_ = state::x10_mouse;
            mouse_missing_ = 3;
            return {};
        }
        return csi_final(byte);
    }
    if (is_csi_parameter(byte)) {
        if (csi_.intermediate) {
            csi_.unusual = true; // parameters after an intermediate: no form anyone sends
        } else if (byte == '?' && !csi_.any_byte) {
            csi_.private_marker = true;
        } else if (byte == ';') {
            ++csi_.parameter_index;
        } else if (byte <= '9') {
            if (csi_.parameter_index < csi_fields::kept_parameters) {
                int& value = csi_.parameters[csi_.parameter_index];
                // Stop growing well before any overflow; no answer or key needs more.
                if (value < csi_fields::parameter_limit) value = value * 10 + (byte - '0');
            }
        } else {
            csi_.unusual = true; // ':' or another private marker
        }
    } else if (is_csi_intermediate(byte)) {
        if (byte != '$' || csi_.intermediate) csi_.unusual = true;
        csi_.intermediate = true;
    } else {
        // A control byte, DEL or a byte from 0x80 up cannot continue the sequence: what came of
        // it is one ignored key, and the byte is decoded on its own.
        return end_sequence(ignored_key, false);
    }
    csi_.any_byte = true;
    return {};
}

key_decoder::step key_decoder::csi_final(std::uint8_t byte) {
    const bool plain = !csi_.private_marker && !csi_.intermediate && !csi_.unusual;
    const bool dollar = csi_.intermediate && !csi_.unusual;
    const int count = csi_.parameter_index + 1;
    const int first = csi_.parameters[0];
    const int second = csi_.parameters[1];

    // The Left arrow: "ESC [ D", and with a modifier "ESC [ 1 ; m D" (Ctrl, Alt, Shift). A
    // modified Left erases like the plain one.
    if (byte == 'D' && plain && first <= 1) return end_sequence(of_kind(key_kind::left), true);

    // The terminal's answers to the queries the program sends at start. They arrive in the
    // input among the keys and are never keys themselves: the cursor position report
    // "ESC [ row ; column R", the mode report "ESC [ ? mode ; state $ y" and the device
    // attributes "ESC [ ? ... c".
    std::optional<terminal_report> report;
    if (byte == 'R' && plain && count == 2 && first >= 1 && second >= 1) {
        report = terminal_report{terminal_report::kind::cursor_position, first, second};
    } else if (byte == 'y' && csi_.private_marker && dollar && count == 2) {
        report = terminal_report{terminal_report::kind::mode_state, first, second};
    } else if (byte == 'c' && csi_.private_marker && !csi_.intermediate && !csi_.unusual) {
        report = terminal_report{terminal_report::kind::device_attributes, 0, 0};
    }
    if (report) {
        end_sequence(ignored_key, true);
        return {std::nullopt, true, report};
    }
    return end_sequence(ignored_key, true);
}

key_decoder::step key_decoder::end_sequence(key k, bool byte_taken) {
    state_ = state::ground;
    return {k, byte_taken};
}

key_decoder::step key_decoder::end_sequence_with_nothing() {
    state_ = state::ground;
    return {};
}

std::optional<key> key_decoder::finish() {
    if (state_ == state::ground) return std::nullopt;
    const key k = state_ == state::escape ? of_kind(key_kind::escape) : ignored_key;
    end_sequence(k, true);
    return k;
}

key_decoder::batch key_decoder::feed_run(const std::uint8_t* bytes, std::size_t count, key* keys,
                                         std::size_t room) {
    // Counted in locals and handed back at the end: this loop is the speed of reading.
    std::size_t used = 0, made = 0, taken = 0, last_end = 0;
    bool last_in_cr = false;
    while (used < count && made < room) {
        if (state_ == state::ground && is_printable(bytes[used])) {
            // What ground_byte() makes of them, the way most bytes of a line go.
            const std::size_t first = made;
            do {
                keys[made++] = key{key_kind::printable, bytes[used++]};
            } while (used < count && made < room && is_printable(bytes[used]));
            after_cr_ = false;
            taken += made - first;
            last_end = used;
            last_in_cr = false;
            continue;
        }
        const std::uint8_t byte = bytes[used];
        const step fed = feed_byte(byte);
        if (fed.byte_taken) ++used;
        if (!fed.produced) continue;
        // A byte not taken is not the key's own: it ends before it.
        const key k = *fed.produced;
        ++taken;
        last_end = used;
        last_in_cr = k.kind == key_kind::enter && fed.byte_taken && byte == cr;
        if (k.kind == key_kind::ignored) continue;
        keys[made++] = k;
        if (k.kind == key_kind::enter) break;
    }
    batch result;
    result.bytes_used = used;
    result.keys_made = made;
    result.keys_taken = taken;
    result.last_key_end = last_end;
    result.last_key_ends_in_cr = last_in_cr;
    return result;
}

void key_decoder::reset() {
    state_ = state::ground;
    after_cr_ = false;
}

} // namespace octaloop
