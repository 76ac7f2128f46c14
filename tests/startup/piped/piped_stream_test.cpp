// The piped keyboard and the stream sink over byte streams in memory: keys as a pipe or a file
// gives them, the LF of a last CR LF answer left or taken, and a destination that fails or whose
// reader has gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/startup/piped/piped_keyboard.hpp"
#include "console/startup/piped/stream_sink.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {
namespace {

// Gives its bytes in reads of at most `chunk` bytes, and counts what skip_lf() takes.
class memory_source final : public byte_source {
  public:
    memory_source(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    std::size_t read(unsigned char* bytes, std::size_t size) override {
        const std::size_t count = std::min({size, chunk_, bytes_.size() - at_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, bytes);
        at_ += count;
        return count;
    }
    void skip_lf() override {
        if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
    }
    std::string rest() const { return bytes_.substr(at_); }

  private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

// Every key until the end of the input, each printable one as its character and every other
// as a letter for its kind: E Enter, B Backspace, L Left, X Esc.
std::string keys_of(piped_keyboard& keys) {
    std::string seen;
    while (keys.wait() == keyboard::wait_result::key_ready) {
        const key k = keys.take();
        switch (k.kind) {
        case key_kind::printable: seen += static_cast<char>(k.code); break;
        case key_kind::enter: seen += 'E'; break;
        case key_kind::backspace: seen += 'B'; break;
        case key_kind::left: seen += 'L'; break;
        case key_kind::escape: seen += 'X'; break;
        case key_kind::ignored: break;
        }
    }
    return seen;
}

TEST(piped_keyboard, reads_lines_as_a_pipe_gives_them_in_any_pieces) {
    struct example {
        std::string_view bytes;
        std::string_view keys;
    };
    const example examples[] = {
        {"2\n14\r\n0.75\r100\n", "2E14E0.75E100E"},
        {"1\b2\x1b", "1B2X"},   // a lone Esc told by the end of the input
        {"1\x1b[D2\n", "1L2E"}, // the Left arrow's sequence
        {"\r\n\n", "EE"},       // the LF of a CR LF belongs to it
        {"", ""},
    };
    for (const example& e : examples) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            memory_source source{std::string(e.bytes), chunk};
            piped_keyboard keys(source);
            EXPECT_EQ(keys_of(keys), e.keys) << "pieces of " << chunk;
        }
    }
}

TEST(piped_keyboard, the_lf_of_a_last_cr_lf_answer_is_taken_at_the_end) {
    // Read one byte at a time, as a file is: the rest stays for whatever reads next.
    memory_source source{"7\r\nrest\n", 1};
    piped_keyboard keys(source);
    ASSERT_EQ(keys.wait(), keyboard::wait_result::key_ready);
    EXPECT_EQ(keys.take().kind, key_kind::printable);
    ASSERT_EQ(keys.wait(), keyboard::wait_result::key_ready);
    EXPECT_EQ(keys.take().kind, key_kind::enter);
    keys.leave_unused_input();
    EXPECT_EQ(source.rest(), "rest\n");
}

TEST(piped_keyboard, an_answer_ended_by_lf_alone_leaves_the_next_byte) {
    memory_source source{"7\n\nrest", 1};
    piped_keyboard keys(source);
    ASSERT_EQ(keys.wait(), keyboard::wait_result::key_ready);
    keys.take();
    ASSERT_EQ(keys.wait(), keyboard::wait_result::key_ready);
    keys.take();
    keys.leave_unused_input();
    EXPECT_EQ(source.rest(), "\nrest");
}

// Takes every byte, or answers every write with `result`.
class memory_destination final : public byte_destination {
  public:
    explicit memory_destination(write_result result = write_result::written) : result_(result) {}
    write_result write_all(std::string_view bytes) override {
        ++writes;
        if (result_ == write_result::written) written += bytes;
        return result_;
    }
    std::string written;
    int writes = 0;

  private:
    write_result result_;
};

TEST(stream_sink, holds_the_bytes_until_a_flush_and_sends_them_in_one_write) {
    memory_destination destination;
    stream_sink sink(destination);
    sink.write("PROGRAM ");
    sink.write("TO\n");
    EXPECT_EQ(destination.writes, 0);
    sink.flush();
    sink.flush(); // nothing new: no write
    EXPECT_EQ(destination.written, "PROGRAM TO\n");
    EXPECT_EQ(destination.writes, 1);
    EXPECT_FALSE(sink.write_failed());
}

TEST(stream_sink, a_reader_gone_or_a_failure_ends_the_run_once_and_drops_the_rest) {
    for (const auto result :
         {byte_destination::write_result::reader_gone, byte_destination::write_result::failed}) {
        memory_destination destination(result);
        stream_sink sink(destination);
        sink.write("a");
        EXPECT_THROW(sink.flush(), program_ended);
        // The end's own flush: nothing left, nothing sent, the run not ended a second time.
        sink.write("b");
        EXPECT_NO_THROW(sink.flush());
        EXPECT_EQ(destination.writes, 1);
        EXPECT_EQ(sink.write_failed(), result == byte_destination::write_result::failed);
    }
}

} // namespace
} // namespace octaloop
