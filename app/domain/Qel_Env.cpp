/*
 * Holds what a run needs, the city's entities, one receiver set-up, a list of transmitters and an
 * optional terrain, and answers for them to the settings and drawing code. The object owns these
 * parts through raw pointers, so replacing or clearing one deletes it. A transmitter's index
 * follows its place in the list, and selection and colouring look it up by that index. Input from
 * the user and values for the kernel pass through the shared uidata records, while drawing goes
 * through window records looked up at each call. CanSimulate is the test that entities,
 * transmitters and samples are all present.
 */
#include "app/domain/Qel_Env.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/domain/domain_window.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "app/framework/message.h"
#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/ui.h"

Qel_Env::Qel_Env(TDCity* city) {
  if (city) entities = new Qel_Entities(city);
}

// Receiver and terrain may be null here, which delete accepts. The transmitters need TxClearList,
// because the list holds bare pointers.
Qel_Env::~Qel_Env() {
  delete entities;
  delete receiver;
  delete terrain;
  TxClearList();
}

std::istream& operator>>(std::istream& in, Qel_Env&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Env&) { return out; }

namespace {

// The samples a run computes at: a region's only those inside its
// polygon, which may be none at all.
int SamplesToCompute(const Qel_Receiver& r) {
  // Number() of a region can be above zero while no sample lies inside its polygon, so the region
  // is asked for its inside count instead.
  if (const auto* region = dynamic_cast<const Qel_Receiver_Region*>(&r))
    return region->InsideCount();
  return r.Number();
}

}  // namespace

// The tests run in a fixed order and only the first thing missing is named. Modes other than
// RUN_INTERACTIVE get the same answer without a message.
bool Qel_Env::CanSimulate(int mode) const {
  const char* missing = nullptr;
  if (!HaveEntities())
    missing = "No environment specified.";
  else if (!HaveTx())
    missing = "No transmitter specified.";
  // a set-up without samples (a file's `list number 0`, a region that
  // encloses no sample) gives the kernel nothing to compute at
  else if (!receiver || SamplesToCompute(*receiver) <= 0)
    missing = "No receiver specified.";
  if (!missing) return true;
  if (mode == RUN_INTERACTIVE) ErrorMessage(MESSAGE_ACKNOWLEDGE, missing);
  return false;
}

// ---- environment

unsigned Qel_Env::EntitiesCrc() const { return entities ? entities->Crc() : 0; }

double Qel_Env::EntityHeight(const leda::point& p) const {
  return entities ? entities->Height(p) : 0;
}

// Drawing into a window goes through the domain's window record, whereas the PostScript form below
// calls the entities directly.
void Qel_Env::EntitiesDraw(leda::window* w, bool check, unsigned crc, bool outline) const {
  if (entities)
    Qel_DomainWindowGet("Qel_Env::EntitiesDraw").entities_draw(*entities, w, check, crc, outline);
}

void Qel_Env::EntitiesDraw(leda::ps_file* f, bool check, unsigned crc, bool outline) const {
  if (entities) entities->Draw(f, check, crc, outline);
}

void Qel_Env::EntitiesDrawQuadTree(leda::window* w) const {
  if (entities)
    Qel_DomainWindowGet("Qel_Env::EntitiesDrawQuadTree").entities_draw_quadtree(*entities, w);
}

void Qel_Env::EntityMaterial(const leda::point& p) const {
  if (entities) entities->MaterialDialog(p);
}

void Qel_Env::MaterialMakeArray() const {
  if (entities) entities->MaterialMakeArray();
}

// Takes the smallest x and the smallest y separately over all parts present, so the result need
// not be a corner of any one of them: parts starting at (5, 0) and (2, 7) give (2, 0). DBL_MAX
// left in both means no part was there.
leda::point Qel_Env::LowerLeft() const {
  double x = DBL_MAX, y = DBL_MAX;
  auto take = [&](const leda::point& p) {
    x = std::min(x, p.xcoord());
    y = std::min(y, p.ycoord());
  };
  if (receiver) take(receiver->LowerLeft());
  for (const Qel_Transmitter* t : transmitters) take(t->LowerLeft());
  if (terrain) take(terrain->LowerLeft());
  if (entities) take(entities->LowerLeft());
  if (x == DBL_MAX && y == DBL_MAX) return leda::point(0, 0);
  return leda::point(x, y);
}

