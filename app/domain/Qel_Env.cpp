#include "app/domain/Qel_Env.h"

#include <algorithm>
#include <cfloat>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"

Qel_Env::Qel_Env(TDCity*) {}

Qel_Env::~Qel_Env() {
  delete receiver;
  TxClearList();
}

leda::point Qel_Env::LowerLeft() const {
  double x = DBL_MAX, y = DBL_MAX;
  auto take = [&](const leda::point& p) {
    x = std::min(x, p.xcoord());
    y = std::min(y, p.ycoord());
  };
  if (receiver) take(receiver->LowerLeft());
  for (const Qel_Transmitter* t : transmitters) take(t->LowerLeft());
  if (x == DBL_MAX && y == DBL_MAX) return leda::point(0, 0);
  return leda::point(x, y);
}

leda::point Qel_Env::UpperRight() const {
  double x = -DBL_MAX, y = -DBL_MAX;
  auto take = [&](const leda::point& p) {
    x = std::max(x, p.xcoord());
    y = std::max(y, p.ycoord());
  };
  if (receiver) take(receiver->UpperRight());
  for (const Qel_Transmitter* t : transmitters) take(t->UpperRight());
  if (x == -DBL_MAX && y == -DBL_MAX) return leda::point(100, 100);
  return leda::point(x, y);
}

bool Qel_Env::RxRead(int kind) {
  Qel_Receiver* r;
  switch (kind) {
    case TK_TRAJECTORY: r = new Qel_Receiver_Tra; break;
    case TK_SIMPLE:
    case TK_LIST:
      // the list reads its own keyword
      PopToken();
      r = new Qel_Receiver_List;
      break;
    case TK_REGION: r = new Qel_Receiver_Region; break;
    case TK_GRID: r = new Qel_Receiver_Grid; break;
    default: ZuErrorHandler(ERR_FATAL, "in Qel_Env::RxRead(): type?"); return false;
  }
  RxSet(r);
  if (!r->Read()) return false;
  if (r->relative) r->SetRelativeHeight();
  return true;
}

void Qel_Env::RxSet(Qel_Receiver* r) {
  delete receiver;
  receiver = r;
}

void Qel_Env::RxWrite() const {
  if (receiver) receiver->Write();
}

void Qel_Env::TxAdd(Qel_Transmitter* t) {
  t->index = transmitters.size();
  transmitters.append(t);
}

void Qel_Env::TxClearList() {
  for (Qel_Transmitter* t : transmitters) delete t;
  transmitters.clear();
}

bool Qel_Env::TxReadList() {
  SkipOptionalToken(TK_TRANSMITTER);
  int code = NextToken();
  int expected;
  if (code == TK_SIMPLE) {
    expected = 1;
  } else if (code == TK_LIST) {
    SkipOptionalToken(TK_NUMBER);
    expected = GetPosInt();
  } else {
    ErrorMessage(1, "Unknown transmitter type found in file.");
    return false;
  }
  TxClearList();
  for (;;) {
    code = NextToken();
    if (code == TOKEN_END) break;
    // a record that fails to begin at all (end of file, a broken token)
    // would otherwise be read again and again
    if (code == TOKEN_EOF || code == TOKEN_ERROR || TokenErrorPeek()) {
      if (code == TOKEN_EOF) UnExpectedEof();
      return false;
    }
    Qel_Transmitter* t;
    if (code == TK_AREA) {
      t = new Qel_Transmitter_Area(transmitters.size(), 0, 0, 10, 10, 20);
    } else {
      if (code != TK_POINT) PopToken();
      t = new Qel_Transmitter_Point(transmitters.size(), 0, 0, 20);
    }
    if (!t->Read() || TokenErrorPeek()) {
      delete t;
      return false;
    }
    transmitters.append(t);
  }
  if (transmitters.size() != expected) {
    ErrorMessage(1, "Inconsistent transmitter list found in file.");
    return false;
  }
  return true;
}

void Qel_Env::TxWriteList() const {
  if (transmitters.empty()) return;
  PutToken(1, TK_TRANSMITTER);
  if (transmitters.size() == 1) {
    PutToken(1, TK_SIMPLE);
  } else {
    PutToken(1, TK_LIST);
    PutInt(transmitters.size());
  }
  PutToken(0, TOKEN_NEWLINE);
  for (const Qel_Transmitter* t : transmitters) t->Write();
  PutToken(1, TOKEN_END);
}

// ---- the settings store's link

Qel_Antenna* Qel_Env::AntennaIsotropic(int role) const { return new Qel_Antenna_Isotropic(role); }

Qel_Antenna* Qel_Env::AntennaRead(int role) const { return ::AntennaRead(role); }

void Qel_Env::AntennaWrite(const Qel_Antenna* a) const { a->Write(); }

void Qel_Env::AntennaDelete(Qel_Antenna* a) const { delete a; }

void Qel_EnvAttach(Qel_Uidata& store) { store.AdoptEnv(new Qel_Env(nullptr)); }

Qel_Env* Qel_EnvOf(const Qel_Uidata& store) { return dynamic_cast<Qel_Env*>(store.env); }
