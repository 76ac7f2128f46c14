// The loop dialogue's texts and its two worked examples as the program must show them, for every
// C++ test: the title rows, the credit row, the questions, the heading, the result labels and
// the ten number texts of each example (each with its sign position and trailing blank).
// tests/support/dialogue_texts.py holds the same for the Python tests;
// tests/calculator/fixtures_agree_test.py holds the two to one text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace octaloop::examples {

// The banner's three title rows and its credit row.
inline constexpr std::array<std::string_view, 3> title_rows{
    "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL",
    "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE",
    "           TAKEN FROM JUNE, 1986 YOV",
};
inline constexpr std::string_view credit_row = "     PROGRAM BY THE OCTALOOP DEVELOPERS.";

// The four questions as they stand on the screen, each followed by its "? ".
inline constexpr std::array<std::string_view, 4> prompts{
    "Length of Section in Feet -- ? ",
    "Frequency in MHz -- ? ",
    "Diameter of Conductor in Inches (Must be Decimal Figure!) -- ? ",
    "Transmitter Power (Watts) -- ? ",
};

inline constexpr std::string_view heading = "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:";

inline constexpr std::array<std::string_view, 10> labels{
    "Radiation Resistance = ",    "Loss Resistance = ",   "Efficiency = ", "Inductance = ",
    "Inductive Reactance = ",     "Tuning Capacitor = ",  "Q = ",          "Bandwidth = ",
    "Distributed Capacitance = ", "Capacitor Voltage = ",
};
// Only the first result carries its unit.
inline constexpr std::string_view first_unit = " Ohms.";

struct worked_example {
    std::array<std::string_view, 4> answers;
    std::array<std::string_view, 10> numbers;
};

// Side 2 ft, 14 MHz, 0.75 in, 100 W.
inline constexpr worked_example first{
    {"2", "14", "0.75", "100"},
    {" .4843516051769257 ", " 1.721284724771976E-002 ", " .9656816720962524 ",
     " 4.349226401245687E-006 ", " 382.5779418945312 ", " 29.71475601196289 ",
     " 381.3846130371094 ", " 3.670835122466087E-002 ", " 13.11999988555908 ",
     " 3819.80810546875 "},
};
// Side 1 ft, 7 MHz, 0.5 in, 50 W.
inline constexpr worked_example second{
    {"1", "7", ".5", "50"},
    {" 1.891998457722366E-003 ", " 1.054067350924015E-002 ", " .152179554104805 ",
     " 2.034974841080839E-006 ", " 89.50286865234375 ", " 254.0300750732422 ", " 3599.50244140625 ",
     " 1.944713178090751E-003 ", " 6.559999942779541 ", " 4013.513427734375 "},
};

// A row as a screen's row text reads it: without its trailing blanks.
inline std::string shown(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// Question `index` with `answer` typed after its "? ".
inline std::string entry_row(std::size_t index, std::string_view answer) {
    return shown(std::string(prompts[index]) + std::string(answer));
}

// The number text of result `index`, with the unit the first one carries.
inline std::string number_with_unit(const worked_example& example, std::size_t index) {
    return std::string(example.numbers[index]) + std::string(index == 0 ? first_unit : "");
}

// Result row `index` where label and number fit on one row.
inline std::string result_row(const worked_example& example, std::size_t index) {
    return shown(std::string(labels[index]) + number_with_unit(example, index));
}

} // namespace octaloop::examples
