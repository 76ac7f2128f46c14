#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/, one file per seed.

The files are committed; this script says what each one is and makes them again after a change.
Run it from anywhere: python3 tests/fuzz/write_seed_corpora.py
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

# conversion: a typed line (printable codes only reach the conversion).
CONVERSION = {
    # The answers of the two worked examples, and a fraction typed as such.
    "side_2": "2", "frequency_14": "14", "diameter_0.75": "0.75", "power_100": "100",
    "side_1": "1", "frequency_7": "7", "diameter_.5": ".5", "power_50": "50",
    "three_quarters_typed_as_a_fraction": "3/4",
    # Decimal forms.
    "blanks_first": "  2", "signs": "-3", "plus": "+4", "exponent": "1E3", "small_e": "1e3",
    "d_exponent": "1D3", "negative_exponent": "2.5E-3", "negative_point": "-.5",
    "point_last": "5.", "point_then_exponent": "5.E2", "empty": "", "blanks_only": "   ",
    "word": "abc", "lone_sign": "-", "lone_point": ".", "sign_blank_digit": "- 3",
    "comma_list": "1,2", "blank_list": "1 2", "digits_then_word": "12abc",
    "two_points": "1.2.3", "type_suffix": "5#", "exponent_letter_only": "1E",
    "exponent_sign_only": "1E+", "exponent_letter_word": "1Ex", "blank_before_letter": "1 E5",
    "negative_zero": "-0", "sign_before_word": "-abc",
    # Digit counts and exponent limits.
    "eighteen_digits": "123456789012345678", "nineteen_digits": "1234567890123456789",
    "eighteen_with_leading_zero": "0123456789012345678",
    "one_and_eighteen_zeros": "1.000000000000000000",
    "exponent_325": "1E325", "exponent_leading_zeros": "1E0000000000000000000000003",
    # The single range.
    "too_large": "1E40", "largest_accepted": "3.4E38", "just_too_large": "3.5E38",
    "negative_too_large": "-1E40", "converts_then_overflows": "1E306",
    "total_exponent_307": "1E307", "total_exponent_306": "0.1E307",
    "below_the_threshold": "340282356779733661E21", "above_the_threshold": "340282356779733662E21",
    "subnormal": "1E-40", "below_subnormal": "1E-50", "total_exponent_minus_307": "1E-307",
    "formed_power_differs_in_the_last_bit": "3E122", "formed_negative_power": "7E-122",
    # Radix forms.
    "hex": "&H1F", "hex_small": "&h1f", "octal_no_letter": "&17", "octal_o": "&O17",
    "octal_q": "&Q17", "binary": "&B101", "hex_minus_one": "&HFFFF", "hex_most_negative": "&H8000",
    "hex_too_large": "&H10000", "octal_no_digit": "&8", "hex_no_digit": "&H",
    "sign_before_radix": "-&H10",
}

ESC = "\x1b"


def screen_byte(width40=False, row=0, renderer=0):
    """Byte 0 of the line-entry and dialogue inputs."""
    return bytes([(1 if width40 else 0) | ((row % 25) << 1) | (renderer << 6)])


def keys(text):
    return text.encode("latin-1")


# line_entry: byte 0 the screen (width, start row, renderer), byte 1 the start column, then keys.
LINE_ENTRY = {
    "worked_example_answers": screen_byte() + b"\x00" + keys("2\n14\n0.75\n100\n"),
    "long_line_at_the_bottom_40": screen_byte(True, 23, 1) + b"\x00" + keys("7" * 300 + "\n"),
    "256th_key_then_backspace": screen_byte(False, 5, 2) + bytes([31]) +
        keys("1" * 256 + "\x7fx\n"),
    "esc_clears": screen_byte(False, 3) + bytes([31]) + keys("abc" + ESC + "\n12\n"),
    "backspace_codes": screen_byte() + bytes([10]) + keys("12\x7f\x083\n"),
    "left_arrows": screen_byte(renderer=2) + bytes([20]) +
        keys("123" + ESC + "[D" + ESC + "[1;5D" + ESC + "OD4\n"),
    "other_keys_ignored": screen_byte() + b"\x00" +
        keys("1" + ESC + "[C" + ESC + "[A" + ESC + "OP" + ESC + "[[A" + ESC + "[15~\t\x03\n"),
    "line_ends": screen_byte() + b"\x00" + keys("1\r\n2\r3\n\n"),
    "utf8": screen_byte() + b"\x00" + "é€😀".encode() + b"\xff\xfe\xc0\x80\xe2\x82" + b"5\n",
    "nul_bytes": screen_byte() + b"\x00" + b"\x00" * 40 + b"9\x00\n",
    "row_24_wraps_and_erases": screen_byte(True, 24, 1) + bytes([30]) +
        keys("x" * 20 + "\x7f" * 15 + "\n"),
    "echo_fills_the_last_column": screen_byte(False, 10) + bytes([50]) + keys("y" * 30 + "\n"),
    "erase_across_rows": screen_byte(False, 23) + bytes([70]) + keys("z" * 20 + "\x7f" * 15 + "\n"),
    "overlong_escape_sequence": screen_byte() + b"\x00" + keys(ESC + "[" + "1" * 100 + "m2\n"),
    "no_enter_at_the_end": screen_byte(True, 0, 1) + b"\x00" + keys("42"),
    "lone_esc_at_the_end": screen_byte() + b"\x00" + keys("42" + ESC),
}

