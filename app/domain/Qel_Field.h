// One ray path's contribution at a receiver sample as the application
// layers see it: the field pair at the receiver, the directions of arrival
// and departure, the unfolded length and the two indices.  Made from the
// kernel's field record while a power run computes, or read record by
// record from a field file (the power conversion, the direction-of-arrival
// and delay-profile windows).
//
// Angles differ by source: from a kernel record each angle is formed from
// its cosine alone (0 to pi); a field file holds atan2(sine, cosine)
// (-pi to pi).  Both are kept as they come.
#pragma once
#include <iosfwd>

#include "kernel/base/cv2.h"

struct TDField;

class Qel_Field {
 public:
  // Lifecycle
  // Every member unset: Read fills them.
  Qel_Field() = default;
  explicit Qel_Field(const TDField& f);
  // The arrival end of a kernel record: field, length, indices and (with
  // `angles`, else 0) the arrival angles as the constructor makes them;
  // departure angles 0.  A received power uses nothing of the departure,
  // and a power run makes one of these for every path.
  static Qel_Field Arrival(const TDField& f, bool angles);
  Qel_Field(const Qel_Field&) = default;
  Qel_Field& operator=(const Qel_Field&) = default;
  virtual ~Qel_Field() = default;

  // One path record from the current token input (labels and braces
  // optional); true when the token library reports no error afterwards.
  // A record that fails leaves its error number for the caller's file
  // handle and the members read so far changed.
  bool Read();

  TDCVector2 field;        // E-theta, E-phi at the receiver (V/m)
  double rxtheta, rxphi;   // arrival direction (radians)
  double txtheta, txphi;   // departure direction (radians)
  double length;           // unfolded path length (m)
  int rxindex, txindex;
};

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_Field& f);
std::ostream& operator<<(std::ostream& out, const Qel_Field& f);
