"""The loop listing computed independently of the program, in exact arithmetic.

Every statement is modelled as the program must run it: each operation's exact result rounded
once to extended (64-bit significand, to nearest, ties to even), each assignment rounded once to
single, the constants entering at the precision they are stored in, and the x87's constants ln 2,
log10 2 and log2 10 as their exact values rounded to extended. ln x and 2^x - 1 are correctly
rounded: their exact values come from Python's decimals at 110 digits, far beyond any rounding
boundary the 64 kept bits can meet. The number display form is modelled step by step as well,
powers of ten formed from 2^x - 1 included, and the typed text converted as the program converts
a decimal number.
"""

import re
from math import isqrt
from decimal import Decimal, localcontext
from fractions import Fraction

DIGITS = 110  # decimal digits of the transcendental values
EXTENDED_BITS = 64
SINGLE_BITS = 24
SINGLE_MIN_EXPONENT = -126  # exponent of the smallest normal single
SINGLE_TOO_LARGE = Fraction(2**128)  # a rounded magnitude this large does not fit a single


class Overflow(Exception):
    """A result too large for a single: the program stops with error 6."""


def floor_log2(a):
    """e with 2^e <= a < 2^(e+1), for a positive Fraction."""
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    if Fraction(n, d) < Fraction(2) ** e:
        e -= 1
    return e


def round_half_even(a):
    """The whole number nearest to the Fraction a, ties to even."""
    n, rest = divmod(a.numerator, a.denominator)
    twice = 2 * rest
    if twice > a.denominator or (twice == a.denominator and n % 2 == 1):
        n += 1
    return n


def round_binary(v, bits, min_exponent=None):
    """v rounded to nearest even to `bits` significant bits; below 2^min_exponent the grid stays
    that of the smallest normal (gradual underflow)."""
    if v == 0:
        return Fraction(0)
    e = floor_log2(abs(v))
    if min_exponent is not None:
        e = max(e, min_exponent)
    step = Fraction(2) ** (e - (bits - 1))
    return round_half_even(v / step) * step


def ext(v):
    """The exact value v rounded once to extended (the dialogue's values stay inside its range)."""
    return round_binary(Fraction(v), EXTENDED_BITS)


def single(v):
    """The assignment of a statement: v rounded once to single."""
    r = round_binary(Fraction(v), SINGLE_BITS, SINGLE_MIN_EXPONENT)
    if abs(r) >= SINGLE_TOO_LARGE:
        raise Overflow()
    return r


def binary64(x):
    """A constant stored as IEEE binary64, nearest to its decimal text (Python's float is one)."""
    return Fraction(float(x))


def decimal_of(v):
    return Decimal(v.numerator) / Decimal(v.denominator)


def correctly_rounded(approximate):
    """The extended nearest to the real number that the Decimal approximates to within 1e-100
    relatively; asserts that no rounding boundary lies that close."""
    f = Fraction(approximate)
    if f == 0:
        return f
    low, high = ext(f * (1 - Fraction(1, 10**95))), ext(f * (1 + Fraction(1, 10**95)))
    assert low == high, "too close to a rounding boundary to decide: %r" % approximate
    return low


def with_digits(compute):
    with localcontext() as context:
        context.prec = DIGITS
        return compute()


LN_2 = with_digits(lambda: Decimal(2).ln())
LN_10 = with_digits(lambda: Decimal(10).ln())
# The unit's constants: FLDLN2, FLDLG2, FLDL2T.
LN_2_CONSTANT = correctly_rounded(LN_2)
LOG10_2_CONSTANT = correctly_rounded(with_digits(lambda: LN_2 / LN_10))
LOG2_10_CONSTANT = correctly_rounded(with_digits(lambda: LN_10 / LN_2))


def y_log2_x(y, x):
    """y times log2 x, correctly rounded (x positive and not 1)."""
    return correctly_rounded(with_digits(lambda: decimal_of(y) * decimal_of(x).ln() / LN_2))


