/*
 * Seeds a fresh set of quantities with the four answers and runs the dialogue's own statements on
 * it, so successive evaluations share only `math`.
 */
#include "calculator/loop_model.hpp"

namespace octaloop {

loop_evaluation evaluate_loop(arithmetic& math, const loop_answers& answers) {
    loop_evaluation result;
    loop_quantities& loop = result.quantities;
    loop.side_length = answers.side_length;
    loop.frequency = answers.frequency;
    loop.conductor_diameter = answers.conductor_diameter;
    loop.transmitter_power = answers.transmitter_power;
    result.location = compute_loop_model(math, loop);
    // Taken after the model has run, because its end-of-statement checks stop on the fault still
    // latched in `math`.
    result.fault = math.take_pending_fault();
    return result;
}

} // namespace octaloop
