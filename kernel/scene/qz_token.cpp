/*
 * Maps a file kind to its keyword and uses that one table both to check headers on input and to
 * write them. A reader consumes tokens in order and gives up at the first mismatch, leaving the
 * input after the offending token. WriteHeader emits signature, keyword and form, then runs the
 * kind's entry in record_writer, process-wide state that has to be filled before a header with
 * extra records is written.
 */
#include "kernel/scene/qz_token.h"

#include "kernel/base/err.h"
#include "kernel/base/str.h"
#include "kernel/base/token.h"

namespace {

constexpr int kKinds = 16;

// keyword code per kind; 0 where a kind has none
constexpr int kind_keyword[kKinds] = {
    0,         TK_SCENE,  TK_POINT,   TK_NORMAL,  TK_MATERIAL, TK_PATH,
    TK_FIELD,  TK_CONFIGURATION, 0,   TK_MCV,     TK_DOP,      TK_VGRAPH,
    TK_VOLTAGE, TK_SCRIPT, TK_TERRAIN, TK_FRESNEL,
};

void (*record_writer[kKinds])() = {};

}  // namespace

int HeaderKindKeyword(int kind) { return kind >= 0 && kind < kKinds ? kind_keyword[kind] : 0; }

int ReadKolvarintheHeader() {
  if (NextToken() != TK_KOLVARINTHE || NextToken() != TOKEN_VERSION) {
    UnExpectedToken();
    return 0;
  }
  int version = 0;
  if (NextToken() != TOKEN_NUMBER || !Str2Int(ZuGetToken(), &version) || (version != 1 && version != 2)) {
    UnExpectedToken();
    return 0;
  }
  return 1;
}

int ReadHeader(int kind) {
  if (!ReadKolvarintheHeader()) return 0;
  int keyword = HeaderKindKeyword(kind);
  // The token is consumed even for a kind without keyword. The zero test then makes kind 8 fail
  // whatever was read, since its keyword 0 could otherwise equal a token code of 0.
  if (NextToken() != keyword || keyword == 0) {
    UnExpectedToken();
    return 0;
  }
  int code = NextToken();
  if (code == TK_ASCII) return HEADER_ASCII;
  if (code == TK_BIN) return HEADER_BINARY;
  UnExpectedToken();
  return 0;
}

int ReadTransMode(int binary) {
  if (binary) {
    GetByte();
    return 1;
  }
  SkipOptionalToken(TK_TRANSMODE);
  int code = NextToken();
  int value = 0;
  if (code == TK_COMBINED || (code == TOKEN_NUMBER && Str2Int(ZuGetToken(), &value) && value == 1))
    return 1;
  UnExpectedToken();
  return 0;
}

void WriteKolvarintheHeader() {
  PutComment("Kolvarinthe v3.5.1 token file");
  PutToken(1, TK_KOLVARINTHE);
  PutToken(1, TOKEN_VERSION);
  PutInt(2);
}

void WriteHeader(int kind, int form, int slot) {
  int keyword = HeaderKindKeyword(kind);
  // A script has a keyword, so that it can be read, and therefore needs its own test here.
  if (keyword == 0 || kind == KIND_SCRIPT) ZuErrorHandler(ERR_FATAL, "in WriteHeader(): type?");
  WriteKolvarintheHeader();
  PutToken(1, keyword);
  PutToken(1, form == HEADER_BINARY ? TK_BIN : TK_ASCII);
  PutToken(1, TOKEN_NEWLINE);
  // The switch follows the newline so that the header line stays ASCII, while the records written
  // next already go out in binary.
  if (form == HEADER_BINARY) SetBinaryFileFormatOut(slot);
  if (record_writer[kind]) record_writer[kind]();
}

void WriteHeaderSetRecords(int kind, void (*writer)()) {
  if (kind < 0 || kind >= kKinds || kind_keyword[kind] == 0)
    ZuErrorHandler(ERR_FATAL, "in WriteHeaderSetRecords(): type?");
  record_writer[kind] = writer;
}
