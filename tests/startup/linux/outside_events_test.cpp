// The break check point and the run events: a break ends the program at the next check point
// and drops the keys typed ahead; a suspend gives the terminal back and takes it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/output/screen_model.hpp"
#include "console/output/terminal_renderer.hpp"
#include "console/startup/linux/signal_outside_events.hpp"
#include "console/startup/program_end.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "console/startup/unit_choice.hpp"
#include "tests/support/memory_sink.hpp"
#include "tests/support/scripted_keyboard.hpp"

namespace octaloop {
namespace {

// Signals as flags a test sets, with every call written to a log.
class fake_signals final : public pending_signals {
  public:
    explicit fake_signals(std::vector<std::string>& log) : log_(&log) {}

    bool break_arrived = false;
    bool suspend_arrived = false;
    bool continue_arrived = false;
    bool resize_arrived = false;
    // What stop_until_continued() does besides logging: the continue that ends a stop, and a
    // break signal that came while stopped (`kill %1`: SIGTERM, then SIGCONT).
    bool continue_when_stopped = true;
    bool break_when_stopped = false;

    bool break_pending() const override { return break_arrived; }
    bool take_break() override { return take(break_arrived); }
    bool take_suspend() override { return take(suspend_arrived); }
    bool take_continued() override { return take(continue_arrived); }
    bool take_resized() override { return take(resize_arrived); }
    void clear_break() override { break_arrived = false; }
    void stop_until_continued() override {
        log_->push_back("stop");
        if (continue_when_stopped) continue_arrived = true;
        if (break_when_stopped) break_arrived = true;
    }

  private:
    static bool take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    std::vector<std::string>* log_;
};

class fake_terminal final : public terminal_control {
  public:
    explicit fake_terminal(std::vector<std::string>& log) : log_(&log) {}
    // Whether the output is drawn, so that taking it again asks for a redraw.
    bool drawn = true;

    void give_back() override { log_->push_back("give back"); }
    bool take_again(bool cursor_shown) override {
        log_->push_back(cursor_shown ? "take, cursor shown" : "take, cursor hidden");
        return drawn;
    }
    void follow_width() override { log_->push_back("follow width"); }
    int columns() const override { return width; }
    bool modes_kept() const override { return kept; }
    int width = 40;
    // The run's modes are still set: nobody took the terminal meanwhile.
    bool kept = false;

  private:
    std::vector<std::string>* log_;
};

// A keyboard over a script whose wake-ups are signals: each `woken` sets `arrived` (the break
// flag unless said otherwise), as a handler does before it writes to the wake pipe.
class signalling_keyboard final : public keyboard {
  public:
    signalling_keyboard(scripted_keyboard& script, bool& arrived)
        : script_(&script), arrived_(&arrived) {}
    wait_result wait() override {
        const wait_result result = script_->wait();
        if (result == wait_result::woken) *arrived_ = true;
        return result;
    }
    key take() override { return script_->take(); }
    void drop_waiting() override { script_->drop_waiting(); }

  private:
    scripted_keyboard* script_;
    bool* arrived_;
};

class outside_events_test : public ::testing::Test {
  protected:
    std::vector<std::string> log;
    fake_signals signals{log};
    fake_terminal terminal{log};
    screen_model screen{80, 23, 0};
    signal_outside_events events{signals, terminal, screen};
};

TEST_F(outside_events_test, a_suspend_gives_back_stops_and_takes_again_once) {
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
    log.clear();
    events.handle_pending_events();
    EXPECT_TRUE(log.empty()) << "the continue that ended the stop was acted on already";
}

TEST_F(outside_events_test, the_cursor_comes_back_as_the_screen_has_it) {
    screen.show_cursor(true); // suspended while an answer is typed
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log.back(), "take, cursor shown");
}

TEST_F(outside_events_test, a_continue_without_a_suspend_takes_the_terminal_again) {
    signals.continue_arrived = true; // after a SIGSTOP, the shell's modes set meanwhile
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"take, cursor hidden"}));
}

TEST_F(outside_events_test, a_stray_continue_that_finds_the_run_s_modes_does_nothing) {
    terminal.kept = true;
    signals.continue_arrived = true;
    EXPECT_FALSE(events.handle_pending_events());
    EXPECT_TRUE(log.empty());
}

TEST_F(outside_events_test, a_stop_that_does_not_happen_still_takes_the_terminal_again) {
    signals.continue_when_stopped = false; // an orphaned process group is not stopped
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
}

