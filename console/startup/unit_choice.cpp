#include "console/startup/unit_choice.hpp"

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"

namespace octaloop {

bool hardware_unit_chosen(setting_answer unit_87, bool unit_fitted) {
    return unit_fitted && unit_87 != setting_answer::no;
}

const arithmetic_unit& chosen_unit(setting_answer unit_87) {
    // x87_unit_built() is the probe: an x86 build always finds the unit, any other build never.
    if (hardware_unit_chosen(unit_87, x87_unit_built())) return x87_unit();
    return software_unit();
}

} // namespace octaloop
