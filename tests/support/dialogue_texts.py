"""The dialogue's own texts and its two worked examples, as the program must show them, for every
Python test: the title rows, the credit line, the questions, the heading, the result labels and
the number texts of both examples (each with its sign position and trailing blank), and the rows
a piped run prints around them. tests/support/worked_examples.hpp holds the same for the C++
tests, and tests/calculator/fixtures_agree_test.py holds the two to one text and
tests/install/manual_page_test.py the manual page to them.
"""

TITLE_ROWS = (
    "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL",
    "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE",
    "           TAKEN FROM JUNE, 1986 YOV",
)
CREDIT_ROW = "     PROGRAM BY THE OCTALOOP DEVELOPERS."
HEADING = "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:"

# The four questions as the dialogue passes them; on the screen each is followed by "? ".
QUESTIONS = (
    "Length of Section in Feet -- ",
    "Frequency in MHz -- ",
    "Diameter of Conductor in Inches (Must be Decimal Figure!) -- ",
    "Transmitter Power (Watts) -- ",
)
PROMPTS = tuple(q + "? " for q in QUESTIONS)

# What a piped run prints of the banner, up to the first question (the title rows, an empty row,
# the credit row and three empty rows), and from the last answer's line end to the first result
# row (an empty row, the heading and four empty rows).
BANNER = "".join(row + "\n" for row in TITLE_ROWS) + "\n" + CREDIT_ROW + "\n" + "\n\n\n"
HEADING_ROWS = "\n" + HEADING + "\n\n\n\n\n"

# The unit only the first result carries.
FIRST_UNIT = " Ohms."

LABELS = (
    "Radiation Resistance = ",
    "Loss Resistance = ",
    "Efficiency = ",
    "Inductance = ",
    "Inductive Reactance = ",
    "Tuning Capacitor = ",
    "Q = ",
    "Bandwidth = ",
    "Distributed Capacitance = ",
    "Capacitor Voltage = ",
)

# The answers typed and the ten number texts shown.
FIRST_EXAMPLE = (
    ("2", "14", "0.75", "100"),
    (" .4843516051769257 ", " 1.721284724771976E-002 ", " .9656816720962524 ",
     " 4.349226401245687E-006 ", " 382.5779418945312 ", " 29.71475601196289 ",
     " 381.3846130371094 ", " 3.670835122466087E-002 ", " 13.11999988555908 ",
     " 3819.80810546875 "),
)
SECOND_EXAMPLE = (
    ("1", "7", ".5", "50"),
    (" 1.891998457722366E-003 ", " 1.054067350924015E-002 ", " .152179554104805 ",
     " 2.034974841080839E-006 ", " 89.50286865234375 ", " 254.0300750732422 ",
     " 3599.50244140625 ", " 1.944713178090751E-003 ", " 6.559999942779541 ",
     " 4013.513427734375 "),
)


def result_rows(numbers):
    """The ten result rows for these number texts as written, the row-final blank included; only
    the first carries its unit."""
    return [label + number + (FIRST_UNIT if i == 0 else "")
            for i, (label, number) in enumerate(zip(LABELS, numbers))]


def shown_result_rows(numbers):
    """The result rows as a terminal screen shows them, where a row-final blank cannot be seen."""
    return [row.rstrip() for row in result_rows(numbers)]
