// The environment file reader.
//
// A recursive-descent reader over the token library: one token of
// push-back, labels and braces optional.  Every reader stops at its first
// error, so that counts and indices from a damaged file never drive an
// allocation or an array access: counts are checked before anything is
// allocated, indices before they are used.
#include "kernel/scene/file_read.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/rand.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "kernel/scene/tree.h"
#include "kernel/scene/ui.h"

namespace {

// Set while a binary ray-path record is read: a binary input has no line to
// name, so its messages go without one.
bool path_binary = false;

// Reports an input error with the current line number.
void LineError(const char* text) {
  if (path_binary)
    ZuErrorHandler(ERR_WARNING, "%s", text);
  else
    ZuErrorHandler(ERR_WARNING, "Line %d: %s", GetLinenum(), text);
}

// True when the token library has reported an error since the read began;
// the number stays for the caller, which fetches it after the read.
bool Failed() { return TokenErrorPeek() != 0; }

// Takes the next token when it has the given code; otherwise pushes it back.
bool Accept(int code) {
  if (NextToken() == code) return true;
  PopToken();
  return false;
}

// One value, optionally after its label (0 for none); false at a token
// error.  "nan", "inf" and numbers beyond the double range are refused: a
// coordinate or height that is not finite has no place in the scene.
bool Real(double* v, int label = 0) {
  if (label) SkipOptionalToken(label);
  *v = GetReal();
  if (Failed()) return false;
  if (!std::isfinite(*v)) {
    LineError("Non-finite number found.");
    return false;
  }
  return true;
}

// A coordinate, height or radius: Real, and refused beyond
// ENV_COORDINATE_MAX in magnitude (see file_read.h for why that bound).
bool Coordinate(double* v, int label = 0) { return Real(v, label) && CoordinateInRange(*v); }

bool Int(int* v, int label = 0) {
  if (label) SkipOptionalToken(label);
  *v = GetInt();
  return !Failed();
}

// [point] x y
bool ReadXY(double* x, double* y) { return Coordinate(x, TK_POINT) && Coordinate(y); }

// Reads a point's x and y into a new cleared corner appended to `list`;
// null when a value fails (nothing is appended then).
TDPoint* ReadCorner(TDList* list) {
  double x, y;
  if (!ReadXY(&x, &y)) return nullptr;
  TDPoint* p = PointCreate();
  *p = TDPoint{};
  p->x = x;
  p->y = y;
  ListAppendData(list, p);
  return p;
}

// Optional "ground" and the foot height (0 when absent).
bool ReadFoot(double* foot) {
  *foot = 0.0;
  return !Accept(TK_GROUND) || Coordinate(foot);
}

// The name of the flattop being read.  It goes into the symbol table only
// once the whole object is accepted: a refused one is destroyed, and its
// name must not lead to it.
struct BuildingName {
  char text[TOKEN_TEXT_MAX + 2];
  int length;  // as the token library counts a quoted string; 0: no name
};
BuildingName building_name;

// The terrain limit, named in the message so that the user knows it.
void TooLarge(int max, const char* what) {
  char text[64];
  snprintf(text, sizeof text, "Ground grid or mesh has more than %d %s.", max, what);
  LineError(text);
}

}  // namespace

bool CoordinateInRange(double v) {
  if (std::fabs(v) <= ENV_COORDINATE_MAX) return true;
  LineError("Number beyond +-1e8 m found.");
  return false;
}

