// Field of one ray path: the record that the field computation fills and
// hands to the field writer and the power hook.
#pragma once
#include "kernel/base/c.h"
#include "kernel/base/cv2.h"

// Angles are kept as sines and cosines; theta is measured from +z, phi
// from +x towards +y.  Field order is fixed.
struct TDField {
  TDComplex voltage;  // room for a receiving antenna's voltage; not set here
  TDCVector2 field;   // (E-theta, E-phi) at the receiver
  double rxsintheta, rxcostheta;  // arrival direction, from the receiver back
  double rxsinphi, rxcosphi;
  double txsintheta, txcostheta;  // departure direction at the transmitter
  double txsinphi, txcosphi;
  double length;  // unfolded path length, m
  int rxindex;
  int txindex;
};
