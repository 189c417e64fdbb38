/* What the platform itself keeps through a simulated power cut, before any program of ours is
 * blamed: a child appends numbered 8-byte records to one file, each followed by fdatasync and
 * only then acknowledged; the parent shuts the file system down at a random moment without
 * flushing its journal. After the remount, `verify` says whether the last acknowledged record
 * is on disk. On some virtual disks even this loses a record: that is the platform's figure.
 *
 *   append_calibrate run MOUNTPOINT      prints "acknowledged N"
 *   append_calibrate verify MOUNTPOINT N prints "kept M of N" and fails when M < N
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define EXT4_IOC_SHUTDOWN _IOR('X', 125, uint32_t)
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2

static void path_of(char* out, size_t size, const char* mnt)
{
    snprintf(out, size, "%s/calibrate.dat", mnt);
}

static int run(const char* mnt)
{
    char path[4096];
    path_of(path, sizeof path, mnt);
    int acks[2];
    if (pipe(acks) != 0)
        return perror("pipe"), 2;
    pid_t child = fork();
    if (child < 0)
        return perror("fork"), 2;
    if (child == 0) {
        close(acks[0]);
        int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
        int dir = open(mnt, O_RDONLY | O_DIRECTORY);
        if (fd < 0 || dir < 0 || fsync(dir) != 0)
            _exit(3);
        for (uint32_t n = 1;; ++n) {
            uint32_t rec[2] = { n, ~n };
            if (write(fd, rec, sizeof rec) != (ssize_t)sizeof rec || fdatasync(fd) != 0)
                _exit(0);
            if (write(acks[1], &n, sizeof n) != (ssize_t)sizeof n)
                _exit(3);
        }
    }
    close(acks[1]);
    /* The cut comes after the first acknowledgement, so that every run measures something. */
    uint32_t n = 0, last = 0;
    if (read(acks[0], &n, sizeof n) != (ssize_t)sizeof n) {
        fprintf(stderr, "the appending child stopped before its first acknowledgement\n");
        return 2;
    }
    last = n;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    srand((unsigned)(now.tv_nsec ^ getpid()));
    usleep(20000 + (useconds_t)(rand() % 300000));
    int dir = open(mnt, O_RDONLY | O_DIRECTORY);
    uint32_t flags = EXT4_GOING_FLAGS_NOLOGFLUSH;
    if (dir < 0 || ioctl(dir, EXT4_IOC_SHUTDOWN, &flags) != 0) {
        fprintf(stderr, "shutdown of %s failed: %s\n", mnt, strerror(errno));
        kill(child, SIGKILL);
        return 2;
    }
    close(dir);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    while (read(acks[0], &n, sizeof n) == (ssize_t)sizeof n)
        last = n;
    printf("acknowledged %u\n", last);
    return 0;
}

static int verify(const char* mnt, uint32_t acknowledged)
{
    char path[4096];
    path_of(path, sizeof path, mnt);
    FILE* f = fopen(path, "rb");
    uint32_t kept = 0, rec[2];
    while (f && fread(rec, sizeof rec, 1, f) == 1 && rec[0] == kept + 1 && rec[1] == ~rec[0])
        kept = rec[0];
    if (f)
        fclose(f);
    printf("kept %u of %u acknowledged appends\n", kept < acknowledged ? kept : acknowledged, acknowledged);
    return kept >= acknowledged ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "run") == 0)
        return run(argv[2]);
    if (argc == 4 && strcmp(argv[1], "verify") == 0)
        return verify(argv[2], (uint32_t)strtoul(argv[3], NULL, 10));
    fprintf(stderr, "usage: append_calibrate run MOUNTPOINT | verify MOUNTPOINT N\n");
    return 2;
}
