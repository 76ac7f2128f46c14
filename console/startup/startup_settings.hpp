// The two settings read from the process environment once at start: `87` and `CGASNOWCHK`.
#pragma once

#include <string_view>

namespace octaloop {

// What a setting says. Only its first value character counts, taken in upper case: T or Y is
// yes, F is no, and anything else (NO, N, 0, 1, an empty value, a bare name, a value that begins
// with a blank) is the same as the setting not being there at all.
enum class setting_answer { yes, no, absent };

// The answer of setting `name` in `environment`, a list of "NAME=value" texts ended by a null
// pointer (the layout of `environ`; a null `environment` counts as empty). The entries are looked
// at from the first on; an entry belongs to the setting when it starts with exactly `name`
// followed at once by "=", a blank or the end of the entry, so "870=F" does not belong to `87`.
// The first entry that belongs decides, through the character right after its "=" or blank.
setting_answer read_setting(const char* const* environment, std::string_view name);

struct startup_settings {
    // yes: the hardware unit, no: the software path, absent: whatever the machine has.
    setting_answer unit_87 = setting_answer::absent;
    // Snow-safe screen writing was for one old display adapter; a terminal has no such thing,
    // so the answer is read like the other one and then left unused.
    setting_answer cga_snow_check = setting_answer::absent;
};

startup_settings read_startup_settings(const char* const* environment);

} // namespace octaloop
