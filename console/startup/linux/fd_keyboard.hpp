// The keyboard over a file descriptor: a terminal in raw mode, a pipe or a file. A decoder and a
// queue of keys over the input's bytes (input_bytes); on a terminal also the look for the break
// key ahead of the keys (break_scanner) and the terminal's answers (answer_collector).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/input/key_decoder.hpp"
#include "console/input/keyboard.hpp"
#include "console/startup/linux/answer_collector.hpp"
#include "console/startup/linux/break_scanner.hpp"
#include "console/startup/linux/input_bytes.hpp"
#include "console/startup/linux/terminal_found.hpp"

namespace octaloop {

class fd_keyboard final : public keyboard {
  public:
    // How long a lone Esc on a terminal waits for the rest of an escape sequence. A terminal
    // sends a whole sequence in one write, so its bytes arrive well within this.
    static constexpr int escape_wait_ms = 50;
    // How long a sequence or control string that has begun (ESC [, ESC ], ...) waits for its
    // next byte: a terminal over a slow link may deliver it in pieces, and none of it may be
    // typed into an answer. A control byte still ends a CSI or SS3 sequence at once.
    static constexpr int sequence_wait_ms = 1000;
    static constexpr std::size_t buffer_size = input_bytes::buffer_size;

    // `input_fd`: where the keys come from; it stays open and owned by the caller.
    // `is_terminal`: a terminal in raw mode (a lone Esc is told from a sequence by a pause, Enter
    // is CR) rather than a pipe or file (a lone Esc is told by the next byte or the end of the
    // input, and LF or CR LF is Enter).
    fd_keyboard(int input_fd, bool is_terminal);

    // On a terminal: the dialogue takes `enters` answers, and nothing is read beyond the Enter
    // that ends the last one (the keys after it are for whatever reads the terminal next). From
    // then on the terminal is read no more: a wait with no key left says input_ended, and only a
    // signal can break. Unlimited until called.
    void read_up_to_enters(std::size_t enters) { enter_limit_ = enters; }

    // The keys decoded and the ones decodable from the bytes held, without reading; piped bytes
    // are decoded in one run (key_decoder::feed_run).
    std::size_t take_block(key* keys, std::size_t room) override;

    // Blocks in poll_unless_signalled() (signal_watch.hpp), so a signal of the run ends the wait
    // as woken, with a timeout only while an unfinished key waits on a terminal (escape_wait_ms
    // after a lone Esc, sequence_wait_ms once a sequence has begun). Keys already decodable from
    // bytes read earlier are given first, without polling. A signal that arrived while bytes were
    // being read is reported (woken) before their keys: on a terminal they were typed after it,
    // and a break drops them unseen (a file is left just before them).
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
    // terminal's while it is still read, or -1.
    int break_key_fd() const { return is_terminal_ && !ended_ && !reading_over() ? fd() : -1; }
    // Reads what has been typed since the last look, as take_break_key() does, and tells
    // whether the break key is among it (it is then taken). `read_something` says whether
    // anything was read: not when the buffer is full, the last answer is in, or the input has
    // ended.
    bool read_ahead_for_break(bool& read_something);
    // The next `bytes` bytes were typed before the terminal was put in raw mode, when it still
    // turned the Enter key into LF: in them an LF is Enter, as on piped input.
    void count_as_typed_ahead(std::size_t bytes) {
        typed_ahead_ = bytes;
        scanner_.count_as_typed_ahead(bytes);
    }

    // Reads the terminal's answers to the queries just sent (escape_sequences::ask_state) until
    // the last one, the device attributes, has come, or `wait_ms` milliseconds have passed.
    // Keys typed before or among the answers are kept, in order, for line entry; an answer
    // that comes later is dropped when it arrives, and leave_unused_input() waits a little for
    // one still owed. Reads the terminal one byte at a time, so keys typed after the answers
    // stay in the kernel.
    terminal_found collect_answers(int wait_ms);
    // Whether the terminal may be asked again during the dialogue (escape_sequences::ask_cursor)
    // and its answers collected: first reads what has been typed, as take_break_key() does; then
    // it may when the terminal is still read, the program holds it, no answer to an earlier
    // query is still owed (a late one would pass for the new answer), and no key is left waiting
    // in the kernel, ahead of where the answers would queue (behind the last answer's Enter they
    // would be the shell's).
    bool may_collect_answers();

    // Drops the key ready, the bytes held and every byte readable right now, without blocking
    // (on a terminal also what the kernel holds: tcflush), unless the last answer is in: the
    // keys typed since are not the program's. Used when a break ends the program.
    void drop_waiting() override;

    // At the end of the run: when the input is a file, its offset goes back to just after the
    // last byte used, so that whatever reads the file next (`{ octaloop; cat; } < answers`) gets
    // the rest. Bytes read from a pipe cannot be put back and stay read; nor can a terminal's,
    // which are dropped (a terminal is read only up to the last answer's Enter, so that is what
    // an error stop or a break left there). While an answer of the terminal is still owed, its
    // answers are read and dropped until at most answer_collector::late_answer_bound after the
    // queries, but only when nothing else is waiting, and only up to the first byte that is no
    // answer (a key, which is lost: a terminal cannot be peeked).
    void leave_unused_input();

    // The errno of a read of the input that failed (not its end), or 0.
    int read_error() const { return bytes_.error(); }
    // A read returned 0: the end of a file or pipe, or a terminal that was hung up.
    bool read_found_the_end() const { return bytes_.read_found_the_end(); }

  private:
    int fd() const { return bytes_.fd(); }
    // One step of the wait: a result when one holds, otherwise nothing (look again). Without
    // `may_block` poll() only asks what is there now, and nothing_now_ tells that it had nothing.
    std::optional<wait_result> look(bool may_block);
    // Decodes held bytes until one key or the break key is complete; true when one is.
    bool decode_held_bytes();
    // After a read: a signal arrived meanwhile.
    bool woken_meanwhile() const;
    // Reads what the input has now behind the bytes held (input_bytes::read_more); false at the
    // end of the input. A terminal's byte is scanned for the break key.
    bool read_more(bool without_waiting = false);
    // The last answer's Enter has been read from the terminal: it is read no more.
    bool reading_over() const {
        return enter_limit_ > 0 && is_terminal_ && scanner_.enters() >= enter_limit_;
    }
    // On a terminal: reads what has been typed and not yet read; true when something was read.
    bool look_ahead();
    // Reads and drops the terminal's late answers at the end (leave_unused_input).
    void drop_late_answers();
    // A key made of everything read so far (what finish() gives) joins the queue.
    void queue_finished(std::optional<key> k);
    // Leaves a file just after the last key taken (input_bytes::leave_file_after), forgetting
    // what was read beyond it; false for a pipe.
    bool leave_file_after_last_key();

    bool is_terminal_;
    input_bytes bytes_;
    key_decoder decoder_;
    break_scanner scanner_;
    answer_collector answers_;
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
    std::size_t enter_limit_ = 0;        // 0: no limit
    bool waiting_at_last_enter_ = false; // bytes were waiting behind the last answer's Enter
    bool ended_ = false;
    bool woken_ = false;          // a wake-up found by key_waiting(), for the next wait()
    bool nothing_now_ = false;    // the last look without blocking found nothing
    std::size_t typed_ahead_ = 0; // bytes still to decode that were typed before raw mode

    std::uint64_t used_end_ = 0;   // bytes of the input up to the end of the last key taken
    bool used_ends_in_cr_ = false; // the last key taken was an Enter that was a CR
};

} // namespace octaloop