FIRST = ["2", "14", "0.75", "100"]


def answers(lines, end="\n"):
    return keys("".join(line + end for line in lines))


# dialogue: byte 0 the run (width, start row, unit, a terminal), then the input: on a terminal
# the terminal's answers to the start-up queries come in it too, among the keys.
def run(width40=False, row=23, software=False, terminal=False):
    return bytes([(1 if width40 else 0) | ((row % 25) << 1) | (0x40 if software else 0) |
                  (0x80 if terminal else 0)])

# A terminal's answers to the start-up queries: the cursor at row 5, column 17, both modes set,
# and device attributes of a terminal reporting many features (far more than 64 bytes).
LONG_ATTRIBUTES = ESC + "[?65;" + ";".join(str(n) for n in range(1, 41)) + "c"
XTERM_ANSWERS = ESC + "[5;17R" + ESC + "[?25;1$y" + ESC + "[?7;1$y" + LONG_ATTRIBUTES


DIALOGUE = {
    "first_worked_example": run() + answers(FIRST),
    "second_worked_example_40_software_terminal": run(True, 0, True, True) +
        answers(["1", "7", ".5", "50"], "\r"),
    "crlf_and_no_last_newline": run() + keys("2\r\n14\r\n0.75\r\n100"),
    "started_on_row_24": run(row=24) + answers(FIRST),
    "edited_answers": run(software=True) +
        keys("2x\x7f\n1" + ESC + "[D14\n0.7" + ESC + "[C5\n" + "99" + ESC + "\n100\n"),
    "long_first_answer": run(True, 10) + keys("2" + "x" * 300 + "\n14\n0.75\n100\n"),
    "input_ends_at_the_third_question": run() + answers(["2", "14"]),
    "no_input": run(),
    "garbage_between_answers": run(terminal=True) +
        b"\xff\xfe2\r\x00\x0014\r" + keys(ESC + "[A0.75\r" + ESC + "OP100\r"),
    # A terminal's answers and control strings among the keys, and the break key.
    "terminal_answers_then_the_answers": run(terminal=True) + keys(XTERM_ANSWERS) +
        answers(FIRST, "\r"),
    "keys_among_the_terminal_answers": run(terminal=True) +
        keys("2" + ESC + "[5;17R\r1" + ESC + "[?25;2$y" + LONG_ATTRIBUTES + "4\r0.75\r100\r"),
    "control_strings_in_the_answers": run(terminal=True) +
        keys(XTERM_ANSWERS + "2" + ESC + "]11;rgb:ffff/ffff/ffff" + ESC + "\\\r1" + ESC +
             "]10;rgb:0/0/0\x07" + ESC + "P1$r0m" + ESC + "\\4\r" + ESC + "_apc" + ESC +
             "\\0.75\r100\r"),
    "eight_bit_strings_in_the_answers": run(True, 3, terminal=True) +
        b"\x9b5;1R\x9b?1;2c2\x9d0;title\x9c\r\xc2\x9b?65;1c14\xc2\x90q\xc2\x9c\r" +
        b"\x98sos\x9c\x9epm\x9c\x9fapc\x9c0.75\r100\r",
    "break_key_at_the_second_question": run(terminal=True) + keys(XTERM_ANSWERS + "2\r1\x1c4\r"),
    "break_key_in_an_open_string": run(terminal=True) +
        keys(XTERM_ANSWERS + "2\r" + ESC + "]0;x\x1c" + "14\r"),
    # Stops: (error, location) in the name.
    "diameter_zero_11_397": run() + answers(["2", "14", "0", "100"]),
    "side_too_large_6_63": run() + answers(["1E39"]),
    "frequency_too_large_6_80": run() + answers(["2", "1E40"]),
    "diameter_converts_then_overflows_6_97": run() + answers(["2", "14", "1E306"]),
    "power_too_large_6_114": run() + answers(["2", "14", "0.75", "-1E40"]),
    "eight_sides_overflow_6_292": run() + answers(["1E+38", "14", "0.75", "100"]),
    "area_overflows_6_329": run() + answers(["1E+20", "14", "0.75", "100"]),
    "radiation_resistance_overflows_6_367": run(software=True) +
        answers(["1E+12", "14", "0.75", "100"]),
    "negative_frequency_5_397": run() + answers(["2", "-14", "0.75", "100"]),
    "side_zero_11_419": run() + answers(["0", "14", "0.75", "100"]),
    "logarithm_of_a_negative_5_480": run(software=True) + answers(["-2", "-14", "0.75", "100"]),
    "tuning_capacitor_overflows_6_587": run() + answers(["2", "1E-25", "0.75", "100"]),
    "reactance_stored_as_zero_11_587": run() + answers(["1E-15", "1E-33", "0.75", "100"]),
    "negative_power_5_673": run(True) + answers(["2", "14", "0.75", "-100"]),
    "short_side_negative_inductance": run() + answers(["0.02", "14", "0.75", "100"]),
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data.encode("latin-1") if isinstance(data, str) else data)


if __name__ == "__main__":
    write("conversion", CONVERSION)
    write("line_entry", LINE_ENTRY)
    write("dialogue", DIALOGUE)
