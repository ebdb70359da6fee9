/*
 * Gives the dialogs and the file reader one way to find a statement's row, apply its value rule
 * and reach its target. A value read goes through Accepts, then Normalised, then SetValue, which
 * itself checks nothing. Value and SetValue choose the target in the same order, so a value
 * written is read back from the same place.
 */
#include "app/framework/Qel_Statement.h"

#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/scene/ui.h"

namespace {

// Compares member pointers row by row and answers the first match. The member must not be null,
// since rows with another target hold null in this field and would match.
template <typename Member, Member Qel_Statement::*Target>
const Qel_Statement& RowOf(Member member) {
  for (const Qel_Statement& st : Qel_Uidata::Statements())
    if (st.*Target == member) return st;
  ZuErrorHandler(ERR_FATAL, "in Qel_StatementOf(): no statement stores the setting");
  return Qel_Uidata::Statements().front();
}

}  // namespace

const Qel_Statement& Qel_StatementOf(double Qel_Uidata::*member) {
  return RowOf<double Qel_Uidata::*, &Qel_Statement::store_real>(member);
}

const Qel_Statement& Qel_StatementOf(int Qel_Uidata::*member) {
  return RowOf<int Qel_Uidata::*, &Qel_Statement::store_int>(member);
}

const Qel_Statement& Qel_StatementOf(int TDUidata::*member) {
  return RowOf<int TDUidata::*, &Qel_Statement::kernel_int>(member);
}

bool Qel_Statement::InRange(double v) const {
  // Both comparisons are false for NaN. With low 0 and low_open, 0 is outside and 0.001 inside.
  return (low_open ? v > low : v >= low) && v <= high;
}

// A clamped row takes a value outside its range as well, because Normalised then moves it onto a
// bound.
bool Qel_Statement::Accepts(double v) const { return range != kRefused || InRange(v); }

// Clamps as Min then Max of the store, bound by bound, so a one-sided
// range leaves the other side untouched.
double Qel_Statement::Normalised(double v) const {
  if (range == kClamped) {
    if (high < kUnbounded) v = Qel_Uidata::Min(v, high);
    if (low > -kUnbounded) v = Qel_Uidata::Max(v, low);
  }
  // Runs after the clamp, and its result is not checked against the range again.
  return normalise ? normalise(v) : v;
}

bool Qel_Statement::HasValue() const {
  switch (kind) {
    // Colours need no test of index, as role 0 is a real role, whereas interaction bit 0 marks an
    // ignored switch.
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
    // The conversion drops the fraction, so 4.9 is stored as 4.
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
