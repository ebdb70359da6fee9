#include "app/framework/Qel_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <istream>
#include <ostream>
#include <string>

#include "app/framework/message.h"
#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"

int Qel_File::token_indices[Qel_File::SLOTS] = {-1, -1, -1, -1};

namespace {

// The handle that writes each slot, for the write-failure hook.
Qel_File* writing[Qel_File::SLOTS] = {};

}  // namespace

Qel_File::Qel_File() : name(leda::string("unknown")) {}

Qel_File::Qel_File(const leda::string& n, int kind, Reader r, Writer w)
    : name(n), type(kind), format(1), reader(r), writer(w) {}

Qel_File::Qel_File(const leda::string& device, const leda::string& path, const leda::string& base,
                   const leda::string& extension, int kind, Reader r, Writer w)
    : name(device, path, base, extension), type(kind), format(1), reader(r), writer(w) {}

Qel_File::Qel_File(const leda::string& n, int kind, int form, Writer w)
    : name(n), type(kind), format(form), writer(w) {}

Qel_File::Qel_File(const leda::string& device, const leda::string& path, const leda::string& base,
                   const leda::string& extension, int kind, int form, Writer w)
    : name(device, path, base, extension), type(kind), format(form), writer(w) {}

// A file still being written when an exception passes (the command that
// writes it failed) is abandoned: it never replaces the file of its name.
Qel_File::~Qel_File() {
  if (state == -1 && std::uncaught_exceptions() > unwinding_at_open) Abandon();
  Close();
  FreeIndex();
}

Qel_File::Qel_File(const Qel_File& other) { *this = other; }

Qel_File& Qel_File::operator=(const Qel_File& other) {
  if (this == &other) return *this;
  if (state != 0 || other.state != 0)
    ZuErrorHandler(ERR_FATAL, "in Qel_File::operator=(): copy of an open file?");
  index = other.index;
  name = other.name;
  state = other.state;
  type = other.type;
  format = other.format;
  crc = other.crc;
  reader = other.reader;
  writer = other.writer;
  return *this;
}

void Qel_File::AllocIndex() {
  for (int i = 0; i < SLOTS; ++i) {
    if (token_indices[i] == -1) {
      token_indices[i] = i;
      index = i;
      return;
    }
  }
  ZuErrorHandler(ERR_FATAL, "in AllocIndex(), file index");
}

int Qel_File::FreeIndex() {
  int held = index;
  if (index >= 0 && index < SLOTS) token_indices[index] = -1;
  index = -1;
  return held;
}

bool Qel_File::SetName(const leda::string& s) {
  if (state != 0) ZuErrorHandler(ERR_FATAL, "changing name of open file");
  Qel_Filename parsed(s);
  if (!parsed.IsValid()) return false;
  name = parsed;
  return true;
}

int Qel_File::OpenAndRead(const leda::string& s) {
  if (!SetName(s)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot read file " + s + ".");
    return 0;
  }
  return OpenAndRead();
}

int Qel_File::OpenAndRead() {
  if (state != 0) ZuErrorHandler(ERR_FATAL, "in Qel_File::OpenAndRead(): file open?");
  if (!reader) ZuErrorHandler(ERR_FATAL, "in Qel_File::OpenAndRead(): no reader?");
  leda::string full = name.Name();
  // A directory opens for reading but has no lines: refused like a missing
  // file.
  struct stat st;
  FILE* f = nullptr;
  if (name.IsValid() && stat(full.cstring(), &st) == 0 && !S_ISDIR(st.st_mode)) f = fopen(full.cstring(), "r");
  if (!f) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot read file " + full + ".");
    return 0;
  }
  state = 1;
  AllocIndex();
  TokenSetIn(index, f, full.cstring());
  TokenError();  // an error left from before is not this file's
  int result;
  try {
    result = ReadTokenFile(reader);
  } catch (...) {
    // a read that cannot get its memory ends its command: the file is
    // closed as after a failed read, without a message of its own
    TokenError();
    FileCloseIn();
    throw;
  }
  crc = TokenCrc(index);
  if (TokenError()) ErrorMessage(MESSAGE_ACKNOWLEDGE, "Error while reading file " + full + ".");
  FileCloseIn();
  return result;
}

int Qel_File::OpenOut() {
  if (state != 0) ZuErrorHandler(ERR_FATAL, "in Qel_File::OpenAndWrite(): file open?");
  leda::string full = name.Name();
  // The slot is taken first, so that running out of slots (a fatal
  // error) leaves no temporary file behind.
  AllocIndex();
  // the output file decides by what the name names; an invalid name or
  // one that ends in a slash is no file
  FILE* f = name.IsValid() && !name.IsDirectory() ? OutFileOpen(&out, full.cstring()) : nullptr;
  if (!f) {
    FreeIndex();
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file " + full + ".");
    return 0;
  }
  state = -1;
  unwinding_at_open = std::uncaught_exceptions();
  TokenSetOut(index, f, full.cstring());
  writing[index] = this;
  TokenSetWriteFailure(index, WriteFailure);
  if (format != PLAIN_TEXT) WriteHeader(type, format, index);
  return 1;
}

