// Helpers of the run tests: an environment read from text and updated as
// a run finds it, transmitter and receiver sets of given positions, and the
// records that a run writes to the current token output.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/receiver.h"
#include "tests/kernel/scene/city_text_testing.h"
#include "tests/kernel/propagation/wallcity_testing.h"
#include "tests/kernel/scene/path_testing.h"

// Reads and updates the environment; fails the test when the reader does.
inline void LoadEnvironment(const std::string& body) {
  PropagationKernelUp();
  CityClear();
  ASSERT_EQ(ReadCityText(body), 1);
  testing::internal::CaptureStderr();
  CityUpdate(0);
  testing::internal::GetCapturedStderr();
}

// The body of an example environment (between its header line and its
// closing "end").
inline std::string ExampleBody(const char* file) {
  std::ifstream in(std::string(KOLV_SOURCE_DIR) + "/examples/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  const size_t h = s.find("scene ascii\n");
  s = s.substr(h + 12);
  const size_t e = s.rfind("end");
  return s.substr(0, e);
}

inline TDAntenna* Antenna900(int role) {
  TDAntenna* a = AntennaCreate(role);
  a->type = ANTENNA_ISOTROPIC;
  a->polarisation = POLARISATION_VERTICAL;
  a->frequency = 900e6;
  a->wavelength = kSpeedOfLight / a->frequency;
  a->wavenumber = 2.0 * kPi / a->wavelength;
  a->power = role == ANTENNA_TRANSMITTING ? 1.0 : 0.0;
  a->amplitude = 1.0;
  return a;
}

// `emitter` and `receiver` of the given positions (900 MHz isotropic).
inline void MakeSets(std::initializer_list<TDVector3> tx, std::initializer_list<TDVector3> rx) {
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  emitter = EmitterCreate();
  TDLoclist* t = Positions(tx);
  for (TDItem* it = t->list->first; it; it = it->succ)
    static_cast<TDAposition*>(it->data)->antenna = Antenna900(ANTENNA_TRANSMITTING);
  EmitterLoclist(emitter, t);
  receiver = ReceiverCreate();
  ReceiverLoclist(receiver, Positions(rx));
}

// `receiver` of the given positions, in that order (no antenna of its own:
// the set's).
inline void MakeReceivers(const std::vector<TDVector3>& rx) {
  receiver = ReceiverDestroy(receiver);
  receiver = ReceiverCreate();
  TDLoclist* l = LoclistCreate();
  for (const TDVector3& v : rx) {
    TDAposition* p = ApositionCreate();
    p->x = v.x, p->y = v.y, p->z = v.z;
    ListAppend(l->list, ItemCreate(p));
  }
  ReceiverLoclist(receiver, l);
}

// The current token output bound to a temporary file for one run.
class RunOutput {
 public:
  RunOutput() : file_(tmpfile()) { TokenSetOut(0, file_, "run.out"); }
  ~RunOutput() {
    TokenSetOut(0, nullptr, nullptr);
    fclose(file_);
  }
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;
  std::string Text() {
    fflush(file_);
    std::string s(size_t(ftell(file_)), '\0');
    rewind(file_);
    s.resize(fread(s.data(), 1, s.size(), file_));
    fseek(file_, 0, SEEK_END);
    return s;
  }
  // The lines that hold `word`.
  std::vector<std::string> Lines(const std::string& word) {
    std::vector<std::string> out;
    const std::string t = Text();
    size_t p = 0;
    while (p < t.size()) {
      size_t e = t.find('\n', p);
      if (e == std::string::npos) e = t.size();
      std::string line = t.substr(p, e - p);
      if (line.find(word) != std::string::npos) out.push_back(line);
      p = e + 1;
    }
    return out;
  }

 private:
  FILE* file_;
};
