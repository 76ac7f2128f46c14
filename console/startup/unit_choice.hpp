// Which arithmetic runs the program's floating-point operations: the x87 unit or the software
// path with the same format, results and faults.
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"
#include "console/startup/startup_settings.hpp"

namespace octaloop {

// The decision alone. `unit_fitted`: the machine has an x87 unit this build can use. The
// setting `87` yes takes the unit without probing and no leaves it unused even when it is there;
// absent means "probe", and the probe finds exactly `unit_fitted`. Where there is no unit the
// software path is the only choice, whatever the setting says.
bool hardware_unit_chosen(setting_answer unit_87, bool unit_fitted);

// The unit for the run. On x86-64 the x87 unit is always there (x87_unit_built()); on any other
// machine the software path runs.
const arithmetic_unit& chosen_unit(setting_answer unit_87);

} // namespace octaloop