leda::point Qel_Env::UpperRight() const {
  // The start value is -DBL_MAX, not DBL_MIN, which is the smallest positive normal number and
  // would hide negative coordinates. Without any part the two corners span (0, 0) to (100, 100).
  double x = -DBL_MAX, y = -DBL_MAX;
  auto take = [&](const leda::point& p) {
    x = std::max(x, p.xcoord());
    y = std::max(y, p.ycoord());
  };
  if (receiver) take(receiver->UpperRight());
  for (const Qel_Transmitter* t : transmitters) take(t->UpperRight());
  if (terrain) take(terrain->UpperRight());
  if (entities) take(entities->UpperRight());
  if (x == -DBL_MAX && y == -DBL_MAX) return leda::point(100, 100);
  return leda::point(x, y);
}

// Reads a receiver set-up of the given kind and makes it the current one. The old set-up is
// deleted before reading starts, so a failure leaves no receiver at all.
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
  // Ownership passes to the environment before the read, so both failure paths can drop the new
  // object with RxSet(nullptr).
  RxSet(r);
  // a set-up that cannot get its memory is gone as after a failed read;
  // the heights of a relative grid, one per sample, say what they are
  try {
    // an antenna cut short by a failed read comes back as the role's
    // default one: the pending error fails the set-up all the same
    if (!r->Read() || TokenErrorPeek()) {
      RxSet(nullptr);
      return false;
    }
    if (r->relative) {
      const leda::string what = leda::string("a receiver grid of %d samples", r->Number());
      CommandMemoryFor(what.cstring(), [r] { r->SetRelativeHeight(); });
    }
  } catch (...) {
    RxSet(nullptr);
    throw;
  }
  return true;
}

// Needs a receiver to be set; unlike its neighbours it does not test for one.
Qel_Receiver* Qel_Env::RxClone() const { return receiver->Clone(); }

int Qel_Env::RxNumber() const { return receiver ? receiver->Number() : 0; }

int Qel_Env::RxType() const { return receiver ? receiver->kind : 0; }

// Builds a list receiver from points picked in the window. A cancelled input returns early and
// keeps the present receiver.
void Qel_Env::RxCreateList() {
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Env::RxCreateList");
  if (!record.polyline_get || !record.polyline_get("Set list of receivers.")) return;
  Qel_Receiver_List* r = new Qel_Receiver_List;
  r->kind = 1;
  for (int i = 0; i < uidata.ninpoints; ++i) {
    // The input buffer holds three doubles per point; the height is written back into it as well
    // as into the new receiver's point.
    double* p = uidata.inpoints + 3 * i;
    p[2] = uidata_cpp.rx_height;
    r->points.push_back({i, leda::point(p[0], p[1]), p[2]});
  }
  RxSet(r);
}

int Qel_Env::RxGetClosest(const leda::point& p) const {
  return receiver ? receiver->GetClosest(p) : -1;
}

void Qel_Env::RxAdd() {
  // The cast gives null for a missing receiver and for one of another kind, so points are added
  // only to a list.
  if (auto* list = dynamic_cast<Qel_Receiver_List*>(receiver)) list->AddList(uidata);
}

void Qel_Env::RxSetUidata() const {
  if (receiver) receiver->SetUidata();
}

// Takes ownership of r, which may be null. The old receiver is deleted first, so r must not be the
// one already held.
void Qel_Env::RxSet(Qel_Receiver* r) {
  delete receiver;
  receiver = r;
}

void Qel_Env::RxWrite() const {
  if (receiver) receiver->Write();
}

