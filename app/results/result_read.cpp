#include "app/results/result_read.h"

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/message.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"

int ResultReadHeader(int kind, const char* unknown, const char* binary_refused) {
  const int form = ReadHeader(kind);
  if (form == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, unknown);
    return 0;
  }
  if (form == HEADER_BINARY) {
    // the words after the header go through the lexer, which a binary
    // stream would end for good
    if (binary_refused) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE, binary_refused);
      return 0;
    }
    SetBinaryFileFormatIn(TokenGetCurrentIn());
  }
  return form;
}

// The whole file's size bounds the records still to come; a stream that
// is no regular file (a pipe) has no size to hold them to.
bool ResultCountFits(uint64_t count, uint64_t ascii_bytes, uint64_t binary_bytes) {
  const uint64_t each = IsBinaryFileFormatIn() ? binary_bytes : ascii_bytes;
  FILE* f = TokenGetIn(TokenGetCurrentIn());
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const uint64_t size = uint64_t(st.st_size);
  if (each == 0 || count <= size / each) return true;
  UnExpectedEof();
  return false;
}

bool ResultFinite(double v) {
  if (std::isfinite(v)) return true;
  UnExpectedValue();
  return false;
}

leda::string ResultExtreme(double v) {
  if (v >= DBL_MAX || v <= -DBL_MAX) return "none";
  return leda::string("%g", v);
}

Qel_Transmitter_Point* ResultTransmitterRead(const char* not_simple) {
  if (NextToken() != TK_SIMPLE) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, not_simple);
    return nullptr;
  }
  SkipOptionalToken(TK_INDEX);
  const int index = GetPosInt();
  if (TokenErrorPeek()) return nullptr;
  return TxReadRecord(index);
}

bool ResultGridRead(Qel_Receiver_Grid*& receiver, const char* no_receiver, const char* not_grid) {
  if (NextToken() != TK_RECEIVER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, no_receiver);
    return false;
  }
  if (NextToken() != TK_GRID) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, not_grid);
    return false;
  }
  PopToken();
  delete receiver;
  receiver = new Qel_Receiver_Grid;
  return receiver->Read() && !TokenErrorPeek();
}
