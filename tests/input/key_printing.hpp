// Readable keys in test failure messages.
#pragma once

#include <ostream>

#include "console/input/keyboard.hpp"

namespace octaloop {

// Writes a key's kind, and a printable key's character, for GoogleTest, which finds this function
// through the argument's type, so it must stay in the namespace of key.
inline void PrintTo(const key& k, std::ostream* out) {
    switch (k.kind) {
    case key_kind::printable: *out << "printable '" << static_cast<char>(k.code) << "'"; return;
    case key_kind::backspace: *out << "backspace"; return;
    case key_kind::left: *out << "left"; return;
    case key_kind::escape: *out << "escape"; return;
    case key_kind::enter: *out << "enter"; return;
    case key_kind::ignored: *out << "ignored"; return;
    }
}

} // namespace octaloop
