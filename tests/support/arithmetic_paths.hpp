// The arithmetic unit an in-process test runs on. Most tests take the one the program itself
// chooses from the environment, so `env 87=F ctest` runs them on the software path (and a
// machine without an x87 unit always does). Where the results must be the same on both paths,
// a test runs on each of them: the x87 unit where this build has it, and the software path
// everywhere.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/faults/units/arithmetic_unit.hpp"
#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/startup/startup_settings.hpp"
#include "console/startup/unit_choice.hpp"

extern char** environ;

namespace octaloop {

inline const arithmetic_unit& unit_for_tests() {
    return chosen_unit(read_startup_settings(environ).unit_87);
}

enum class arithmetic_path { x87, software };

// Without an x87 unit the x87 cases are skipped; they still get a unit to build their fixture.
inline const arithmetic_unit& unit_of(arithmetic_path path) {
    return path == arithmetic_path::x87 && x87_unit_built() ? x87_unit() : software_unit();
}

inline std::string path_name(const ::testing::TestParamInfo<arithmetic_path>& info) {
    return info.param == arithmetic_path::x87 ? "x87" : "software";
}

// The fixture base of a test on both paths: skips the x87 cases on a machine without the unit.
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
