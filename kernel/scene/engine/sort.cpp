// Stable merge sort of plane entries.  Plane arrays are built in object
// order and are often nearly sorted (walls of one building lie together),
// so a range that is already in order is detected in one pass and left.
#include "kernel/scene/engine/sort.h"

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

void SortPlanes(TDPlaneEntry* a, int count) {
  if (count < 2) return;
  if (count > s_cap) ZuErrorHandler(ERR_FATAL, "in SortPlanes(): no scratch?");
  s1_arr = a;
  Sort(0, count);
  s1_arr = nullptr;
}
