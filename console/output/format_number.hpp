// The number display form: a sign position, the value to 16 significant digits, a trailing blank.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/faults/arithmetic.hpp"

namespace octaloop {

// The display text of one number, held in place rather than on the heap: the display form is
// made for every number a run shows.
class number_text {
  public:
    static constexpr std::size_t capacity = 32;

    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    friend bool operator==(const number_text& text, std::string_view other) {
        return text.view() == other;
    }

    // What does not fit is dropped; no display form comes near the capacity.
    void append(std::string_view piece);
    void push_back(char c) { append(std::string_view(&c, 1)); }
    char back() const { return size_ == 0 ? '\0' : chars_[size_ - 1]; }
    void pop_back() {
        if (size_ > 0) --size_;
    }

  private:
    std::array<char, capacity> chars_{};
    std::size_t size_ = 0;
};

// The display text of `value`: " " or "-", the figure in plain notation from 0.1 up to below
// 10^16 (no 0 before the point) or in exponent notation ("E+016", "E-002") otherwise, trailing
// zeros after the point removed, and one blank at the end; 3 to 24 characters for the values
// this program shows. Zeros, denormals and unnormals show as " 0 ".
//
// Needs a finite `value` and `math` with no fault pending (a pending fault would spoil every
// step). Every step runs on `math`, so the last digit is the one the arithmetic unit gives; for
// the singles and the whole numbers below 2^31 this program shows, no step faults.
number_text format_number(arithmetic& math, extended value);

} // namespace octaloop
