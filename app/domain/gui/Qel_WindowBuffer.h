// Buffered drawing into a window for the life of a scope: the buffer is
// started and flushed at the end, unless the window buffers already (inside
// a caller's drawing, whose flush then shows it).  Window code only.
#pragma once
#include "platform/leda/gui/window.h"

class Qel_WindowBuffer {
 public:
  explicit Qel_WindowBuffer(leda::window& w) : w_(w), own_(!w.is_buffering()) {
    if (own_) w_.start_buffering();
  }
  ~Qel_WindowBuffer() {
    if (own_) {
      w_.flush_buffer();
      w_.stop_buffering();
    }
  }
  Qel_WindowBuffer(const Qel_WindowBuffer&) = delete;
  Qel_WindowBuffer& operator=(const Qel_WindowBuffer&) = delete;

 private:
  leda::window& w_;
  bool own_;
};