// Takes ownership of t. The index is set from the size before appending, so it equals the new
// place in the list: the third transmitter gets 2.
void Qel_Env::TxAdd(Qel_Transmitter* t) {
  t->index = transmitters.size();
  transmitters.append(t);
}

void Qel_Env::TxAdd(double x, double y, double height) {
  TxAdd(new Qel_Transmitter_Point(transmitters.size(), x, y, height));
}

void Qel_Env::TxAddArea(double x0, double y0, double x1, double y1, double height) {
  TxAdd(new Qel_Transmitter_Area(transmitters.size(), x0, y0, x1, y1, height));
}

void Qel_Env::TxCreate(double x, double y, double height) {
  TxClearList();
  TxAdd(x, y, height);
}

void Qel_Env::TxCreateArea(double x0, double y0, double x1, double y1, double height) {
  TxClearList();
  TxAddArea(x0, y0, x1, y1, height);
}

// The old transmitters are cleared only once there is at least one point, by TxCreate on the
// first; the rest are appended. A cancelled input thus changes nothing.
bool Qel_Env::TxCreateList() {
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Env::TxCreateList");
  if (!record.polyline_get || !record.polyline_get("Set list of transmitters.")) return false;
  if (uidata.ninpoints < 1 || !uidata.inpoints) return false;
  const double h = uidata_cpp.tx_height;
  for (int i = 0; i < uidata.ninpoints; ++i) {
    const double* p = uidata.inpoints + 3 * i;
    if (i == 0)
      TxCreate(p[0], p[1], h);
    else
      TxAdd(p[0], p[1], h);
  }
  return true;
}

void Qel_Env::Renumber() {
  int i = 0;
  for (Qel_Transmitter* t : transmitters) t->index = i++;
}

// Removes and deletes t, then renumbers the rest: without number 1, the former 2 becomes 1. A
// pointer not in the list is left alone. The result is the number of transmitters remaining.
int Qel_Env::TxRemove(Qel_Transmitter* t) {
  for (leda::list_item it = transmitters.first(); it; it = transmitters.succ(it)) {
    if (transmitters[it] != t) continue;
    transmitters.del_item(it);
    delete t;
    // The loop must end here, since its list item no longer exists.
    break;
  }
  Renumber();
  return transmitters.size();
}

int Qel_Env::TxNumberOfAreas() const {
  int n = 0;
  for (const Qel_Transmitter* t : transmitters) n += t->Type() == 1;
  return n;
}

// Searches by the stored index, not by position, and gives null when none matches.
Qel_Transmitter* Qel_Env::TxSelected(int index) const {
  for (Qel_Transmitter* t : transmitters)
    if (t->index == index) return t;
  return nullptr;
}

Qel_Transmitter* Qel_Env::TxGetOnlyOne() const {
  return transmitters.size() == 1 ? transmitters.head() : nullptr;
}

Qel_Transmitter* Qel_Env::TxGetClosest(const leda::point& p) const {
  if (transmitters.size() == 1) return transmitters.head();
  Qel_Transmitter* best = nullptr;
  double d = DBL_MAX;
  for (Qel_Transmitter* t : transmitters) {
    const double e = t->Distance(p);
    // The test for best makes sure that a list with entries yields one even if no distance is
    // below DBL_MAX. On equal distances the earlier transmitter stays.
    if (!best || e < d) {
      best = t;
      d = e;
    }
  }
  return best;
}

// Returns the index of the transmitter closest to the picked point, or -1 when there is none or
// nothing was picked.
int Qel_Env::TxSelect() const {
  if (transmitters.empty()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter specified.");
    return -1;
  }
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Env::TxSelect");
  if (!record.location_get || !record.location_get("Select transmitter.")) return -1;
  if (uidata.ninpoints < 1 || !uidata.inpoints) return -1;
  const Qel_Transmitter* t = TxGetClosest(leda::point(uidata.inpoints[0], uidata.inpoints[1]));
  return t ? t->index : -1;
}

