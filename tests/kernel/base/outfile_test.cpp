// The one rule of every output (kernel/base/outfile.h) where names are not
// plain files: descriptor names that stand for pipes, FIFOs read by a
// thread, and, as an unprivileged user, files the user may not write or
// may not replace.  The query OutFileCanOpen answers as the open does.
#include "kernel/base/outfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder, removed with its contents.
class Folder {
 public:
  Folder() {
    char d[] = "/tmp/kolv_outfile_XXXXXX";
    path = mkdtemp(d) ? d : "";
  }
  ~Folder() {
    if (!path.empty() && std::system(("chmod -R u+rwx '" + path + "'; rm -rf '" + path + "'").c_str()) != 0) {
    }
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// A name that stands for a pipe (through a descriptor link, or a link to
// one) or a FIFO: opened by its name, written in place, nothing created
// beside it; the reader gets every byte.  The link's text ("pipe:[N]")
// names no file and plays no part.
TEST(OutFile, DescriptorNamesAndFifosAreWrittenInPlace) {
  struct Case {
    const char* what;
    std::string (*name)(int write_end, const Folder& folder);
  };
  const Case cases[] = {
      {"/dev/fd/N", [](int fd, const Folder&) { return "/dev/fd/" + std::to_string(fd); }},
      {"/proc/self/fd/N", [](int fd, const Folder&) { return "/proc/self/fd/" + std::to_string(fd); }},
      {"a link to /proc/self/fd/N",
       [](int fd, const Folder& folder) {
         const std::string link = folder / "out";
         EXPECT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link.c_str()), 0);
         return link;
       }},
      {"a FIFO", [](int, const Folder& folder) {
         const std::string fifo = folder / "out";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       }},
  };
  const std::string text(100000, 'r');  // more than a pipe holds
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const std::string name = c.name(p[1], folder);
    const bool fifo = std::string(c.what) == "a FIFO";
    if (fifo) {
      close(p[0]);
      close(p[1]);
      p[0] = -1;
    }
    EXPECT_EQ(OutFileCanOpen(name.c_str()), 1);
    // the reader: the pipe's read end, or the FIFO opened in its thread
    // (the open below waits for it)
    std::string got;
    std::thread reader([&, fd = p[0]] {
      const int in = fifo ? open(name.c_str(), O_RDONLY) : fd;
      char buf[4096];
      for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
      close(in);
    });
    const std::vector<std::string> before = Entries(folder.path);
    TDOutFile out{};
    FILE* f = OutFileOpen(&out, name.c_str());
    EXPECT_NE(f, nullptr) << strerror(errno);
    if (f) {
      EXPECT_EQ(out.temp, nullptr);
      EXPECT_EQ(Entries(folder.path), before);
      EXPECT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
      EXPECT_EQ(OutFileClose(&out), 1);
    } else if (fifo) {
      close(open(name.c_str(), O_WRONLY));  // lets the reader go
    }
    if (!fifo) close(p[1]);  // the last writer: the reader sees the end
    reader.join();
    EXPECT_EQ(got, f ? text : "");
    EXPECT_EQ(Entries(folder.path), before);
  }
}

