#include "console/startup/startup_settings.hpp"

namespace octaloop {

namespace {

// The answer one character gives; `c` is the character right after the "=" or blank, or none.
setting_answer answer_of(char c) {
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return setting_answer::yes;
    case 'F':
    case 'f': return setting_answer::no;
    default: return setting_answer::absent;
    }
}

} // namespace

setting_answer read_setting(const char* const* environment, std::string_view name) {
    if (environment == nullptr) return setting_answer::absent;
    for (const char* const* entry = environment; *entry != nullptr; ++entry) {
        // Compared in place: measuring every entry first would cost more than the comparison.
        const char* text = *entry;
        std::size_t at = 0;
        while (at < name.size() && text[at] == name[at])
            ++at;
        if (at < name.size()) continue;
        const char after_name = text[at];
        if (after_name == '\0') return setting_answer::absent;   // the bare name
        if (after_name != '=' && after_name != ' ') continue;    // a longer name, such as 870
        if (text[at + 1] == '\0') return setting_answer::absent; // an empty value
        return answer_of(text[at + 1]);
    }
    return setting_answer::absent;
}

startup_settings read_startup_settings(const char* const* environment) {
    return {read_setting(environment, "87"), read_setting(environment, "CGASNOWCHK")};
}

} // namespace octaloop
