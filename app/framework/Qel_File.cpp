#include "app/framework/Qel_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"

int Qel_File::token_indices[Qel_File::SLOTS] = {-1, -1, -1, -1};

namespace {

// The directory part of a path ("." for a bare name, "/" for the root).
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates an empty temporary file beside `target` that can take its place:
// the mode (and, where allowed, the owner) of an existing target, else the
// mode a new file would get.  Returns the descriptor (-1 on failure) and
// the temporary's path in `tmp`.
int CreateBeside(const std::string& target, std::string& tmp) {
  std::string dir = DirectoryOf(target);
  size_t slash = target.rfind('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  int fd = -1;
  for (const std::string& pattern : {dir + "/." + base + ".XXXXXX", dir + "/.kolv.XXXXXX"}) {
    if (pattern.size() >= PATH_MAX) continue;
    char buf[PATH_MAX];
    snprintf(buf, sizeof buf, "%s", pattern.c_str());
    fd = mkstemp(buf);
    if (fd >= 0) {
      tmp = buf;
      break;
    }
    if (errno != ENAMETOOLONG) return -1;
  }
  if (fd < 0) return -1;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not the owner's to give: the new file stays ours.
    }
    fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  return fd;
}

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

Qel_File::~Qel_File() {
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
  int result = ReadTokenFile(reader);
  crc = TokenCrc(index);
  if (TokenError()) ErrorMessage(MESSAGE_ACKNOWLEDGE, "Error while reading file " + full + ".");
  FileCloseIn();
  return result;
}

// Where a write of `name` goes (a symbolic link stays: the file it points
// to is replaced) and a fresh temporary beside it, opened for writing;
// null when the name is invalid, names a directory or the temporary
// cannot be made (nothing is left behind then).
FILE* Qel_File::CreateTemporary(std::string& target, std::string& tmp) const {
  target = name.Name().std();
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      free(real);
    }
  }
  int fd = -1;
  bool is_dir = stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (name.IsValid() && !name.IsDirectory() && !is_dir) fd = CreateBeside(target, tmp);
  FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f && fd >= 0) {
    close(fd);
    unlink(tmp.c_str());
  }
  return f;
}

// Flushes, syncs and closes the temporary and renames it over the target;
// on any failure the temporary is removed and the target stays as it was.
bool Qel_File::Commit(FILE* f, const std::string& tmp, const std::string& target) {
  bool ok = !ferror(f) && fflush(f) == 0;
  if (ok && fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
  if (fclose(f) != 0) ok = false;
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

int Qel_File::OpenOut() {
  if (state != 0) ZuErrorHandler(ERR_FATAL, "in Qel_File::OpenAndWrite(): file open?");
  leda::string full = name.Name();
  // The slot is taken first, so that running out of slots (a fatal
  // error) leaves no temporary file behind.
  AllocIndex();
  std::string target, tmp;
  FILE* f = CreateTemporary(target, tmp);
  if (!f) {
    FreeIndex();
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file " + full + ".");
    return 0;
  }
  state = -1;
  tmp_path = tmp;
  target_path = target;
  TokenSetOut(index, f, full.cstring());
  if (format != PLAIN_TEXT) WriteHeader(type, format, index);
  return 1;
}

int Qel_File::OpenAndWrite() {
  if (!OpenOut()) return 0;
  if (writer) writer();
  return FileCloseOut();
}

int Qel_File::OpenToWrite() { return OpenOut(); }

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
    ok = Commit(f, tmp_path.std(), target_path.std());
    if (!ok) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE,
                   leda::string("An error occured while closing file %s.", name.Name().cstring()));
    }
  }
  TokenSetOut(index, nullptr, nullptr);
  if (keep != index) TokenSetCurrentOut(keep);
  tmp_path = target_path = leda::string();
  state = 0;
  FreeIndex();
  return ok ? 1 : 0;
}

bool FileCanBeWritten(const leda::string& name) {
  bool result = true;
  struct stat st;
  if (stat(name.cstring(), &st) == 0)
    result = ErrorMessage(MESSAGE_QUESTION, "File " + name + " exits. Do you want to overwrite?") != 0;
  if (!result) return false;
  // Append mode creates a missing file and leaves an existing one as it is.
  // The file is later replaced through a new file in its directory, so the
  // directory must take new files as well.
  FILE* f = fopen(name.cstring(), "a");
  bool writable = f != nullptr;
  if (f) fclose(f);
  std::string dir = DirectoryOf(name.std());
  if (writable && access(dir.c_str(), W_OK | X_OK) != 0) writable = false;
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
