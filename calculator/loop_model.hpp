// The loop model: the fourteen statements (9 to 22) that compute the stored quantities from the
// four answers. The dialogue runs them and ends the run at a fault; evaluate_loop runs the very
// same statements for any four answers and gives the fault back, so that a page can work out
// other frequencies after its run has ended and never differ from the listing.
#pragma once

#include <array>
#include <cstdint>

#include "calculator/loop_quantities.hpp"
#include "console/faults/arithmetic.hpp"

namespace octaloop {

// Statements 9 to 22 on `loop`, whose four answers are stored, through `math`, which has no
// fault pending. Gives 0 when all fourteen ran; otherwise stops at the first statement that
// faults and gives its location, the fault left latched in `math`. Defined with the dialogue's
// other statements (loop_dialogue.cpp).
std::uint32_t compute_loop_model(arithmetic& math, loop_quantities& loop);

// The ten results in the order the listing shows them.
inline constexpr std::array<single loop_quantities::*, 10> listed_results = {
    &loop_quantities::radiation_resistance,
    &loop_quantities::loss_resistance,
    &loop_quantities::efficiency,
    &loop_quantities::inductance,
    &loop_quantities::inductive_reactance,
    &loop_quantities::tuning_capacitance,
    &loop_quantities::loaded_q,
    &loop_quantities::bandwidth,
    &loop_quantities::distributed_capacitance,
    &loop_quantities::capacitor_voltage,
};

// The four answers as the dialogue stores them.
struct loop_answers {
    single side_length = 0;
    single frequency = 0;
    single conductor_diameter = 0;
    single transmitter_power = 0;
};

// What the fourteen statements give: every stored quantity, or the first fault with the
// location of the statement whose end-of-statement check found it (then the quantities of that
// statement and the later ones stay 0).
struct loop_evaluation {
    loop_quantities quantities;
    std::uint16_t fault = 0;
    std::uint32_t location = 0;
};

// The model for `answers` on `math` (which must have no fault pending), the fault given back
// instead of ending the program; `math` has no fault pending afterwards.
loop_evaluation evaluate_loop(arithmetic& math, const loop_answers& answers);

} // namespace octaloop
