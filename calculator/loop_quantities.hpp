// The eighteen stored quantities of the loop model, each a single, all zero at start: the four
// typed answers and the fourteen that the loop model computes from them.
#pragma once

#include "console/faults/units/number_formats.hpp"

namespace octaloop {

struct loop_quantities {
    single side_length = 0;             // feet, one side of the octagon
    single frequency = 0;               // MHz
    single conductor_diameter = 0;      // inches
    single transmitter_power = 0;       // watts
    single pi_value = 0;                // 3.1415926535 rounded to single
    single conductor_length = 0;        // feet, all eight sides
    single log10_factor = 0;            // 0.4342944819 rounded to single: ln x to log10 x
    single loop_area = 0;               // square feet
    single radiation_resistance = 0;    // ohms
    single loss_resistance = 0;         // ohms
    single efficiency = 0;              // a fraction, not a percentage
    single inductance = 0;              // henries
    single inductive_reactance = 0;     // ohms
    single tuning_capacitance = 0;      // picofarads
    single loaded_q = 0;                // Q with the source resistance equal to the loop's
    single bandwidth = 0;               // MHz
    single distributed_capacitance = 0; // picofarads
    single capacitor_voltage = 0;       // volts
};

} // namespace octaloop
