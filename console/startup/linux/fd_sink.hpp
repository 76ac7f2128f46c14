// Bytes to a file descriptor (the program's standard output).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "console/output/byte_sink.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/posix_io.hpp"

namespace octaloop {

// Collects the bytes of one write and sends them on flush() (or earlier once many have piled
// up). Interrupted and short writes are retried; a descriptor that will not take bytes now is
// waited on. When the reader has gone away (EPIPE, or EIO from a terminal that was hung up) or
// the write fails in any other way, the program ends through program_end(), which throws
// program_ended; from then on the sink takes and drops everything, so that the end's own flush
// does not end the program a second time. A reader that went away is no failure; any other error
// (a full disk, an I/O error, a descriptor that cannot be written) is kept in write_error() for
// the end to tell. SIGPIPE must be ignored for EPIPE to arrive as an error rather than a signal.
//
// While the descriptor is full (a reader that has stalled) a break still ends the program within
// moments: the wait is a poll_unless_signalled() (signal_watch.hpp) that a break signal ends,
// and it also watches the keyboard of a terminal for the break key. The keys typed ahead are
// dropped then, as at any break, but what the dialogue has shown is still written, and so is
// whatever the end writes after it (the line end of a fresh row): every write from then on has
// the run's last second (write_deadline.hpp) in all, and a reader that takes nothing for that
// long is not written to any more, which is no failure either. Once the bytes are out the
// program ends. After the wait says the descriptor takes bytes, at most a pipe's atomic size goes
// in one write, which a pipe then takes without blocking. Where the system can write without
// waiting for this one write (pwritev2 with RWF_NOWAIT: a pipe on Linux) and no break key is
// watched, the bytes go that way first, with no look before: such a write cannot block, so no
// break can slip in before it, and only a descriptor that is full is waited on.
class fd_sink final : public byte_sink {
  public:
    // Does not take ownership of `fd`. `keys`: the keyboard whose break key a wait watches, and
    // which tells when its input ended, or null. `is_terminal`: `fd` is a terminal, whose EIO
    // after a hangup is its reader going away.
    explicit fd_sink(int fd, fd_keyboard* keys = nullptr, bool is_terminal = false);

    void write(std::string_view bytes) override;
    void flush() override;

    // The errno of the write that failed, 0 when none did or when its reader had gone away.
    int write_error() const { return write_error_; }

  private:
    // Sends every byte, or what the descriptor takes within the last second once the run ends. A
    // break met on the way begins that end (break_met_).
    posix_io::write_result send(std::string_view bytes);
    // True once the descriptor takes bytes (or has failed, which the write then tells); false at
    // a break, which begins the end.
    bool wait_until_writable();
    // Writes at most `size` bytes without waiting when the descriptor allows it: what write()
    // returns, or -1 with errno EAGAIN when it is full. Returns -2 when it cannot say.
    ssize_t write_without_waiting(const char* data, std::size_t size);
    // A break: the keys typed ahead are dropped and the last second starts.
    void begin_ending();
    // The write failed with `error` because its reader has gone away.
    bool reader_gone(int error) const;

    int fd_;
    fd_keyboard* keys_;
    bool is_terminal_;
    std::string buffer_;
    bool failed_ = false;
    bool ending_ = false;    // a break was met: every write is bounded
    bool break_met_ = false; // met by the flush under way, which ends the program
    bool may_write_without_waiting_ = true;
    int write_error_ = 0;
};

} // namespace octaloop
