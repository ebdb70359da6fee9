// Fixture of the field tests: hand-built ray paths (directions and segment
// lengths filled from the positions, as the path check leaves them), an
// isotropic transmitter and receiver, and an environment holding only a
// material table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/field/antenna.h"
#include "kernel/propagation/field/field.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/propagation/field_reference_testing.h"

namespace fieldtest {

using fieldref::cd;
using fieldref::R3;

// One point of a hand-built path.
struct Pt {
  int type;
  R3 pos;
  R3 n1{0, 0, 0};
  R3 n2{0, 0, 0};
  TDPoint* corner = nullptr;
  int material = 0;
};

inline TDVector3 V(R3 a) { return {a.x, a.y, a.z}; }

// A building corner record with interior angle alpha whose outward
// bisector points at hv.
inline TDPoint CornerRecord(double alpha, double hv) {
  TDPoint c;
  std::memset(&c, 0, sizeof c);
  c.z = 30;
  c.alpha = alpha;
  c.wedge = 2 - alpha / kPi;
  c.hvangle = hv;
  c.halfvector = {std::cos(hv), std::sin(hv), 0};
  return c;
}

// Materials: 0 ground (and roofs where a test says so), 1 walls, 2 wedges.
class FieldFixture : public ::testing::Test {
 protected:
  static constexpr double kFreq = 900e6;

  void SetUp() override {
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    saved_txfirst = tracecontrol.txfirst;
    tracecontrol.txfirst = 1;
    saved_city = pcity;
    std::memset(&city, 0, sizeof city);
    std::memset(materials, 0, sizeof materials);
    SetMaterial(0, 15.0, 0.005);
    SetMaterial(1, 5.0, 0.01);
    SetMaterial(2, -1.0, 0.0);
    city.materials = materials;
    city.nmaterials = 3;
    pcity = &city;
    std::memset(&txpos, 0, sizeof txpos);
    std::memset(&rxpos, 0, sizeof rxpos);
    txpos.antenna = Isotropic(ANTENNA_TRANSMITTING, 0, 1.0);
    rxpos.antenna = Isotropic(ANTENNA_RECEIVING, 0, 1.0);
  }
  void TearDown() override {
    pcity = saved_city;
    tracecontrol.txfirst = saved_txfirst;
    txpos.antenna = AntennaDestroy(txpos.antenna);
    rxpos.antenna = AntennaDestroy(rxpos.antenna);
  }

  void SetMaterial(int i, double epsr, double sigma) {
    materials[i].epsilon = epsr;
    materials[i].conductivity = sigma;
    materials[i].third = 1.0;
    materials[i].kind = epsr < 0.0 ? 1 : 0;
    materials[i].index = i;
  }
  fieldref::Medium MediumOf(int i) const { return {materials[i].epsilon, materials[i].conductivity}; }

  static TDAntenna* Isotropic(int role, int pol, double amplitude) {
    TDAntenna* a = AntennaCreate(role);
    a->type = ANTENNA_ISOTROPIC;
    a->polarisation = pol;
    a->frequency = kFreq;
    a->wavelength = kSpeedOfLight / kFreq;
    a->wavenumber = 2.0 * kPi / a->wavelength;
    a->amplitude = amplitude;
    a->power = 1.0;
    return a;
  }
  double k() const { return txpos.antenna->wavenumber; }

  // The list of points with directions and segment lengths between them;
  // the ends point to the fixture's antenna positions.
  TDList* Path(const std::vector<Pt>& pts) {
    TDList* list = ListCreate();
    for (size_t i = 0; i < pts.size(); ++i) {
      TDRayPathPoint* p = RayPathPointCreate();
      const Pt& q = pts[i];
      p->type = q.type;
      p->x = q.pos.x;
      p->y = q.pos.y;
      p->z = q.pos.z;
      p->pathpos = V(q.pos);
      p->normal1 = V(q.n1);
      p->normal2 = V(q.n2);
      p->corner = q.corner;
      p->material = q.material;
      p->index = q.type == RPP_TRANSMITTER ? 3 : q.type == RPP_RECEIVER ? 7 : -1;
      if (q.type == RPP_TRANSMITTER) p->aposition = &txpos;
      if (q.type == RPP_RECEIVER) p->aposition = &rxpos;
      if (i + 1 < pts.size()) {
        const R3 d = pts[i + 1].pos - q.pos;
        p->seglength = fieldref::Norm(d);
        p->direction = p->seglength > 0.0 ? V(fieldref::Unit(d)) : TDVector3{0, 0, 0};
      }
      ListAppend(list, ItemCreate(p));
    }
    return list;
  }

  // FieldCompute of the path; the record is copied out (has = false when
  // there is none) and released.
  TDField Compute(const std::vector<Pt>& pts, bool* has = nullptr) {
    TDList* list = Path(pts);
    TDField* f = FieldCompute(list);
    RayPathListDestroy(list);
    TDField out;
    std::memset(&out, 0, sizeof out);
    if (has) *has = f != nullptr;
    if (f) out = *f;
    FieldDestroy(f);
    return out;
  }
  // The pair of a path for a transmitter of polarisation pol, amplitude 1;
  // (0, 0) when the path has no field.
  std::pair<cd, cd> Pair(const std::vector<Pt>& pts, int pol) {
    txpos.antenna->polarisation = pol;
    bool has = false;
    TDField f = Compute(pts, &has);
    EXPECT_TRUE(has);
    return {cd(f.field.first.re, f.field.first.im), cd(f.field.second.re, f.field.second.im)};
  }
  // Voltage of the receiving antenna of polarisation rxpol.
  cd Voltage(const std::vector<Pt>& pts, int txpol, int rxpol) {
    txpos.antenna->polarisation = txpol;
    rxpos.antenna->polarisation = rxpol;
    bool has = false;
    TDField f = Compute(pts, &has);
    EXPECT_TRUE(has);
    AntennaVoltage(rxpos.antenna, &f);
    return cd(f.voltage.re, f.voltage.im);
  }

  TDCity city;
  TDMaterial materials[3];
  TDCity* saved_city = nullptr;
  int saved_txfirst = 1;
  TDAposition txpos, rxpos;
};

inline Pt Tx(R3 p) { return {RPP_TRANSMITTER, p}; }
inline Pt Rx(R3 p) { return {RPP_RECEIVER, p}; }
inline Pt Wall(R3 p, R3 normal, int material = 1) { return {RPP_REFLECTION, p, normal, {0, 0, 0}, nullptr, material}; }
inline Pt Ground(R3 p) { return {RPP_GROUND, p}; }

// Distance of two pairs relative to a scale.
inline double PairDiff(std::pair<cd, cd> a, std::pair<cd, cd> b) {
  return std::sqrt(std::norm(a.first - b.first) + std::norm(a.second - b.second));
}
inline double PairNorm(std::pair<cd, cd> a) { return std::sqrt(std::norm(a.first) + std::norm(a.second)); }
inline std::pair<cd, cd> operator+(std::pair<cd, cd> a, std::pair<cd, cd> b) {
  return {a.first + b.first, a.second + b.second};
}

}  // namespace fieldtest