int ReadFlattop(TDEntity* entity, int indoor, int exterior) {
  TDFlattop* f = FlattopCreate();
  entity->object = f;

  int code = NextToken();
  if (code == TOKEN_ERROR) return 0;
  building_name.length = 0;
  if (code == TOKEN_USR) {
    snprintf(building_name.text, sizeof building_name.text, "%s", ZuGetToken());
    building_name.length = GetTokenLength();
    ZuErrorHandler(ERR_WARNING, "Line %d: Reading object \"%s\"...", GetLinenum(), ZuGetToken());
  } else {
    PopToken();
  }

  SkipOptionalToken(TOKEN_LBRACE);
  int n;
  if (!Int(&n, TK_NUMBER)) return 0;
  if (n < 3) {
    LineError("Flattop with less than 3 corners found.");
    return 0;
  }

  for (int i = 0; i < n; ++i) {
    TDPoint* p = ReadCorner(f->corners);
    if (!p) return 0;
    // diffraction value d: none (-1), nodiffraction (0) or given
    p->diffraction = -1.0;
    if (Accept(TK_NODIFFRACTION))
      p->diffraction = 0.0;
    else if (Accept(TK_DIFFRACTION) && !Coordinate(&p->diffraction))
      return 0;
    p->flags = Accept(TK_STEALTH) ? 1 : 0;
  }

  int ccw = OrientationList(f->corners);
  if (indoor && exterior) {
    if (ccw) ListReverse(f->corners);
    f->flags |= FLATTOP_EXTERIOR;
  } else if (!ccw) {
    ListReverse(f->corners);
  }

  double height;
  if (!Coordinate(&height, TK_HEIGHT)) return 0;
  if (Accept(TK_GROUND)) {
    if (indoor) {
      LineError("Ground height in indoor found.");
      return 0;
    }
    if (!Coordinate(&f->groundheight)) return 0;
  }
  f->height = height;

  double sx = 0.0, sy = 0.0;
  for (TDItem* it = f->corners->first; it; it = it->succ) {
    TDPoint* p = static_cast<TDPoint*>(it->data);
    sx += p->x;
    sy += p->y;
    p->z = f->groundheight + height;
    double d = p->diffraction;
    if (d < 0.0) {
      p->kind = POINT_DIFFRACTION;
      p->diffraction = height;
    } else if (d == 0.0) {
      p->kind = POINT_NODIFFRACTION;
    } else if (d < height) {
      p->kind = POINT_DIFFRACTION_BELOW;
      p->diffraction = height - d;
    } else {
      p->kind = POINT_NODIFFRACTION;
    }
  }
  f->cx = sx / n;
  f->cy = sy / n;
  CityAdjustHeight(pcity, f->groundheight + height);
  return n;
}

int ReadGeoinfo(TDEntity* entity) {
  SkipOptionalToken(TOKEN_LBRACE);
  int n;
  if (!Int(&n, TK_NUMBER)) return 0;
  if (n < 2) {
    LineError("Info block with less than 2 points found.");
    return 1;
  }
  TDGeoinfo* g = GeoinfoCreate();
  entity->object = g;
  for (int i = 0; i < n; ++i) {
    if (!ReadCorner(g->points)) return 0;
  }
  return 1;
}

namespace {

// [radius] r, refused unless above 0: a crown or trunk of no or negative
// size has no inside.
bool Radius(double* r) {
  if (!Real(r, TK_RADIUS)) return false;
  if (*r <= 0) {
    LineError("Non-positive radius found.");
    return false;
  }
  if (*r > ENV_RADIUS_MAX) {
    LineError("Radius beyond 1e4 m found.");
    return false;
  }
  return true;
}

// [{] [point] x y [radius] r [height] h: the common start of the
// vegetation objects.
bool ReadVegetation(double pos[3], double* radius) {
  SkipOptionalToken(TOKEN_LBRACE);
  return ReadXY(&pos[0], &pos[1]) && Radius(radius) && Coordinate(&pos[2], TK_HEIGHT);
}

}  // namespace

int ReadTree(TDEntity* entity) {
  double pos[3], r, foot;
  if (!ReadVegetation(pos, &r) || !ReadFoot(&foot)) return 0;
  TDTree* t = TreeCreate(pos, r);
  t->groundheight = foot;
  entity->object = t;
  CityAdjustHeight(pcity, foot + pos[2] + r);
  return 1;
}

int ReadTrunkTree(TDEntity* entity) {
  double pos[3], r, foot;
  double r2;
  if (!ReadVegetation(pos, &r) || !Radius(&r2) || !ReadFoot(&foot)) return 0;
  TDTrunkTree* t = TrunkTreeCreate(pos, r, r2);
  t->groundheight = foot;
  entity->object = t;
  CityAdjustHeight(pcity, foot + pos[2] + r);
  return 1;
}

int ReadTrunk(TDEntity* entity) {
  double pos[3], r, foot;
  if (!ReadVegetation(pos, &r) || !ReadFoot(&foot)) return 0;
  TDTrunk* t = TrunkCreate(pos, r);
  t->groundheight = foot;
  entity->object = t;
  CityAdjustHeight(pcity, foot + pos[2]);
  return 1;
}

