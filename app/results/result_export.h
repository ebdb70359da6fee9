// The column exports of the result windows (power map, delay profile, time
// series): text files for other programs, written in one safe order.
//   1. An output that is the input file itself (the same device and inode,
//      whatever the name: "./qz.vol" and "qz.vol") or that the rule of
//      every output refuses (kernel/base/outfile.h: a directory, a file
//      the user may not write or replace, a folder that takes no file) is
//      refused with "Cannot write file <name>." before anything is read.
//   2. The result file is read; a failed read ends the export.
//   3. Only format 1 exists: another gives "Format not supported.".
//   4. The text goes to a temporary file renamed over the output only after
//      a clean close (Qel_File), so a refused or failed export leaves an
//      existing output byte for byte as it was and creates nothing.
#pragma once
#include <cstdio>

#include "platform/leda/string.h"

class Qel_File;

// `input` names the result file; `read` reads it (1 on success), `write`
// prints the whole text to the stream.  True when the output was written.
bool ResultExport(int format, const leda::string& output, const Qel_File& input, int (*read)(void*),
                  void (*write)(void*, FILE*), void* object);

// Step 1 alone, for other outputs of a result window (its PostScript
// page): true after "Cannot write file <name>." when `output` may not be
// written in place of the result file `input`.
bool ResultOutputRefused(const leda::string& output, const Qel_File& input);

// "# file creation date: " and the C library's ctime text of now (which
// ends in its own line end), as the exports' third line.
leda::string ResultExportDate();
