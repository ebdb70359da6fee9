// The environment aggregate: everything a run needs besides the settings,
// that is the loaded environment, at most one receiver set-up, the terrain
// and the ordered transmitters.  It reads and writes their configuration
// sections, answers the common bounds, checks whether a run can start,
// hands receivers, transmitters and materials to the kernel, draws the
// main window and places objects by the user's picks.  The store knows it
// through Qel_EnvLink.
#pragma once
#include "app/domain/Qel_Entities.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Terrain.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_EnvLink.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"

struct TDCity;
class Qel_Uidata;

class Qel_Env : public Qel_EnvLink {
 public:
  // Lifecycle
  // Wraps the environment record when `city` is not null; no receiver, no
  // terrain, no transmitter.
  explicit Qel_Env(TDCity* city);
  ~Qel_Env() override;
  Qel_Env(const Qel_Env&) = delete;
  Qel_Env& operator=(const Qel_Env&) = delete;

  // Queries
  bool HaveEntities() const override { return entities != nullptr; }
  bool HaveRx() const override { return receiver != nullptr; }
  bool HaveTerrain() const override { return terrain != nullptr; }
  bool HaveTx() const override { return !transmitters.empty(); }
  // Component-wise minimum (maximum) of the corners of the receiver
  // set-up, every transmitter, the terrain and the environment; (0, 0) and
  // (100, 100) when there is nothing.
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  const Qel_Receiver* Receiver() const { return receiver; }
  const leda::list<Qel_Transmitter*>& Transmitters() const { return transmitters; }
  int TxNumber() const { return transmitters.size(); }
  const Qel_Entities* Entities() const { return entities; }
  const Qel_Terrain* Terrain() const { return terrain; }

  // Run check: an environment, a transmitter and a receiver set-up with
  // samples.  RUN_INTERACTIVE shows the first that is missing, RUN_SCRIPT
  // nothing.
  bool CanSimulate(int mode) const;

  // Environment (nothing, or 0, without one)
  unsigned EntitiesCrc() const override;
  double EntityHeight(const leda::point& p) const override;
  void EntitiesDraw(leda::window* w, bool check, unsigned crc, bool outline) const override;
  void EntitiesDraw(leda::ps_file* f, bool check, unsigned crc, bool outline) const override;
  void EntitiesDrawQuadTree(leda::window* w) const override;
  void EntityMaterial(const leda::point& p) const override;
  void MaterialMakeArray() const;

  // Receiver set-up
  // `kind` is the keyword after `receiver` (trajectory, simple, list,
  // region, grid): replaces the set-up by one read from the current token
  // input; false when that read fails, leaving no set-up (a half-read one
  // would reach the kernel without what it needs, a region without mask).
  bool RxRead(int kind) override;
  void RxSet(Qel_Receiver* r);  // takes ownership
  void RxWrite() const override;
  Qel_Receiver* RxClone() const;  // the caller's; requires a set-up
  int RxNumber() const;
  int RxType() const;
  void RxDraw(leda::window* w) const override;
  // The sample nearest to the point; -1 without a set-up.
  int RxGetClosest(const leda::point& p) const;
  // Appends the input points of `uidata` to a point-list set-up (nothing
  // for another kind or without one).
  void RxAdd();
  // The set-up into the kernel settings record for ReceiverSet; nothing
  // without one.
  void RxSetUidata() const;
  // A point list from a polyline picked in the main window, at the store's
  // receiver height; a cancelled pick changes nothing.
  void RxCreateList();

  // Transmitters
  bool TxReadList() override;
  void TxWriteList() const override;
  void TxAdd(Qel_Transmitter* t);  // takes ownership, index = list length
  // New transmitters with a copy of the store's transmit antenna, index =
  // list length; the Create forms clear the list first.
  void TxAdd(double x, double y, double height);
  void TxAddArea(double x0, double y0, double x1, double y1, double height);
  void TxCreate(double x, double y, double height);
  void TxCreateArea(double x0, double y0, double x1, double y1, double height);
  // From a polyline picked in the main window at the store's transmitter
  // height; a cancelled pick changes nothing.  Answers whether the list
  // was replaced (a polyline was given).
  bool TxCreateList();
  void TxClearList();
  // Deletes t, renumbers the rest 0 to n - 1; the new count.
  int TxRemove(Qel_Transmitter* t);
  int TxNumberOfAreas() const;
  Qel_Transmitter* TxSelected(int index) const;  // null when no such index
  Qel_Transmitter* TxGetOnlyOne() const;
  // The only one, else the nearest (the first of equals); null when empty.
  Qel_Transmitter* TxGetClosest(const leda::point& p) const;
  // The index of the transmitter nearest to a point picked in the main
  // window; -1 for an empty list (after a message) or a cancelled pick.
  int TxSelect() const;
  void TxDraw(leda::window* w, int index) const override;
  // Hand-over to the kernel's transmitter set: every one in list order, or
  // only the one of that index (nothing when there is none).
  void TxSetList() const;
  void TxSetSelected(int index) const;

  // The location optimiser's view of the area transmitters, two entries
  // (x, y) per area transmitter in list order.
  void TxGetAreas(leda::vector& start, leda::vector& lower, leda::vector& upper) const;
  void TxResetAreas(const leda::vector& v);
  double TxDistanceArea() const;
  void TxGetPositions(double* out) const;

  // Terrain
  // Replaces the terrain by the named file's; false (and no terrain) after
  // "Error while reading terrain file.".
  bool TerrainRead(const leda::string& name);
  void TerrainDraw(leda::window* w) const;

  // Fresnel clearance
  // The largest first-zone radius at mid-path, sqrt(lambda d / 4), over
  // every transmitter and the farthest sample from it in space (d the 3-D
  // distance); -DBL_MAX without a transmitter or a sample.  The run widens
  // the Fresnel scene to higher zones itself.
  double MaxFresnelRadius() const;

  // The main window: background, entities as outlines, terrain, receivers
  // and transmitters (window code, which draws each part's window form
  // itself).
  void Draw(leda::window* w) const;

  // Antennas for the store's defaults
  Qel_Antenna* AntennaIsotropic(int role) const override;
  Qel_Antenna* AntennaRead(int role) const override;
  void AntennaWrite(const Qel_Antenna* a) const override;
  void AntennaDelete(Qel_Antenna* a) const override;

 private:
  void Renumber();
  // The colour of t among the transmitters drawn with the one of `index`
  // (negative: the store's selected one) in the selection colour.
  static int TxColor(const Qel_Transmitter& t, int index);

  Qel_Entities* entities = nullptr;
  Qel_Receiver* receiver = nullptr;
  Qel_Terrain* terrain = nullptr;
  leda::list<Qel_Transmitter*> transmitters;
};

std::istream& operator>>(std::istream& in, Qel_Env& e);
std::ostream& operator<<(std::ostream& out, const Qel_Env& e);

// Start-up of the domain layer: hands the store a new empty aggregate
// (which then makes the store's isotropic default antennas).  The program
// calls it once for uidata_cpp as it starts; a test calls it for each store
// it builds.  A store that already has an aggregate gets a new one.  (The
// main window's drawing of the aggregate is the domain window half's, in
// the framework's window record: gui/domain_window_install.h.)
void Qel_EnvAttach(Qel_Uidata& store);

// The store's aggregate as the domain class; null without one.
Qel_Env* Qel_EnvOf(const Qel_Uidata& store);
