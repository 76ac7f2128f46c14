// A line-by-line driver of an arithmetic unit for exact_model_test.py, which holds its results
// against an independent model in Python's exact rational and decimal arithmetic. One request a
// line on standard input, one answer a line on standard output; extended values are written
// "SEXP:SIGNIFICAND" in hexadecimal. The argument "x87" drives the x87 unit (the one whose every
// flag is the operation's own), whose 2^x - 1 and y log2 x must be the same correctly rounded
// ones; without it the software unit is driven.
//
//   add|subtract|multiply|divide|scale A B  ->  R FLAGS
//   square_root|round_nearest|round_down A  ->  R FLAGS
//   to_single A                             ->  SINGLEBITS FLAGS
//   compare A B                             ->  less|equal|greater|unordered FLAGS
//   two_to_x_minus_1 X                      ->  R FLAGS WIDE   (WIDE: the unrounded 2^x - 1)
//   y_log2_x Y X                            ->  R FLAGS WIDE   (WIDE: the unrounded log2 x)
//
// WIDE is "SIGN EXPONENT SIGNIFICAND128": the value (-1)^SIGN x SIGNIFICAND128 x 2^(EXPONENT -
// 127), or "-" where the operation formed none (special and exact cases).

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "console/faults/units/software/packing.hpp"
#include "console/faults/units/software/transcendental.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"

namespace {

using namespace octaloop;

extended parse(const std::string& text) {
    unsigned sign_exponent = 0;
    unsigned long long significand = 0;
    std::sscanf(text.c_str(), "%x:%llx", &sign_exponent, &significand);
    return {significand, static_cast<std::uint16_t>(sign_exponent)};
}

std::string show(extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.sign_exponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

std::string show(const software::wide& w) {
    char text[80];
    std::snprintf(text, sizeof text, "%d %d %016llX%016llX", w.negative ? 1 : 0, w.exponent,
                  static_cast<unsigned long long>(w.significand.high),
                  static_cast<unsigned long long>(w.significand.low));
    return text;
}

std::string answer(const unit_result& r) {
    return show(r.value) + " " + std::to_string(r.exceptions);
}

std::string answer(const arithmetic_unit& unit, const std::string& op, std::istringstream& in) {
    std::string a, b;
    in >> a >> b;
    const extended x = parse(a), y = parse(b);
    if (op == "add") return answer(unit.add(x, y));
    if (op == "subtract") return answer(unit.subtract(x, y));
    if (op == "multiply") return answer(unit.multiply(x, y));
    if (op == "divide") return answer(unit.divide(x, y));
    if (op == "scale") return answer(unit.scale(x, y));
    if (op == "square_root") return answer(unit.square_root(x));
    if (op == "round_nearest") return answer(unit.round_to_integer(x, rounding::to_nearest_even));
    if (op == "round_down")
        return answer(unit.round_to_integer(x, rounding::toward_minus_infinity));
    if (op == "to_single") {
        const single_result r = unit.to_single(x);
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof r.value);
        std::memcpy(&bits, &r.value, sizeof bits);
        char text[16];
        std::snprintf(text, sizeof text, "%08" PRIX32, bits);
        return std::string(text) + " " + std::to_string(r.exceptions);
    }
    if (op == "compare") {
        static const char* const names[] = {"less", "equal", "greater", "unordered"};
        const compare_result r = unit.compare(x, y);
        return std::string(names[static_cast<int>(r.order)]) + " " + std::to_string(r.exceptions);
    }
    if (op == "two_to_x_minus_1") {
        const software::operand o = software::unpack(x);
        const bool series = o.kind == software::operand_class::finite && o.exponent < 0;
        return answer(unit.two_to_x_minus_1(x)) + " " +
               (series ? show(software::two_to_x_minus_1_wide(o)) : std::string("-"));
    }
    if (op == "y_log2_x") {
        // here x is the second operand
        const software::operand o = software::unpack(y);
        const bool logarithm =
            o.kind == software::operand_class::finite && !o.negative && !software::is_one(o);
        bool exact = false;
        return answer(unit.y_log2_x(x, y)) + " " +
               (logarithm ? show(software::log2_wide(o, exact)) : std::string("-"));
    }
    return "unknown";
}

} // namespace

int main(int argc, char** argv) {
    const bool x87 = argc > 1 && std::strcmp(argv[1], "x87") == 0;
    if (x87 && !x87_unit_built()) {
        std::cerr << "no x87 unit in this build\n";
        return 2;
    }
    const arithmetic_unit& unit = x87 ? x87_unit() : software_unit();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        std::cout << answer(unit, op, in) << '\n';
    }
    return 0;
}
