// The entry of the page. main() leaves the page to start each run with octaloop_run_page(), once
// on load and again whenever the user asks for another run; at its end the same keys are run
// once more as the piped program, and that transcript is the page's to copy and print.

#include <emscripten.h>

#include "calculator/loop_dialogue.hpp"
#include "console/output/screen_model.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "console/startup/web/page_keyboard.hpp"
#include "console/startup/web/page_outside_events.hpp"
#include "console/startup/web/page_renderer.hpp"
#include "console/startup/web/page_replay.hpp"
#include "console/startup/web/stream_run.hpp"

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// The run as the terminal program prints it piped, for copying and printing.
EM_JS(void, page_transcript, (const char* text, int length), {
    Module.octaloopPage.transcriptIs(UTF8ToString(text, length));
});
// Tells the page that the dialogue has ended (normal end, error report or break), and whether it
// reached its end, after the last result line.
EM_JS(void, page_dialogue_ended, (int internal_error, int listed), {
    Module.octaloopPage.dialogueEnded(internal_error !== 0, listed !== 0);
});
// clang-format on

namespace {

// A page is a fresh screen: the banner starts in its top-left cell.
constexpr int page_start_row = 0;
constexpr int page_start_column = 0;

// Whether the page's run came to the dialogue's end: an error stop, a break or the end of the
// input leave it from inside.
bool page_run_listed = false;

void page_dialogue(octaloop::program_services& run) {
    octaloop::run_loop_dialogue(run);
    page_run_listed = true;
}

} // namespace

// One run of the dialogue on the page, from the banner, on a fresh screen `width` (80 or 40)
// columns wide. Suspends at every key wait; the page calls it asynchronously.
extern "C" EMSCRIPTEN_KEEPALIVE void octaloop_run_page(int width) {
    using namespace octaloop;
    page_renderer renderer;
    page_keyboard keys;
    page_outside_events events;
    screen_model screen(width == 40 ? 40 : 80, page_start_row, page_start_column, &renderer);
    renderer.attach(screen);
    program_services run(web_unit(), screen, keys, &events);
    page_run_listed = false;
    const int status = complete_dialogue(run, screen, page_dialogue, output_end::where_it_stopped);
    renderer.run_ended();
    // The same keys once more on a stream give the whole run, as a pipe has it.
    string_sink transcript;
    replayed_keyboard replayed;
    run_on_a_stream(transcript, replayed);
    page_transcript(transcript.text().data(), static_cast<int>(transcript.text().size()));
    page_dialogue_ended(status, page_run_listed);
}

int main() { return 0; }
