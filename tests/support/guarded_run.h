#pragma once
// Runs one test of this test program again in a child whose allocator checks a
// guard byte after every block when the block is freed (glibc's malloc
// debugging). A write past the end of a buffer inside a library that
// AddressSanitizer does not instrument (FFmpeg's converters) then ends the
// child. The outer run makes the files and names their folder to the inner run
// through an environment variable.

#include <QByteArray>
#include <QString>

namespace glimra::test {

// The folder the outer run named, in the inner run; empty in the outer run.
QString guardedRunFolder(const char* variable);

// False under AddressSanitizer: the guarding allocator cannot sit under its own.
bool canGuardAllocations();

struct GuardedOutcome {
    bool finished = false;  // ended before the deadline
    bool passed = false;    // exited normally with status 0
    QByteArray log;
};

// Runs the tests the filter names in the guarded child, with the variable
// naming the folder.
GuardedOutcome runGuarded(const QString& gtestFilter, const char* variable, const QString& folder,
                          int deadlineMs = 60'000);

}  // namespace glimra::test