TEST_F(outside_events_test, taking_the_drawn_terminal_again_asks_for_a_redraw) {
    signals.suspend_arrived = true;
    EXPECT_TRUE(events.handle_pending_events());
    terminal.drawn = false; // a pipe, or a terminal without escape sequences
    signals.suspend_arrived = true;
    EXPECT_FALSE(events.handle_pending_events());
}

TEST_F(outside_events_test, a_resize_without_a_drawn_output_follows_the_width_alone) {
    terminal.width = 60;
    signals.resize_arrived = true;
    EXPECT_FALSE(events.handle_pending_events());
    EXPECT_EQ(log, (std::vector<std::string>{"follow width"}));
    log.clear();
    // Resized while stopped: taking the terminal again looks at its width anyway.
    signals.resize_arrived = true;
    signals.suspend_arrived = true;
    EXPECT_TRUE(events.handle_pending_events());
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
    EXPECT_FALSE(events.handle_pending_events());
}

// A break (SIGTERM, SIGHUP, SIGINT) that came while the program was stopped ends the run at the
// continue: the terminal, the shell's again, is not taken first. Taken from a background job, it
// would stop the program once more (SIGTTOU) instead of letting it end.
TEST_F(outside_events_test, a_break_that_came_while_stopped_wins_over_the_continue) {
    signals.break_when_stopped = true;
    signals.suspend_arrived = true;
    EXPECT_FALSE(events.handle_pending_events());
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop"}));
    EXPECT_TRUE(events.take_break_request());
    // The same after a stop of someone else's (SIGSTOP), continued with a break pending.
    log.clear();
    signals.break_arrived = true;
    signals.continue_arrived = true;
    EXPECT_FALSE(events.handle_pending_events());
    EXPECT_TRUE(log.empty());
}

// A terminal that cuts the cursor's row when narrowed (xterm.js) has lost the end of the entry,
// one that wraps it again (tmux) has moved the cursor: a resize of a drawn output asks for what
// the user needs to go on to be drawn again, as after a continue.
TEST_F(outside_events_test, a_resize_of_a_drawn_terminal_asks_for_a_redraw) {
    memory_sink sink;
    terminal_renderer drawn(sink);
    signal_outside_events drawn_events{signals, terminal, screen, &drawn};
    terminal.width = 80;
    signals.resize_arrived = true;
    EXPECT_TRUE(drawn_events.handle_pending_events());
    EXPECT_EQ(log, (std::vector<std::string>{"follow width"}));
    EXPECT_FALSE(drawn_events.handle_pending_events());
}

// Asks where the cursor stands, as the terminal would answer; the width may change meanwhile.
class fake_cursor final : public cursor_query {
  public:
    fake_cursor(std::vector<std::string>& log, fake_terminal& terminal)
        : log_(&log), terminal_(&terminal) {}
    std::optional<int> answer;
    std::vector<int> widths_meanwhile; // one per query, taken in turn

    std::optional<int> cursor_column() override {
        log_->push_back("ask cursor");
        if (!widths_meanwhile.empty()) {
            terminal_->width = widths_meanwhile.front();
            widths_meanwhile.erase(widths_meanwhile.begin());
        }
        return answer;
    }

  private:
    std::vector<std::string>* log_;
    fake_terminal* terminal_;
};

// An 88-character entry drawn from column 0 on an 80-column terminal and screen, with the run
// events over the renderer and `cursor`.
struct entry_on_80_columns {
    entry_on_80_columns(fake_signals& signals, fake_terminal& terminal, cursor_query& cursor,
                        bool cursor_shown)
        : events{signals, at_80_columns(terminal), screen, &drawn, &cursor} {
        drawn.set_widths(80, 80);
        screen.show_cursor(cursor_shown);
        screen.write_text(std::string(88, 'x'));
    }
    static fake_terminal& at_80_columns(fake_terminal& terminal) {
        terminal.width = 80;
        return terminal;
    }
    // What the restart of the row draws now.
    std::string restart() {
        screen.flush();
        sink.clear();
        screen.restart_row();
        screen.flush();
        return sink.delivered();
    }

    memory_sink sink;
    terminal_renderer drawn{sink};
    screen_model screen{80, 0, 0, &drawn};
    signal_outside_events events;
};

// While an answer is typed (the cursor shown), a change of width asks where the cursor stands,
// and the renderer draws the entry again from its first row: narrowed to 50 columns, its cursor
// in column 8, it covers three terminal rows. With the cursor hidden (the output under way)
// nothing is asked, and the row alone starts again.
TEST_F(outside_events_test, a_width_change_during_an_entry_asks_where_the_cursor_stands) {
    for (const bool shown : {true, false}) {
        log.clear();
        fake_cursor cursor(log, terminal);
        cursor.answer = 8;
        entry_on_80_columns entry(signals, terminal, cursor, shown);
        terminal.width = 50;
        signals.resize_arrived = true;
        EXPECT_TRUE(entry.events.handle_pending_events());
        EXPECT_EQ(log, shown ? (std::vector<std::string>{"follow width", "ask cursor"})
                             : std::vector<std::string>{"follow width"});
        EXPECT_EQ(entry.restart(), shown ? "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K" : "\r\x1b[K");
    }
}

