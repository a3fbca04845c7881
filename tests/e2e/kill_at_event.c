// Kills a process at the n-th change in one folder, as soon as inotify reports it: the
// end-to-end kill loop (kill_loop.sh) stops the program between two of its file steps this
// way. Built by that script with the host's C compiler; a shell reading inotifywait's output
// would land its kill several steps late.
//
//   kill_at_event FOLDER N PID LOG
//
// Prints "ready" once the watch is in place. Appends each change to LOG as it comes
// ("<count> <event> <name>"); at the N-th sends PID SIGKILL, then writes "killed" and ends
// with 0. Ends with 1 when PID is gone first, 2 on a usage or system error.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/types.h>
#include <unistd.h>

// The changes a file step can make: what is created, written, closed after writing, renamed
// from or to, deleted, or given other attributes (Wine keeps DOS attributes in xattrs).
static const uint32_t kChanges =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ATTRIB;

static const char* Kind(uint32_t mask) {
    if (mask & IN_CREATE) return "create";
    if (mask & IN_MODIFY) return "modify";
    if (mask & IN_CLOSE_WRITE) return "close_write";
    if (mask & IN_MOVED_FROM) return "moved_from";
    if (mask & IN_MOVED_TO) return "moved_to";
    if (mask & IN_DELETE) return "delete";
    return "attrib";
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: kill_at_event FOLDER N PID LOG\n");
        return 2;
    }
    const long n = strtol(argv[2], NULL, 10);
    const pid_t pid = (pid_t)strtol(argv[3], NULL, 10);
    if (n < 1 || pid < 1) return 2;
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0 || inotify_add_watch(fd, argv[1], kChanges) < 0) {
        perror("kill_at_event: inotify");
        return 2;
    }
    FILE* log = fopen(argv[4], "a");
    if (!log) return 2;
    printf("ready\n");
    fflush(stdout);

    long seen = 0;
    char buffer[64 * 1024] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        struct pollfd ready = {fd, POLLIN, 0};
        const int r = poll(&ready, 1, 100);
        if (r < 0 && errno != EINTR) return 2;
        if (r <= 0) {
            if (kill(pid, 0) != 0 && errno == ESRCH) return 1;
            continue;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return 2;
        for (char* at = buffer; at < buffer + got;) {
            const struct inotify_event* e = (const struct inotify_event*)at;
            at += sizeof *e + e->len;
            if (!(e->mask & kChanges)) continue;
            if (++seen == n) {
                kill(pid, SIGKILL);  // first: every microsecond lets the program go further
                fprintf(log, "%ld %s %s\nkilled\n", seen, Kind(e->mask), e->len ? e->name : "");
                fclose(log);
                return 0;
            }
            fprintf(log, "%ld %s %s\n", seen, Kind(e->mask), e->len ? e->name : "");
        }
        fflush(log);
    }
}
