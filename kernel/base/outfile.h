// Output files: the one place that decides how a file of the program is
// written, whatever its name names.  The decision is taken by what the
// name reaches (its status through every link), never by a link's text
// alone: a descriptor name (/dev/stdout, /dev/fd/N, /proc/self/fd/N) links
// to texts such as "pipe:[N]" that name no file.
//
//   missing, or a regular file   a new temporary file beside it, synced and
//                                renamed over the name on a clean close; an
//                                existing file's mode (and, where allowed,
//                                owner) carries over, a new one gets
//                                0666 & ~umask, as a plain fopen would give
//   symbolic link                to a file: resolved to its final target,
//                                which is then written by these rules (the
//                                link stays a link; a link to nothing
//                                creates the target); to a device, a FIFO
//                                or a pipe: that is opened by the name
//   character device, FIFO, pipe written in place, no temporary file; a
//                                failed write or close is reported; a
//                                FIFO's open waits for its reader, as the
//                                shell's redirection does
//   anything else                refused (a directory, a block device, a
//                                socket): nothing is opened or created
//
// Refused as well, before anything is created: an existing file, device or
// FIFO the user may not write (EACCES, or EROFS on a read-only file
// system), a folder that takes no new file, and a file whose replacement
// the folder's sticky bit forbids (another user's file in another user's
// sticky folder: EPERM).  So a run learns at its start, not after its
// computation, that its result cannot take its place.  A replaced file is
// a new file: another hard link to the old one keeps the old content.
//
// A temporary file is known from its creation to its rename: every signal
// whose default ends the process and that can be caught (TERM, INT, HUP,
// ABRT, QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, POLL, PWR, STKFLT and
// the real-time signals), where the process leaves it at its default,
// removes every pending one before the process dies of the signal.
// SIGXFSZ is caught and let be, so that a write beyond the file-size limit
// fails with EFBIG like any failed write; SIGPIPE likewise (EPIPE).  The
// faults (SEGV, BUS, ILL, FPE, TRAP, SYS) stay with their default: they
// mean the process itself is broken.
#pragma once
#include <cstdio>

struct TDOutFile {
  FILE* file;  // open stream, null when none
  char* path;  // what is written: the name or a link's final target (malloc'd)
  char* temp;  // the temporary file, null for a file written in place (malloc'd)
  char* buffer;  // the stream's buffer, freed after it is closed (malloc'd)
};

// Lifecycle
// Opens `name` for writing by the rules above into `out` (which must hold
// no open file).  Returns the stream, or null with errno set and nothing
// created on disk (EISDIR for a directory, EINVAL for another kind that
// is refused, ELOOP for a link chain that does not end, EACCES or EPERM
// for a name the user may not write or replace).
FILE* OutFileOpen(TDOutFile* out, const char* name);
// Ends the file: flush, sync, close and, for a temporary file, the rename
// over its path and a sync of the directory.  1 when all of it succeeded;
// 0 otherwise, with the temporary removed and an old file of the name left
// as it was.  `out` holds no file afterwards.
int OutFileClose(TDOutFile* out);
// Abandons the file: closes it and removes the temporary (a file written in
// place keeps what reached it).  Nothing for a closed `out`.
void OutFileDiscard(TDOutFile* out);
// Queries
// Whether OutFileOpen would open `name` now: 1, or 0 with errno as it
// would set it.  Opens and creates nothing (a FIFO is not opened, so
// nothing waits for its reader): for outputs that are written only after
// a computation, to refuse them before it.
int OutFileCanOpen(const char* name);

// Signals
// The name of every temporary file that is pending now is unlinked; for
// the exit handlers and the signal handler (async-signal-safe).
void OutFileUnlinkPending();
