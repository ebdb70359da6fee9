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
#include "scene_testing.h"
#include "tests/kernel/base/allocated_bytes_testing.h"
#include "testsupport/temp_dir.h"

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
  const TempDir temp("hostile");
  const char* dir = temp.path.c_str();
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
}

// Coordinates, heights and radii beyond what the geometry computes finitely
// and exactly enough are refused with the line; projected map coordinates
// and the largest values admitted read.
TEST_F(HostileInput, CoordinateHeightAndRadiusBounds) {
  struct Case {
    const char* name;
    std::string body;     // the objects, from line 3
    std::string message;  // empty: the file reads
  };
  const std::string beyond = "Number beyond +-1e8 m found.\n";
  const std::string radius = "Radius beyond 1e4 m found.\n";
  const Case cases[] = {
      {"map coordinates", "flattop 3 4468000.5 5333000.25 4468020 5333000 4468000 5333020 height 12 material 0\n", ""},
      {"coordinates at the bound", "flattop 3 -1e8 -1e8 1e8 -1e8 1e8 1e8 height 1e8 ground -1e8 material 0\n", ""},
      {"crown and trunk radii at the bound", "trunktree 1 1 1e4 5 1e4 material 0\n", ""},
      {"corner at 1e154", "flattop 3 1e154 0 1 0 0 1 height 3 material 0\n", "Line 3: " + beyond},
      {"corner y just beyond", "flattop 3 0 0 1 -100000001 0 1 height 3 material 0\n", "Line 3: " + beyond},
      {"height 1e300", "flattop 3 0 0 1 0 0 1\nheight 1e300 material 0\n", "Line 4: " + beyond},
      {"foot height", "flattop 3 0 0 1 0 0 1 height 3 ground -2e8 material 0\n", "Line 3: " + beyond},
      {"diffraction height", "flattop 3 0 0 diffraction 1e9 1 0 0 1 height 3 material 0\n", "Line 3: " + beyond},
      {"tree position", "tree 1e300 1 2 3 material 0\n", "Line 3: " + beyond},
      {"tree height", "tree 1 1 2 -3e8 material 0\n", "Line 3: " + beyond},
      {"trunk foot", "trunk 1 1 0.5 3 ground 1e10 material 0\n", "Line 3: " + beyond},
      {"crown radius 2.2e10", "trunktree 40 40 22147483647 12 0.5 material 0\n", "Line 3: " + radius},
      {"trunk radius 2.2e10", "trunktree 40 40 3 12 22147483647 material 0\n", "Line 3: " + radius},
      {"crown radius just beyond", "tree 1 1 10000.001 5 material 0\n", "Line 3: " + radius},
      {"trunk radius just beyond", "trunk 1 1 radius 10000.001 height 5 material 0\n", "Line 3: " + radius},
      {"grid corner", "ground 2 2 0 0 1e9 0 1 1 0 1 material 0\n", "Line 3: " + beyond},
      {"grid height", "ground 2 2 0 0 1 0 1 1 0 1\n0 0 1e200 0 material 0\n", "Line 4: " + beyond},
      {"indexed grid height", "ground 2 2 0 0 1 0 1 1 0 1\nindex 2 -1e200 material 0\n", "Line 4: " + beyond},
      {"grid roughness", "ground 2 2 0 0 1 0 1 1 0 1 0 0 0 0 rms 1e300 material 0\n", "Line 3: " + beyond},
      {"mesh node", "ground mesh 3 0 0 0 1e20 0 0 0 1 0 triangle 1 0 1 2 material 0\n", "Line 3: " + beyond},
      {"mesh height", "ground mesh 3 0 0 0 1 0 0 0 1\n-1e9 triangle 1 0 1 2 material 0\n", "Line 4: " + beyond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    int error = -1;
    const int r = Read(Text(kHead + "1\n" + c.body + "end\n"), "t.dat", &messages, &error);
    EXPECT_EQ(messages, c.message);
    EXPECT_EQ(error, 0);
    if (c.message.empty()) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(pcity->entities ? pcity->entities->count : 0, 1);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(pcity->entities ? pcity->entities->count : 0, 0) << "a refused file leaves nothing";
    }
  }
}

