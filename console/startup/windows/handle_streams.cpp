/*
 * Moves a piped run's bytes through ReadFile and WriteFile and turns system error codes into text.
 * The destination and the standard error text share one write loop, which reports only success or
 * failure; the reason is left in GetLastError. The source finds out once, when built, whether its
 * handle is a disk file, and both its methods go by that.
 */
#include "console/startup/windows/handle_streams.hpp"

#include <algorithm>

namespace octaloop {

namespace {

// One WriteFile at most this long, so that the count fits a DWORD whatever is written.
constexpr std::size_t largest_write = 1u << 30;

bool write_every_byte(HANDLE output, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min(bytes.size(), largest_write));
        if (!WriteFile(output, bytes.data(), size, &written, nullptr)) return false;
        // WriteFile may take fewer bytes than asked; the loop goes on from the first one left.
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

handle_source::handle_source(HANDLE input)
    : input_(input), is_file_(GetFileType(input) == FILE_TYPE_DISK) {}

std::size_t handle_source::read(unsigned char* bytes, std::size_t size) {
    DWORD got = 0;
    // For a file `size` is not looked at, so `bytes` must have room for at least one.
    const DWORD wanted = is_file_ ? 1 : static_cast<DWORD>(std::min(size, largest_write));
    // A broken pipe is the end of a piped input; any other failure ends it too.
    if (!ReadFile(input_, bytes, wanted, &got, nullptr)) return 0;
    return got;
}

void handle_source::skip_lf() {
    // A pipe cannot be moved back, so a byte read here could not be returned.
    if (!is_file_) return;
    unsigned char next = 0;
    DWORD got = 0;
    if (!ReadFile(input_, &next, 1, &got, nullptr) || got == 0 || next == '\n') return;
    // After "\r" in "\rA" the A has been read: one step back lets the next read() give it.
    LARGE_INTEGER back{};
    back.QuadPart = -1;
    SetFilePointerEx(input_, back, nullptr, FILE_CURRENT);
}

byte_destination::write_result handle_destination::write_all(std::string_view bytes) {
    if (write_every_byte(output_, bytes)) return write_result::written;
    // Taken before any other call can replace it.
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
        return write_result::reader_gone;
    error_ = error;
    return write_result::failed;
}

std::string system_message(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // Without a system text, error 5 gives "error 5".
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

void write_standard_error(std::string_view text) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) write_every_byte(error, text);
}

} // namespace octaloop
