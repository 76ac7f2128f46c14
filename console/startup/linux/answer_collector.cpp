#include "console/startup/linux/answer_collector.hpp"

namespace octaloop {

answer_collector::late_byte answer_collector::take_late_byte(key_decoder& decoder,
                                                             std::uint8_t byte) {
    constexpr std::uint8_t esc = 0x1B;
    if (!decoder.has_pending() && byte != esc) return late_byte::not_an_answer;
    const key_decoder::step step = decoder.feed(byte);
    // A byte handed back, or a key made, a lone Esc and another key among them: no answer.
    if (!step.byte_taken || step.produced || step.break_key) return late_byte::not_an_answer;
    if (!step.report) return late_byte::more;
    note(*step.report);
    return owed() ? late_byte::more : late_byte::all_come;
}

} // namespace octaloop
