#include "console/startup/web/node_stdio.hpp"

#include <cerrno>

#include <emscripten.h>

// The bodies of EM_JS are JavaScript, which clang-format would break.
// clang-format off
// Node leaves a piped or redirected standard input blocking as long as nothing touches
// process.stdin, so a read sleeps until bytes arrive. A descriptor that another process made
// non-blocking answers EAGAIN instead; node has no blocking wait for a descriptor, so then the
// read is tried again after a short sleep (Atomics.wait sleeps without using the processor).
//
// A file of answers is read one byte at a time: the bytes after the last key used belong to
// whatever reads the file next, and node has no call that moves a descriptor's offset back.
EM_JS(int, node_read_stdin, (unsigned char* bytes, int size), {
    const fs = require('fs');
    if (Module.octaloopStdinIsFile === undefined) {
        try {
            Module.octaloopStdinIsFile = fs.fstatSync(0).isFile();
        } catch (e) {
            Module.octaloopStdinIsFile = false;
        }
    }
    const wanted = Module.octaloopStdinIsFile ? 1 : size;
    const pause = new Int32Array(new SharedArrayBuffer(4));
    for (;;) {
        try {
            return fs.readSync(0, HEAPU8, bytes, wanted, null);
        } catch (e) {
            if (e.code !== 'EAGAIN') return 0; // EOF and errors: no key can come any more
            Atomics.wait(pause, 0, 0, 10);
        }
    }
});

// Node has no lseek: the file's offset is learnt from the system (/proc/self/fdinfo) and the
// byte there read without moving it (a read at a position); only an LF is then read for real.
EM_JS(void, node_skip_stdin_lf, (), {
    const fs = require('fs');
    try {
        if (!fs.fstatSync(0).isFile()) return;
        const rows = fs.readFileSync('/proc/self/fdinfo/0', 'utf8').split(String.fromCharCode(10));
        const row = rows.find(r => r.startsWith('pos:'));
        const pos = row === undefined ? NaN : parseInt(row.slice(4), 10);
        if (!Number.isSafeInteger(pos)) return;
        const next = new Uint8Array(1);
        if (fs.readSync(0, next, 0, 1, pos) === 1 && next[0] === 10)
            fs.readSync(0, next, 0, 1, null);
    } catch (e) {
        // No offset to learn: the byte stays where it is.
    }
});

// The same for output to a full non-blocking pipe. 0 when every byte is written; otherwise the
// error, numbered from 1 in the order of write_errors below (EPIPE: the reader has gone away).
EM_JS(int, node_write, (int fd, const char* bytes, int size), {
    const fs = require('fs');
    const pause = new Int32Array(new SharedArrayBuffer(4));
    const named = ['EPIPE', 'ENOSPC', 'EIO', 'EBADF', 'EFBIG', 'EDQUOT'];
    let offset = 0;
    while (offset < size) {
        try {
            offset += fs.writeSync(fd, HEAPU8, bytes + offset, size - offset);
        } catch (e) {
            if (e.code !== 'EAGAIN') {
                const index = named.indexOf(e.code);
                return 1 + (index < 0 ? named.length : index);
            }
            Atomics.wait(pause, 0, 0, 10);
        }
    }
    return 0;
});
// clang-format on

namespace octaloop {

std::size_t read_standard_input(unsigned char* bytes, std::size_t size) {
    const int got = node_read_stdin(bytes, static_cast<int>(size));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

namespace {

// The errors node_write names, in its order; any other is an I/O error.
constexpr int write_errors[] = {EPIPE, ENOSPC, EIO, EBADF, EFBIG, EDQUOT, EIO};

int write_all(int fd, std::string_view bytes) {
    const int failed = node_write(fd, bytes.data(), static_cast<int>(bytes.size()));
    return failed == 0 ? 0 : write_errors[failed - 1];
}

} // namespace

void skip_standard_input_lf() { node_skip_stdin_lf(); }

int write_standard_output(std::string_view bytes) { return write_all(1, bytes); }

void write_standard_error(std::string_view bytes) { write_all(2, bytes); }

byte_destination::write_result node_standard_output::write_all(std::string_view bytes) {
    const int error = write_standard_output(bytes);
    if (error == 0) return write_result::written;
    if (error == EPIPE) return write_result::reader_gone;
    error_ = error;
    return write_result::failed;
}

} // namespace octaloop
