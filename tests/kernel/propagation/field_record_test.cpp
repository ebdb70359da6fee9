// A computed field through the field writer and back: the record holds the
// field of the path, its delay and its angles.
#include <cmath>
#include <cstdio>

#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/scene/file_write.h"
#include "tests/kernel/propagation/field_testing.h"

using namespace fieldtest;

namespace {

double Labelled(int keyword) {
  SkipOptionalToken(keyword);
  return GetReal();
}

}  // namespace

TEST_F(FieldFixture, ComputedFieldRecordReadsBack) {
  TokenDestroy();
  TokenCreate(2, 4, 0, token_str, token_number);
  FileWriteHooksInstall();
  TokenSetPrecision(17);
  // 299.792458 m of line of sight: one microsecond
  TDList* path = Path({Tx({0, 0, 10}), Rx({299.792458, 0, 10})});
  TDField* f = FieldCompute(path);
  ASSERT_NE(f, nullptr);
  FILE* file = tmpfile();
  TokenSetOut(0, file, "f.dat");
  WriteFieldQZ(f);
  PutToken(1, TOKEN_END);
  fflush(file);
  rewind(file);
  TokenSetIn(0, file, "f.dat");

  SkipOptionalToken(TK_PATH);
  SkipOptionalToken(TK_RECEIVER);
  SkipOptionalToken(TK_INDEX);
  EXPECT_EQ(GetInt(), 7);
  SkipOptionalToken(TK_TRANSMITTER);
  SkipOptionalToken(TK_INDEX);
  EXPECT_EQ(GetInt(), 3);
  SkipOptionalToken(TOKEN_LBRACE);
  SkipOptionalToken(TK_FIELD);
  TDComplex et, ep;
  SkipOptionalToken(TK_THETA);
  GetComplex(&et);
  SkipOptionalToken(TK_FIELD);
  SkipOptionalToken(TK_PHI);
  GetComplex(&ep);
  EXPECT_EQ(et.re, f->field.first.re);
  EXPECT_EQ(et.im, f->field.first.im);
  EXPECT_EQ(ep.re, f->field.second.re);
  EXPECT_EQ(ep.im, f->field.second.im);
  EXPECT_NEAR(Labelled(TK_DELAY), 1e-6, 1e-21);
  EXPECT_EQ(Labelled(TK_PHI), atan2(f->rxsinphi, f->rxcosphi));
  EXPECT_EQ(Labelled(TK_THETA), atan2(f->rxsintheta, f->rxcostheta));
  EXPECT_EQ(Labelled(TK_PHI), atan2(f->txsinphi, f->txcosphi));
  EXPECT_EQ(Labelled(TK_THETA), atan2(f->txsintheta, f->txcostheta));
  // departure along +x, arrival from the transmitter's side: both horizontal
  EXPECT_NEAR(atan2(f->txsintheta, f->txcostheta), kPi / 2, 1e-12);
  EXPECT_EQ(NextToken(), TOKEN_RBRACE);
  EXPECT_EQ(TokenError(), 0);

  FieldDestroy(f);
  RayPathListDestroy(path);
  fclose(file);
  TokenSetPrecision(6);
  // A fresh library as the kernel start-up leaves it, for the tests after.
  TokenDestroy();
  TokenCreate(2, 4, 0, token_str, token_number);
}
