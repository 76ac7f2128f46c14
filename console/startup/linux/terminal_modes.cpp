/*
 * Edits a copy of the found settings, so the caller's original stays fit to be put back.
 */
#include "console/startup/linux/terminal_modes.hpp"

#include <unistd.h>

namespace octaloop {

termios raw_mode_from(const termios& found) {
    termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IGNBRK | BRKINT | INPCK);
    raw.c_iflag |= PARMRK;
    // VMIN and VTIME count only because ICANON is cleared above.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace octaloop
