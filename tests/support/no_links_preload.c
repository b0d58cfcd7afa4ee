// Preloaded into a test process to stand in for a volume without hard links or
// an atomic swap (FAT and exFAT cards, many network mounts): link() fails as
// there (EPERM) and a rename that asks to exchange two names fails as a file
// system without the flag does (EINVAL). Everything else goes through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int link(const char* from, const char* to) {
    (void)from;
    (void)to;
    errno = EPERM;
    return -1;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    (void)fromDir;
    (void)from;
    (void)toDir;
    (void)to;
    (void)flags;
    errno = EPERM;
    return -1;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (flags & RENAME_EXCHANGE) {
        errno = EINVAL;
        return -1;
    }
    return (int)syscall(SYS_renameat2, fromDir, from, toDir, to, flags);
}

// The program calls renameat2 and link through syscall() too.
long syscall(long number, ...) {
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(args, long);
    va_end(args);
    if (number == SYS_renameat2 && (a[4] & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    if (number == SYS_linkat) {
        errno = EPERM;
        return -1;
    }
#ifdef SYS_link
    if (number == SYS_link) {
        errno = EPERM;
        return -1;
    }
#endif
    static long (*real)(long, ...) = NULL;
    if (!real) real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
