// A wider binary format for forming 2^x - 1 and y log2 x before their one rounding to extended:
// a sign, an unbounded exponent and a 128-bit significand, so twice the extended precision.
// Every operation truncates its exact result to 128 bits, a relative error below 2^-127; the
// series of transcendental.cpp run a few dozen of them and stay within 2^-118 of the exact
// value (about 2^-125 is the worst seen against a 110-digit decimal reference), more than 50
// bits beyond the 64 that are kept. A result is then misrounded only when the exact value lies
// within that margin of a halfway point between two extended neighbours.
#pragma once

#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {

// value = significand x 2^(exponent - 127), with bit 127 of the significand set; a zero of either
// sign has a zero significand (its exponent means nothing).
struct wide {
    bool negative = false;
    int exponent = 0;
    u128 significand;
};

inline bool is_zero(const wide& a) { return is_zero(a.significand); }

// Exact: a finite or zero operand, an integer.
wide to_wide(const operand& x);
wide to_wide(int value);

wide negated(wide a);
wide add(const wide& a, const wide& b);
wide multiply(const wide& a, const wide& b);
// Needs b non-zero.
wide divide(const wide& a, const wide& b);

// The one rounding into extended (see round_pack). `irrational` says the exact value is not the
// wide one: a 1 is jammed below the kept bits, as the exact value has bits beyond any that are
// kept, which also raises precision (and underflow for a tiny result). `known_inexact` raises
// them without touching the value, for an exact result that the unit reports as inexact.
unit_result round_to_extended(const wide& a, bool irrational, bool known_inexact);

} // namespace octaloop::software
