// A keyboard that plays a fixed script, for tests: keys and wake-ups in order, then the end of
// the input. Header only; the program itself never uses it.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "console/input/keyboard.hpp"

namespace octaloop {

class scripted_keyboard final : public keyboard {
  public:
    // A wake-up in the script: wait() answers `woken` there, as when a signal arrives.
    struct wake {};
    using event = std::variant<key, wake>;

    scripted_keyboard() = default;
    scripted_keyboard(std::initializer_list<event> events) : events_(events) {}

    void add(key k) { events_.push_back(k); }
    void add_wake() { events_.push_back(wake{}); }
    // Every character of `text` as a printable key (for text of codes 32 to 126).
    void type(std::string_view text) {
        for (const char c : text)
            add(printable(static_cast<unsigned char>(c)));
    }

    static key printable(std::uint8_t code) { return key{key_kind::printable, code}; }
    static key of(key_kind kind) { return key{kind, 0}; }

    wait_result wait() override {
        ++waits_;
        if (events_.empty()) return wait_result::input_ended;
        if (std::holds_alternative<wake>(events_.front())) {
            events_.pop_front();
            return wait_result::woken;
        }
        return wait_result::key_ready;
    }
    // Only after wait() said key_ready; otherwise an ignored key.
    key take() override {
        if (events_.empty() || !std::holds_alternative<key>(events_.front())) return key{};
        const key k = std::get<key>(events_.front());
        events_.pop_front();
        ++taken_;
        return k;
    }
    // The rest of the script counts as typed already: all of it goes.
    void drop_waiting() override {
        events_.clear();
        ++drops_;
    }

    std::size_t remaining() const { return events_.size(); }
    int waits() const { return waits_; }
    int taken() const { return taken_; }
    int drops() const { return drops_; }

  private:
    std::deque<event> events_;
    int waits_ = 0;
    int taken_ = 0;
    int drops_ = 0;
};

} // namespace octaloop
