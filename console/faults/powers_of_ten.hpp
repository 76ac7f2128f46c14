// The powers of ten that the number conversions, in both directions, load exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace octaloop {

// 10^0 to 10^18 as integers: each is below 2^63, so the unit loads every one exactly.
inline constexpr std::array<std::int64_t, 19> exact_powers_of_ten = [] {
    std::array<std::int64_t, 19> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n < powers.size(); ++n)
        powers[n] = powers[n - 1] * 10;
    return powers;
}();

} // namespace octaloop
