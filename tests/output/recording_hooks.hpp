// A run_hooks for tests: records every call, and stops like the real ones do, by throwing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/output/run_hooks.hpp"

namespace octaloop::testing {

struct stopped_by_error {
    std::uint16_t number;
};
struct stopped_by_break {};

class recording_hooks final : public run_hooks {
  public:
    void poll_break() override {
        calls.push_back("poll_break");
        if (break_pending) throw stopped_by_break{};
    }
    [[noreturn]] void error_stop(std::uint16_t number) override {
        calls.push_back("error_stop " + std::to_string(number));
        throw stopped_by_error{number};
    }

    std::vector<std::string> calls;
    bool break_pending = false;
};

} // namespace octaloop::testing
