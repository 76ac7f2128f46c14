// Asking the terminal where its cursor stands now, during the dialogue: the query goes out on the
// output, the answer comes in among the keys.
#pragma once

#include <optional>

namespace octaloop {

class cursor_query {
  public:
    // The cursor's column (from 0), or nothing when the terminal is not asked (its keys are not
    // being read, or some wait in the kernel ahead of where an answer would queue) or did not
    // answer within the wait.
    virtual std::optional<int> cursor_column() = 0;

  protected:
    ~cursor_query() = default;
};

} // namespace octaloop