// A width that changes again before the answer came is asked about again, a few times; an
// answer that may tell of either width counts for none.
TEST_F(outside_events_test, a_width_that_changes_while_asking_is_asked_again) {
    fake_cursor cursor(log, terminal);
    cursor.answer = 8;
    entry_on_80_columns entry(signals, terminal, cursor, true);
    terminal.width = 60;
    cursor.widths_meanwhile = {50};
    signals.resize_arrived = true;
    EXPECT_TRUE(entry.events.handle_pending_events());
    EXPECT_EQ(log, (std::vector<std::string>{"follow width", "ask cursor", "follow width",
                                             "ask cursor"}));
    EXPECT_EQ(entry.restart(), "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K");

    // Changing at every answer: no answer counts, and the row alone starts again.
    log.clear();
    entry.screen.write_text(std::string(88, 'x'));
    cursor.widths_meanwhile = {40, 30, 20};
    terminal.width = 45;
    signals.resize_arrived = true;
    EXPECT_TRUE(entry.events.handle_pending_events());
    EXPECT_EQ(std::count(log.begin(), log.end(), "ask cursor"), 3);
    EXPECT_EQ(entry.restart(), "\r\x1b[K");
}

TEST_F(outside_events_test, a_resize_that_keeps_the_width_draws_nothing) {
    memory_sink sink;
    terminal_renderer drawn(sink);
    signal_outside_events drawn_events{signals, terminal, screen, &drawn};
    signals.resize_arrived = true; // the height changed
    EXPECT_FALSE(drawn_events.handle_pending_events());
    EXPECT_TRUE(log.empty());
}

TEST_F(outside_events_test, nothing_pending_does_nothing) {
    events.handle_pending_events();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events.take_break_request());
}

TEST_F(outside_events_test, the_break_request_is_taken_once) {
    signals.break_arrived = true;
    EXPECT_TRUE(events.take_break_request());
    EXPECT_FALSE(events.take_break_request());
    signals.break_arrived = true;
    events.clear_break_request();
    EXPECT_FALSE(events.take_break_request());
}

// The break check point inside the run-time, with the dialogue's services.
class poll_break_test : public outside_events_test {
  protected:
    scripted_keyboard script;
    signalling_keyboard keys{script, signals.break_arrived};
    program_services run{chosen_unit(setting_answer::absent), screen, keys, &events};
};

TEST_F(poll_break_test, a_break_at_the_first_question_ends_at_once_and_drops_the_keys) {
    // Typed: 1 2, then Ctrl+backslash, then 3 and Enter already waiting behind it.
    script.type("12");
    script.add_wake();
    script.type("3");
    script.add(scripted_keyboard::of(key_kind::enter));
    run.program_start();
    EXPECT_THROW(run.input_number("Length of Section in Feet -- "), program_ended);
    // The prompt and the typed characters stay, with no line end after them.
    EXPECT_EQ(screen.row_text(23), "Length of Section in Feet -- ? 12");
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_column(), 33);
    EXPECT_EQ(script.drops(), 1);
    EXPECT_EQ(script.remaining(), 0u) << "the 3 and the Enter were dropped";
}

TEST_F(poll_break_test, a_break_before_the_dialogue_starts_is_forgotten) {
    signals.break_arrived = true;
    run.program_start();
    EXPECT_NO_THROW(run.print_text("")); // a check point that shows nothing
    EXPECT_EQ(script.drops(), 0);
}

