// The settings `87` and `CGASNOWCHK` as the environment gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/startup/startup_settings.hpp"

namespace octaloop {
namespace {

// An environment in the layout of `environ`: the entries, then a null pointer.
class environment {
  public:
    environment(std::initializer_list<const char*> entries) : entries_(entries) {
        // The reader gets no length and stops at the null pointer, so an empty list still becomes
        // an array of one null entry.
        entries_.push_back(nullptr);
    }
    // The pointer leads into the vector's own storage and is valid only while this object lives,
    // so callers keep the environment in a named variable or in the case table.
    const char* const* get() const { return entries_.data(); }

  private:
    std::vector<const char*> entries_;
};

// Turns an answer into a word so that a failed comparison prints "yes" or "absent" instead of a
// raw enum value.
std::string name_of(setting_answer answer) {
    switch (answer) {
    case setting_answer::yes: return "yes";
    case setting_answer::no: return "no";
    case setting_answer::absent: return "absent";
    }
    // Reached only by a value outside the three enumerators; it matches none of the expected
    // words, so the comparison fails.
    return "?";
}

// One row of the table: the environment to search, the answer expected for it, and the reason,
// which is printed when the row fails.
struct setting_case {
    const char* why;
    environment entries;
    setting_answer expected;
};

// Only the first value character counts, upper-cased: T/Y yes, F no, everything else absent.
const setting_case cases_87[] = {
    {"YES begins with Y", {"87=YES"}, setting_answer::yes},
    {"lower-case y counts as Y", {"87=y"}, setting_answer::yes},
    {"true begins with t", {"87=true"}, setting_answer::yes},
    {"FALSE begins with F", {"87=FALSE"}, setting_answer::no},
    {"lower-case f counts as F", {"87=f"}, setting_answer::no},
    {"NO begins with N: neither yes nor no", {"87=NO"}, setting_answer::absent},
    {"0 and 1 are no answers either", {"87=0", "87=1"}, setting_answer::absent},
    {"an empty value", {"87="}, setting_answer::absent},
    {"the bare name", {"87"}, setting_answer::absent},
    {"not there at all", {"PATH=/bin", "HOME=/root"}, setting_answer::absent},
    {"an empty environment", {}, setting_answer::absent},
    {"a blank after the name works like =", {"87 Y"}, setting_answer::yes},
    {"a blank after the name, then F", {"87 F"}, setting_answer::no},
    {"a value that begins with a blank", {"87= Y"}, setting_answer::absent},
    {"870 is another name and is passed over", {"870=F", "87=Y"}, setting_answer::yes},
    {"a name that only ends in 87 is another name", {"X87=Y"}, setting_answer::absent},
    {"the first entry that belongs decides", {"87=F", "87=Y"}, setting_answer::no},
    {"a bare name belongs, so it decides", {"87", "87=Y"}, setting_answer::absent},
    {"an empty value belongs, so it decides", {"87=", "87=Y"}, setting_answer::absent},
    {"the setting after other entries", {"TERM=xterm", "87=T", "USER=me"}, setting_answer::yes},
    {"only the first character after = counts", {"87=Fyes"}, setting_answer::no},
};

TEST(setting_87, reads_as_listed) {
    for (const setting_case& c : cases_87) {
        EXPECT_EQ(name_of(read_setting(c.entries.get(), "87")), name_of(c.expected)) << c.why;
    }
}

TEST(setting_87, a_missing_environment_is_empty) {
    // Here the array itself is null, unlike the table's empty environment, which is an array
    // holding just the null terminator.
    EXPECT_EQ(read_setting(nullptr, "87"), setting_answer::absent);
}

TEST(startup_settings, both_are_read_on_their_own_from_one_environment) {
    const environment entries{"CGASNOWCHKX=F", "87=N", "CGASNOWCHK=yes", "87=y"};
    const startup_settings settings = read_startup_settings(entries.get());
    // 87=N belongs to 87 and decides before 87=y; CGASNOWCHKX is another name.
    EXPECT_EQ(name_of(settings.unit_87), "absent");
    // The first entry would give "no" if a name matched by its beginning alone. It is passed over
    // because an X follows the name, and the y of "yes" in the third entry decides.
    EXPECT_EQ(name_of(settings.cga_snow_check), "yes");
}

TEST(startup_settings, the_name_must_match_exactly_in_case) {
    const environment entries{"cgasnowchk=F", "CGASNOWCHK=F"};
    // Both entries carry F, so this answer alone does not show which one was read. The environment
    // below, with just the lower-case name, settles it: the answer there is "absent". Upper-casing
    // applies to the value's first character, not to the name.
    EXPECT_EQ(name_of(read_startup_settings(entries.get()).cga_snow_check), "no");
    const environment lower_only{"cgasnowchk=F"};
    EXPECT_EQ(name_of(read_startup_settings(lower_only.get()).cga_snow_check), "absent");
}

} // namespace
} // namespace octaloop
