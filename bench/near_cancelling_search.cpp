// The search for the inputs where one unit in the last place of the logarithm reaches the
// listing. Statement 16 subtracts 6.386 from 7.353 times the common logarithm of 96 times the
// conductor length over the diameter times pi, which nearly cancels for a side length close to
// 0.0302188335 times the diameter; there the x87's FYL2X, one unit off for about 2 arguments in
// 100, could change the stored inductance. For random diameters the tool takes the singles
// nearest 0.0302188335 times the diameter as side lengths and prints every input whose statement
// 16 single differs between the x87's own instruction and the correctly rounded logarithm the
// program uses, as "side frequency diameter power", with the two inductances.
//
// Usage: octaloop_near_cancelling_search [DIAMETERS [SEED]]   (2000000 and 20261222 by default)
// The inputs it prints are the table of tests/calculator/exact_listings_test.py.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "console/faults/arithmetic.hpp"
#include "console/faults/logarithm_and_powers.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/input/scan_number.hpp"
#include "tests/support/x87_instructions_unit.hpp"

namespace {

using namespace octaloop;

single typed(arithmetic& math, const std::string& text) {
    return math.to_single(scan_number(math, text));
}

// Statements 9 to 11 and 16 as the dialogue runs them.
single inductance(arithmetic& math, single side, single diameter) {
    single pi = 0, length = 0, log10_factor = 0, result = 0;
    math.store(pi, math.from_double(3.1415926535));
    math.store(length, math.multiply(math.from_single(side), math.from_integer(8)));
    math.store(log10_factor, math.from_double(0.4342944819));
    const extended kept = math.multiply(math.from_single(length), math.from_double(1.9E-08));
    const extended divisor = math.multiply(math.from_single(diameter), math.from_single(pi));
    const extended argument =
        math.divide(math.multiply(math.from_single(length), math.from_integer(96)), divisor);
    const extended common_log =
        math.multiply(natural_log(math, argument), math.from_single(log10_factor));
    const extended term =
        math.subtract(math.multiply(common_log, math.from_double(7.353)), math.from_double(6.386));
    math.store(result, math.multiply(kept, term));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const long diameters = argc > 1 ? std::atol(argv[1]) : 2000000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20261222;
    arithmetic instruction{x87_instructions_unit()}, program{x87_unit()};
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<long> nine_digits(100000000, 999999999);
    long candidates = 0, found = 0;
    for (long i = 0; i < diameters; ++i) {
        // Diameters of nine significant digits from 0.1 to 10 inches.
        char text[32];
        const long digits = nine_digits(random);
        if (random() % 2 == 0) {
            std::snprintf(text, sizeof text, "0.%09ld", digits);
        } else {
            std::snprintf(text, sizeof text, "%ld.%08ld", digits / 100000000, digits % 100000000);
        }
        const std::string diameter_text = text;
        const single diameter = typed(program, diameter_text);
        // The nearest single and its two neighbours; the tool's own estimate of the ratio needs
        // no more than binary64.
        const single nearest = static_cast<single>(0.0302188335 * diameter);
        for (const single side :
             {std::nextafter(nearest, 0.0f), nearest, std::nextafter(nearest, 1.0f)}) {
            // Nine significant digits tell every single apart; the typed text must give it.
            std::snprintf(text, sizeof text, "%.9g", side);
            const std::string side_text = text;
            if (typed(program, side_text) != side) continue;
            ++candidates;
            const single by_instruction = inductance(instruction, side, diameter);
            const single correctly_rounded = inductance(program, side, diameter);
            if (by_instruction != correctly_rounded) {
                ++found;
                std::printf("%s 14 %s 100   x87 FYL2X %.9g, correctly rounded %.9g\n",
                            side_text.c_str(), diameter_text.c_str(), by_instruction,
                            correctly_rounded);
            }
        }
    }
    std::printf("%ld diameters, %ld side lengths, %ld with a different inductance\n", diameters,
                candidates, found);
    return 0;
}
