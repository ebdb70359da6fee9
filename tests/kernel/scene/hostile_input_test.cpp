// Hostile environment input: numbers that are not finite, crowns without an
// inside, inputs that cannot be read and lines without end, each refused
// with its message; names that must not outlive their environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/qz_token.h"
#include "scene_test_util.h"

namespace {

const std::string kHead = "kolvarinthe version 2 scene ascii\n";

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    TokenDestroy();
    TokenCreate(2, 4, 0, token_str, token_number);
    TokenError();
  }
  void TearDown() override {
    CityClear();
    TokenDestroy();
    TokenCreate(2, 4, 0, token_str, token_number);
  }
  // Reads the environment from f (closed afterwards); the messages on
  // standard error and the token error number come back.
  int Read(FILE* f, const char* name, std::string* messages, int* error) {
    TokenSetIn(0, f, name);
    testing::internal::CaptureStderr();
    int r = ReadTokenFile(ReadCityFile);
    *messages = testing::internal::GetCapturedStderr();
    *error = TokenError();
    fclose(f);
    ClearTokenIn(0);
    return r;
  }
  static FILE* Text(const std::string& text) {
    FILE* f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
    return f;
  }
};

TEST_F(HostileInput, RefusedWithTheirMessages) {
  char dir[] = "/tmp/kolv_hostile_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string writeonly = std::string(dir) + "/w.dat";
  struct Case {
    const char* name;
    std::function<FILE*()> open;
    std::string file;  // the name the input is bound with
    std::string message;
    int error;  // the token error number after the read (0: none)
  };
  const Case cases[] = {
      {"NaN corner", [] { return Text(kHead + "1\nflattop 3 0 0 +nan 0 0 1 height 3 material 0\nend\n"); }, "t.dat",
       "Line 3: Non-finite number found.\n", 0},
      {"infinite height", [] { return Text(kHead + "1\nflattop 3 0 0 1 0 0 1\nheight +inf material 0\nend\n"); }, "t.dat",
       "Line 4: Non-finite number found.\n", 0},
      {"number beyond the double range", [] { return Text(kHead + "1\ntree 1e999 1 2 3 material 0\nend\n"); }, "t.dat",
       "Line 3: Non-finite number found.\n", 0},
      {"negative infinite foot", [] { return Text(kHead + "1\ntree 1 1 2 3 ground -inf\nend\n"); }, "t.dat",
       "Line 3: Non-finite number found.\n", 0},
      {"NaN grid height", [] { return Text(kHead + "1\nground 2 2 0 0 1 0 1 1 0 1\n0 0 -nan 0 material 0\nend\n"); }, "t.dat",
       "Line 4: Non-finite number found.\n", 0},
      {"NaN mesh node", [] { return Text(kHead + "1\nground mesh 1 0 0 +NaN\nend\n"); }, "t.dat",
       "Line 3: Non-finite number found.\n", 0},
      {"zero crown radius", [] { return Text(kHead + "1\ntree 1 1 0 3 material 0\nend\n"); }, "t.dat",
       "Line 3: Non-positive radius found.\n", 0},
      {"negative crown radius", [] { return Text(kHead + "1\ntree 1 1 radius -3 height 5 material 0\nend\n"); }, "t.dat",
       "Line 3: Non-positive radius found.\n", 0},
      {"negative trunk radius", [] { return Text(kHead + "1\ntrunktree 1 1 2 5 -0.5 material 0\nend\n"); }, "t.dat",
       "Line 3: Non-positive radius found.\n", 0},
      {"a directory", [&] { return fopen(dir, "r"); }, dir,
       std::string("cannot read file ") + dir + ": Is a directory\n", 2},
      {"a file open for writing only", [&] { return fopen(writeonly.c_str(), "w"); }, writeonly,
       "cannot read file " + writeonly + ": Bad file descriptor\n", 2},
      {"an empty file", [] { return Text(""); }, "t.dat", "in ReadTokenFile(): empty file?\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = c.open();
    ASSERT_NE(f, nullptr);
    std::string messages;
    int error = -1;
    EXPECT_EQ(Read(f, c.file.c_str(), &messages, &error), 0);
    EXPECT_EQ(messages, c.message);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(pcity->entities ? pcity->entities->count : 0, 0) << "a refused object stays out";
  }
  unlink(writeonly.c_str());
  rmdir(dir);
}

// A line longer than the reader's limit is an input error naming the file
// and line, and the buffer grown for it goes back when the file does.
TEST_F(HostileInput, OverLongLineIsRefusedAndItsBufferReleased) {
  std::string text = kHead + "1\ntree 1 1 1 1 material 0 ";
  text.append(size_t(64) << 20, ' ');
  text += "\nend\n";
  std::string messages;
  int error = 0;
  EXPECT_EQ(Read(Text(text), "long.dat", &messages, &error), 0);
  EXPECT_EQ(messages, "Line 3: Line of more than 67108862 characters in file long.dat.\n");
  EXPECT_EQ(error, 8);
  // a long line within the limit reads, and its buffer does not stay
  std::string fine = kHead + "1\ntree 1 1 1 1 material 0 " + std::string(size_t(1) << 20, ' ') + "\nend\n";
  EXPECT_EQ(Read(Text(fine), "fine.dat", &messages, &error), 1);
  EXPECT_EQ(messages, "");
  TokenSetIn(0, nullptr, nullptr);
  EXPECT_EQ(TokenLineCapacity(0), 512u);
}

// Building names go with the environment: a reload neither reports them as
// known nor grows the pool, and no name finds a building of an earlier load.
TEST_F(HostileInput, BuildingNamesAreClearedWithTheEnvironment) {
  std::string text = kHead + "3\n";
  for (int i = 0; i < 3; ++i)
    text += "flattop \"house" + std::to_string(i) + "\" 3 0 0 1 0 0 1 height 3 material 0\n";
  text += "end\n";
  std::string messages;
  int error = 0;
  ASSERT_EQ(Read(Text(text), "n.dat", &messages, &error), 1);
  void* first = SymbolFind(SYMBOL_BUILDING, "house1");
  EXPECT_NE(first, nullptr);
  const int blocks = SymbolPoolBlocks();
  for (int load = 0; load < 50; ++load) {
    ASSERT_EQ(Read(Text(text), "n.dat", &messages, &error), 1);
    EXPECT_EQ(messages.find("in table"), std::string::npos) << messages;
  }
  EXPECT_EQ(SymbolPoolBlocks(), blocks);
  EXPECT_NE(SymbolFind(SYMBOL_BUILDING, "house1"), nullptr);
  CityClear();
  EXPECT_EQ(SymbolFind(SYMBOL_BUILDING, "house1"), nullptr);
}

}  // namespace
