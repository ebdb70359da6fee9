// Reading and writing a large token file (10^6 reals, ASCII and binary)
// next to a plain fprintf/fscanf (fwrite/fread) loop over the same data,
// and writing the records of a ray-path and a field file (keywords, small
// integers and reals mixed as a search writes them, token by token and
// through the record writers).  Throughput is
// reported as bytes of file per second; the number texts alone, made in
// memory, as reals per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/token.h"
#include "kernel/base/token_format.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/rpp.h"

namespace {

constexpr int kCount = 1000000;

const std::vector<double>& Data() {
  static std::vector<double> v = [] {
    std::vector<double> d(kCount);
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> u(-1e4, 1e4);
    for (double& x : d) x = u(gen);
    return d;
  }();
  return v;
}

void Library() {
  static bool ready = [] {
    ZuMemoryInit();
    TokenCreate(2, 4, 0, token_str, token_number);
    return true;
  }();
  (void)ready;
}

FILE* Scratch() {
  FILE* f = tmpfile();
  if (!f) abort();
  return f;
}

long Size(FILE* f) {
  fflush(f);
  return ftell(f);
}

// Each iteration writes `body` into a fresh scratch file through the token
// writer (in the binary format when asked); bytes per second of the file.
// Into /dev/null when asked, the writer's own work without the file
// system's, which varies more than the writer does.
template <class Body>
void WriteScratch(benchmark::State& state, bool binary, Body body, bool null = false) {
  Library();
  long bytes = 0;
  for (auto _ : state) {
    FILE* f = null ? fopen("/dev/null", "w") : Scratch();
    if (!f) abort();
    TokenSetOut(0, f, "bench");
    if (binary) SetBinaryFileFormatOut(0);
    body();
    if (!null) bytes = Size(f);
    fclose(f);
  }
  if (!null) state.SetBytesProcessed(state.iterations() * bytes);
}

void TokenWrite(benchmark::State& state, bool binary) {
  const auto& d = Data();
  WriteScratch(state, binary, [&] {
    for (double x : d) PutReal(x);
  });
}

// 10^5 path records as a Munich search writes them: two in three hold a
// reflection point, the rest are line-of-sight paths.
void TokenWriteRecords(benchmark::State& state, bool null) {
  const auto& d = Data();
  WriteScratch(state, false, [&] {
    for (int i = 0; i < 100000; ++i) {
      const int points = i % 3 ? 1 : 0;
      PutToken(0, TK_PATH);
      PutToken(0, TK_RECEIVER);
      PutToken(0, TK_INDEX);
      PutInt(i);
      PutToken(0, TK_TRANSMITTER);
      PutToken(0, TK_INDEX);
      PutInt(0);
      PutToken(0, TOKEN_LBRACE);
      PutToken(0, TK_SIZE);
      PutInt(points);
      PutToken(0, TK_TRANSDIS);
      PutReal(0.0);
      if (points) {
        PutToken(0, TK_MATERIAL);
        PutInt(0);
        PutToken(0, TK_R);
        TDVector2 at = {d[i] * 0.05 + 500, d[i + 1] * 0.05 + 500};
        PutVector2(&at);
        PutToken(0, TK_HEIGHT);
        PutReal(d[i + 2] * 0.001 + 10);
        PutToken(0, TK_INDEX);
        PutInt(i % 20000);
      } else {
        PutInt(1);
      }
      PutToken(0, TOKEN_RBRACE);
    }
  }, null);
}

// 10^5 path records through the path writer as a Munich search makes
// them: two in three with a reflection point, the rest line-of-sight.
void TokenWritePathRecords(benchmark::State& state, bool null) {
  const auto& d = Data();
  TDRayPathPoint rx{}, wall{}, tx{};
  rx.type = RPP_RECEIVER;
  wall.type = RPP_REFLECTION;
  tx.type = RPP_TRANSMITTER;
  TDItem last = {nullptr, nullptr, &tx};
  TDItem middle = {nullptr, &last, &wall};
  TDItem first = {nullptr, &middle, &rx};
  TDItem direct = {nullptr, &last, &rx};
  WriteScratch(state, false, [&] {
    for (int i = 0; i < 100000; ++i) {
      rx.index = i;
      wall.index = i % 20000;
      wall.pathpos = {d[i] * 0.05 + 500, d[i + 1] * 0.05 + 500, d[i + 2] * 0.001 + 10};
      if (i % 3) WritePath(&rx, &first, 1, 0);
      else WritePath(&rx, &direct, 0, 0);
    }
  }, null);
}

// 10^5 records through the field writer as a Munich field run makes them:
// two complex components of about 1e-2, a delay of about 1e-6 and four
// directions.
const double* field_values = nullptr;
void FieldValues(const TDField*, TDFieldValues* v) {
  const double* x = field_values;
  v->rxindex = static_cast<int>((x - Data().data()) / 9);
  v->field.first = {x[0] * 1e-6, x[1] * 1e-6};
  v->field.second = {x[2] * 1e-6, x[3] * 1e-6};
  v->length = 300 + std::fabs(x[4]) * 0.05;
  v->rxsinphi = x[5];
  v->rxcosphi = x[6];
  v->rxsintheta = 1;
  v->rxcostheta = x[7] * 1e-4;
  v->txsinphi = -x[6];
  v->txcosphi = x[5];
  v->txsintheta = 1;
  v->txcostheta = x[8] * -1e-4;
  v->txindex = 0;
}

void TokenWriteFieldRecords(benchmark::State& state, bool null) {
  const auto& d = Data();
  filewritehooks.fieldvalues = FieldValues;
  WriteScratch(state, false, [&] {
    for (int i = 0; i < 100000; ++i) {
      field_values = &d[9 * i];
      WriteFieldQZ(reinterpret_cast<TDField*>(&field_values));
    }
  }, null);
}

// The number texts alone at a precision, in memory: the reals of the data
// scaled over the magnitudes result files hold (1e-12 to 1e6).
void TokenFormat(benchmark::State& state) {
  const int precision = static_cast<int>(state.range(0));
  std::vector<double> v(Data());
  for (size_t i = 0; i < v.size(); ++i) v[i] *= std::pow(10.0, static_cast<double>(i % 19) - 16);
  std::vector<char> out(TOKEN_REAL_CHARS * 64);
  size_t sum = 0;
  for (auto _ : state) {
    char* p = out.data();
    for (size_t i = 0; i < v.size(); ++i) {
      if ((i & 63) == 0) p = out.data();
      p += TokenFormatReal(p, v[i], precision);
    }
    sum += static_cast<size_t>(p - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}

void TokenRead(benchmark::State& state, bool binary) {
  Library();
  const auto& d = Data();
  FILE* f = Scratch();
  TokenSetOut(0, f, "bench");
  if (binary) SetBinaryFileFormatOut(0);
  for (double x : d) PutReal(x);
  long bytes = Size(f);
  double sum = 0;
  for (auto _ : state) {
    rewind(f);
    TokenSetIn(0, f, "bench");
    if (binary) SetBinaryFileFormatIn(0);
    for (int i = 0; i < kCount; ++i) sum += GetReal();
  }
  if (TokenError() != 0) state.SkipWithError("read failed");
  benchmark::DoNotOptimize(sum);
  fclose(f);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void PlainWrite(benchmark::State& state, bool binary) {
  const auto& d = Data();
  long bytes = 0;
  for (auto _ : state) {
    FILE* f = Scratch();
    // one call per value, as a writer of mixed records would do
    for (double x : d) {
      if (binary) fwrite(&x, sizeof x, 1, f);
      else fprintf(f, "%.*e ", 6, x);
    }
    bytes = Size(f);
    fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void PlainRead(benchmark::State& state, bool binary) {
  const auto& d = Data();
  FILE* f = Scratch();
  if (binary) fwrite(d.data(), sizeof(double), d.size(), f);
  else
    for (double x : d) fprintf(f, "%.*e ", 6, x);
  long bytes = Size(f);
  double sum = 0;
  for (auto _ : state) {
    rewind(f);
    for (int i = 0; i < kCount; ++i) {
      double x = 0;
      // one fread per value, as a reader of mixed records would do
      if (binary ? fread(&x, sizeof x, 1, f) != 1 : fscanf(f, "%lf", &x) != 1) {
        state.SkipWithError("read failed");
        break;
      }
      sum += x;
    }
  }
  benchmark::DoNotOptimize(sum);
  fclose(f);
  state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK_CAPTURE(TokenWrite, ascii, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWriteRecords, file, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWriteRecords, null, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWritePathRecords, file, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWritePathRecords, null, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWriteFieldRecords, file, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWriteFieldRecords, null, true)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenFormat)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, ascii_fprintf, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenRead, ascii, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainRead, ascii_fscanf, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenWrite, binary, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, binary_fwrite, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TokenRead, binary, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainRead, binary_fread, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
