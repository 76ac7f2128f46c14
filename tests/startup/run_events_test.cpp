// The break check point and the run events: a break ends the program at the next check point
// and drops the keys typed ahead; a suspend gives the terminal back and takes it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output/screen_model.hpp"
#include "console/startup/linux/signal_run_events.hpp"
#include "console/startup/program_end.hpp"
#include "console/startup/run_time/run_time.hpp"
#include "console/startup/unit_choice.hpp"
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
    // What stop_until_continued() does besides logging: the continue that ends a stop.
    bool continue_when_stopped = true;

    bool take_break() override { return take(break_arrived); }
    bool take_suspend() override { return take(suspend_arrived); }
    bool take_continued() override { return take(continue_arrived); }
    void clear_break() override { break_arrived = false; }
    void stop_until_continued() override {
        log_->push_back("stop");
        if (continue_when_stopped) continue_arrived = true;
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
    void give_back() override { log_->push_back("give back"); }
    void take_again(bool cursor_shown) override {
        log_->push_back(cursor_shown ? "take, cursor shown" : "take, cursor hidden");
    }

  private:
    std::vector<std::string>* log_;
};

// A keyboard over a script whose wake-ups are break signals: each `woken` arms the break, as
// the handler of Ctrl+backslash does before it writes to the wake pipe.
class breaking_keyboard final : public keyboard {
  public:
    breaking_keyboard(scripted_keyboard& script, fake_signals& signals)
        : script_(&script), signals_(&signals) {}
    wait_result wait() override {
        const wait_result result = script_->wait();
        if (result == wait_result::woken) signals_->break_arrived = true;
        return result;
    }
    key take() override { return script_->take(); }
    void drop_waiting() override { script_->drop_waiting(); }

  private:
    scripted_keyboard* script_;
    fake_signals* signals_;
};

class run_events_test : public ::testing::Test {
  protected:
    std::vector<std::string> log;
    fake_signals signals{log};
    fake_terminal terminal{log};
    screen_model screen{80, 23, 0};
    signal_run_events events{signals, terminal, screen};
};

TEST_F(run_events_test, a_suspend_gives_back_stops_and_takes_again_once) {
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
    log.clear();
    events.handle_pending_events();
    EXPECT_TRUE(log.empty()) << "the continue that ended the stop was acted on already";
}

TEST_F(run_events_test, the_cursor_comes_back_as_the_screen_has_it) {
    screen.show_cursor(true); // suspended while an answer is typed
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log.back(), "take, cursor shown");
}

TEST_F(run_events_test, a_continue_without_a_suspend_takes_the_terminal_again) {
    signals.continue_arrived = true; // after a SIGSTOP
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"take, cursor hidden"}));
}

TEST_F(run_events_test, a_stop_that_does_not_happen_still_takes_the_terminal_again) {
    signals.continue_when_stopped = false; // an orphaned process group is not stopped
    signals.suspend_arrived = true;
    events.handle_pending_events();
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
}

TEST_F(run_events_test, nothing_pending_does_nothing) {
    events.handle_pending_events();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events.take_break_request());
}

TEST_F(run_events_test, the_break_request_is_taken_once) {
    signals.break_arrived = true;
    EXPECT_TRUE(events.take_break_request());
    EXPECT_FALSE(events.take_break_request());
    signals.break_arrived = true;
    events.clear_break_request();
    EXPECT_FALSE(events.take_break_request());
}

// The break check point inside the run-time, with the dialogue's services.
class poll_break_test : public run_events_test {
  protected:
    scripted_keyboard script;
    breaking_keyboard keys{script, signals};
    run_time run{chosen_unit(setting_answer::absent), screen, keys, &events};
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
    EXPECT_NO_THROW(run.poll_break());
    EXPECT_EQ(script.drops(), 0);
}

TEST_F(poll_break_test, during_output_the_item_shown_is_completed_and_the_next_shows_nothing) {
    run.program_start();
    run.output().print_text("Q = ");
    signals.break_arrived = true;  // Ctrl+backslash while "Q = " is being shown
    run.output().print_line_end(); // no check point: the line still ends
    EXPECT_THROW(run.output().print_text("Bandwidth = "), program_ended);
    EXPECT_EQ(screen.row_text(22), "Q =");
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST_F(poll_break_test, a_number_is_a_check_point_too) {
    run.program_start();
    signals.break_arrived = true;
    EXPECT_THROW(run.output().print_number(1.5f), program_ended);
    EXPECT_EQ(screen.row_text(23), "");
}

TEST_F(poll_break_test, without_a_break_keys_typed_ahead_stay) {
    script.type("7");
    run.program_start();
    run.poll_break();
    EXPECT_EQ(script.drops(), 0);
    EXPECT_EQ(script.remaining(), 1u);
}

TEST_F(poll_break_test, the_check_point_handles_a_suspend_first) {
    signals.suspend_arrived = true;
    run.program_start();
    run.poll_break();
    EXPECT_EQ(log, (std::vector<std::string>{"give back", "stop", "take, cursor hidden"}));
}

} // namespace
} // namespace octaloop
