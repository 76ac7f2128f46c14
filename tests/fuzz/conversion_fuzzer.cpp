// Fuzz target: arbitrary bytes as a typed line, converted and rounded to single on the x87 unit
// and on the software path. Both paths must give the same bits and the same pending fault, and
// both must agree with what the number forms' rules say the line holds.
//
// The bytes become the line the way line entry would keep them: only codes 32 to 126, at most
// 255 of them.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/faults/arithmetic.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/input/scan_number.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/reference_conversion.hpp"
#include "tests/fuzz/watched_unit.hpp"

namespace octaloop::fuzz {
namespace {

constexpr std::size_t longest_line = 255;

std::string typed_line(const std::uint8_t* data, std::size_t size) {
    std::string line;
    for (std::size_t i = 0; i < size && line.size() < longest_line; ++i) {
        if (data[i] >= 32 && data[i] <= 126) line.push_back(static_cast<char>(data[i]));
    }
    return line;
}

std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One conversion on one unit: the extended result, the single, and the faults each step left.
struct conversion {
    extended value;
    std::uint16_t fault_after_scan = 0;
    float rounded = 0;
    std::uint16_t fault_after_rounding = 0;
    int transcendental_steps = 0;
};

conversion convert(const arithmetic_unit& unit, const std::string& line) {
    const watched_unit watched(unit);
    arithmetic math(watched);
    conversion c;
    c.value = scan_number(math, line);
    c.fault_after_scan = math.pending_fault();
    c.transcendental_steps = watched.transcendental_steps();
    c.rounded = math.to_single(c.value);
    c.fault_after_rounding = math.pending_fault();
    return c;
}

#if LDBL_MANT_DIG == 64
long double as_long_double(extended x) {
    long double value = 0;
    std::memcpy(&value, &x.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.sign_exponent, 2);
    return value;
}

extended as_extended(long double value) {
    extended x;
    std::memcpy(&x.significand, &value, 8);
    std::memcpy(&x.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    return x;
}

void check_against_the_rules(const std::string& line, const conversion& c) {
    const expected_conversion e = expected_for(line);
    switch (e.what) {
    case expected_conversion::kind::positive_zero:
        require(c.value == extended{}, "a line without a number converts to +0");
        return;
    case expected_conversion::kind::zero:
        require(is_zero(c.value), "a number form that gives 0 converts to a zero");
        return;
    case expected_conversion::kind::exact: {
        const long double expected = reference_value(e);
        require(c.value == as_extended(expected), "M x 10^t with |t| <= 18 is rounded once");
        require(c.transcendental_steps == 0, "small powers of ten come from a table");
        if (overflows_single(e) == verdict::yes) {
            require(c.fault_after_rounding == 6, "too large for a single is error 6");
        } else {
            require(c.fault_after_rounding == 0, "a value in range rounds without a fault");
            require(bits_of(c.rounded) == bits_of(static_cast<float>(expected)),
                    "rounding to single is to nearest, ties to even");
        }
        return;
    }
    case expected_conversion::kind::near: {
        const long double expected = reference_value(e);
        const long double got = as_long_double(c.value);
        if (e.mantissa == 0) {
            require(got == 0 && std::signbit(got) == e.negative, "zero times a power is zero");
            return;
        }
        // The formed power carries the error of t log2 10 in 64 bits (about 2^-54 relative for
        // |t| <= 306) and of one 2^x step; 2^-50 leaves a wide margin and still catches any
        // wrong exponent or digit.
        require(std::signbit(got) == e.negative, "the typed sign is kept");
        require(std::fabs(got - expected) <= std::ldexp(std::fabs(expected), -50),
                "M x 10^t with a formed power of ten is close to the exact value");
        const verdict overflow = overflows_single(e);
        if (overflow != verdict::unsure) {
            require(c.fault_after_rounding == (overflow == verdict::yes ? 6 : 0),
                    "a value far from the single range's edge overflows as its size says");
        }
        return;
    }
    }
}
#endif

} // namespace
} // namespace octaloop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace octaloop;
    using namespace octaloop::fuzz;
    const std::string line = typed_line(data, size);

    const conversion soft = convert(software_unit(), line);
    require(soft.fault_after_scan == 0, "the conversion never latches a fault (software)");
    require(soft.fault_after_rounding == 0 || soft.fault_after_rounding == 6,
            "rounding to single can only overflow (software)");
    require(soft.fault_after_rounding != 0 || !std::isinf(soft.rounded),
            "no infinity leaves the rounding without a fault (software)");

    if (!x87_unit_built()) return 0;
    const conversion x87 = convert(x87_unit(), line);
    require(x87.fault_after_scan == 0, "the conversion never latches a fault (x87)");
    require(x87.transcendental_steps == soft.transcendental_steps,
            "both paths take the same steps");
    // Both units form 2^x - 1 with the same correctly rounded step and every other step is
    // correctly rounded on both, so even a formed power of ten has the same bits on both paths.
    require(x87.value == soft.value, "both paths give the same extended bits");
    require(bits_of(x87.rounded) == bits_of(soft.rounded), "both paths give the same single");
    require(x87.fault_after_rounding == soft.fault_after_rounding,
            "both paths give the same fault");
#if LDBL_MANT_DIG == 64
    check_against_the_rules(line, x87);
    check_against_the_rules(line, soft);
#endif
    return 0;
}
