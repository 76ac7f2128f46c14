// The keyboard over a file descriptor: a terminal in raw mode, a pipe or a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <sys/types.h>

#include "console/input/key_decoder.hpp"
#include "console/input/keyboard.hpp"
#include "console/startup/linux/terminal_found.hpp"

namespace octaloop {

class fd_keyboard final : public keyboard {
  public:
    // How long a lone Esc on a terminal waits for the rest of an escape sequence. A terminal
    // sends a whole sequence in one write, so its bytes arrive well within this.
    static constexpr int escape_wait_ms = 50;
    // Raw bytes held at a time. Bytes are decoded only as keys are taken, so however much is
    // piped in (megabytes without a newline, NUL bytes, invalid UTF-8) no more than this is read
    // ahead of the line entry. The keyboard lives in the stack frame of the run, where each page
    // it spans costs a page fault; reads of this size take junk as fast as 4 KB ones.
    static constexpr std::size_t buffer_size = 1024;

    // `input_fd`: where the keys come from; it stays open and owned by the caller.
    // `is_terminal`: a terminal in raw mode (a lone Esc is told from a sequence by a pause, Enter
    // is CR) rather than a pipe or file (a lone Esc is told by the next byte or the end of the
    // input, and LF or CR LF is Enter).
    fd_keyboard(int input_fd, bool is_terminal);

    // The keys decoded and the ones decodable from the bytes held, without reading; piped bytes
    // are decoded in one run (key_decoder::feed_run).
    std::size_t take_block(key* keys, std::size_t room) override;

    // Blocks in poll_unless_signalled() (signal_watch.hpp), so a signal of the run ends the wait
    // as woken, with a timeout only while a lone Esc (or another unfinished key) waits on a
    // terminal. Keys already decodable from bytes read earlier are
    // given first, without polling. A signal that arrived while bytes were being read is
    // reported (woken) before their keys: on a terminal they were typed after it, and a break
    // drops them unseen (a file is left just before them).
    wait_result wait() override;
    // poll() without a timeout, and a read when there are bytes.
    bool key_waiting() override;
    key take() override;
    // On a terminal, Ctrl+\ and the terminal's break condition are the break key. Its bytes are
    // looked for as they are read, ahead of the keys; once seen, every wait says woken until it
    // is taken here. Without waiting, this first reads what has been typed since the last look
    // (keys typed during the listing or a long paste), keeping every key in order.
    bool take_break_key() override;
    // For a wait on something else (the output): the descriptor to watch for the break key, a
    // terminal's, or -1.
    int break_key_fd() const { return is_terminal_ && !ended_ ? input_fd_ : -1; }
    // Reads what has been typed since the last look, as take_break_key() does, and tells
    // whether the break key is among it (it is then taken). `read_something` says whether
    // anything was read: not when what waits was typed before the start (it stays for the
    // shell), when the buffer is full, or at the end of the input.
    bool read_ahead_for_break(bool& read_something);
    // The next `bytes` bytes were typed before the terminal was put in raw mode, when it still
    // turned the Enter key into LF: in them an LF is Enter, as on piped input.
    void count_as_typed_ahead(std::size_t bytes) {
        typed_ahead_ = bytes;
        kernel_typed_ahead_ = bytes;
    }

    // Reads the terminal's answers to the queries just sent (escape_sequences::ask_state) until
    // the last one, the device attributes, has come, or `wait_ms` milliseconds have passed.
    // Keys typed before or among the answers are kept, in order, for line entry; an answer
    // that comes later is dropped when it arrives, like any answer nobody waits for. Reads the
    // terminal one byte at a time, so keys typed after the answers stay in the kernel.
    terminal_found collect_answers(int wait_ms);

    // Drops the key ready, the bytes held and every byte readable right now, without blocking
    // (on a terminal also what the kernel holds: tcflush). Used when a break ends the program.
    void drop_waiting() override;

    // At the end of the run: when the input is a file, its offset goes back to just after the
    // last byte used, so that whatever reads the file next (`{ octaloop; cat; } < answers`) gets
    // the rest. Keys read ahead from a terminal go back into its input where the system allows
    // it. Bytes read from a pipe cannot be put back and stay read.
    void leave_unused_input();

