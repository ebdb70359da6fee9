// Field of one ray path: the record that the field computation fills and
// hands to the field writer and the power hook, the working record of one
// computation, and the walk along the path.
#pragma once
#include "kernel/base/c.h"
#include "kernel/base/cv2.h"
#include "kernel/base/v3.h"

struct TDList;
struct TDRayPathPoint;
struct TDAposition;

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

// Working record of one field computation.  The pair being carried is
// (first, second) with the field E = first r + second (r x s), s the unit
// direction of travel and r the reference vector across it.
struct TDFieldInfo {
  TDVector3 v;         // reflection: surface normal; diffraction: edge direction
  TDVector3 incoming;  // unit direction arriving at the point (0 at the transmitter)
  TDVector3 outgoing;  // unit direction leaving the point (0 at the receiver)
  TDVector3 r;         // reference vector of the pair's first component
  double frequency, wavenumber, wavelength;  // Hz, 1/m, m
  double epsi;         // sigma / (2 pi f eps0)
  double epsr;         // relative permittivity, -1 a perfect conductor
  double roughness;    // rms roughness value
  double sin2beta;     // squared sine of the angle between incident ray and edge
  double phi, phip;    // diffracted and incident angle from face 0
  double s0, c0;       // grazing sine and cosine at face 0 or the surface
  double sn, cn;       // grazing sine and cosine at face n
  double n;            // wedge index: exterior angle / pi
  double sprime;       // unfolded distance from the last diffraction point or Tx
  double s;            // length of the segment leaving the point
  int type;            // RayPathPointType of the current point
  // Added after the fixed fields:
  double snext;        // unfolded distance to the next diffraction point or Rx
  double thickness;    // slab thickness of a transmission (type 12), m
};

// Point type of a transmission through a wall.  No ray path holds one; the
// interaction is there for a search that would make them.
constexpr int RPP_TRANSMISSION = 12;

// Lifecycle
// A zeroed field record from the block allocator; FieldDestroy releases it
// and returns null (null is allowed).
TDField* FieldCreate();
TDField* FieldDestroy(TDField* field);
TDFieldInfo* FieldInfoCreate();
TDFieldInfo* FieldInfoDestroy(TDFieldInfo* info);

// Queries
// The complex field at the receiver of a ray path (a TDList of
// TDRayPathPoint from the transmitter to the receiver, directions and
// segment lengths filled in), or null when the path has none: scatterer
// paths (silently), receiver-first lists, vertical departure or arrival
// (but the direct path along the vertical has the limit of the field
// along the antenna's axis, in the frame of azimuth 0: transmitter phi 0,
// receiver phi pi), points whose angles cannot be formed, and any result
// that would not be finite (each with a level-3 message).  The caller
// owns the record.
TDField* FieldCompute(const TDList* path);

// Sets the info record for one point from the point and the one before it
// (null for the first).  Returns 1, or 0 after a level-3 message when the
// point's angles cannot be formed (the info record is then partly set).
// An unknown point type is fatal.
int FieldInfoUpdate(const TDAposition* position, TDFieldInfo* info, const TDRayPathPoint* point,
                    const TDRayPathPoint* previous);
// Wedge angles of a roof-edge diffraction between the point's two face
// normals; 1, or 0 after a level-3 message (ray from inside the building,
// parallel faces, ray along the edge).  A ray that runs along a face
// (within 1e-7 of the unit directions' product) comes from outside.
int HorizontalAnglesUpdate(TDFieldInfo* info, const TDRayPathPoint* point);
// Applies the interaction of info->type to the pair and sets the new
// reference vector info->r.  Types 1, 2, 3 and 11 are fatal.
void ComputeNewField(TDFieldInfo* info, TDCVector2* pair);
