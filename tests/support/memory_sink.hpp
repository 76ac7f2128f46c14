// A byte sink in memory, for looking at exactly what a renderer sends.
#pragma once

#include <string>
#include <string_view>

#include "console/output/byte_sink.hpp"

namespace octaloop {

// Holds written bytes back like a buffering sink does, so that a test can tell what a renderer
// has delivered (flushed) from what it has only written.
class memory_sink final : public byte_sink {
  public:
    void write(std::string_view bytes) override { pending_ += bytes; }
    void flush() override {
        delivered_ += pending_;
        pending_.clear();
        ++flushes_;
    }

    const std::string& delivered() const { return delivered_; }
    const std::string& pending() const { return pending_; }
    int flushes() const { return flushes_; }
    void clear() {
        delivered_.clear();
        pending_.clear();
        flushes_ = 0;
    }

  private:
    std::string delivered_;
    std::string pending_;
    int flushes_ = 0;
};

} // namespace octaloop