// A descriptor link to a regular file is the file: it is replaced under
// the name its link gives.  One that was removed ("x (deleted)") has no
// name to replace and is refused, creating nothing.
TEST(OutFile, DescriptorLinkToAFileReplacesThatFile) {
  Folder folder;
  const std::string file = folder / "x";
  Spit(file, "old");
  const int fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  TDOutFile out{};
  FILE* f = OutFileOpen(&out, name.c_str());
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  EXPECT_EQ(OutFileClose(&out), 1);
  EXPECT_EQ(Slurp(file), "new");
  EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"x"});

  const int gone = open(file.c_str(), O_RDONLY);
  unlink(file.c_str());
  const std::string deleted = "/proc/self/fd/" + std::to_string(gone);
  errno = 0;
  EXPECT_EQ(OutFileCanOpen(deleted.c_str()), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(OutFileOpen(&out, deleted.c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Entries(folder.path), std::vector<std::string>{});
  close(fd);
  close(gone);
}

// What an unprivileged user may write.  Each row makes, as the user that
// runs the tests (root), a folder and a file with owners and modes; then a
// child without privileges (user "nobody" when the tests run as root)
// asks OutFileCanOpen, opens the name and writes "new".  The row says
// whether that succeeded (else with which errno, refused before anything
// was created) and what the file holds and who owns it afterwards.
TEST(OutFile, AnUnprivilegedUserReplacesOnlyWhatItMayWriteAndRename) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
  constexpr uid_t kNobody = 65534;
  constexpr uid_t kRoot = 0;
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    mode_t file_mode;  // 0: no file
    uid_t file_owner;
    int error;         // 0: written
    const char* after;
    uid_t owner_after;
  };
  const Case cases[] = {
      {"own file, write-protected", 0755, kNobody, 0444, kNobody, EACCES, "old", kNobody},
      {"another's 0644 file in an open folder", 0777, kRoot, 0644, kRoot, EACCES, "old", kRoot},
      {"another's 0666 file in a sticky folder", 01777, kRoot, 0666, kRoot, EPERM, "old", kRoot},
      {"own file in a sticky folder", 01777, kRoot, 0644, kNobody, 0, "new", kNobody},
      {"another's 0666 file in own sticky folder", 01777, kNobody, 0666, kRoot, 0, "new", kNobody},
      {"another's 0666 file in an open folder", 0777, kRoot, 0666, kRoot, 0, "new", kNobody},
      {"missing, in a closed folder", 0755, kRoot, 0, 0, EACCES, nullptr, 0},
      {"missing, in an open folder", 0777, kRoot, 0, 0, 0, "new", kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder top;
    chmod(top.path.c_str(), 0755);
    const std::string dir = top / "d";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chown(dir.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(dir.c_str(), c.folder_mode), 0);
    const std::string name = dir + "/qz.pth";
    if (c.file_mode) {
      Spit(name, "old");
      ASSERT_EQ(chown(name.c_str(), c.file_owner, c.file_owner), 0);
      ASSERT_EQ(chmod(name.c_str(), c.file_mode), 0);
    }
    const pid_t pid = fork();
    if (pid == 0) {
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
      errno = 0;
      const int can = OutFileCanOpen(name.c_str());
      const int asked = errno;
      TDOutFile out{};
      FILE* f = OutFileOpen(&out, name.c_str());
      const int opened = errno;
      if (!f) _exit(can == 0 && asked == opened ? 10 + opened : 1);
      fputs("new", f);
      _exit(can == 1 && OutFileClose(&out) == 1 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.error ? 10 + c.error : 0) << strerror(WEXITSTATUS(status) - 10);
    struct stat st;
    if (c.after) {
      EXPECT_EQ(Slurp(name), c.after);
      ASSERT_EQ(stat(name.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, c.owner_after);
    } else {
      EXPECT_NE(stat(name.c_str(), &st), 0);
    }
    EXPECT_EQ(Entries(dir).size(), c.after ? 1u : 0u);  // no temporary beside it
  }
}

// A device the user may write (the null device) is written in place by an
// unprivileged user; one it may not is refused before it is opened.
TEST(OutFile, DevicesAreJudgedByTheirOwnPermission) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    TDOutFile out{};
    FILE* f = OutFileOpen(&out, "/dev/null");
    if (!f || out.temp || OutFileCanOpen("/dev/null") != 1) _exit(1);
    fputs("nothing", f);
    if (OutFileClose(&out) != 1) _exit(2);
    // the memory device: root's alone
    struct stat st;
    errno = 0;
    if (stat("/dev/mem", &st) == 0 && (OutFileCanOpen("/dev/mem") != 0 || errno != EACCES)) _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
