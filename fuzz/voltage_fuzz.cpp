// libFuzzer target: the field-to-power conversion on any text after a valid
// field-file header (stamp, transmitter and receiver sections, path
// records, receiver indices from the file); every file that converts is
// written as a voltage file, which must exist afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Voltage.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/qzinit.h"

namespace {

std::string scratch;

int Quiet(int, const leda::string&) { return 1; }

void Setup() {
  KernelInit(0, 4);
  ErrorInit(2, ERR_SINK_STDERR | ERR_SINK_FILE | ERR_SINK_SYSLOG | ERR_SINK_SOCKET, -1, nullptr);
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  ErrorMessageSetHandler(Quiet);
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/kolv_voltage_fuzz_XXXXXX"
                                                      : "/tmp/kolv_voltage_fuzz_XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  scratch = pattern;
  atexit([] {
    unlink((scratch + "/qz.em").c_str());
    unlink((scratch + "/qz.vol").c_str());
    rmdir(scratch.c_str());
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const std::string in = scratch + "/qz.em", out = scratch + "/qz.vol";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 field ascii\n", f);
  fwrite(data, 1, size, f);
  fclose(f);
  unlink(out.c_str());
  // transmitter 0 and 1 alternately, mode 2 (no dialog)
  Qel_Voltage v(in.c_str(), out.c_str());
  if (v.Read(int(size % 2), 2)) {
    struct stat st;
    if (stat(out.c_str(), &st) != 0) abort();
  }
  return 0;
}
