// libFuzzer target: the configuration reader of the settings store with
// the transmitter, receiver and antenna sections, on any text after a valid
// header; every file that reads is written again and read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/qzinit.h"

namespace {

std::string scratch;

void Setup() {
  KernelInit(0, 4);
  ErrorInit(2, ERR_SINK_STDERR | ERR_SINK_FILE | ERR_SINK_SYSLOG | ERR_SINK_SOCKET, -1, nullptr);
  // a memory file system where there is one: every input is written and read twice
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/kolv_config_fuzz_XXXXXX"
                                                      : "/tmp/kolv_config_fuzz_XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  scratch = pattern;
  atexit([] {
    unlink((scratch + "/in.cnf").c_str());
    unlink((scratch + "/out.cnf").c_str());
    rmdir(scratch.c_str());
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  std::string in = scratch + "/in.cnf", out = scratch + "/out.cnf";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 configuration ascii\n", f);
  fwrite(data, 1, size, f);
  fclose(f);

  Qel_Legend::ResetColors();
  Qel_Uidata s(false);
  Qel_EnvAttach(s);
  // `write log on` opens the store's log name: a fuzzed file must not
  // create files wherever it points, so logging counts as on already
  s.logging = true;
  if (s.Read(in.c_str())) {
    s.SetFileName(s.config_file, out.c_str());
    if (s.Write(1)) {
      Qel_Uidata back(false);
      Qel_EnvAttach(back);
      back.logging = true;
      // what the store wrote it must read back
      if (!back.Read(out.c_str())) abort();
    }
  }
  return 0;
}