// Every read of the environment reader made to fail in turn, a line read
// or the growth of the line buffer for the long comment: each is a clean
// error (the reason, error 2), leaves no object in part and gives back all
// it took; the file then reads as before.
TEST_F(HostileInput, EveryFailedReadIsCleanAndLeavesNothing) {
  std::string text = kHead + "4\n* " + std::string(3000, 'c') + "\n" +
                     "flattop \"house\" 3 0 0 1 0 0 1 height 3 material 0\n"
                     "trunktree 10 10 2 6 0.5 material 1\n"
                     "ground 2 2 -5 -5 15 -5 15 15 -5 15\n0 0 1 1 material 0\n"
                     "info 2 0 0 1 1\nend\n";
  std::string messages;
  int error = 0;
  TokenFaultSet(0);
  ASSERT_EQ(Read(Text(text), "f.dat", &messages, &error), 1) << messages;
  const long events = TokenFaultCount();
  EXPECT_GT(events, 8);  // every line and the buffer growths
  CityClear();
  // a first round unmeasured, so that what a failure path allocates once
  // for the process (message texts, capture files) is not taken for a loss
  for (long n = 1; n <= events; ++n) {
    FILE* f = Text(text);
    TokenSetIn(0, f, "f.dat");
    TokenFaultSet(n);
    testing::internal::CaptureStderr();
    ReadTokenFile(ReadCityFile);
    testing::internal::GetCapturedStderr();
    TokenFaultSet(0);
    TokenError();
    TokenSetIn(0, nullptr, nullptr);
    fclose(f);
  }
  int memory_faults = 0, kept = 0;
  for (long n = 1; n <= events; ++n) {
    SCOPED_TRACE("failed event " + std::to_string(n));
    FILE* f = Text(text);
    bool io = false, memory = false;
    int objects = 0;
    bool ground = false, named = false;
    CityClear();
    const long long before = AllocatedBytes();
    {
      TokenSetIn(0, f, "f.dat");
      TokenFaultSet(n);
      testing::internal::CaptureStderr();
      EXPECT_EQ(ReadTokenFile(ReadCityFile), 0);
      const std::string m = testing::internal::GetCapturedStderr();
      TokenFaultSet(0);
      error = TokenError();
      TokenSetIn(0, nullptr, nullptr);  // the slot's grown buffer goes back with the file
      // the reason closes the messages (a progress line may come before it)
      auto ends = [&m](const std::string& tail) {
        return m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
      };
      io = ends("cannot read file f.dat: Input/output error\n");
      memory = ends("cannot read file f.dat: Cannot allocate memory\n");
      EXPECT_TRUE(io || memory) << m;
      objects = pcity->entities ? pcity->entities->count : 0;
      ground = pcity->ground != nullptr;
      named = SymbolFind(SYMBOL_BUILDING, "house") != nullptr;
      CityClear();
    }
    if (kAllocatedBytesExact) {
      EXPECT_EQ(AllocatedBytes(), before) << "nothing leaked";
    }
    fclose(f);
    memory_faults += memory;
    EXPECT_EQ(error, 2);
    // the objects before the failed read stay (the reader's contract), the
    // one it fell in is not there in part: the later the failure, the more
    // objects, the name and the terrain only once their object was read whole
    EXPECT_GE(objects, kept);
    EXPECT_LT(objects, 4);
    kept = objects;
    EXPECT_EQ(named, objects >= 1);
    EXPECT_EQ(ground, objects >= 3);
  }
  EXPECT_GE(memory_faults, 1);
  ASSERT_EQ(Read(Text(text), "f.dat", &messages, &error), 1) << messages;
  EXPECT_EQ(pcity->entities->count, 4);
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
