// The environment aggregate: everything a run needs besides the settings,
// that is the loaded environment, at most one receiver set-up, the terrain
// and the ordered transmitters.  This is the part the settings store needs
// for its configuration file (the receiver set-up and the transmitter list
// sections, the bounds); the entities wrapper, terrain, drawing, the
// hand-over to the kernel and the placement operations come with the rest
// of the domain classes.  The store knows it through Qel_EnvLink.
#pragma once
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_EnvLink.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"

struct TDCity;
class Qel_Uidata;

class Qel_Env : public Qel_EnvLink {
 public:
  // Lifecycle
  // An empty aggregate (no environment is wrapped yet).
  explicit Qel_Env(TDCity* city);
  ~Qel_Env() override;
  Qel_Env(const Qel_Env&) = delete;
  Qel_Env& operator=(const Qel_Env&) = delete;

  // Queries
  bool HaveEntities() const override { return false; }
  bool HaveRx() const override { return receiver != nullptr; }
  bool HaveTerrain() const override { return false; }
  bool HaveTx() const override { return !transmitters.empty(); }
  unsigned EntitiesCrc() const override { return 0; }
  double EntityHeight(const leda::point&) const override { return 0; }
  // Component-wise minimum (maximum) of the receiver set-up's and every
  // transmitter's corners; (0, 0) and (100, 100) when there is nothing.
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  const Qel_Receiver* Receiver() const { return receiver; }
  const leda::list<Qel_Transmitter*>& Transmitters() const { return transmitters; }
  int TxNumber() const { return transmitters.size(); }

  // Receiver set-up
  // `kind` is the keyword after `receiver` (trajectory, simple, list,
  // region, grid): replaces the set-up by one read from the current token
  // input; false when that read fails (the half-read set-up stays).
  bool RxRead(int kind) override;
  void RxSet(Qel_Receiver* r);
  void RxWrite() const override;

  // Transmitters
  bool TxReadList() override;
  void TxWriteList() const override;
  void TxAdd(Qel_Transmitter* t);  // takes ownership, index = list length
  void TxClearList();

  // Antennas for the store's defaults
  Qel_Antenna* AntennaIsotropic(int role) const override;
  Qel_Antenna* AntennaRead(int role) const override;
  void AntennaWrite(const Qel_Antenna* a) const override;
  void AntennaDelete(Qel_Antenna* a) const override;

 private:
  Qel_Receiver* receiver = nullptr;
  leda::list<Qel_Transmitter*> transmitters;
};

// Start-up of the domain layer: hands the store a new empty aggregate
// (which then makes the store's isotropic default antennas).  The program
// calls it once for uidata_cpp as it starts; a test calls it for each store
// it builds.  A store that already has an aggregate gets a new one.
void Qel_EnvAttach(Qel_Uidata& store);

// The store's aggregate as the domain class; null without one.
Qel_Env* Qel_EnvOf(const Qel_Uidata& store);