int ReadHeight(TDTGround* g) {
  SkipOptionalToken(TK_HEIGHT);
  int ncols, nrows;
  if (!Int(&ncols, TK_NUMBER) || !Int(&nrows, TK_NUMBER)) return 0;
  // the bilinear placement divides by columns - 1 and rows - 1
  if (ncols < 2 || nrows < 2) {
    LineError("Ground grid needs at least 2 columns and 2 rows.");
    return 0;
  }
  if ((long long)ncols * nrows > TGROUND_MAX_NODES) {
    TooLarge(TGROUND_MAX_NODES, "nodes");
    return 0;
  }
  for (TDVector2& p : g->corner)
    if (!ReadXY(&p.x, &p.y)) return 0;
  TGroundGridPlace(g, ncols, nrows);

  int code = NextToken();
  if (code == TOKEN_ERROR) return 0;
  if (code == TK_INDEX) {
    // index k z pairs; the nodes not named keep the unset mark
    do {
      int node;
      double z;
      if (!Int(&node) || !Coordinate(&z)) return 0;
      if (node < 0 || node >= g->nnodes) {
        LineError("Index of grid is out of range.");
        return 0;
      }
      g->nodes[node].z = z;
    } while (Accept(TK_INDEX));
  } else if (code == TOKEN_NUMBER || code == TOKEN_VARIABLE) {
    PopToken();
    for (int i = 0; i < g->nnodes; ++i)
      if (!Coordinate(&g->nodes[i].z)) return 0;
  } else {
    PopToken();  // no heights at all: the fill makes them
  }
  Accept(TK_NORMAL);
  if (Accept(TK_RMS) && !Coordinate(&g->rms)) return 0;
  TGroundRandomize(g);
  return 1;
}

// Reads the node or triangle count of a mesh, refused outside 1..max
// before anything is allocated for it.
bool MeshCount(int* n, int max) {
  if (!Int(n, TK_NUMBER)) return false;
  if (*n <= 0) {
    LineError("Ground mesh without nodes or triangles.");
    return false;
  }
  if (*n > max) {
    TooLarge(max, max == TGROUND_MAX_NODES ? "nodes" : "triangles");
    return false;
  }
  return true;
}

int ReadMesh(TDTGround* g) {
  g->kind = TGROUND_MESH;
  SkipOptionalToken(TK_POINT);
  int n;
  if (!MeshCount(&n, TGROUND_MAX_NODES)) return 0;
  g->nodes = static_cast<TDVector3*>(ZuMemAllocArray(size_t(n), sizeof(TDVector3)));
  g->nnodes = n;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int i = 0; i < n; ++i) {
    TDVector3& v = g->nodes[i];
    if (!ReadXY(&v.x, &v.y) || !Coordinate(&v.z, TK_HEIGHT)) return 0;
    if (i == 0 || v.x < xmin) xmin = v.x;
    if (i == 0 || v.x > xmax) xmax = v.x;
    if (i == 0 || v.y < ymin) ymin = v.y;
    if (i == 0 || v.y > ymax) ymax = v.y;
  }
  g->corner[0] = {xmin, ymin};
  g->corner[1] = {xmax, ymin};
  g->corner[2] = {xmax, ymax};
  g->corner[3] = {xmin, ymax};

  SkipOptionalToken(TK_TRIANGLE);
  int t;
  if (!MeshCount(&t, TGROUND_MAX_TRIANGLES)) return 0;
  g->triangles = static_cast<int*>(ZuMemAllocArray(3 * size_t(t), sizeof(int)));
  g->ntriangles = t;
  for (int i = 0; i < 3 * t; ++i) {
    int node;
    if (!Int(&node)) return 0;
    if (node < 0 || node >= n) {
      LineError("Index of mesh is out of range.");
      return 0;
    }
    g->triangles[i] = node;
  }
  return 1;
}

int ReadTGround(TDEntity* entity) {
  TDTGround* g = TGroundCreate();
  entity->object = g;
  SkipOptionalToken(TOKEN_LBRACE);
  int code = NextToken();
  if (code == TOKEN_ERROR) return 0;
  int ok;
  if (code == TK_MESH) {
    ok = ReadMesh(g);
  } else {
    PopToken();
    ok = ReadHeight(g);
  }
  if (ok) CityAdjustHeight(pcity, TGroundMaxHeight(g));
  return ok;
}

