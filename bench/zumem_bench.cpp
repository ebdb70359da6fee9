// The kernel's small-record pattern: a linked list of 10^5 items of 24
// bytes is built, walked once and released in a mixed order, again and
// again, from the block allocator and from malloc/free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/base/zumem.h"

namespace {

struct Item {
  Item* next;
  void* data;
  double value;
};
static_assert(sizeof(Item) == 24);

constexpr int kItems = 100000;

struct ZuAlloc {
  static Item* Get() { return ZuNew<Item>(); }
  static void Put(Item* p) { ZuDelete(p); }
};
struct SysAlloc {
  static Item* Get() { return static_cast<Item*>(malloc(sizeof(Item))); }
  static void Put(Item* p) { free(p); }
};

// Release order: every item, shuffled from a fixed seed.
std::vector<int> MixedOrder() {
  std::vector<int> order(kItems);
  for (int i = 0; i < kItems; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  return order;
}

template <class A>
void ListBuildWalkFree(benchmark::State& state) {
  ZuMemoryInit();
  const std::vector<int> order = MixedOrder();
  std::vector<Item*> items(kItems);
  for (auto _ : state) {
    // build
    Item* head = nullptr;
    for (int i = 0; i < kItems; ++i) {
      Item* it = A::Get();
      it->next = head;
      it->data = nullptr;
      it->value = i;
      items[i] = it;
      head = it;
    }
    // walk
    double sum = 0;
    for (Item* it = head; it; it = it->next) sum += it->value;
    benchmark::DoNotOptimize(sum);
    // release in mixed order
    for (int i : order) A::Put(items[i]);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  ZuMemoryDestroy();
}

// Short-lived records: a working set of 1000 live items where each step
// releases a random one and takes a new one.
template <class A>
void Churn(benchmark::State& state) {
  ZuMemoryInit();
  constexpr int kLive = 1000;
  std::vector<Item*> live(kLive);
  for (Item*& p : live) p = A::Get();
  std::mt19937 gen(5);
  std::vector<int> picks(1 << 16);
  for (int& p : picks) p = int(gen() % kLive);
  size_t step = 0;
  for (auto _ : state) {
    int j = picks[step++ & (picks.size() - 1)];
    A::Put(live[j]);
    live[j] = A::Get();
    live[j]->value = double(j);
    benchmark::DoNotOptimize(live[j]);
  }
  for (Item* p : live) A::Put(p);
  state.SetItemsProcessed(state.iterations());
  ZuMemoryDestroy();
}

BENCHMARK(ListBuildWalkFree<ZuAlloc>)->Name("ListBuildWalkFree/zumem")->Unit(benchmark::kMicrosecond);
BENCHMARK(ListBuildWalkFree<SysAlloc>)->Name("ListBuildWalkFree/malloc")->Unit(benchmark::kMicrosecond);
BENCHMARK(Churn<ZuAlloc>)->Name("Churn/zumem");
BENCHMARK(Churn<SysAlloc>)->Name("Churn/malloc");

}  // namespace

BENCHMARK_MAIN();
