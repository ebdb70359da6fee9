// Feeds arbitrary bytes through the token-file header check and every typed
// reader, in the ASCII and in the binary form.  The first byte chooses the
// expected file kind (low 4 bits) and whether the body is read as binary
// straight after the first line (bit 4); the rest is the file.  The values
// read are written again, ASCII and binary, to exercise the writers with
// whatever came in.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kernel/base/err.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/qz_token.h"

namespace {

int expected_kind = 1;
int force_binary = 0;
size_t budget = 0;  // bounds the reader loop by the input size
FILE* sink_ascii = nullptr;
FILE* sink_binary = nullptr;

void Echo(int which, double a, double b, double c) {
  TokenSetCurrentOut(which);
  TDVector3 v{a, b, c};
  PutVector3(&v);
  PutReal(a);
  PutInt(static_cast<int>(b == b && b > -1e9 && b < 1e9 ? b : 0));
  PutFloat(static_cast<float>(c == c && c > -1e30 && c < 1e30 ? c : 0));
}

void ReadBinaryBody() {
  for (size_t step = 0; step < budget && !EndTokenFile(); ++step) {
    double a = 0, b = 0, c = 0;
    switch (step % 17) {
      case 0: a = GetInt(); break;
      case 1: a = GetPosInt(); break;
      case 2: a = GetInt16(); break;
      case 3: a = GetPosInt16(); break;
      case 4: a = GetUInt32(); break;
      case 5: a = GetReal(); break;
      case 6: a = GetFloat(); break;
      case 7: { TDVector3 v; GetPoint3(&v); a = v.x; b = v.y; c = v.z; break; }
      case 8: { TDComplex z; GetComplex(&z); a = z.re; b = z.im; break; }
      case 9: { double m[9]; GetMatrix3(m); a = m[0]; c = m[8]; break; }
      case 10: a = GetByte(); break;
      case 11: for (int i = 0; i < 33; ++i) a += GetBit(); GotBits(); break;
      case 12: a = GetOnOff(); break;
      case 13: SkipReal(); SkipFloat(); break;
      case 14: SkipVector3(); break;
      case 15: { TDVector2 v; GetVector2(&v); a = v.x; b = v.y; break; }
      case 16: a = GetDouble(); SkipDouble(); break;
    }
    Echo(step & 1, a, b, c);
    if (TokenError() == TOKEN_ERR_READ) return;
  }
}

void ReadAsciiBody() {
  for (size_t step = 0; step < budget; ++step) {
    double a = 0, b = 0, c = 0;
    switch (step % 20) {
      case 0: a = GetInt(); break;
      case 1: a = GetPosInt(); break;
      case 2: a = GetInt16(); break;
      case 3: a = GetPosInt16(); break;
      case 4: a = GetUInt32(); break;
      case 5: a = GetReal(); break;
      case 6: a = GetFloat(); break;
      case 7: { TDVector3 v; GetVector3(&v); a = v.x; b = v.y; c = v.z; break; }
      case 8: { TDComplex z; GetComplex(&z); a = z.re; b = z.im; break; }
      case 9: { double m[9]; GetMatrix3(m); a = m[4]; break; }
      case 10: a = GetOnOff(); break;
      case 11: a = GetBit(); GotBits(); break;
      case 12: SkipReal(); break;
      case 13: SkipVector3(); break;
      case 14: a = SkipOptionalToken(TK_HEIGHT); break;
      case 15: a = SkipToToken(step & 2 ? 0 : TOKEN_RBRACE); break;
      case 16: { TDVector2 v; GetVector2(&v); a = v.x; b = v.y; break; }
      case 17: a = GetDouble(); SkipFloat(); SkipDouble(); break;
      case 18: {
        int code = NextToken();
        a = code;
        b = GetTokenLength() + GetLinenum();
        if (code == TOKEN_USR || code == TOKEN_WORD) {
          TokenSetCurrentOut(0);
          PutUsrToken(ZuGetToken());
          PutString(GetTokenAddress());
        }
        if (HavePoppedToken()) PopToken();
        NextToken();
        break;
      }
      case 19: a = ReadTransMode(0); break;
    }
    Echo(step & 1, a, b, c);
    if (TokenError() != 0) {
      // readers stop at an error; step over one token and go on
      if (NextToken() == TOKEN_EOF) return;
    }
  }
}

int Body() {
  if (force_binary) {
    SetBinaryFileFormatIn(TokenGetCurrentIn());
    ReadBinaryBody();
    return 1;
  }
  int form = ReadHeader(expected_kind);
  TokenError();
  if (form == HEADER_BINARY) {
    SetBinaryFileFormatIn(TokenGetCurrentIn());
    ReadBinaryBody();
    return 1;
  }
  ReadAsciiBody();
  return 1;
}

void Setup() {
  ErrorInit(2, ERR_SINK_STDERR, -1, nullptr);  // the messages are not the point here
  ZuMemoryInit();
  TokenCreate(2, 4, 0, token_str, token_number);
  SymbolPoolCreate();
  TDSymbol* s = SymbolInsert(4, nullptr, "$x", 2);
  SymbolPutStringValue(s, "12.5e1", 6);
  sink_ascii = fopen("/dev/null", "w");
  sink_binary = fopen("/dev/null", "w");
  TokenSetOut(0, sink_ascii, "ascii-sink");
  TokenSetOut(1, sink_binary, "binary-sink");
  SetBinaryFileFormatOut(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size < 2) return 0;
  expected_kind = data[0] & 0x0F;
  force_binary = (data[0] & 0x10) != 0;
  TokenSetPrecision((data[0] & 0x20) ? -1 : 6);
  budget = 4 * size + 64;
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
  if (!f) return 0;
  TokenSetIn(static_cast<int>(data[0] >> 6), f, "fuzz.dat");
  ReadTokenFile(Body);
  TokenError();
  fclose(f);
  ClearTokenIn(static_cast<int>(data[0] >> 6));
  return 0;
}
