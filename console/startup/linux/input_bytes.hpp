// The bytes of the keyboard's input as they are read: from a terminal one at a time, so that no
// byte beyond the last one the dialogue uses leaves the kernel; from a pipe or a file as many as
// fit. A file's offset can be left just after the last byte used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <sys/types.h>

namespace octaloop {

class input_bytes {
  public:
    // Raw bytes held at a time. Bytes are decoded only as keys are taken, so however much is
    // piped in (megabytes without a newline, NUL bytes, invalid UTF-8) no more than this is read
    // ahead of the line entry. The keyboard lives in the stack frame of the run, where each page
    // it spans costs a page fault; reads of this size take junk as fast as 4 KB ones.
    static constexpr std::size_t buffer_size = 1024;

    // `fd` stays open and owned by the caller. `is_terminal`: read one byte at a time.
    input_bytes(int fd, bool is_terminal) : fd_(fd), is_terminal_(is_terminal) {}

    int fd() const { return fd_; }

    // Reads what the input has now behind the bytes held: one byte from a terminal, as many as
    // there is room for otherwise. `without_waiting`: a read that cannot wait (preadv2 with
    // RWF_NOWAIT), which finds nothing (found_nothing()) when nothing is there now, and which
    // turns may_read_without_waiting() false, finding nothing, where the descriptor cannot be
    // read so. False at the end of the input, also after a failed read (error() says which).
    // A full buffer reads nothing and is no end.
    bool read_more(bool without_waiting = false);
    // The last read_more() found nothing there now.
    bool found_nothing() const { return found_nothing_; }
    // A read returned 0 (the end of a file or pipe, or a terminal that was hung up).
    bool read_found_the_end() const { return read_found_the_end_; }
    bool may_read_without_waiting() const { return may_read_without_waiting_; }
    // How many bytes the last read_more() added.
    std::size_t last_read() const { return last_read_; }
    // The errno of a read that failed, other than the end of a terminal that went away (EIO);
    // 0 when none did.
    int error() const { return error_; }

    // The bytes held, not yet used: held() of them from data() on.
    const std::uint8_t* data() const { return buffer_.data() + begin_; }
    std::size_t held() const { return end_ - begin_; }
    // The next `count` held bytes are used.
    void use(std::size_t count) { begin_ += count; }
    // Every byte held is dropped unused.
    void drop() { begin_ = end_ = 0; }

    // Bytes read from the input so far.
    std::uint64_t total() const { return total_; }
    // What the kernel holds for the input now (FIONREAD), 0 when it does not say.
    std::size_t waiting() const;

    // When the input can seek (a file): moves its offset back to just after the first
    // `used_end` bytes read, and past the LF that follows there when `ends_in_cr` (the LF of a
    // CR LF belongs to the line its CR ended), and forgets the bytes read, as if none had been.
    // False for a pipe.
    bool leave_file_after(std::uint64_t used_end, bool ends_in_cr);

  private:
    // One read() of at most `wanted` bytes behind the bytes held.
    ssize_t read_input(std::size_t wanted, bool without_waiting);

    int fd_;
    bool is_terminal_;
    bool may_read_without_waiting_ = true;
    bool found_nothing_ = false;
    bool read_found_the_end_ = false;
    std::size_t last_read_ = 0;
    int error_ = 0;
    std::uint64_t total_ = 0;
    std::array<std::uint8_t, buffer_size> buffer_; // only what was read is set
    std::size_t begin_ = 0;                        // buffer_[begin_, end_) is held
    std::size_t end_ = 0;
};

} // namespace octaloop