int ReadCityFile() {
  CityClear();
  // the terrain fill draws from the shared random sequence: started afresh
  // for every file, a file always gives the same heights
  RandRestart();
  TokenError();  // a number left from before this read is not this file's
  int form = ReadHeader(KIND_SCENE);
  if (form == 0) {
    LineError("Environment file has unknown format.");
    return 0;
  }
  if (form == HEADER_BINARY) {
    LineError("Binary file format not supported in this version.");
    return 0;
  }
  int code = NextToken();
  if (code == TOKEN_ERROR) return 0;
  if (code == TK_INDOOR)
    pcity->indoor = 1;
  else
    PopToken();
  const int indoor = pcity->indoor;

  int announced;
  if (!Int(&announced, TK_NUMBER)) return 0;
  pcity->entities = ListCreate1(EntityDestroyData);

  int objects = 0, corners = 0, scatterers = 0;
  for (;;) {
    code = NextToken();
    if (code == TOKEN_END) {
      PopToken();  // the token library ends the file
      break;
    }
    if (code == TOKEN_ERROR) return 0;
    int type = 0, exterior = 0;
    if (code == TK_FLATTOP || code == TK_INTERIOR) {
      type = ENTITY_FLATTOP;
    } else if (code == TK_EXTERIOR) {
      type = ENTITY_FLATTOP;
      exterior = 1;
    } else if (code == TK_TREE) {
      type = ENTITY_TREE;
    } else if (code == TK_TRUNKTREE) {
      type = ENTITY_TRUNKTREE;
    } else if (code == TK_TRUNK) {
      type = ENTITY_TRUNK;
    } else if (code == TK_GROUND) {
      type = ENTITY_GROUND;
    } else if (code == TK_INFO) {
      type = ENTITY_INFO;
    } else {
      LineError("Unknown object type detected.");
      return 0;
    }
    if (indoor && type != ENTITY_FLATTOP && type != ENTITY_GROUND) {
      LineError("Object type not allowed in indoor environment.");
      return 0;
    }

    TDEntity* e = EntityCreate(type);
    // an object that cannot get its memory goes (the command failed,
    // kernel/base/command.h); the caller empties the environment
    CommandRelease drop([e] { EntityDestroy(e); });
    bool ok = true;
    switch (type) {
      case ENTITY_FLATTOP: {
        int n = ReadFlattop(e, indoor, exterior);
        ok = n > 0;
        corners += n;
        break;
      }
      case ENTITY_TREE: ok = ReadTree(e); ++scatterers; break;
      case ENTITY_TRUNKTREE: ok = ReadTrunkTree(e); ++scatterers; break;
      case ENTITY_TRUNK: ok = ReadTrunk(e); ++scatterers; break;
      case ENTITY_GROUND:
        if (pcity->ground) {
          LineError("Only one ground field is allowed.");
          ok = false;
        } else {
          ok = ReadTGround(e);
        }
        break;
      case ENTITY_INFO: ok = ReadGeoinfo(e); break;
    }

    if (ok && type != ENTITY_INFO) {
      SkipOptionalToken(TK_MATERIAL);
      code = NextToken();
      if (code == TOKEN_USR) {
        LineError("Named material is not supported.");
        ok = false;
      } else if (code == TOKEN_ERROR) {
        ok = false;
      } else {
        PopToken();
        ok = Int(&e->material);
      }
      if (ok && type == ENTITY_FLATTOP)
        for (TDItem* it = static_cast<TDFlattop*>(e->object)->corners->first; it; it = it->succ)
          static_cast<TDPoint*>(it->data)->material = e->material;
    }
    if (ok) {
      SkipOptionalToken(TOKEN_RBRACE);
      ok = !Failed();
    }
    if (!ok) {
      EntityDestroy(e);
      return 0;
    }
    // the terrain and a building's name belong to the environment only once
    // their object was read whole
    if (type == ENTITY_FLATTOP && building_name.length) {
      TDFlattop* f = static_cast<TDFlattop*>(e->object);
      f->name = SymbolInsert(SYMBOL_BUILDING, f, building_name.text, building_name.length);
    }
    ListAppend(pcity->entities, ItemCreate(e));  // the last request: from here on the list holds e
    if (type == ENTITY_GROUND) pcity->ground = static_cast<TDTGround*>(e->object);
    ++objects;
  }

  pcity->npoints = corners;
  pcity->nsegments = corners;
  pcity->nscatterers = scatterers;
  if (announced != objects)
    ZuErrorHandler(ERR_WARNING, "Inconsistent data file: there should be %d objects, but there are %d objects.",
                   announced, objects);
  CitySetBox(pcity);
  uidata.envbox[0] = pcity->xmin;
  uidata.envbox[1] = pcity->xmax;
  uidata.envbox[2] = pcity->ymin;
  uidata.envbox[3] = pcity->ymax;
  return 1;
}

