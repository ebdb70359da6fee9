// The whole configuration file: a store with every setting, the default
// antennas, transmitters and a receiver set-up changed, written in each
// kind, compared with our golden file and read back into a fresh store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "kernel/base/token.h"
#include "tests/kernel/base/allocated_bytes_testing.h"
#include "tests/app/framework/store_settings_testing.h"
#include "tests/app/framework/store_testing.h"
#include "tests/app/domain/store_domain_testing.h"

namespace {

// A line of Settings that holds several statements (the directories, the
// thresholds, ...) may mix them; the members of one statement (a file name,
// the current area, a colour) stand alone on theirs.
bool EachStatementBeforeOrAfter(const std::string& now, const std::string& before,
                                const std::string& after) {
  if (now == before || now == after) return true;
  for (const char* whole : {"file ", "current ", "color "})
    if (now.rfind(whole, 0) == 0) return false;
  // words, the thresholds' run of switches one by one; the commands split at their
  // bar only (a command holds blanks), and the optimiser's last word, its
  // maximum run together with its two switches, left out
  auto words = [](const std::string& l) {
    std::vector<std::string> v;
    if (l.rfind("commands ", 0) == 0) {
      const size_t bar = l.find('|');
      return std::vector<std::string>{l.substr(0, bar), l.substr(bar + 1)};
    }
    std::istringstream in(l);
    for (std::string w; in >> w;) v.push_back(w);
    if (l.rfind("dop ", 0) == 0) v.pop_back();
    if (l.rfind("thresholds ", 0) == 0) {
      const std::string flags = v.back();
      v.pop_back();
      for (char c : flags) v.push_back(std::string(1, c));
    }
    return v;
  };
  std::vector<std::string> n = words(now), b = words(before), a = words(after);
  if (n.size() != b.size() || n.size() != a.size()) return false;
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] != b[i] && n[i] != a[i]) return false;
  return true;
}

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // relative names keep the golden file independent of where it is written
    ASSERT_EQ(chdir(dir_.path.c_str()), 0);
    mkdir("in", 0755);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_), 0);
    Qel_Legend::ResetColors();
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  }

  // The domain part of a store, written as its sections.
  static std::string Sections(const Qel_Uidata& s) {
    TokenOutput out;
    s.tx_antenna->Write();
    s.rx_antenna->Write();
    s.env->TxWriteList();
    s.env->RxWrite();
    return out.Text();
  }

  char cwd_[PATH_MAX];
  TempDir dir_;
};

TEST_F(WholeFile, EveryMemberRoundTripsAndMatchesTheGoldenFile) {
  std::string settings, sections, text;
  {
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    ASSERT_NE(s.env, nullptr);
    ChangeEverything(s, ".");
    s.out_path = Qel_Filename("/usr/");
    s.SetFileName(s.rx_file, "rx.cnf");
    s.SetFileName(s.tx_file, "tx.cnf");
    ChangeDomain(s);
    settings = Settings(s);
    sections = Sections(s);
    ASSERT_EQ(s.Write(1), 1);
    text = ReadText("out.cnf");
    std::string golden_path = std::string(KOLV_SOURCE_DIR) + "/tests/app/domain/golden/store.cnf";
    // KOLV_WRITE_GOLDEN=1 writes the golden file anew (to be reviewed by hand)
    if (getenv("KOLV_WRITE_GOLDEN")) WriteText(golden_path, text);
    EXPECT_EQ(text, ReadText(golden_path));
    ASSERT_EQ(s.Write(1), 1);
    EXPECT_EQ(ReadText("out.cnf"), text) << "a second write differs";
    ASSERT_EQ(s.Write(2), 1);
    ASSERT_EQ(s.Write(3), 1);
  }
  FreshKernelSettings();
  Qel_Legend::ResetColors();
  Qel_Uidata r(true);
  Qel_EnvAttach(r);
  testing::internal::CaptureStderr();
  bool ok = r.Read("out.cnf");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(Settings(r), settings);
  EXPECT_EQ(Sections(r), sections);
  EXPECT_EQ(r.tx_antenna->Type(), 2);
  EXPECT_EQ(Qel_EnvOf(r)->TxNumber(), 2);
  ASSERT_EQ(r.Write(1), 1);
  EXPECT_EQ(ReadText("out.cnf"), text);
  r.WriteLogFile(false, false);

  // the receiver and transmitter list files hold only their section and
  // replace only that part of a store
  Qel_Uidata rx(true), tx(true);
  Qel_EnvAttach(rx);
  Qel_EnvAttach(tx);
  ASSERT_TRUE(rx.Read("rx.cnf"));
  ASSERT_TRUE(tx.Read("tx.cnf"));
  EXPECT_TRUE(rx.HaveRx());
  EXPECT_FALSE(rx.HaveTx());
  EXPECT_TRUE(tx.HaveTx());
  EXPECT_FALSE(tx.HaveRx());
  EXPECT_EQ(rx.tx_antenna->Type(), 1);
  EXPECT_EQ(Qel_EnvOf(tx)->Transmitters().head()->antenna->Type(), 4);
  EXPECT_EQ(ReadText("rx.cnf").find("receiver default"), std::string::npos);
  EXPECT_EQ(ReadText("tx.cnf").find("transmitter default"), std::string::npos);
}

