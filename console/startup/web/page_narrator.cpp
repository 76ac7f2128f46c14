#include "console/startup/web/page_narrator.hpp"

#include <emscripten.h>

#include "console/output/cp437.hpp"

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// The page's side (Module.octaloopPage): kind 0 a row of output, 1 a question, 2 an answer, 3 the
// answer as it stands while it is typed.
EM_JS(void, page_tell, (int kind, const char* text, int length), {
    Module.octaloopPage.tell(kind, UTF8ToString(text, length));
});
// clang-format on

namespace octaloop {

namespace {

enum told { output_row = 0, question = 1, answer = 2, answer_so_far = 3 };

void tell(told kind, std::string_view codes) {
    const std::string text = cp437_text(codes);
    page_tell(kind, text.data(), static_cast<int>(text.size()));
}

} // namespace

void page_narrator::cells_written(int column, std::string_view codes) {
    if (!in_entry_) line_ += codes;
    at_margin_ = model_ && column + static_cast<int>(codes.size()) == model_->width();
}

void page_narrator::next_row(bool scrolled) {
    if (in_entry_) {
        // The answer's first cell moves up with the window.
        if (scrolled && entry_row_ > 0) --entry_row_;
        return;
    }
    if (at_margin_) {
        at_margin_ = false;
        return;
    }
    tell_line();
}

void page_narrator::cursor_shown(bool shown) {
    if (!model_ || shown == in_entry_) return;
    if (shown) {
        tell(question, line_);
        line_.clear();
        entry_row_ = model_->cursor_row();
        entry_column_ = model_->cursor_column();
    } else {
        tell(answer, typed());
        at_margin_ = false;
    }
    in_entry_ = shown;
}

void page_narrator::flushed() {
    if (in_entry_) tell(answer_so_far, typed());
}

// The answer is every cell from the entry's first to the cursor, as typed.
std::string page_narrator::typed() const {
    std::string text;
    for (int row = entry_row_, column = entry_column_;
         row < model_->cursor_row() ||
         (row == model_->cursor_row() && column < model_->cursor_column());) {
        text += static_cast<char>(model_->cell(row, column));
        if (++column == model_->width()) {
            column = 0;
            ++row;
        }
    }
    return text;
}

void page_narrator::ended() { tell_line(); }

void page_narrator::tell_line() {
    if (line_.find_first_not_of(static_cast<char>(blank_code)) != std::string::npos)
        tell(output_row, line_);
    line_.clear();
}

} // namespace octaloop