TEST_F(poll_break_test, during_output_the_item_shown_is_completed_and_the_next_shows_nothing) {
    run.program_start();
    run.print_text("Q = ");
    signals.break_arrived = true; // Ctrl+backslash while "Q = " is being shown
    run.print_line_end();         // no check point: the line still ends
    EXPECT_THROW(run.print_text("Bandwidth = "), program_ended);
    EXPECT_EQ(screen.row_text(22), "Q =");
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST_F(poll_break_test, a_number_is_a_check_point_too) {
    run.program_start();
    signals.break_arrived = true;
    EXPECT_THROW(run.print_number(1.5f), program_ended);
    EXPECT_EQ(screen.row_text(23), "");
}

TEST_F(poll_break_test, without_a_break_keys_typed_ahead_stay) {
    script.type("7");
    run.program_start();
    run.print_text(""); // a check point that shows nothing
    EXPECT_EQ(script.drops(), 0);
    EXPECT_EQ(script.remaining(), 1u);
}

TEST_F(poll_break_test, the_check_point_handles_a_suspend_first) {
    signals.suspend_arrived = true;
    run.program_start();
    run.print_text(""); // a check point that shows nothing
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
}

// A suspend and a continue on a terminal drawn with escape sequences: after `fg` the shell has
// left its job messages and the cursor at the start of a fresh row, so the row being written
// starts again there ("\r\x1b[K") and what the user needs to go on is drawn again.
class redraw_test : public ::testing::Test {
  protected:
    std::vector<std::string> log;
    fake_signals signals{log};
    fake_terminal terminal{log};
    memory_sink sink;
    terminal_renderer renderer{sink};
    screen_model screen{80, 23, 0, &renderer};
    signal_outside_events events{signals, terminal, screen};
    scripted_keyboard script;
    signalling_keyboard keys{script, signals.suspend_arrived};
    program_services run{chosen_unit(setting_answer::absent), screen, keys, &events};
};

TEST_F(redraw_test, an_entry_comes_back_with_its_prompt_and_the_characters_typed) {
    script.type("12");
    script.add_wake();
    script.add(scripted_keyboard::of(key_kind::backspace));
    script.type("5");
    script.add(scripted_keyboard::of(key_kind::enter));
    run.program_start();
    EXPECT_EQ(run.input_number("Length of Section in Feet -- "), 15.0f)
        << "the Backspace after the redraw erased the 2";
    screen.flush();
    const std::string& sent = sink.delivered();
    const std::size_t redraw = sent.find("\r\x1b[K");
    ASSERT_NE(redraw, std::string::npos) << sent;
    // The row starts again, the whole entry is drawn again, and the erasing works on it: one
    // cell back to column 32 (CHA 33), a blank, back again, then the 5.
    EXPECT_EQ(sent.substr(redraw), "\r\x1b[KLength of Section in Feet -- ? 12"
                                   "\x1b[33G \x1b[33G5\x1b[?25l\r\n");
    EXPECT_EQ(screen.row_text(22), "Length of Section in Feet -- ? 15");
}

TEST_F(redraw_test, a_wrapped_prompt_comes_back_whole) {
    screen_model narrow{40, 23, 0, &renderer};
    program_services narrow_run{chosen_unit(setting_answer::absent), narrow, keys, &events};
    script.type(".7");
    script.add_wake();
    script.add(scripted_keyboard::of(key_kind::escape));
    script.type("5");
    script.add(scripted_keyboard::of(key_kind::enter));
    narrow_run.program_start();
    const std::string prompt = "Diameter of Conductor in Inches (Must be Decimal Figure!) -- ";
    EXPECT_EQ(narrow_run.input_number(prompt), 5.0f);
    narrow.flush();
    // The prompt wrapped after 40 characters before the suspend and again when drawn anew on
    // the row of its second part: its first part twice, the second part with the answer, and
    // the row the line end went to.
    EXPECT_EQ(narrow.row_text(20), "Diameter of Conductor in Inches (Must be");
    EXPECT_EQ(narrow.row_text(21), "Diameter of Conductor in Inches (Must be");
    EXPECT_EQ(narrow.row_text(22), " Decimal Figure!) -- ? 5");
    EXPECT_EQ(narrow.row_text(23), "");
    const std::string& sent = sink.delivered();
    const std::string redrawn = "\r\x1b[KDiameter of Conductor in Inches (Must be\r\n"
                                " Decimal Figure!) -- ? .7";
    EXPECT_NE(sent.find(redrawn), std::string::npos) << sent;
}

TEST_F(redraw_test, output_goes_on_after_the_row_drawn_again) {
    run.program_start();
    run.print_text("Q = ");
    signals.suspend_arrived = true;
    sink.clear();
    run.print_number(1.5f);
    screen.flush();
    EXPECT_EQ(sink.delivered(), "\r\x1b[KQ =  1.5 ");
    EXPECT_EQ(screen.row_text(23), "Q =  1.5");
}

TEST_F(redraw_test, nothing_is_drawn_again_for_a_terminal_that_is_not_drawn) {
    terminal.drawn = false;
    script.type("1");
    script.add_wake();
    script.add(scripted_keyboard::of(key_kind::enter));
    run.program_start();
    sink.clear();
    run.input_number("Q -- ");
    screen.flush();
    EXPECT_EQ(sink.delivered().find("\r\x1b[K"), std::string::npos);
}

} // namespace
} // namespace octaloop