// The token library calls this at the first failed write of the slot and
// is silent after it.  Inside a command the file is abandoned (its
// temporary goes, an earlier file of the name stays) and the command ends
// with "cannot write NAME: REASON", as a result file of the kernel does;
// outside one, and while an exception already passes, nothing more
// happens here: the close reports the failure and replaces nothing.
void Qel_File::WriteFailure(int slot) {
  const int reason = errno ? errno : EIO;
  if (slot < 0 || slot >= SLOTS || !writing[slot]) return;
  if (!CommandActive() || std::uncaught_exceptions() > 0) return;
  Qel_File* f = writing[slot];
  char text[128];
  std::snprintf(text, sizeof text, "%s", f->name.Name().cstring());
  f->Abandon();
  throw CommandFailure(COMMAND_WRITE, "cannot write %s: %s", text, std::strerror(reason));
}

// Closes the file being written without completing it: the temporary file
// is removed, a file written in place keeps what reached it, the slot is
// given back.
void Qel_File::Abandon() {
  if (state != -1) return;
  OutFileDiscard(&out);
  if (index >= 0 && index < SLOTS) {
    writing[index] = nullptr;
    TokenSetOut(index, nullptr, nullptr);
  }
  state = 0;
  FreeIndex();
}

int Qel_File::OpenAndWrite() {
  if (!OpenOut()) return 0;
  if (writer) writer();
  return FileCloseOut();
}

int Qel_File::OpenToWrite() { return OpenOut(); }

bool Qel_File::CanWrite() const {
  const leda::string full = name.Name();
  if (name.IsValid() && !name.IsDirectory() && OutFileCanOpen(full.cstring())) return true;
  ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file " + full + ".");
  return false;
}

FILE* Qel_File::Stream() const {
  if (index < 0) return nullptr;
  return state == 1 ? TokenGetIn(index) : state == -1 ? TokenGetOut(index) : nullptr;
}

// The plain-text path of the exports, with the text as its whole body.
int Qel_File::WriteText(const std::string& text) {
  const int keep = format;
  format = PLAIN_TEXT;
  int ok = OpenOut();
  if (ok) {
    fwrite(text.data(), 1, text.size(), Stream());
    ok = FileCloseOut();
  }
  format = keep;
  return ok;
}

int Qel_File::Close() {
  if (state == 1) return FileCloseIn();
  if (state == -1) return FileCloseOut();
  return 1;
}

int Qel_File::FileCloseIn() {
  int ok = 1;
  FILE* f = TokenGetIn(index);
  if (f && fclose(f) != 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "An error occured while closing a file.");
    ok = 0;
  }
  TokenSetIn(index, nullptr, nullptr);
  state = 0;
  FreeIndex();
  return ok;
}

// The file counts as written only when no write failed on its stream, the
// buffered rest reached the disk and the close succeeded; only then does it
// replace the target.
int Qel_File::FileCloseOut() {
  bool ok = true;
  FILE* f = TokenGetOut(index);
  int keep = TokenGetCurrentOut();
  if (f) {
    TokenSetCurrentOut(index);
    if (format == PLAIN_TEXT) {
      // the writer's text ends the file
    } else if (IsBinaryFileFormatOut()) {
      PutBits();
    } else {
      PutToken(1, TOKEN_NEWLINE);
      PutToken(1, TOKEN_END);
    }
    ok = OutFileClose(&out) == 1;
    if (!ok) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE,
                   leda::string("An error occured while closing file %s.", name.Name().cstring()));
    }
  }
  if (index >= 0 && index < SLOTS) writing[index] = nullptr;
  TokenSetOut(index, nullptr, nullptr);
  if (keep != index) TokenSetCurrentOut(keep);
  OutFileDiscard(&out);  // nothing left open when the slot had no file
  state = 0;
  FreeIndex();
  return ok ? 1 : 0;
}

bool FileCanBeWritten(const leda::string& name) {
  struct stat st;
  const bool exists = stat(name.cstring(), &st) == 0;
  if (exists && !ErrorMessage(MESSAGE_QUESTION, "File " + name + " exits. Do you want to overwrite?"))
    return false;
  // The file is written later by the rule of every output: it may be
  // written in place or replaced through a new file in its folder.  A
  // missing name is created empty, as the caller's test open always did
  // (append mode, which leaves an existing file as it is).
  bool writable = OutFileCanOpen(name.cstring()) != 0;
  if (writable && !exists) {
    FILE* f = fopen(name.cstring(), "a");
    writable = f != nullptr;
    if (f) fclose(f);
  }
  if (!writable) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Medium for file " + name + " seems not to be writable.");
    return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const Qel_File& f) {
  return out << "Qel_File: " << "type=" << f.type << ", index=" << f.index << ", name=" << f.name.Name() << '\n';
}

std::istream& operator>>(std::istream& in, Qel_File&) { return in; }
