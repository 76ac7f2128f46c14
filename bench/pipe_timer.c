/* Times programs the way a script uses them: started directly (fork and exec, no shell, no env
 * wrapper), standard input a pipe that this process feeds, standard output a pipe that this
 * process reads to the end. Each round runs every command once, in an order shuffled afresh each
 * round (from a fixed seed, so every run of the timer uses the same orders): a program runs
 * measurably faster or slower after some neighbours than after others (a small process before it
 * or a large one), and an order that only turned by one would put each command after the same
 * neighbour nearly every round. A round prints one line with the wall time of each command in
 * nanoseconds, from just before fork to the moment the child has been reaped and its output read
 * to the end.
 *
 * Usage: pipe_timer [-b] ROUNDS INPUT_FILE OUTPUT_PREFIX COMMAND... where each COMMAND is one
 * argument: "[NAME=VALUE ...] PROGRAM [ARGUMENT ...]" (blank-separated; the assignments are added
 * to the environment, in which any setting 87 of this process's own environment is removed
 * first). OUTPUT_PREFIX.N receives what command N printed in the first round, OUTPUT_PREFIX.N.peak
 * its largest peak resident set over all rounds in KiB. Built static, so that this small
 * process's few pages are all a child can be charged with at exec.
 *
 * With -b each run ends by a break: the whole input is put into the input pipe before the fork
 * (so it must fit the pipe), the pipe then stays open, and the child is sent SIGINT as soon as
 * its first output has been read, which a program that writes its output when it waits for input
 * sends just as it starts to wait. The time then includes the reaction to the signal. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { max_commands = 8, max_words = 16, max_environment = 512 };

struct command {
    char* program;
    char* arguments[max_words + 1]; /* the program first, as execve wants them */
    char* environment[max_environment];
    long peak_kib;
    long fewest_faults; /* -1 before the first round */
};

static void fail(const char* what) {
    perror(what);
    exit(2);
}

static void parse(char* text, struct command* c) {
    int count = 0;
    for (char** e = environ; *e && count < max_environment - max_words - 1; ++e)
        if (strncmp(*e, "87=", 3) != 0) c->environment[count++] = *e;
    int words = 0;
    for (char* word = strtok(text, " "); word; word = strtok(NULL, " ")) {
        if (strchr(word, '=') && !c->program) {
            c->environment[count++] = word;
        } else if (words < max_words) {
            if (!c->program) c->program = word;
            c->arguments[words++] = word;
        } else {
            fprintf(stderr, "a command of more than %d words\n", max_words);
            exit(2);
        }
    }
    c->environment[count] = NULL;
    c->arguments[words] = NULL;
    if (!c->program) {
        fprintf(stderr, "a command without a program\n");
        exit(2);
    }
}

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* One run: feeds the file `input_fd` from its start, reads the output into `keep` (when not
 * NULL). The input is streamed through a small buffer, so that this process stays small
 * whatever the size of the input. */