// EmitterSet is given only a flag, so each transmitter puts its values into the shared settings
// just before its own call. The first passes 0, as TxSetSelected does, and later ones pass 1.
void Qel_Env::TxSetList() const {
  bool first = true;
  for (const Qel_Transmitter* t : transmitters) {
    t->SetUidata();
    EmitterSet(first ? 0 : 1);
    first = false;
  }
}

void Qel_Env::TxSetSelected(int index) const {
  const Qel_Transmitter* t = TxSelected(index);
  if (!t) return;
  t->SetUidata();
  EmitterSet(0);
}

// Writes x and y of the k-th area at places 2k and 2k+1, so each vector needs two entries per
// area. The start is the middle: an area from (0, 0) to (10, 20) starts at (5, 10).
void Qel_Env::TxGetAreas(leda::vector& start, leda::vector& lower, leda::vector& upper) const {
  int k = 0;
  for (const Qel_Transmitter* t : transmitters) {
    double a[4];
    if (!t->GetArea(a)) continue;
    lower[2 * k] = a[0];
    lower[2 * k + 1] = a[1];
    upper[2 * k] = a[2];
    upper[2 * k + 1] = a[3];
    start[2 * k] = (a[0] + a[2]) / 2;
    start[2 * k + 1] = (a[1] + a[3]) / 2;
    ++k;
  }
}

// Reads positions in the layout that TxGetAreas writes, so the transmitter list must not change in
// between. The height of each area is kept.
void Qel_Env::TxResetAreas(const leda::vector& v) {
  int k = 0;
  for (Qel_Transmitter* t : transmitters) {
    if (t->Type() != 1) continue;
    const double p[3] = {v[2 * k], v[2 * k + 1], t->Height()};
    t->SetPosition(p);
    ++k;
  }
}

double Qel_Env::TxDistanceArea() const {
  double sum = 0;
  for (const Qel_Transmitter* t : transmitters)
    if (t->Type() == 1) sum += t->DistanceArea();
  return sum;
}

// The caller provides room for two doubles per area, 2 * TxNumberOfAreas() in all.
void Qel_Env::TxGetPositions(double* out) const {
  for (const Qel_Transmitter* t : transmitters) {
    if (t->Type() != 1) continue;
    const leda::point p = t->Point();
    *out++ = p.xcoord();
    *out++ = p.ycoord();
  }
}

// The farthest sample in space, not in the plane: a transmitter high above
// near samples has its widest zone along the slanted path, and a radius
// taken from the plane distance leaves obstacles near that path out of the
// Fresnel scene.  Every sample is looked at, since the samples of a list or
// a relative area differ in height.
double Qel_Env::MaxFresnelRadius() const {
  double r = -DBL_MAX;
  if (!receiver) return r;
  const int n = receiver->Number();
  for (const Qel_Transmitter* t : transmitters) {
    double at[3];
    t->Position(at);
    double d = -DBL_MAX;
    for (int i = 0; i < n; ++i) {
      const double e = receiver->Distance(i, at);
      // A distance of DBL_MAX marks a sample that does not count; letting it through would make
      // the radius enormous.
      if (e != DBL_MAX) d = std::max(d, e);
    }
    if (d < 0) continue;  // no sample (a region with none inside)
    // The first Fresnel zone is widest halfway along the path, with radius sqrt(wavelength * d /
    // 4). A wavelength of 0.3 and a distance of 120 give sqrt(9) = 3. The largest over all
    // transmitters wins; -DBL_MAX comes back when nothing could be measured.
    r = std::max(r, std::sqrt(t->antenna->Wavelength() * d * 0.25));
  }
  return r;
}

// The former terrain goes before the new file is read, so after a failure there is none.
bool Qel_Env::TerrainRead(const leda::string& name) {
  delete terrain;
  terrain = new Qel_Terrain(name);
  if (terrain->Read(name)) return true;
  delete terrain;
  terrain = nullptr;
  ErrorMessage(MESSAGE_ACKNOWLEDGE, "Error while reading terrain file.");
  return false;
}

