// The screen drawn into the page: at every flush (before a key wait and at the end), each row
// that changed since is sent whole, as the text of its cells in the PC character set's symbols,
// and the cursor is placed. A row that scrolls off the top is sent at once, for the page to keep
// above the screen. Every change also goes to the narrator, which tells a screen reader the rows,
// questions and answers as they come.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/output/screen_model.hpp"
#include "console/startup/web/page_narrator.hpp"

namespace octaloop {

class page_renderer final : public screen_renderer {
  public:
    // The model whose cells are drawn; every row is drawn at the first flush.
    void attach(const screen_model& model);

    void cells_written(int row, int column, std::string_view codes) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void item_moves_down() override { narrator_.item_moves_down(); }
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void cleared() override;
    void row_restarted() override;
    // No text of the dialogue rings the bell; a page stays silent.
    void bell() override {}
    void cursor_shown(bool shown) override;
    void flush() override;
    // The run is over: the narrator tells what it still holds.
    void run_ended() { narrator_.ended(); }

  private:
    // Keeps the text of the window's top row, which the model no longer has once it scrolls.
    void keep_top_row();

    const screen_model* model_ = nullptr;
    std::string top_row_; // row 0 as the model holds it, in its codes
    std::array<bool, screen_rows> changed_{};
    page_narrator narrator_;
};

} // namespace octaloop
