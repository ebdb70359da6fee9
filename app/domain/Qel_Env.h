// The environment aggregate: everything a run needs besides the settings,
// that is the loaded environment, at most one receiver set-up, the terrain
// and the ordered transmitters.  This is the part the settings store needs
// for its configuration file (the receiver set-up and the transmitter list
// sections, the bounds); the entities wrapper, terrain, drawing, the
// hand-over to the kernel and the placement operations come with the rest
// of the domain classes.
#pragma once
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"

struct TDCity;

class Qel_Env {
 public:
  // Lifecycle
  // An empty aggregate (no environment is wrapped yet).
  explicit Qel_Env(TDCity* city);
  virtual ~Qel_Env();
  Qel_Env(const Qel_Env&) = delete;
  Qel_Env& operator=(const Qel_Env&) = delete;

  // Queries
  bool HaveEntities() const { return false; }
  bool HaveRx() const { return receiver != nullptr; }
  bool HaveTerrain() const { return false; }
  bool HaveTx() const { return !transmitters.empty(); }
  unsigned EntitiesCrc() const { return 0; }
  double EntityHeight(const leda::point&) const { return 0; }
  // Component-wise minimum (maximum) of the receiver set-up's and every
  // transmitter's corners; (0, 0) and (100, 100) when there is nothing.
  leda::point LowerLeft() const;
  leda::point UpperRight() const;
  const Qel_Receiver* Receiver() const { return receiver; }
  const leda::list<Qel_Transmitter*>& Transmitters() const { return transmitters; }
  int TxNumber() const { return transmitters.size(); }

  // Receiver set-up
  // `kind` is the keyword after `receiver` (trajectory, simple, list,
  // region, grid): replaces the set-up by one read from the current token
  // input; false when that read fails (the half-read set-up stays).
  bool RxRead(int kind);
  void RxSet(Qel_Receiver* r);
  void RxWrite() const;

  // Transmitters
  bool TxReadList();
  void TxWriteList() const;
  void TxAdd(Qel_Transmitter* t);  // takes ownership, index = list length
  void TxClearList();

 private:
  Qel_Receiver* receiver = nullptr;
  leda::list<Qel_Transmitter*> transmitters;
};

// Installs the settings store's hooks into this layer (done before main;
// callable again, e.g. by tests, to make sure this module is linked).
void Qel_EnvInstallHooks();
