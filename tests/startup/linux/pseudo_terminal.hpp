// A pseudo-terminal pair for tests: the program's side (the slave, a real terminal with real
// modes) and the side a terminal emulator would hold (the master: what the program writes comes
// out there, what is written there is typed).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace octaloop::testing {

class pseudo_terminal {
  public:
    pseudo_terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name != nullptr) slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~pseudo_terminal() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    pseudo_terminal(const pseudo_terminal&) = delete;
    pseudo_terminal& operator=(const pseudo_terminal&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    int slave() const { return slave_; }
    int master() const { return master_; }
    // The emulator's side closes, as when its window does: the slave is hung up.
    void close_master() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    termios modes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    void set_modes(const termios& t) const { ::tcsetattr(slave_, TCSANOW, &t); }

    // Everything the program side has written so far: read until nothing more comes for a
    // moment (the bytes pass the terminal's output processing on the way).
    std::string output() const { return drain(master_); }
    // Everything typed that the program side can read now.
    std::string input() const { return drain(slave_); }

    // The emulator stops reading: the program side's output is filled until it takes no more,
    // through an open file of its own, so that the slave's stays blocking.
    void fill_output() const {
        const int fd = ::open(::ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return;
        const std::string page(4096, 'x');
        while (::write(fd, page.data(), page.size()) > 0) {
        }
        ::close(fd);
    }

    void type(std::string_view keys) const {
        [[maybe_unused]] const ssize_t n = ::write(master_, keys.data(), keys.size());
    }

  private:
    static std::string drain(int fd) {
        std::string got;
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0 || (ready.revents & POLLIN) == 0) return got;
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    int slave_ = -1;
};

// Two sets of modes are the same terminal state: every flag, every control character, the speeds.
inline bool same_modes(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag)
        return false;
    for (int i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) return false;
    return cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

} // namespace octaloop::testing
