/*
 * Runs the whole dialogue once with the caller's keys, its screen turned into bytes for the
 * caller's sink. Renderer, screen and services live only for the call, so each run starts afresh.
 */
#include "console/startup/web/stream_run.hpp"

#include "calculator/loop_dialogue.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "console/startup/start_position.hpp"
#include "console/startup/unit_choice.hpp"

namespace octaloop {

namespace {

constexpr int piped_width = 80;

} // namespace

const arithmetic_unit& web_unit() { return chosen_unit(setting_answer::absent); }

int run_on_a_stream(byte_sink& sink, keyboard& keys) {
    // The screen is given this renderer's address and the run works on the screen, so the order of
    // these declarations matters.
    stream_renderer renderer(sink);
    // A stream starts as a terminal does that tells nothing of the cursor's place.
    const start_position start = start_position_at(std::nullopt, std::nullopt, piped_width);
    screen_model screen(piped_width, start.row, start.column, &renderer);
    program_services run(web_unit(), screen, keys);
    return complete_dialogue(run, screen, run_loop_dialogue, output_end::on_a_fresh_row);
}

} // namespace octaloop