namespace {

void PathError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PathError(const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (path_binary)
    ZuErrorHandler(ERR_WARNING, "%s", text);
  else
    ZuErrorHandler(ERR_WARNING, "Line %d: %s", GetLinenum(), text);
}

// The interaction points of a record: ASCII keyword, binary code byte and
// the point type read back.  Types 5 and 7 are written as 4 and 6 and so
// come back as those.
struct PathPointForm {
  int keyword;
  int code;
  int type;
};
constexpr PathPointForm kPathPointForms[] = {
    {TK_VD, 1, RPP_VDIFFRACTION}, {TK_HD, 2, RPP_ROOFEDGE}, {TK_R, 3, RPP_REFLECTION},
    {TK_GR, 4, RPP_GROUND},       {TK_CL, 7, RPP_CEILING},  {TK_S, 6, RPP_SCATTERER},
};

const TDPoint* PathCorner(const TDCity* city, int i) {
  if (!city || !city->points || i < 0 || i >= city->npoints || !city->points[i]) {
    PathError("Corner index %d is out of range.", i);
    return nullptr;
  }
  return city->points[i];
}

const TDSegment* PathWall(const TDCity* city, int i) {
  if (!city || !city->segments || i < 0 || i >= city->nsegments || !city->segments[i]) {
    PathError("Wall index %d is out of range.", i);
    return nullptr;
  }
  return city->segments[i];
}

TDVector3 WallNormal(const TDSegment* s) { return {s->normal.x, s->normal.y, 0.0}; }

// x y as a 2-D vector, then [height] z: the plan position and height that
// most interaction points carry.
bool PathXY(TDRayPathPoint* p, bool height) {
  TDVector2 v;
  GetVector2(&v);
  if (Failed()) return false;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    LineError("Non-finite number found.");
    return false;
  }
  p->x = v.x;
  p->y = v.y;
  p->z = 0.0;  // a ground reflection lies on the plane z = 0
  return !height || Real(&p->z, TK_HEIGHT);
}

// One interaction point into p: [material] int, keyword or code byte, the
// values of its kind.  The record's position becomes both the reference
// and the path position (the writer wrote the checked path).
bool ReadPathPoint(TDRayPathPoint* p, const TDCity* city) {
  int material;
  if (!Int(&material, TK_MATERIAL)) return false;
  int type = 0;
  if (path_binary) {
    int code = GetByte();
    if (Failed()) return false;
    for (const PathPointForm& f : kPathPointForms)
      if (f.code == code) type = f.type;
    if (!type) {
      PathError("Unknown ray-path point code %d detected.", code);
      return false;
    }
  } else {
    int code = NextToken();
    if (code == TOKEN_ERROR) return false;
    for (const PathPointForm& f : kPathPointForms)
      if (f.keyword == code) type = f.type;
    if (!type) {
      PathError("Unknown ray-path point type detected.");
      return false;
    }
  }
  p->type = type;
  p->material = material;
  p->index = -1;  // ground, ceiling and scatterer points carry none

  switch (type) {
    case RPP_VDIFFRACTION: {
      int corner, prev, next;
      double z;
      if (!Int(&corner, TK_INDEX) || !Real(&z, TK_HEIGHT) || !Int(&prev, TK_INDEX) || !Int(&next, TK_INDEX))
        return false;
      const TDPoint* c = PathCorner(city, corner);
      if (!c) return false;
      const TDSegment* before = PathWall(city, prev);
      if (!before) return false;
      const TDSegment* after = PathWall(city, next);
      if (!after) return false;
      p->corner = const_cast<TDPoint*>(c);
      p->index = corner;
      p->x = c->x;
      p->y = c->y;
      p->z = z;
      if (c->prev) p->prevpos = {c->prev->x, c->prev->y, c->prev->z};
      if (c->next) p->nextpos = {c->next->x, c->next->y, c->next->z};
      p->normal1 = WallNormal(before);
      p->normal2 = WallNormal(after);
      break;
    }
    case RPP_ROOFEDGE: {
      int total, position;
      if (!PathXY(p, true) || !Int(&total, TK_INDEX) || !Int(&position, TK_INDEX)) return false;
      // the record names the wall count of its environment: the one check
      // that a path file belongs to the environment loaded
      if (!city || total != city->nsegments) {
        PathError("Ray path of an environment with %d walls found.", total);
        return false;
      }
      const TDSegment* s = PathWall(city, position);
      if (!s) return false;
      p->index = position;
      p->normal1 = WallNormal(s);
      p->normal2 = {0.0, 0.0, 1.0};
      break;
    }
    case RPP_REFLECTION: {
      int wall;
      if (!PathXY(p, true) || !Int(&wall, TK_INDEX)) return false;
      const TDSegment* s = PathWall(city, wall);
      if (!s) return false;
      p->index = wall;
      p->normal1 = WallNormal(s);
      break;
    }
    case RPP_GROUND:
      if (!PathXY(p, false)) return false;
      break;
    default:  // ceiling, scatterer
      if (!PathXY(p, true)) return false;
      break;
  }
  p->pathpos = {p->x, p->y, p->z};
  return true;
}