def two_to_x_minus_1(x):
    """2^x - 1, correctly rounded, for 0 <= x < 1."""
    if x == 0:
        return Fraction(0)
    return correctly_rounded(with_digits(lambda: (decimal_of(x) * LN_2).exp() - 1))


def square_root(v):
    """The square root of v >= 0, correctly rounded: the 64-bit floor of the root from an integer
    root, then up when the rest lies above half a unit."""
    if v == 0:
        return v
    k = floor_log2(v) // 2 - (EXTENDED_BITS - 1)  # the root lies in [2^63, 2^64) units of 2^k
    scaled = v / Fraction(4) ** k
    n = isqrt(scaled.numerator // scaled.denominator)  # floor of the root
    # round: compare scaled with (n + 1/2)^2
    half_square = Fraction((2 * n + 1) ** 2, 4)
    if scaled > half_square or (scaled == half_square and n % 2 == 1):
        n += 1
    return Fraction(n) * Fraction(2) ** k


def scale_by_two(v, k):
    return v * Fraction(2) ** k


def two_to_power(y):
    """2^y as the program forms it: whole part toward minus infinity, then (2^f - 1) + 1 scaled."""
    whole = Fraction(y.numerator // y.denominator)
    fraction = ext(y - whole)
    return scale_by_two(ext(two_to_x_minus_1(fraction) + 1), int(whole))


def natural_log(x):
    """ln 2 times log2 x, as one correctly rounded operation."""
    assert x > 0
    if x == 1:
        return Fraction(0)
    return y_log2_x(LN_2_CONSTANT, x)


# --- the conversion of a typed line -----------------------------------------------------------

DECIMAL = re.compile(r" *([+-]?)(\d*)(?:\.(\d*))?(?:[EeDd]([+-]?\d+))?")


def typed_value(text):
    """The value a typed decimal number gives, before its rounding to single."""
    match = DECIMAL.match(text)
    sign, whole, fraction, exponent = match.group(1), match.group(2), match.group(3) or "", match.group(4)
    digits = whole + fraction
    assert 0 < len(digits) <= 18, "a number form this model takes: %r" % text
    m = Fraction(int(digits))
    t = -len(fraction) + (int(exponent) if exponent else 0)
    assert abs(t) <= 306
    if t > 18:
        value = ext(m * two_to_power(ext(t * LOG2_10_CONSTANT)))
    elif t > 0:
        value = ext(m * 10**t)
    elif t < -18:
        value = ext(m / two_to_power(ext(-t * LOG2_10_CONSTANT)))
    elif t < 0:
        value = ext(m / 10**-t)
    else:
        value = m
    return -value if sign == "-" else value


# --- the loop model ---------------------------------------------------------------------------

def quantities(side_text, frequency_text, diameter_text, power_text):
    """The fourteen stored quantities of the loop model, each a single, by statement."""
    side = single(typed_value(side_text))
    frequency = single(typed_value(frequency_text))
    diameter = single(typed_value(diameter_text))
    transmitter_power = single(typed_value(power_text))
    pi = single(binary64("3.1415926535"))                                        # 9
    length = single(ext(side * 8))                                               # 10
    log10_factor = single(binary64("0.4342944819"))                              # 11
    area = single(ext(ext(side * side) * binary64("4.82843")))                   # 12
    product = ext(ext(frequency * frequency) * area)                             # 13
    radiation = single(ext(ext(product * product) * binary64("3.38E-08")))
    ratio = ext(length / diameter)                                               # 14
    loss = single(ext(square_root(ext(ratio * frequency)) * binary64("0.000996")))
    efficiency = single(ext(radiation / ext(loss + radiation)))                  # 15
    kept = ext(length * binary64("1.9E-08"))                                     # 16
    argument = ext(ext(length * 96) / ext(diameter * pi))
    common_log = ext(natural_log(argument) * log10_factor)
    term = ext(ext(common_log * binary64("7.353")) - binary64("6.386"))
    inductance = single(ext(kept * term))
    reactance = single(ext(ext(ext(ext(pi * 2) * frequency) * inductance) * 1000000))   # 17
    product = ext(ext(ext(ext(pi * 2) * frequency) * reactance) * 1000000)       # 18
    tuning = single(ext(binary64("1E12") * ext(Fraction(1) / product)))
    q = single(ext(reactance / ext(ext(loss + radiation) * 2)))                  # 19
    bandwidth = single(ext(frequency / q))                                       # 20
    distributed = single(ext(length * binary64("0.82")))                         # 21
    voltage = single(square_root(ext(ext(reactance * transmitter_power) * q)))   # 22
    return (radiation, loss, efficiency, inductance, reactance, tuning, q, bandwidth,
            distributed, voltage)


def statement_16(side_text, diameter_text, logarithm_units=0):
    """The inductance, with the logarithm moved by `logarithm_units` units in its last place:
    how far a logarithm that is not correctly rounded would move statement 16's single."""
    side = single(typed_value(side_text))
    diameter = single(typed_value(diameter_text))
    pi = single(binary64("3.1415926535"))
    length = single(ext(side * 8))
    log10_factor = single(binary64("0.4342944819"))
    kept = ext(length * binary64("1.9E-08"))
    argument = ext(ext(length * 96) / ext(diameter * pi))
    logarithm = natural_log(argument)
    logarithm += logarithm_units * Fraction(2) ** (floor_log2(abs(logarithm)) - 63)
    common_log = ext(logarithm * log10_factor)
    term = ext(ext(common_log * binary64("7.353")) - binary64("6.386"))
    return single(ext(kept * term))


# --- the number display form ------------------------------------------------------------------

def formed_power_of_ten(n):
    """10^n outside 0..18: 2^t with t = n log2 10, the fraction through ((2^(r/2) - 1) + 1)^2."""
    t = ext(n * LOG2_10_CONSTANT)
    whole = Fraction(t.numerator // t.denominator)
    half = ext(ext(t - whole) / 2)
    root = ext(two_to_x_minus_1(half) + 1)
    return scale_by_two(ext(root * root), int(whole))


def shown(value):
    """The number display form of a single: sign position, 16 significant digits, one blank."""
    if value == 0:
        return " 0 "
    magnitude = abs(value)
    estimate = round_half_even(ext(floor_log2(magnitude) * LOG10_2_CONSTANT))
    if estimate <= 15 and magnitude.denominator == 1:
        digits = str(magnitude.numerator)
        exponent = len(digits) - 16
        digits += "0" * (16 - len(digits))
    else:
        n = 15 - estimate
        exponent = estimate - 15
        power = Fraction(10**n) if 0 <= n <= 18 else formed_power_of_ten(n)
        y = ext(magnitude * power)
        if y > 10**16:
            y = ext(y / 10)
            exponent += 1
        elif y < 10**15:
            y = ext(y * 10)
            exponent -= 1
        d = round_half_even(y)
        if d >= 10**16:
            d //= 10
            exponent += 1
        digits = "%016d" % d
    return ("-" if value < 0 else " ") + _figure_text(digits, exponent) + " "


def _figure_text(digits, exponent):
    if exponent == 0:
        return digits
    if -16 <= exponent < 0:
        whole = 16 + exponent
        return (digits[:whole] + "." + digits[whole:]).rstrip("0").rstrip(".")
    text = (digits[0] + "." + digits[1:]).rstrip("0").rstrip(".")
    shown_exponent = exponent + 15
    return text + ("E+" if shown_exponent > 0 else "E-") + "%03d" % abs(shown_exponent)


def listing(side_text, frequency_text, diameter_text, power_text):
    """The ten number texts of the result rows."""
    return tuple(shown(v) for v in quantities(side_text, frequency_text, diameter_text, power_text))
