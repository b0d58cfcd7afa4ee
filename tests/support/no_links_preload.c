// Preloaded into a test process to stand in for a volume without hard links,
// an atomic swap or a rename that refuses a taken name, as an exFAT stick
// mounted through FUSE (exfat-fuse) is: link() fails as there (EPERM), and a
// rename with either flag fails as the system answers there: EEXIST when the
// other name is taken (the system looks before it asks the volume), else
// EINVAL. A rename with RENAME_EXCHANGE never reaches the volume when a name is
// missing (ENOENT). Everything else goes through. Kernel FAT and exFAT drivers
// refuse less (they have the no-replace flag): what works here works there.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

static int exists(int dir, const char* path) {
    struct stat st;
    return fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The answer to a rename with flags: 0 to let it through, else the errno.
static int refusal(int fromDir, const char* from, int toDir, const char* to, unsigned long flags) {
    if (!(flags & (RENAME_NOREPLACE | RENAME_EXCHANGE))) return 0;
    if (!exists(fromDir, from)) return ENOENT;
    if (flags & RENAME_EXCHANGE) return exists(toDir, to) ? EINVAL : ENOENT;
    return exists(toDir, to) ? EEXIST : EINVAL;
}

int link(const char* from, const char* to) {
    (void)from;
    if (exists(AT_FDCWD, to)) {
        errno = EEXIST;
        return -1;
    }
    errno = EPERM;
    return -1;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    (void)fromDir;
    (void)from;
    (void)flags;
    if (exists(toDir, to)) {
        errno = EEXIST;
        return -1;
    }
    errno = EPERM;
    return -1;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    const int error = refusal(fromDir, from, toDir, to, flags);
    if (error) {
        errno = error;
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
    if (number == SYS_renameat2) {
        const int error = refusal((int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], (unsigned long)a[4]);
        if (error) {
            errno = error;
            return -1;
        }
    }
    if (number == SYS_linkat) return linkat((int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], (int)a[4]);
#ifdef SYS_link
    if (number == SYS_link) return link((const char*)a[0], (const char*)a[1]);
#endif
    static long (*real)(long, ...) = NULL;
    if (!real) real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
