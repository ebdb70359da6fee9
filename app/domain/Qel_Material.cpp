/*
 * Turns material records into tokens, kernel values and panel text, and loads a whole file of
 * them. MaterialReadFile checks the header, then has Read parse record after record from the
 * shared token input until the end token, gathering copies in a local map. In Read, Write and
 * PanelText, kind selects which parameters take part. Read and Write must keep the same field
 * order, because labels are optional on input and values are then told apart by position alone.
 */
#include "app/domain/Qel_Material.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qz_token.h"

Qel_Material::Qel_Material(int i) : index(i) {}

Qel_Material::Qel_Material(const leda::string& n, int i) : name(n), index(i) {}

void Qel_Material::Get(TDMaterial* m) const {
  m->epsilon = epsilon;
  m->conductivity = conductivity;
  m->third = third;
  m->rms = rms;
  m->rcs = rcs;
  m->kind = kind;
  m->index = index;
}

bool Qel_Material::Read(int i) {
  index = i;
  switch (NextToken()) {
    case TK_DIELECTRIC: kind = 0; break;
    case TK_CONDUCTOR: kind = 1; break;
    case TK_SCATTERER: kind = 2; break;
    default: UnExpectedToken(); return false;
  }
  // The name is optional: a token that is not one is put back for the brace test, and the index
  // supplies the name, so record 7 becomes "mat0007".
  if (NextToken() == TOKEN_USR) {
    name = ZuGetToken();
  } else {
    PopToken();
    char text[16];
    snprintf(text, sizeof text, "mat%04d", index);
    name = text;
  }
  const bool braced = NextToken() == TOKEN_LBRACE;
  if (!braced) PopToken();
  switch (kind) {
    case 0:
      SkipOptionalToken(TK_EPSILON);
      epsilon = GetFiniteDouble();
      SkipOptionalToken(TK_CONDUCTIVITY);
      conductivity = GetFiniteDouble();
      SkipOptionalToken(TK_RMS);
      rms = GetFiniteDouble();
      break;
    // A conductor has no parameters in the file, so fixed values replace those left by an earlier
    // record; rcs alone stays as it was.
    case 1:
      epsilon = -1;
      conductivity = 0;
      third = 0;
      rms = 0;
      break;
    default:
      SkipOptionalToken(TK_RCS);
      rcs = GetFiniteDouble();
      break;
  }
  if (TokenErrorPeek()) return false;
  const bool closed = NextToken() == TOKEN_RBRACE;
  if (!closed) PopToken();
  // Braces may be left out, but only as a pair: one without the other fails the record.
  if (closed != braced) {
    UnBalancedBraces();
    return false;
  }
  return TokenErrorPeek() == 0;
}

// The index is not written, since reading numbers records by their place in the file. An unknown
// kind is reported before any token goes out.
void Qel_Material::Write() const {
  switch (kind) {
    case 0: PutToken(1, TK_DIELECTRIC); break;
    case 1: PutToken(1, TK_CONDUCTOR); break;
    case 2: PutToken(1, TK_SCATTERER); break;
    default: ZuErrorHandler(ERR_FATAL, "in Qel_Material::Write() kind?"); return;
  }
  PutUsrToken(name.cstring());
  PutToken(1, TOKEN_LBRACE);
  if (kind == 0) {
    PutToken(1, TK_EPSILON);
    PutDouble(epsilon);
    PutToken(1, TK_CONDUCTIVITY);
    PutDouble(conductivity);
    PutToken(1, TK_RMS);
    PutDouble(rms);
  } else if (kind == 2) {
    PutToken(1, TK_RCS);
    PutDouble(rcs);
  }
  PutToken(1, TOKEN_RBRACE);
  PutToken(0, TOKEN_NEWLINE);
}

std::vector<leda::string> Qel_Material::PanelText() const {
  std::vector<leda::string> lines;
  // The format must suit the argument's type, %d for index and %f for the doubles; text beyond 127
  // characters is cut.
  auto add = [&](const char* format, auto value) {
    char line[128];
    snprintf(line, sizeof line, format, value);
    lines.emplace_back(line);
  };
  // \\n and \\tt are the panel's own markup (line break, fixed font)
  switch (kind) {
    case 0:
      lines.emplace_back("DIELECTRIC \\n");
      add("\\tt Index..: %d \\n", index);
      add("\\tt Epsilon: %f \\n", epsilon);
      add("\\tt Rho....: %f \\n", conductivity);
      add("\\tt RMS....: %f \\n", rms);
      break;
    case 1:
      lines.emplace_back("CONDUCTOR \\n");
      add("\\tt Index: %d \\n", index);
      break;
    default:
      lines.emplace_back("SCATTERER \\n");
      add("\\tt Index: %d \\n", index);
      add("\\tt RCS..: %f \\n", rcs);
      break;
  }
  return lines;
}

std::istream& operator>>(std::istream& in, Qel_Material&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Material&) { return out; }

std::map<int, Qel_Material>& Qel_Materials() {
  static std::map<int, Qel_Material> materials;
  return materials;
}

int MaterialReadFile() {
  if (ReadHeader(KIND_MATERIAL) != HEADER_ASCII) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Only ASCII material files supported.");
    return 0;
  }
  // one object for every record, so that a record keeps what the one
  // before it set and did not name
  std::map<int, Qel_Material> read;
  Qel_Material m(0);
  for (int n = 0;; ++n) {
    // Looks ahead for the end and puts the token back, since Read expects the kind token first.
    const int code = NextToken();
    PopToken();
    if (code == TOKEN_END) break;
    if (!m.Read(n)) return 0;
    read.insert_or_assign(n, m);
  }
  // The previous materials leave with the local map on return, so references to them must not be
  // kept across a load.
  Qel_Materials().swap(read);
  return 1;
}
