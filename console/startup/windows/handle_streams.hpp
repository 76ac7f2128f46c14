// A piped run's standard input and output on Windows: a pipe or a file, read and written with
// ReadFile and WriteFile.
#pragma once

#include <string>

#include <windows.h>

#include "console/startup/piped/byte_stream.hpp"

namespace octaloop {

// A file is read one byte at a time, so that it is left just after the last byte the run used.
class handle_source final : public byte_source {
  public:
    explicit handle_source(HANDLE input);
    std::size_t read(unsigned char* bytes, std::size_t size) override;
    void skip_lf() override;

  private:
    HANDLE input_;
    bool is_file_;
};

// A reader that went away (a broken pipe, wine's ERROR_NO_DATA and ERROR_PIPE_NOT_CONNECTED) is
// no failure; any other failed write keeps its error for the end to tell.
class handle_destination final : public byte_destination {
  public:
    explicit handle_destination(HANDLE output) : output_(output) {}
    write_result write_all(std::string_view bytes) override;
    DWORD error() const { return error_; }

  private:
    HANDLE output_;
    DWORD error_ = 0;
};

// The system's text for `error`, without its line end.
std::string system_message(DWORD error);

// Writes every byte it can to standard error; a failure has nowhere left to be told.
void write_standard_error(std::string_view text);

} // namespace octaloop
