// The domain part of the whole-store fixture: default antennas,
// transmitters and a receiver set-up changed from their defaults, as the
// golden configuration file holds them.
#pragma once
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"

inline void ChangeDomain(Qel_Uidata& s) {
  delete s.tx_antenna;
  s.tx_antenna = new Qel_Antenna_Dipole(2);
  s.tx_antenna->SetFrequency(1800e6);
  s.tx_antenna->SetPower(5);
  delete s.rx_antenna;
  s.rx_antenna = new Qel_Antenna_Isotropic(1);
  s.rx_antenna->SetPolarisation(2);
  auto* p = new Qel_Transmitter_Point(0, 12.5, -3, 25);
  p->SetAntenna(new Qel_Antenna_Monopole(2));
  Qel_EnvOf(s)->TxAdd(p);
  auto* a = new Qel_Transmitter_Area(0, 0, 0, 40, 30, 18);
  a->SetAntenna(new Qel_Antenna_Isotropic(2));
  Qel_EnvOf(s)->TxAdd(a);
  auto* r = new Qel_Receiver_Region;
  r->grid = Qel_Grid(0, 50, -10, 40, 11, 6, 2.5);
  r->polygon = leda::polygon(std::vector<leda::point>{{0, 0}, {50, 0}, {25, 40}});
  r->SetAntenna(new Qel_Antenna_Sh_Dipole(1));
  Qel_EnvOf(s)->RxSet(r);
}
