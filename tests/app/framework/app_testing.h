// Helpers of the application-layer tests: the kernel start-up, token input
// from a text and output into a text, the messages shown to the user, and
// the framework's window record given back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/framework/framework_window.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"

// The kernel as the program starts it, once per process (other test
// suites of the same program may have started it: the start-up leaves an
// environment record behind).
inline void AppKernelUp() {
  if (!pcity) KernelInit(ERR_SINK_STDERR, 4);
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  TokenError();
}

// `text` as the current token input (slot 0) while the object lives.
class TokenInput {
 public:
  explicit TokenInput(const std::string& text, const char* name = "t.cnf") {
    file_ = tmpfile();
    fwrite(text.data(), 1, text.size(), file_);
    rewind(file_);
    TokenSetIn(0, file_, name);
  }
  ~TokenInput() {
    TokenSetIn(0, nullptr, nullptr);
    fclose(file_);
  }

 private:
  FILE* file_;
};

// The current token output (slot 0) into a text.
class TokenOutput {
 public:
  TokenOutput() {
    file_ = tmpfile();
    TokenSetOut(0, file_, "out.cnf");
  }
  ~TokenOutput() {
    TokenSetOut(0, nullptr, nullptr);
    fclose(file_);
  }
  std::string Text() {
    fflush(file_);
    long n = ftell(file_);
    std::string s(size_t(n), '\0');
    rewind(file_);
    size_t got = fread(s.data(), 1, s.size(), file_);
    s.resize(got);
    fseek(file_, 0, SEEK_END);
    return s;
  }

 private:
  FILE* file_;
};

// Collects every message box text (acknowledged; questions answered yes)
// while the object lives.
class MessageLog {
 public:
  MessageLog() : old_(ErrorMessageSetHandler(Handler)) { texts().clear(); }
  ~MessageLog() { ErrorMessageSetHandler(old_); }
  const std::vector<std::string>& Texts() const { return texts(); }

 private:
  static std::vector<std::string>& texts() {
    static std::vector<std::string> t;
    return t;
  }
  static int Handler(int, const leda::string& text) {
    texts().push_back(text.cstring());
    return 1;
  }
  ErrorMessageHandler old_;
};

// The framework's window record as the guard found it (installed or none),
// given back however the scope is left; tests plant operations of their
// own in between (Qel_FrameworkWindowSet).
class WindowRecordGuard {
 public:
  WindowRecordGuard() : saved_(Qel_FrameworkWindowSet(Qel_FrameworkWindow{})) {
    Qel_FrameworkWindowSet(saved_);
  }
  ~WindowRecordGuard() { Qel_FrameworkWindowSet(saved_); }
  WindowRecordGuard(const WindowRecordGuard&) = delete;
  WindowRecordGuard& operator=(const WindowRecordGuard&) = delete;
  const Qel_FrameworkWindow& Saved() const { return saved_; }

 private:
  Qel_FrameworkWindow saved_;
};
