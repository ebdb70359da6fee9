// Every writer of output files meets every kind of name the same way: a
// kernel result file, a text export through Qel_File and a window's
// screenshot, each over one table of names (missing, a plain file, links
// to a file and to nothing, a FIFO, a directory and, when the tests run as
// root, private character devices made in the test's own folder).  Each
// row says what the name is afterwards, what was written where, the
// writer's status and its messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/Qel_File.h"
#include "app/framework/gui/Qel_WPrint.h"
#include "app/framework/message.h"
#include "app/framework/gui/screenshot.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

std::vector<std::string> shown;
int Record(int kind, const leda::string& text) {
  shown.push_back(std::to_string(kind) + ":" + text.std());
  return 1;
}

// What a name is now, without following it.
std::string KindOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISCHR(st.st_mode)) return "device";
  return "other";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What one writer did with one name.
struct Written {
  bool ok = false;
  std::vector<std::string> messages;  // boxes as "kind:text", kernel lines as "log:text"
};

// A writer puts `text` under `name` (the screenshot writes its picture and
// says what it wrote in `text`).
using Writer = std::function<Written(const std::string& name, std::string& text)>;

class OutputKinds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool up = false;
    if (!up) KernelInit(ERR_SINK_STDERR, 4);
    up = true;
  }
  void SetUp() override {
    shown.clear();
    ErrorMessageSetHandler(Record);
    mask_ = umask(022);
  }
  void TearDown() override {
    umask(mask_);
    ErrorMessageSetHandler(nullptr);
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  }

  // The kernel's messages go to a log file of the test while `run` runs
  // (without the log's own opening and closing lines).
  std::vector<std::string> KernelLines(const std::function<void()>& run) {
    const std::string log = dir_ / "kernel.log";
    ErrorFinish();
    ErrorInit(1, ERR_SINK_FILE, -1, std::fopen(log.c_str(), "a"));
    run();
    ErrorFinish();
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    std::vector<std::string> lines;
    std::istringstream in(Slurp(log));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line.find("zu logging:") == std::string::npos) lines.push_back("log:" + line);
    unlink(log.c_str());
    return lines;
  }

  Writer ResultFile() {
    return [this](const std::string& name, std::string& text) {
      Written w;
      w.messages = KernelLines([&] {
        if (FILE* f = ResultFileOpen(0, name.c_str())) {
          std::fputs(text.c_str(), f);
          w.ok = ResultFileClose(0) == 1;
        }
      });
      return w;
    };
  }
  static Writer Export() {
    return [](const std::string& name, std::string& text) {
      Written w;
      Qel_File f(name.c_str(), KIND_CONFIGURATION, 1, nullptr);
      w.ok = f.WriteText(text) == 1;
      w.messages = shown;
      return w;
    };
  }
  Writer Screenshot() {
    return [this](const std::string& name, std::string& text) {
      Written w;
      w.ok = screenshot_ppm(window_, name);
      w.messages = shown;
      // the pixels after the header, as a stream gets them
      std::ostringstream expected;
      screenshot_ppm(window_, expected);
      const std::string& all = expected.str();
      text = all.substr(all.size() - size_t(window_.width()) * 3);  // the last row
      return w;
    };
  }

  // A page of the print set-up (with a main window for its busy cursor);
  // the page ends with "%%EOF".
  static Writer Page() {
    return [](const std::string& name, std::string& text) {
      Written w;
      wintest::MainWindow main;
      Qel_WPrint pr(15, 23, 1, true, 0);
      pr.file_name = name.c_str();
      const bool open = pr.PreWork(0, 0, 10, 10) != nullptr;
      pr.PostWork();
      // the question before an existing name is replaced is not a failure
      for (const std::string& m : shown)
        if (m.rfind("3:", 0) != 0) w.messages.push_back(m);
      w.ok = open && w.messages.empty();
      text = "%%EOF\n";
      return w;
    };
  }

  // Each row in a fresh folder: `make` puts the name there, `where` is
  // the file that gets the text (the name or a link's target, "" when
  // nothing keeps it), and the name is of `after` kind afterwards.
  struct Row {
    const char* what;
    std::function<void(const std::string& name, const std::string& folder)> make;
    const char* where;  // relative to the folder; "" for none
    const char* after;
    bool ok;
    bool refused;  // the writer's refusal messages (else none)
    mode_t mode;   // of the written file, 0 when not checked
  };

  void RunTable(const char* writer_name, const Writer& write,
                const std::function<std::vector<std::string>(const std::string&)>& refusal) {
    const bool root = geteuid() == 0;
    const std::vector<Row> rows = {
        {"missing", [](const std::string&, const std::string&) {}, "out", "file", true, false, 0644},
        {"plain file",
         [](const std::string& n, const std::string&) {
           Spit(n, "old");
           chmod(n.c_str(), 0640);
         },
         "out", "file", true, false, 0640},
        {"link to a file",
         [](const std::string& n, const std::string& d) {
           Spit(d + "/real", "old");
           ASSERT_EQ(symlink("real", n.c_str()), 0);
         },
         "real", "link", true, false, 0},
        {"link to nothing",
         [](const std::string& n, const std::string&) { ASSERT_EQ(symlink("made", n.c_str()), 0); },
         "made", "link", true, false, 0644},
        {"fifo", [](const std::string& n, const std::string&) { ASSERT_EQ(mkfifo(n.c_str(), 0644), 0); },
         "", "fifo", true, false, 0},
        {"directory", [](const std::string& n, const std::string&) { ASSERT_EQ(mkdir(n.c_str(), 0755), 0); },
         "", "directory", false, true, 0},
    };
    std::vector<Row> all = rows;
    if (root) {
      // private nodes with the numbers of the null and the full device
      all.push_back({"device that takes all",
                     [](const std::string& n, const std::string&) {
                       ASSERT_EQ(mknod(n.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                     },
                     "", "device", true, false, 0});
    }
    for (const Row& row : all) {
      SCOPED_TRACE(std::string(writer_name) + ", " + row.what);
      TempDir folder;
      const std::string name = folder / "out";
      row.make(name, folder.path);
      shown.clear();
      // a FIFO's reader takes whatever comes
      std::string through_fifo;
      std::thread reader;
      if (KindOf(name) == "fifo") {
        reader = std::thread([&] {
          const int fd = open(name.c_str(), O_RDONLY);
          char buf[4096];
          for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) through_fifo.append(buf, size_t(n));
          close(fd);
        });
      }
      std::string text = "written by " + std::string(writer_name) + "\n";
      Written w = write(name, text);
      if (reader.joinable()) {
        if (!w.ok) {
          // nothing opened the FIFO: let the reader go
          const int fd = open(name.c_str(), O_WRONLY);
          close(fd);
        }
        reader.join();
      }
      EXPECT_EQ(KindOf(name), row.after);
      EXPECT_EQ(w.ok, row.ok);
      EXPECT_EQ(w.messages, row.refused ? refusal(name) : std::vector<std::string>{});
      const std::string where = *row.where ? folder / row.where : "";
      if (!where.empty()) {
        const std::string got = Slurp(where);
        EXPECT_TRUE(got.size() >= text.size() && got.compare(got.size() - text.size(), text.size(), text) == 0)
            << got.substr(0, 80);
        if (row.mode) {
          EXPECT_EQ(ModeOf(where), row.mode);
        }
      }
      if (KindOf(name) == "fifo") {
        EXPECT_TRUE(through_fifo.size() >= text.size() &&
                    through_fifo.compare(through_fifo.size() - text.size(), text.size(), text) == 0);
      }
      // no temporary file stays beside the name
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(folder.path)) left.push_back(e.path().filename());
      std::sort(left.begin(), left.end());
      std::vector<std::string> expected{"out"};
      if (*row.where && std::string(row.where) != "out") expected.push_back(row.where);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(left, expected);
    }
  }

  TempDir dir_;
  mode_t mask_ = 0;
  leda::window window_{120, 80, "shot"};
};

