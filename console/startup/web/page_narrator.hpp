// What a screen reader is told of a run, through the page's live region: each row of output once
// it is ended (the rows a margin wrapped are one, and so are a label and the number the fit test
// moved to the next row), each question when its entry starts, each answer when Enter ends it,
// and at the end the row that no line end closed (an error report). While an answer is typed the
// answer field is given it as it stands, for reading back.
#pragma once

#include <string>
#include <string_view>

#include "console/output/screen_model.hpp"

namespace octaloop {

class page_narrator {
  public:
    // The model whose cells hold the answers as typed.
    void attach(const screen_model& model) { model_ = &model; }

    // The changes of the model, as the renderer receives them.
    void cells_written(int column, std::string_view codes);
    void next_row(bool scrolled);
    // The next row step moves an item down: it ends no row of output.
    void item_moves_down() { at_margin_ = true; }
    void moved() { at_margin_ = false; }
    void cursor_shown(bool shown);
    // Everything so far is drawn: the answer being typed goes to the answer field.
    void flushed();
    // The run is over: the row still open is told.
    void ended();

  private:
    void tell_line();
    // The entry's cells from its first to the cursor: the answer as typed so far.
    std::string typed() const;

    const screen_model* model_ = nullptr;
    std::string line_;       // codes written outside entries since the last line end
    bool at_margin_ = false; // the last write filled its row: the next row step is a wrap
    bool in_entry_ = false;
    int entry_row_ = 0;
    int entry_column_ = 0;
};

} // namespace octaloop
