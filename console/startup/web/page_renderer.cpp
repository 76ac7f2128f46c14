#include "console/startup/web/page_renderer.hpp"

#include <string>

#include <emscripten.h>

#include "console/output/cp437.hpp"

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// The page's side (Module.octaloopPage): one element per row, and the cursor over the screen.
EM_JS(void, page_draw_row, (int row, const char* text, int length), {
    Module.octaloopPage.drawRow(row, UTF8ToString(text, length));
});
EM_JS(void, page_row_left, (const char* text, int length), {
    Module.octaloopPage.rowLeft(UTF8ToString(text, length));
});
EM_JS(void, page_place_cursor, (int row, int column, int shown), {
    Module.octaloopPage.placeCursor(row, column, shown !== 0);
});
// clang-format on

namespace octaloop {

void page_renderer::attach(const screen_model& model) {
    model_ = &model;
    changed_.fill(true);
    narrator_.attach(model);
    keep_top_row();
}

void page_renderer::keep_top_row() {
    if (model_) top_row_ = model_->row_text(0);
}

void page_renderer::cells_written(int row, int column, std::string_view codes) {
    changed_[row] = true;
    if (row == 0) keep_top_row();
    narrator_.cells_written(column, codes);
}

void page_renderer::next_row(int, int, bool scrolled) {
    narrator_.next_row(scrolled);
    if (!scrolled) return;
    const std::string left = cp437_text(top_row_);
    page_row_left(left.data(), static_cast<int>(left.size()));
    keep_top_row();
    // Scrolling moves every row of the window; row 24 stays as it is.
    for (int row = 0; row < window_rows; ++row)
        changed_[row] = true;
}

// The cursor is placed at every flush from the model's position.
void page_renderer::moved(int, int, int, int) { narrator_.moved(); }

void page_renderer::cleared() {
    changed_.fill(true);
    keep_top_row();
}

void page_renderer::row_restarted() {
    if (!model_) return;
    changed_[model_->cursor_row()] = true;
    keep_top_row();
}

void page_renderer::cursor_shown(bool shown) { narrator_.cursor_shown(shown); }

void page_renderer::flush() {
    if (!model_) return;
    std::string text;
    for (int row = 0; row < screen_rows; ++row) {
        if (!changed_[row]) continue;
        changed_[row] = false;
        text.clear();
        for (int column = 0; column < model_->width(); ++column)
            text += cp437_utf8(model_->cell(row, column));
        page_draw_row(row, text.data(), static_cast<int>(text.size()));
    }
    page_place_cursor(model_->cursor_row(), model_->cursor_column(),
                      model_->cursor_is_shown() ? 1 : 0);
    narrator_.flushed();
}

} // namespace octaloop
