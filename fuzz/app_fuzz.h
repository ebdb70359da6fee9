// Start-up shared by the fuzzers of the domain and result layers: the
// kernel as the program starts it with its reports kept quiet, the
// environment aggregate attached, message boxes answered without a word,
// and a scratch folder (on a memory file system where there is one) that is
// removed at exit with the files named.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"

namespace app_fuzz {

inline std::string& Scratch() {
  static std::string path;
  return path;
}

inline std::vector<std::string>& Files() {
  static std::vector<std::string> names;
  return names;
}

inline int Quiet(int, const leda::string&) { return 1; }

// `tag` names the folder; `files` are the names the fuzzer writes in it.
inline void Setup(const char* tag, std::vector<std::string> files) {
  KernelInit(0, 4);
  ErrorInit(2, ERR_SINK_STDERR | ERR_SINK_FILE | ERR_SINK_SYSLOG | ERR_SINK_SOCKET, -1, nullptr);
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  ErrorMessageSetHandler(Quiet);
  std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") +
                        "kolv_" + tag + "_XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  Scratch() = pattern;
  Files() = std::move(files);
  atexit([] {
    for (const std::string& f : Files()) unlink((Scratch() + "/" + f).c_str());
    rmdir(Scratch().c_str());
  });
}

}  // namespace app_fuzz
