// Ray-engine objects: the object record, the kind records that give each
// kind its geometry, and creation and release of objects.
//
// Design note: an object is a fixed header plus one kind record reached
// through `record`; the traversal and the tests dispatch on the kind byte
// through four handler tables (bounding volume, obstruction test, Fresnel
// test, normal), so adding a kind never touches the traversal.  Objects
// and kind records live in allocator slots of their own size class.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "kernel/base/v3.h"

// Object kinds: the index into the handler tables.
enum RayoKind : unsigned char {
  KIND_MACRO = 0,
  KIND_BOX = 1,
  KIND_PLANE = 2,
  KIND_TRIANGLE = 3,
  KIND_PARALLELO = 4,
  KIND_PATCH3 = 5,
  KIND_CIRCLE = 6,
  KIND_POLYGON = 7,
  KIND_SPHERE = 8,
  KIND_ESPHERE = 9,
  KIND_CONE = 10,
  KIND_ECONE = 11,
  KIND_ECYLINDER12 = 12,
  KIND_ECYLINDER = 13,
  KIND_FREEFORM = 14,
  KIND_ROFFSET = 15,
  KIND_OBJLIST = 16,
  KIND_MESH3 = 17,
  KIND_THEIGHT = 18,
  KIND_COUNT = 19,
};

// One entry of a handler table: the handler of one kind.  Tables are built
// from such pairs (KindTable), so that an entry out of order cannot dispatch
// to another kind's handler; KindTableComplete, in a static_assert, checks
// that every kind has exactly one entry.
template <typename F>
struct KindEntry {
  unsigned char kind;
  F fn;
};

template <typename F, size_t N>
constexpr bool KindTableComplete(const KindEntry<F> (&entries)[N]) {
  int seen[KIND_COUNT] = {};
  for (const KindEntry<F>& e : entries) {
    if (e.kind >= KIND_COUNT || !e.fn) return false;
    ++seen[e.kind];
  }
  for (int n : seen)
    if (n != 1) return false;
  return true;
}

template <typename F, size_t N>
constexpr std::array<F, KIND_COUNT> KindTable(const KindEntry<F> (&entries)[N]) {
  std::array<F, KIND_COUNT> table{};
  for (const KindEntry<F>& e : entries) table[e.kind] = e.fn;
  return table;
}

// How the tracer treats a hit on an object.
enum RayoType : int {
  RAYO_SOLID = 1,    // blocks the ray
  RAYO_PASS = 2,     // tree crown: passed, distance inside counted
  RAYO_GROUND = 3,   // mirrors the ray
};

// Object flag bits.
enum RayoFlag : int {
  OBJ_SURFACE = 0x01,
  OBJ_VOLUME = 0x02,        // also hides a patch from mode-4 rays meeting it from behind
  OBJ_HIDE_MODE4 = 0x08,
  OBJ_COPY = 0x10,          // taken over when a universe is copied
  OBJ_HIDE_MODE2 = 0x40,
  OBJ_HIDE_MODE1 = 0x80,
};

// One cache line (slot class 3): a scene holds an object per wall, and a
// ray's tests read the object before its kind record.
struct TDObject {
  void* record;        // kind record; TDMacro for Macro, first node for ObjList
  void* owner;         // environment entity or null
  TDObject* prev;
  TDObject* next;
  uint64_t raymark;    // rays numbered <= raymark ignore the object
  int type;            // RayoType
  int id;              // index within its universe
  int cls;             // subdivision scratch: octant mask and axis marks
  int flags;           // RayoFlag bits
  int number;          // scene-wide number given by the preparation: at equal
                       // distances the lower number is the nearest hit
  unsigned char kind;  // RayoKind
};
static_assert(sizeof(TDObject) <= 64, "an object fills one 64-byte slot");

struct TDPlane {
  TDVector3 p;  // a point of the plane (not read by the engine)
  TDVector3 n;  // unit normal
  double d;     // n . p
};

// Triangle (kind 3) and parallelogram (kind 4).
struct TDTriangle {
  TDVector3 p0, e1, e2;
  double pp0[2];  // p0 projected along the dominant axis
  double pe1[2];  // projected e1 times the inverse projected cross product
  double pe2[2];
  TDVector3 n;
  double d;
  int k;          // dominant axis of e1 x e2
};

struct TDPolygon {
  TDVector3 n;
  TDVector3* v;   // vertex array, owned
  double d;
  int nv;
  int k;
};

struct TDSphere {
  TDVector3 c;
  double r, r2, rinv, c2r2;  // radius, its square, its inverse, |c|^2 - r^2
};

// Elliptic cylinder (kinds 12, 13): p0 + x u + y a + z v, x^2 + z^2 <= 1, y in [0, 1].
struct TDECylinder {
  TDVector3 p0, u, v, a;
  double len;  // axis length, written by the Fresnel preparation (a is then a unit vector)
};

struct TDCircle {
  TDVector3 c;
  TDVector3 n;
  double r2;
  double d;
};

struct TDPatch3 {
  TDVector3 p0, n0, e1, n1, e2, n2;
  TDVector3 n;
  double pp0[2], pe1[2], pe2[2];
  double d;
  int k;
};

struct TDESphere {
  TDVector3 c, a1, a2, a3;
};

// Affine transform a macro may carry (flag value 1).
enum RayoTransformFlag : int { TRANS_SCALE = 1, TRANS_TRANSLATE = 2, TRANS_MATRIX = 4 };
struct TDTransform {
  int flags;
  double scale[3];
  double trans[3];
  double m[9];  // applied to row vectors
};

// One node of an ObjList object's member list.
struct TDObjNode {
  TDObject* obj;
  TDObjNode* next;
};

// 1 for the kinds that enclose a volume a ray can run inside of; a
// pass-through object of such a kind is a crown.
inline bool VolumeKind(unsigned char kind) { return kind == KIND_SPHERE || kind == KIND_ESPHERE; }

// Lifecycle
// A new object with the given owner; kind, type and id are set afterwards
// by the set-up function, the builder and the insertion into a universe.
TDObject* CreateObject(void* owner);
// Releases the object record alone (after a failed set-up).
void ReleaseObject(TDObject* obj);
// Releases the kind record as the kind requires, then the object; a kind
// without a release rule is fatal.  Returns null.
TDObject* DestroyObject(TDObject* obj);

// Vector arithmetic shared by the engine modules (inline: hot paths).
inline TDVector3 RoAdd(const TDVector3& a, const TDVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TDVector3 RoSub(const TDVector3& a, const TDVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TDVector3 RoScale(double s, const TDVector3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double RoDot(const TDVector3& a, const TDVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TDVector3 RoCross(const TDVector3& a, const TDVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double RoComp(const TDVector3& a, int axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }
// Projection along axis k: k = 0 keeps (y, z), 1 keeps (x, z), 2 keeps (x, y).
inline void RoProject(int k, const TDVector3& a, double out[2]) {
  if (k == 0) { out[0] = a.y; out[1] = a.z; }
  else if (k == 1) { out[0] = a.x; out[1] = a.z; }
  else { out[0] = a.x; out[1] = a.y; }
}