// An antenna point at a set position.
TDRayPathPoint* PathAntenna(int type, int index, const TDAposition* at) {
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = type;
  p->index = index;
  p->x = at->x;
  p->y = at->y;
  p->z = at->z;
  p->pathpos = {at->x, at->y, at->z};
  return p;
}

// The body of ReadPath; builds the points into `path`, which the caller
// releases on failure.
bool ReadPathRecord(TDList* path, const TDCity* city) {
  SkipOptionalToken(TK_PATH);
  SkipOptionalToken(TK_RECEIVER);
  int rx, tx;
  if (!Int(&rx, TK_INDEX)) return false;
  SkipOptionalToken(TK_TRANSMITTER);
  if (!Int(&tx, TK_INDEX)) return false;

  if (!emitter || emitter->kind != EMITTER_LOCLIST) {
    if (path_binary)
      ZuErrorHandler(ERR_FATAL, "in ReadPath(): transmitter type?");
    else
      ZuErrorHandler(ERR_FATAL, "Line %d: in ReadPath(): transmitter type?", GetLinenum());
  }
  const int nrx = receiver ? ReceiverNumber(receiver) : 0;
  if (rx < 0 || rx >= nrx) {
    PathError("Receiver index %d is out of range.", rx);
    return false;
  }
  if (tx < 0 || tx >= EmitterNumber(emitter)) {
    PathError("Transmitter index %d is out of range.", tx);
    return false;
  }

  SkipOptionalToken(TOKEN_LBRACE);
  int n;
  if (!Int(&n, TK_SIZE)) return false;
  if (n < 0) {
    PathError("Ray path with a negative number of points found.");
    return false;
  }
  if (n > RAYPATH_MAX_POINTS) {
    PathError("Ray path with more than %d points found.", RAYPATH_MAX_POINTS);
    return false;
  }
  double transdis;
  if (!Real(&transdis, TK_TRANSDIS)) return false;

  if (n == 0) {
    // 1 closes a line-of-sight path, 0 the record of a pair without a path
    int closing;
    if (!Int(&closing)) return false;
    if (closing != 0 && closing != 1) {
      PathError("Ray path of size 0 ends with %d instead of 1.", closing);
      return false;
    }
    if (closing == 0) {
      SkipOptionalToken(TOKEN_RBRACE);
      return !Failed();
    }
  }

  TDAposition at{};
  EmitterIndex(emitter, tx, &at);
  TDRayPathPoint* first = PathAntenna(RPP_TRANSMITTER, tx, &at);
  first->transdis = transdis;
  ListAppend(path, ItemCreate(first));
  for (int i = 0; i < n; ++i) {
    TDRayPathPoint* p = RayPathPointCreate();
    ListAppend(path, ItemCreate(p));
    if (!ReadPathPoint(p, city)) return false;
  }
  at = TDAposition{};
  ReceiverIndex(receiver, rx, &at);
  ListAppend(path, ItemCreate(PathAntenna(RPP_RECEIVER, rx, &at)));

  SkipOptionalToken(TOKEN_RBRACE);
  return !Failed();
}

}  // namespace

int ReadPath(TDList* list, TDCity* city, int binary) {
  if (!list) ZuErrorHandler(ERR_FATAL, "in ReadPath(): no list?");
  if ((binary != 0) != (IsBinaryFileFormatIn() != 0)) ZuErrorHandler(ERR_FATAL, "in ReadPath(): file format?");
  path_binary = binary != 0;
  TDList* path = ListCreate();
  bool ok = ReadPathRecord(path, city);
  path_binary = false;  // the environment reader always names lines
  if (!ok) {
    RayPathListDestroy(path);
    return 0;
  }
  ListCat(list, path);
  ListDestroy(path);
  return 1;
}

double LatLong2Meter(double x) { return x * 108108.1081081081; }

double Meter2LatLong(double x) { return x * 9.25e-6; }