TEST_F(WholeFile, DomainSectionFailuresFailTheRead) {
  struct {
    const char* body;
    const char* box;  // "" when the token library reports it
  } cases[] = {
      {"transmitter list 3 point 1 2 3 end", "Inconsistent transmitter list found in file."},
      {"transmitter circle 1 2 3 end", "Unknown transmitter type found in file."},
      {"receiver region 2 2 0 1 0 1 1 4 0 0 1 1 1 0 0 1", "Receiver region is not simple."},
      {"receiver grid 2 2 1 0 0 1 1", "No valid x interval for grid specified in file."},
      {"receiver grid 2 2 0 1 1 1 1", "No valid y interval for grid specified in file."},
      {"receiver default antenna yagi end", ""},
  };
  for (const auto& c : cases) {
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    WriteText("bad.cnf", std::string(kHeader) + "zoom 50\n" + c.body + "\nmove 20\nend\n");
    MessageLog messages;
    testing::internal::CaptureStderr();
    bool ok = s.Read("bad.cnf");
    std::string err = testing::internal::GetCapturedStderr();
    SCOPED_TRACE(c.body);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.zoom_factor, 50);
    EXPECT_EQ(s.move_factor, 10);
    if (*c.box) {
      ASSERT_FALSE(messages.Texts().empty());
      EXPECT_EQ(messages.Texts()[0], c.box);
    } else {
      EXPECT_NE(err.find("Unexpected token <yagi>"), std::string::npos) << err;
      // the default antenna of that role is a new isotropic one
      ASSERT_NE(s.rx_antenna, nullptr);
      EXPECT_EQ(s.rx_antenna->Type(), 1);
    }
  }
}

