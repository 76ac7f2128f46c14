// The screen drawn into the page: after every write, each row that changed is sent whole, as
// the text of its cells in the PC character set's symbols, and the cursor is placed.
#pragma once

#include <array>

#include "console/output/screen_model.hpp"

namespace octaloop {

class page_renderer final : public screen_renderer {
  public:
    // The model whose cells are drawn; every row is drawn at the first flush.
    void attach(const screen_model& model);

    void cell_written(int row, int column, std::uint8_t code) override;
    void next_row(int from_row, int to_row, bool scrolled) override;
    void moved(int from_row, int from_column, int to_row, int to_column) override;
    void cleared() override;
    // No text of the dialogue rings the bell; a page stays silent.
    void bell() override {}
    void cursor_shown(bool shown) override;
    void flush() override;

  private:
    const screen_model* model_ = nullptr;
    std::array<bool, screen_rows> changed_{};
};

} // namespace octaloop
