// Runs a command and reports its peak resident memory, for the tests that bound it.
//
// Usage: octaloop_peak_memory REPORT_FILE COMMAND [ARGUMENT...]
// The command inherits the standard descriptors and the environment. When it has ended, its peak
// resident set in KiB is written to REPORT_FILE as one line, and the exit status is the
// command's (128 + the signal number when a signal ended it).
//
// Why a program of its own: the kernel counts into a process's peak the memory of the process
// image that exec replaced. A command started straight from a test script would be charged with
// the whole script, input data and all; started from this small process it is charged with this
// process's few pages at most.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT_FILE COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 2;
        }
    }
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    // ru_maxrss is in KiB on Linux.
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
