// Stable merge sort of plane entries.  Plane arrays are built in object
// order and are often nearly sorted (walls of one building lie together),
// so an array that is already in order is detected in one pass and left.
// The scene set-up sorts every universe's three arrays each time the
// subdivision regroups it (Munich: some 10^5 entries in all, a few per cent
// of a short run's time), so the arrays are sorted bottom up: runs of
// kRun by insertion, then merged pass by pass between the array and the
// scratch.  Every stable sort by `<` gives the same order as long as no
// position is NaN; an array holding a NaN keeps the recursive sort it has
// always had, so its order (which `<` does not define) stays as before.
#include "kernel/scene/engine/sort.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

static TDPlaneEntry* s1_arr = nullptr;  // array being sorted
static TDPlaneEntry* s2_arr = nullptr;  // scratch of the merge
static int s_cap = 0;                   // entries in the scratch

void AllocSort(int n) {
  FreeSort();
  s_cap = 2 * (n > 0 ? n : 1);
  s2_arr = static_cast<TDPlaneEntry*>(ZuMemAllocArray(s_cap, sizeof(TDPlaneEntry)));
}

void FreeSort() {
  if (s2_arr) ZuMemFreeArray(s2_arr, s_cap, sizeof(TDPlaneEntry));
  s2_arr = nullptr;
  s_cap = 0;
}

static void Sort(int lo, int n) {
  TDPlaneEntry* a = s1_arr + lo;
  int i = 1;
  while (i < n && a[i - 1].pos <= a[i].pos) ++i;
  if (i >= n) return;
  if (n == 2) {
    TDPlaneEntry t = a[0];
    a[0] = a[1];
    a[1] = t;
    return;
  }
  int h = n / 2;
  Sort(lo, h);
  Sort(lo + h, n - h);
  // merge, the first half first on equal positions
  TDPlaneEntry* s = s2_arr + lo;
  int p = 0, q = h, k = 0;
  while (p < h && q < n) s[k++] = (a[q].pos < a[p].pos) ? a[q++] : a[p++];
  while (p < h) s[k++] = a[p++];
  while (q < n) s[k++] = a[q++];
  for (k = 0; k < n; ++k) a[k] = s[k];
}

constexpr int kRun = 16;  // entries sorted by insertion before the merges

// Merges the sorted ranges [lo, mid) and [mid, hi) of `from` into `to`, the
// first range first on equal positions.
static void MergeRuns(const TDPlaneEntry* from, TDPlaneEntry* to, int lo, int mid, int hi) {
  int p = lo, q = mid, k = lo;
  while (p < mid && q < hi) to[k++] = (from[q].pos < from[p].pos) ? from[q++] : from[p++];
  while (p < mid) to[k++] = from[p++];
  while (q < hi) to[k++] = from[q++];
}

// Stable sort of an array without NaN positions; the scratch holds count
// entries.
static void SortBottomUp(TDPlaneEntry* a, int count, TDPlaneEntry* scratch) {
  // sort runs by insertion
  for (int lo = 0; lo < count; lo += kRun) {
    const int hi = lo + kRun < count ? lo + kRun : count;
    for (int i = lo + 1; i < hi; ++i) {
      const TDPlaneEntry e = a[i];
      int j = i;
      for (; j > lo && e.pos < a[j - 1].pos; --j) a[j] = a[j - 1];
      a[j] = e;
    }
  }
  // merge pass by pass, the result landing in a
  TDPlaneEntry* from = a;
  TDPlaneEntry* to = scratch;
  for (int width = kRun; width < count; width *= 2) {
    for (int lo = 0; lo < count; lo += 2 * width) {
      const int mid = lo + width < count ? lo + width : count;
      const int hi = mid + width < count ? mid + width : count;
      if (mid == hi || !(from[mid].pos < from[mid - 1].pos)) {
        for (int k = lo; k < hi; ++k) to[k] = from[k];  // already in order
        continue;
      }
      MergeRuns(from, to, lo, mid, hi);
    }
    TDPlaneEntry* t = from;
    from = to;
    to = t;
  }
  if (from != a)
    for (int k = 0; k < count; ++k) a[k] = from[k];
}

void SortPlanes(TDPlaneEntry* a, int count) {
  if (count < 2) return;
  if (count > s_cap) ZuErrorHandler(ERR_FATAL, "in SortPlanes(): no scratch?");
  // in order already, or holding a NaN
  bool sorted = true, nan = false;
  for (int i = 0; i < count; ++i) {
    if (std::isnan(a[i].pos)) nan = true;
    if (i > 0 && a[i].pos < a[i - 1].pos) sorted = false;
  }
  if (sorted && !nan) return;
  if (!nan) {
    SortBottomUp(a, count, s2_arr);
    return;
  }
  s1_arr = a;
  Sort(0, count);
  s1_arr = nullptr;
}
