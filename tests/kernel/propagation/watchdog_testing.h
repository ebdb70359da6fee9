// A watchdog for tests of code that must end: a query that runs past its
// time limit ends the test program with a message that names what was
// running (the suite shows it as a failure), instead of hanging the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
 public:
  explicit Watchdog(double seconds) : limit_(seconds), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Starts the clock again for the next piece of work, named `what`.
  void Arm(const std::string& what) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      what_ = what;
      ++generation_;
    }
    wake_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      const long seen = generation_;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_);
      if (wake_.wait_until(lock, deadline, [&] { return done_ || generation_ != seen; })) continue;
      std::fprintf(stderr, "watchdog: still running after %g s: %s\n", limit_, what_.c_str());
      std::fflush(stderr);
      std::abort();
    }
  }

  double limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_ = "(not armed)";
  long generation_ = 0;
  bool done_ = false;
  std::thread thread_;
};
