// The arithmetic unit that in-process tests run on: the one the program itself chooses from the
// environment, so `env 87=F ctest` runs them on the software path, and a machine without an x87
// unit always does.
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"
#include "console/startup/startup_settings.hpp"
#include "console/startup/unit_choice.hpp"

extern char** environ;

namespace octaloop {

inline const arithmetic_unit& unit_for_tests() {
    return chosen_unit(read_startup_settings(environ).unit_87);
}

} // namespace octaloop
