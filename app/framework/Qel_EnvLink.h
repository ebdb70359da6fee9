// What the settings store needs of the environment aggregate.  The
// aggregate lives in the domain layer above this one and implements this
// interface; the domain hands one to the store (Qel_Uidata::AdoptEnv) at
// start-up, and the store owns it from then on.  The store's default
// antennas are domain objects too: the store owns them but makes, reads,
// writes and deletes them only through here.
#pragma once
#include "platform/leda/point.h"

class Qel_Antenna;
namespace leda {
class ps_file;
class window;
}  // namespace leda

class Qel_EnvLink {
 public:
  virtual ~Qel_EnvLink() = default;

  // Queries
  virtual bool HaveEntities() const = 0;
  virtual bool HaveRx() const = 0;
  virtual bool HaveTerrain() const = 0;
  virtual bool HaveTx() const = 0;
  virtual unsigned EntitiesCrc() const = 0;
  virtual double EntityHeight(const leda::point& p) const = 0;
  virtual leda::point LowerLeft() const = 0;
  virtual leda::point UpperRight() const = 0;

  // Drawing and the material query of the loaded environment and the
  // placed objects (nothing without them)
  // `check`: nothing unless `crc` is the environment's stamp (the window
  // form only); `outline`: buildings unfilled.
  virtual void EntitiesDraw(leda::window* w, bool check, unsigned crc, bool outline) const = 0;
  virtual void EntitiesDraw(leda::ps_file* f, bool check, unsigned crc, bool outline) const = 0;
  virtual void EntitiesDrawQuadTree(leda::window* w) const = 0;
  // The material panel of the object at the point.
  virtual void EntityMaterial(const leda::point& p) const = 0;
  virtual void RxDraw(leda::window* w) const = 0;
  // Every transmitter, the one of that index (negative: the store's
  // selected one) in the selection colour.
  virtual void TxDraw(leda::window* w, int index) const = 0;

  // Configuration file sections (current token input and output)
  // `kind` is the keyword after `receiver`; false after a reported failure.
  virtual bool RxRead(int kind) = 0;
  virtual bool TxReadList() = 0;
  virtual void RxWrite() const = 0;
  virtual void TxWriteList() const = 0;

  // Antennas of a role (ANTENNA_RECEIVING or ANTENNA_TRANSMITTING)
  virtual Qel_Antenna* AntennaIsotropic(int role) const = 0;  // a new one
  // An antenna section (a new isotropic antenna when the next word is not
  // `antenna`); null after a reported error.
  virtual Qel_Antenna* AntennaRead(int role) const = 0;
  virtual void AntennaWrite(const Qel_Antenna* a) const = 0;
  virtual void AntennaDelete(Qel_Antenna* a) const = 0;
};
