#include "kernel/base/sym.h"

#include <gtest/gtest.h>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class Symbols : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    ZuMemoryInit();
    SymbolPoolCreate();
  }
  void TearDown() override { SymbolPoolDestroy(); }
};

TEST_F(Symbols, FindsByKindAndExactName) {
  int building = 0;
  TDSymbol* s = SymbolInsert(1, &building, "\"tower\"", 7);
  EXPECT_STREQ(s->name, "\"tower\"");
  EXPECT_EQ(SymbolFind(1, "\"tower\""), &building);
  EXPECT_EQ(SymbolFind(4, "\"tower\""), nullptr);  // kind 1 only
  EXPECT_EQ(SymbolFind(1, "\"towe"), nullptr);
  TDSymbol* v = SymbolInsert(4, nullptr, "$height", 7);
  SymbolPutStringValue(v, "12.5 and more", 4);
  EXPECT_STREQ(static_cast<const char*>(SymbolFind(4, "$height")), "12.5");
}

// Many names, with beginnings of each other, in random order: every chain
// stays ordered, so a second insertion of any of them is found as a
// duplicate and lookups keep the first symbol.
TEST_F(Symbols, DetectsEveryDuplicateWhateverTheOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string n = "b" + std::to_string(i * 7919 % 10007);
    names.push_back(n);
    if (i % 5 == 0) names.push_back(n.substr(0, n.size() - 1) + "_");
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::shuffle(names.begin(), names.end(), std::mt19937(5));
  std::vector<int> values(names.size());
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < names.size(); ++i)
    SymbolInsert(1, &values[i], names[i].c_str(), static_cast<int>(names[i].size()));
  // names that begin one another are distinct: no message
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  int other = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    TDSymbol* dup = SymbolInsert(4, &other, names[i].c_str(), static_cast<int>(names[i].size()));
    EXPECT_STREQ(dup->name, names[i].c_str());  // still a valid symbol
  }
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(static_cast<size_t>(std::count(messages.begin(), messages.end(), '\n')), names.size());
  EXPECT_NE(messages.find("in InsertInHashTable(): " + names[0] + " in table\n"), std::string::npos);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(SymbolFind(1, names[i].c_str()), &values[i]) << names[i];
    ASSERT_EQ(SymbolFind(4, names[i].c_str()), nullptr);
  }
}

TEST_F(Symbols, FillsTextBlocksExactly) {
  // a 1024-byte block less its link to the next block holds text
  EXPECT_EQ(SYM_BLOCK_TEXT, 1024 - static_cast<int>(sizeof(void*)));
  // two texts that take the whole block; the third starts a new block
  std::string half(SYM_BLOCK_TEXT / 2 - 1, 'h');
  TDSymbol* a = SymbolInsert(1, nullptr, half.c_str(), static_cast<int>(half.size()));
  half[0] = 'i';
  TDSymbol* b = SymbolInsert(1, nullptr, half.c_str(), static_cast<int>(half.size()));
  TDSymbol* c = SymbolInsert(1, nullptr, "c", 1);
  EXPECT_EQ(a->name - b->name, SYM_BLOCK_TEXT / 2);
  EXPECT_NE(b->name - c->name, 2);
  // a text longer than a block gets a block of its own, intact
  std::string big(3000, 'x');
  TDSymbol* d = SymbolInsert(1, nullptr, big.c_str(), static_cast<int>(big.size()));
  EXPECT_EQ(std::string(d->name), big);
  // ... and the current block goes on where it stood
  TDSymbol* g = SymbolInsert(1, nullptr, "g", 1);
  EXPECT_EQ(c->name - g->name, 2);
  // a quoted name's length counts one more than its characters: one byte spare
  TDSymbol* e = SymbolInsert(1, nullptr, "quoted", 7);
  TDSymbol* f = SymbolInsert(1, nullptr, "next", 4);
  EXPECT_EQ(e->name - f->name, 5);
}

TEST(SymbolPool, LifecycleAndMisuse) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  ZuMemoryInit();
  EXPECT_EQ(SymbolPoolExists(), 0);
  EXPECT_EQ(SymbolFind(1, "x"), nullptr);
  EXPECT_EQ(SymbolInsert(1, nullptr, "x", 1), nullptr);
  SymbolPoolDestroy();  // nothing to do
  SymbolPoolCreate();
  EXPECT_EXIT(SymbolPoolCreate(), ::testing::ExitedWithCode(255), "in SymbolPoolCreate\\(\\): pool created\\?");
  SymbolPoolDestroy();
  EXPECT_EQ(SymbolPoolExists(), 0);
}

}  // namespace