TEST_F(OutputKinds, ResultFileExportAndScreenshotTreatEveryKindOfNameAlike) {
  window_.init(0, 100, 0);
  window_.display(40, 40);
  leda::test::pump();
  RunTable("a result file", ResultFile(), [](const std::string& n) {
    return std::vector<std::string>{"log:cannot open " + n + ": Is a directory"};
  });
  RunTable("an export", Export(), [](const std::string& n) {
    return std::vector<std::string>{"1:Cannot write file " + n + "."};
  });
  RunTable("a screenshot", Screenshot(), [](const std::string& n) {
    return std::vector<std::string>{"1:Cannot write file " + n, "1:Error writing file " + n};
  });
}

// The print set-up asks before it replaces a file (answered yes here) and
// refuses a directory before the page is drawn.
TEST_F(OutputKinds, APrintedPageTreatsEveryKindOfNameAlike) {
  RunTable("a page", Page(), [](const std::string& n) {
    return std::vector<std::string>{"1:Medium for file " + n + " seems not to be writable."};
  });
}

// A write that fails on a device is reported, not taken for success.
TEST_F(OutputKinds, AFailedWriteToADeviceIsReported) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string name = dir_ / "full";
  // a private node with the numbers of the full device
  ASSERT_EQ(mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  Qel_File f(name.c_str(), KIND_CONFIGURATION, 1, nullptr);
  EXPECT_EQ(f.WriteText("text\n"), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:An error occured while closing file " + name + "."});
  EXPECT_EQ(KindOf(name), "device");
  window_.init(0, 100, 0);
  window_.display(40, 40);
  leda::test::pump();
  shown.clear();
  EXPECT_FALSE(screenshot_ppm(window_, name));
  EXPECT_EQ(shown, std::vector<std::string>{"1:Error writing file " + name});
  std::string text = "x";
  Written w;
  const std::vector<std::string> lines = KernelLines([&] {
    if (FILE* out = ResultFileOpen(0, name.c_str())) {
      std::fputs("text\n", out);
      w.ok = ResultFileClose(0) == 1;
    }
  });
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(lines, std::vector<std::string>{"log:cannot write " + name + ": No space left on device"});
  EXPECT_EQ(KindOf(name), "device");
}

}  // namespace
