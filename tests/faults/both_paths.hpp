// The arithmetic paths a test runs on: the x87 unit where this build has it, and the software
// path everywhere. The fault rules must hold the same on both.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"

namespace octaloop {

enum class arithmetic_path { x87, software };

// Without an x87 unit the x87 cases are skipped; they still get a unit to build their fixture.
inline const arithmetic_unit& unit_of(arithmetic_path path) {
    return path == arithmetic_path::x87 && x87_unit_built() ? x87_unit() : software_unit();
}

inline std::string path_name(const ::testing::TestParamInfo<arithmetic_path>& info) {
    return info.param == arithmetic_path::x87 ? "x87" : "software";
}

// A fixture base: skips the x87 cases on a machine without the unit.
class on_both_paths : public ::testing::TestWithParam<arithmetic_path> {
  protected:
    void SetUp() override {
        if (GetParam() == arithmetic_path::x87 && !x87_unit_built()) {
            GTEST_SKIP() << "no x87 unit in this build";
        }
    }
    const arithmetic_unit& unit() const { return unit_of(GetParam()); }
};

#define OCTALOOP_ON_BOTH_PATHS(fixture)                                                            \
    INSTANTIATE_TEST_SUITE_P(paths, fixture,                                                       \
                             ::testing::Values(arithmetic_path::x87, arithmetic_path::software),   \
                             path_name)

} // namespace octaloop