void Qel_Env::RxDraw(leda::window* w) const {
  if (receiver && w) Qel_DomainWindowGet("Qel_Env::RxDraw").receiver_draw(*receiver, w);
}

// A negative index stands for the transmitter selected in the settings.
int Qel_Env::TxColor(const Qel_Transmitter& t, int index) {
  if (index < 0) index = uidata_cpp.tx_selected;
  return uidata_cpp.colors[t.index == index ? COL_TRANSMITTER_SELECT : COL_TRANSMITTER];
}

void Qel_Env::TxDraw(leda::window* w, int index) const {
  if (!w) return;
  const Qel_DomainWindow& record = Qel_DomainWindowGet("Qel_Env::TxDraw");
  for (const Qel_Transmitter* t : transmitters) record.transmitter_draw(*t, w, TxColor(*t, index));
}

void Qel_Env::TxClearList() {
  for (Qel_Transmitter* t : transmitters) delete t;
  transmitters.clear();
}

// Reads either a single transmitter or a counted list, up to the end token. False does not always
// mean that the old list survived: with a count of 3 and two records, those two are installed and
// the result is still false.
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
  // the list read aside replaces the old one only when read to its end: a
  // failure half-way keeps the transmitters there were
  leda::list<Qel_Transmitter*> read;
  // Frees the records collected so far. The one being read is not among them yet, so the callers
  // delete it themselves. It returns false so that a failure can be passed straight on.
  auto drop = [&read]() {
    for (Qel_Transmitter* t : read) delete t;
    return false;
  };
  for (;;) {
    code = NextToken();
    if (code == TOKEN_END) break;
    // a record that fails to begin at all (end of file, a broken token)
    // would otherwise be read again and again
    if (code == TOKEN_EOF || code == TOKEN_ERROR || TokenErrorPeek()) {
      if (code == TOKEN_EOF) UnExpectedEof();
      return drop();
    }
    Qel_Transmitter* t;
    if (code == TK_AREA) {
      t = new Qel_Transmitter_Area(read.size(), 0, 0, 10, 10, 20);
    } else {
      // The point keyword may be left out. Any other token then already belongs to the record and
      // is put back for Read.
      if (code != TK_POINT) PopToken();
      t = new Qel_Transmitter_Point(read.size(), 0, 0, 20);
    }
    // a list that cannot get its memory goes as after a failed read
    try {
      if (!t->Read() || TokenErrorPeek()) {
        delete t;
        return drop();
      }
      read.append(t);
    } catch (...) {
      delete t;
      drop();
      throw;
    }
  }
  // a whole list of another length than it said is still taken, as it
  // always was: the file was read, only its count is wrong
  TxClearList();
  // The pointers move over with their indices, which were counted from 0 in read and so match
  // their new places.
  for (Qel_Transmitter* t : read) transmitters.append(t);
  if (transmitters.size() != expected) {
    ErrorMessage(1, "Inconsistent transmitter list found in file.");
    return false;
  }
  return true;
}

// Writes what TxReadList accepts: one transmitter as simple without a count, several as a list
// with their number, and nothing for none. The end token is needed in both forms, because the
// reader stops successfully only there.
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

// The leading :: picks the free function; without it the member would call itself.
Qel_Antenna* Qel_Env::AntennaRead(int role) const { return ::AntennaRead(role); }

void Qel_Env::AntennaWrite(const Qel_Antenna* a) const { a->Write(); }

void Qel_Env::AntennaDelete(Qel_Antenna* a) const { delete a; }

void Qel_EnvAttach(Qel_Uidata& store) { store.AdoptEnv(new Qel_Env(nullptr)); }

// Gives null when the store has no environment or holds one of another type.
Qel_Env* Qel_EnvOf(const Qel_Uidata& store) { return dynamic_cast<Qel_Env*>(store.env); }