static long long run_once(struct command* c, int input_fd, FILE* keep, int end_by_break) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) fail("pipe2");
    static char input[1 << 16];
    size_t held = 0, fed = 0;
    if (lseek(input_fd, 0, SEEK_SET) != 0) fail("lseek");
    int input_open = 1, output_open = 1, break_sent = 0;
    if (end_by_break) {
        const ssize_t got = read(input_fd, input, sizeof input);
        if (got < 0 || got == (ssize_t)sizeof input) fail("an input for -b that fits the pipe");
        if (got > 0 && write(in[1], input, (size_t)got) != got) fail("write input");
        input_open = 0; /* nothing more to feed, though the pipe stays open */
    }
    const long long start = now_ns();
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execve(c->program, c->arguments, c->environment);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    static char buffer[1 << 16];
    while (input_open || output_open) {
        struct pollfd fds[2];
        int n = 0, out_at = -1, in_at = -1;
        if (output_open) {
            fds[n] = (struct pollfd){out[0], POLLIN, 0};
            out_at = n++;
        }
        if (input_open) {
            fds[n] = (struct pollfd){in[1], POLLOUT, 0};
            in_at = n++;
        }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        if (out_at >= 0 && fds[out_at].revents) {
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0) {
                if (keep) fwrite(buffer, 1, (size_t)got, keep);
                if (end_by_break && !break_sent) {
                    kill(child, SIGINT);
                    break_sent = 1;
                }
            } else if (got == 0 || errno != EINTR) {
                close(out[0]);
                output_open = 0;
            }
        }
        if (in_at >= 0 && fds[in_at].revents) {
            if (fed == held) {
                const ssize_t got = read(input_fd, input, sizeof input);
                if (got < 0) fail("read input");
                held = (size_t)got;
                fed = 0;
            }
            const ssize_t put = held > fed ? write(in[1], input + fed, held - fed) : 0;
            if (put > 0) fed += (size_t)put;
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || held == 0) {
                close(in[1]); /* the program may end before it has read everything */
                input_open = 0;
            }
        }
    }
    int status;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) fail("wait4");
    const long long end = now_ns();
    if (end_by_break) close(in[1]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s ended with status %d\n", c->program, status);
        exit(1);
    }
    if (usage.ru_maxrss > c->peak_kib) c->peak_kib = usage.ru_maxrss;
    if (c->fewest_faults < 0 || usage.ru_minflt < c->fewest_faults)
        c->fewest_faults = usage.ru_minflt;
    return end - start;
}

int main(int argc, char** argv) {
    const char* self = argv[0];
    const int end_by_break = argc > 1 && strcmp(argv[1], "-b") == 0;
    if (end_by_break) {
        --argc;
        ++argv;
    }
    if (argc < 5 || argc - 4 > max_commands) {
        fprintf(stderr, "usage: %s [-b] ROUNDS INPUT_FILE OUTPUT_PREFIX COMMAND...\n", self);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const int rounds = atoi(argv[1]);
    const int count = argc - 4;
    const int input_fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) fail(argv[2]);
    static struct command commands[max_commands];
    for (int i = 0; i < count; ++i) {
        parse(argv[4 + i], &commands[i]);
        commands[i].fewest_faults = -1;
    }

    int order[max_commands];
    for (int i = 0; i < count; ++i)
        order[i] = i;
    unsigned long long state = 0x9E3779B97F4A7C15ULL; /* any fixed seed: the same order each run */
    for (int round = 0; round < rounds; ++round) {
        long long times[max_commands];
        /* A fresh order each round (Fisher-Yates, from xorshift64), so that each command runs
         * first, last and after each other command about equally often. */
        for (int k = count - 1; k > 0; --k) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const int j = (int)(state % (unsigned long long)(k + 1));
            const int t = order[k];
            order[k] = order[j];
            order[j] = t;
        }
        for (int k = 0; k < count; ++k) {
            const int i = order[k];
            FILE* keep = NULL;
            if (round == 0) {
                char name[4096];
                snprintf(name, sizeof name, "%s.%d", argv[3], i);
                keep = fopen(name, "wb");
                if (!keep) fail(name);
            }
            times[i] = run_once(&commands[i], input_fd, keep, end_by_break);
            if (keep) fclose(keep);
        }
        for (int i = 0; i < count; ++i)
            printf(i ? " %lld" : "%lld", times[i]);
        printf("\n");
    }
    for (int i = 0; i < count; ++i) {
        char name[4096];
        snprintf(name, sizeof name, "%s.%d.peak", argv[3], i);
        FILE* peak = fopen(name, "w");
        if (!peak) fail(name);
        fprintf(peak, "%ld\n", commands[i].peak_kib);
        fclose(peak);
        snprintf(name, sizeof name, "%s.%d.faults", argv[3], i);
        FILE* faults = fopen(name, "w");
        if (!faults) fail(name);
        fprintf(faults, "%ld\n", commands[i].fewest_faults);
        fclose(faults);
    }
    return 0;
}