// Every read event of the whole configuration file made to fail in turn (a
// line read or the growth of the line buffer): the read fails with the
// reason, each setting and each domain section is either as before the read
// or as after a complete one (never half of a statement), and the store
// gives back all it took.
TEST_F(WholeFile, EveryFailedReadIsCleanAndHalfOfNothing) {
  WriteText("g.cnf", ReadText(std::string(KOLV_SOURCE_DIR) + "/tests/app/domain/golden/store.cnf"));
  // one line per member; the named areas apart, a list that grows by whole areas
  auto pick = [](const std::string& text, bool area) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if ((l.rfind("area ", 0) == 0) == area) v.push_back(l);
    return v;
  };
  auto lines = [&pick](const std::string& text) { return pick(text, false); };
  auto areas = [&pick](const std::string& text) { return pick(text, true); };
  std::vector<std::string> before_areas, after_areas;
  auto parts = [](const Qel_Uidata& s) {
    std::vector<std::string> v;
    TokenSetPrecision(6);  // a complete read hands over the file's precision
    {
      TokenOutput out;
      s.tx_antenna->Write();
      v.push_back(out.Text());
    }
    {
      TokenOutput out;
      s.rx_antenna->Write();
      v.push_back(out.Text());
    }
    {
      TokenOutput out;
      s.env->TxWriteList();
      v.push_back(out.Text());
    }
    {
      TokenOutput out;
      s.env->RxWrite();
      v.push_back(out.Text());
    }
    return v;
  };
  std::vector<std::string> before, after, before_parts, after_parts;
  long events = 0;
  {
    FreshKernelSettings();
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    before = lines(Settings(s));
    before_areas = areas(Settings(s));
    before_parts = parts(s);
    TokenFaultSet(0);
    testing::internal::CaptureStderr();
    bool ok = s.Read("g.cnf");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok) << err;
    events = TokenFaultCount();
    after = lines(Settings(s));
    after_areas = areas(Settings(s));
    after_parts = parts(s);
  }
  ASSERT_EQ(before.size(), after.size());
  EXPECT_GT(events, 40);  // a line each and the buffer growths
  // a first round unmeasured, so that what a failure path allocates once
  // for the process is not taken for a loss
  for (long n = 1; n <= events; ++n) {
    FreshKernelSettings();
    Qel_Uidata s(true);
    Qel_EnvAttach(s);
    TokenFaultSet(n);
    testing::internal::CaptureStderr();
    s.Read("g.cnf");
    testing::internal::GetCapturedStderr();
    TokenFaultSet(0);
    TokenError();
  }
  int applied_some = 0;
  for (long n = 1; n <= events; ++n) {
    SCOPED_TRACE("failed event " + std::to_string(n));
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    unlink("a.log");
    const long long start = AllocatedBytes();
    {
      Qel_Uidata s(true);
      Qel_EnvAttach(s);
      TokenFaultSet(n);
      testing::internal::CaptureStderr();
      const bool ok = s.Read("g.cnf");
      const std::string m = testing::internal::GetCapturedStderr();
      TokenFaultSet(0);
      TokenError();
      EXPECT_FALSE(ok);
      // once the file has turned the log on, the reason goes there
      const std::string said = m + (access("a.log", F_OK) == 0 ? ReadText("a.log") : "");
      const bool io = said.find("cannot read file g.cnf: Input/output error") != std::string::npos;
      const bool memory = said.find("cannot read file g.cnf: Cannot allocate memory") != std::string::npos;
      EXPECT_TRUE(io || memory) << said;
      std::vector<std::string> now = lines(Settings(s));
      ASSERT_EQ(now.size(), before.size());
      bool some = false;
      for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_TRUE(EachStatementBeforeOrAfter(now[i], before[i], after[i]))
            << now[i] << "\nbefore " << before[i] << "\nafter  " << after[i];
        some = some || (now[i] != before[i]);
      }
      std::vector<std::string> now_areas = areas(Settings(s));
      const bool area_prefix =
          now_areas.size() <= after_areas.size() &&
          std::equal(now_areas.begin(), now_areas.end(), after_areas.begin());
      EXPECT_TRUE(now_areas == before_areas || area_prefix) << testing::PrintToString(now_areas);
      some = some || now_areas != before_areas;
      std::vector<std::string> now_parts = parts(s);
      for (size_t i = 0; i < now_parts.size(); ++i) {
        EXPECT_TRUE(now_parts[i] == before_parts[i] || now_parts[i] == after_parts[i]) << now_parts[i];
        some = some || (now_parts[i] != before_parts[i]);
      }
      applied_some += some;
    }
    Qel_Legend::ResetColors();
    if (kAllocatedBytesExact) {
      EXPECT_EQ(AllocatedBytes(), start) << "nothing leaked";
    }
  }
  // the statements read before a failure stay applied
  EXPECT_GT(applied_some, events / 2);
}

}  // namespace
