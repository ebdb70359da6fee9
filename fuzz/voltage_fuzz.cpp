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

#include "app/domain/Qel_Voltage.h"
#include "fuzz/app_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (app_fuzz::Setup("voltage_fuzz", {"qz.em", "qz.vol"}), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.em", out = app_fuzz::Scratch() + "/qz.vol";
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
