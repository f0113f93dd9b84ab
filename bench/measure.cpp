// zr_bench_measure RESULT_FILE COMMAND [ARGS...]
//
// Runs COMMAND with this process's standard streams and writes one line to
// RESULT_FILE: the wall-clock seconds from just before the fork to the
// child's end, the child's peak resident set in KiB (getrusage of the
// waited child, so a JVM's helper threads are counted with it), and its
// exit status (128 + the signal number when it was killed). Exits with
// the child's status. bench/run.sh times every run through it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: zr_bench_measure RESULT_FILE COMMAND [ARGS...]\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (!out) {
        fprintf(stderr, "zr_bench_measure: cannot write %s: %s\n", argv[1], strerror(errno));
        return 2;
    }

    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "zr_bench_measure: fork: %s\n", strerror(errno));
        return 2;
    }
    if (pid == 0) {
        fclose(out);
        execvp(argv[2], argv + 2);
        fprintf(stderr, "zr_bench_measure: cannot run %s: %s\n", argv[2], strerror(errno));
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fprintf(stderr, "zr_bench_measure: wait: %s\n", strerror(errno));
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);

    const double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    fprintf(out, "%.6f %ld %d\n", seconds, long(usage.ru_maxrss), code);
    if (fclose(out) != 0) {
        fprintf(stderr, "zr_bench_measure: cannot write %s\n", argv[1]);
        return 2;
    }
    return code;
}
