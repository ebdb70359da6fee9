#include "app/framework/Qel_Statement.h"

#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/ui.h"

bool Qel_Statement::HasValue() const {
  switch (kind) {
    case kColor: return true;
    case kInteraction: return index != 0;
    case kFile:
    case kDirectory:
    case kCommand: return false;
    default: return store_real || store_int || store_flag || kernel_real || kernel_int;
  }
}

double Qel_Statement::Value(const Qel_Uidata& s) const {
  if (kind == kColor) return int(s.colors[index]);
  if (kind == kInteraction) return (uidata.interactions & index) != 0;
  if (store_real) return s.*store_real;
  if (store_int) return s.*store_int;
  if (store_flag) return s.*store_flag;
  if (kernel_real) return uidata.*kernel_real;
  if (kernel_int) return uidata.*kernel_int;
  return 0;
}

void Qel_Statement::SetValue(Qel_Uidata& s, double v) const {
  if (kind == kColor) {
    s.colors[index] = int(v);
  } else if (kind == kInteraction) {
    if (v != 0) uidata.interactions |= index;
    else uidata.interactions &= ~index;
  } else if (store_real) {
    s.*store_real = v;
  } else if (store_int) {
    s.*store_int = int(v);
  } else if (store_flag) {
    s.*store_flag = v != 0;
  } else if (kernel_real) {
    uidata.*kernel_real = v;
  } else if (kernel_int) {
    uidata.*kernel_int = int(v);
  }
}
