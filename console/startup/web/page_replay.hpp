// The keys a page's run took, given again, and a sink that keeps the bytes: with them the run is
// made once more on an 80-column stream, as the terminal program prints it piped, for the page
// to copy and print whatever the width of its own screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/input/keyboard.hpp"
#include "console/output/byte_sink.hpp"

namespace octaloop {

// The keys of the page's last run in the order the dialogue took them. A run that still waited
// for a key when it ended was ended by the break key there: once the keys are all given, the
// next wait finds the break.
class replayed_keyboard final : public keyboard {
  public:
    replayed_keyboard();

    wait_result wait() override;
    bool key_waiting() override { return next_ < count_; }
    key take() override;
    bool take_break_key() override { return broken_; }
    void drop_waiting() override { next_ = count_; }

  private:
    int count_;
    int next_ = 0;
    bool broken_ = false;
};

class string_sink final : public byte_sink {
  public:
    void write(std::string_view bytes) override { text_ += bytes; }
    void flush() override {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

} // namespace octaloop
