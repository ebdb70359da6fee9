/*
 * Runs the column exports of the result windows. ResultExport checks the output name, has the
 * caller's `read` load the data and then lets `write` print to a stream that Qel_File opens and
 * closes; both functions get the caller's object as a void pointer.
 */
#include "app/results/result_export.h"

#include <sys/stat.h>

#include <ctime>
#include <string>

#include "app/framework/Qel_File.h"
#include "app/framework/message.h"
#include "kernel/base/outfile.h"

namespace {

// Whether writing `output` would overwrite the file `input` reads from (a
// second name, a link), or cannot take place at all by the rule of every
// output (kernel/base/outfile.h).
bool Refused(const Qel_Filename& output, const std::string& input) {
  const leda::string name = output.Name();
  struct stat out, in;
  // stat follows symbolic links, so a link to the input shows the input's own inode. An output
  // that does not exist yet fails the first stat and cannot match.
  if (stat(name.cstring(), &out) == 0 && stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
      in.st_ino == out.st_ino)
    return true;
  return output.IsDirectory() || !OutFileCanOpen(name.cstring());
}

}  // namespace

bool ResultOutputRefused(const leda::string& output, const Qel_File& input) {
  const Qel_Filename parsed(output);
  if (!output.empty() && parsed.IsValid() && !Refused(parsed, input.name.Name().std()))
    return false;
  ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file <" + output + ">.");
  return true;
}

bool ResultExport(int format, const leda::string& output, const Qel_File& input,
                  int (*read)(void*), void (*write)(void*, FILE*), void* object) {
  if (ResultOutputRefused(output, input)) return false;
  Qel_File out(output, 0, Qel_File::PLAIN_TEXT, nullptr);
  // Reading precedes the format check, so a failed read hides an unsupported format.
  if (!read(object)) return false;
  if (format != 1) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Format not supported.");
    return false;
  }
  if (!out.OpenToWrite()) return false;
  write(object, out.Stream());
  // `write` returns nothing, so the result of Close decides whether the export succeeded.
  return out.Close() == 1;
}

leda::string ResultExportDate() {
  const time_t now = time(nullptr);
  char buf[64];
  const char* text = ctime_r(&now, buf);
  // ctime's text ends in a line feed, and the fallback supplies one, so the comment line is closed
  // either way.
  return leda::string("# file creation date: ") + (text ? text : "\n");
}