  private:
    // One step of the wait: a result when one holds, otherwise nothing (look again). Without
    // `may_block` poll() only asks what is there now, and nothing_now_ tells that it had nothing.
    std::optional<wait_result> look(bool may_block);
    // Decodes held bytes until one key or the break key is complete; true when one is.
    bool decode_held_bytes();
    // After a read: a signal arrived meanwhile.
    bool woken_meanwhile() const;
    // Reads what the input has now (at most `most` bytes) behind the bytes held; false at the end
    // of the input.
    bool read_more(std::size_t most = buffer_size);
    // One read() of at most `wanted` bytes into the buffer behind the bytes held; while
    // reading_without_waiting_, one that cannot wait, which fails with EAGAIN when nothing is
    // there now and also when the descriptor cannot be read so (may_read_without_waiting_ then
    // turns false).
    ssize_t read_input(std::size_t wanted);
    std::size_t terminal_read_size(std::size_t room) const;
    // What the kernel holds for the input now (FIONREAD), 0 when it does not say.
    std::size_t bytes_waiting() const;
    // Looks for the break key in the bytes read and not yet scanned.
    void scan_for_break();
    // On a terminal: reads what has been typed beyond the keys typed before the start; true
    // when something was read.
    bool look_ahead();
    void give_back_to_the_terminal();
    // A key made of everything read so far (what finish() gives) joins the queue.
    void queue_finished(std::optional<key> k);
    // When the input can seek (a file): moves its offset back to just after the last key taken,
    // and past the LF of a CR LF that key ended with, and forgets the bytes read beyond it.
    // False for a pipe.
    bool leave_file_after_last_key();

    int input_fd_;
    bool is_terminal_;
    key_decoder decoder_;
    key_decoder scanner_{/*newline_is_enter=*/false}; // scan_for_break()'s own
    // Keys decoded and not yet taken, oldest first: a vector read from the front and emptied
    // once all are taken, so that it keeps its memory and a key costs no allocation. (A deque
    // allocates and frees a block every few hundred keys; megabytes of piped keys made that
    // megabytes of churn, which a sanitizer's quarantine of freed memory keeps as peak memory.)
    // Each key carries where its bytes end in the input, for leaving a file after the last key
    // used.
    struct queued_key {
        key k;
        std::uint64_t end = 0;   // bytes of the input up to the key's last one, included
        bool ends_in_cr = false; // an Enter that was a CR, whose LF may still follow
    };
    struct key_queue {
        std::vector<queued_key> keys;
        std::size_t next = 0;
        bool empty() const { return next == keys.size(); }
        void push_back(queued_key k) { keys.push_back(k); }
        queued_key front() const { return keys[next]; }
        void pop_front() {
            if (++next == keys.size()) clear();
        }
        void clear() {
            keys.clear();
            next = 0;
        }
    };
    key_queue ready_;
    terminal_found* collecting_ = nullptr; // where answers go while collect_answers() runs
    bool ended_ = false;
    bool break_typed_ = false;           // a break key was decoded and not yet taken
    bool woken_ = false;                 // a wake-up found by key_waiting(), for the next wait()
    bool nothing_now_ = false;           // the last look without blocking found nothing
    std::size_t typed_ahead_ = 0;        // bytes still to decode that were typed before raw mode
    std::size_t kernel_typed_ahead_ = 0; // of those, the bytes not yet read
    std::array<unsigned char, buffer_size> buffer_; // only what was read is set
    std::size_t held_begin_ = 0; // buffer_[held_begin_, held_end_) is not yet decoded
    std::size_t held_end_ = 0;
    std::size_t scanned_ = 0; // buffer_[held_begin_, scanned_) has been scanned for the break

    // Until the descriptor says it cannot (preadv2 with RWF_NOWAIT), a look without blocking
    // reads it without waiting; read_input() does so while reading_without_waiting_.
    bool may_read_without_waiting_ = true;
    bool reading_without_waiting_ = false;
    // The last read_more() found nothing there now.
    bool found_nothing_ = false;

    std::uint64_t read_total_ = 0; // bytes read from the input so far
    std::uint64_t used_end_ = 0;   // of those, the bytes up to the end of the last key taken
    bool used_ends_in_cr_ = false; // the last key taken was an Enter that was a CR
};

} // namespace octaloop
