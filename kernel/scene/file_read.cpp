// The environment file reader.
//
// A recursive-descent reader over the token library: one token of
// push-back, labels and braces optional.  Every reader stops at its first
// error, so that counts and indices from a damaged file never drive an
// allocation or an array access: counts are checked before anything is
// allocated, indices before they are used.
#include "kernel/scene/file_read.h"

#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/token_private.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/tree.h"
#include "kernel/scene/ui.h"

namespace {

// Reports an input error with the current line number.
void LineError(const char* text) { ZuErrorHandler(ERR_WARNING, "Line %d: %s", GetLinenum(), text); }

// True when the token library has reported an error since the read began.
// Its error number is read and clears, but the file handle must still find
// it after the read, so it is put back.
bool Failed() {
  int number = TokenError();
  if (number) TokenSetErrorNumber(number);
  return number != 0;
}

// Takes the next token when it has the given code; otherwise pushes it back.
bool Accept(int code) {
  if (NextToken() == code) return true;
  PopToken();
  return false;
}

// One value, optionally after its label (0 for none); false at a token error.
bool Real(double* v, int label = 0) {
  if (label) SkipOptionalToken(label);
  *v = GetReal();
  return !Failed();
}

bool Int(int* v, int label = 0) {
  if (label) SkipOptionalToken(label);
  *v = GetInt();
  return !Failed();
}

// [point] x y
bool ReadXY(double* x, double* y) { return Real(x, TK_POINT) && Real(y); }

// Optional "ground" and the foot height (0 when absent).
bool ReadFoot(double* foot) {
  *foot = 0.0;
  return !Accept(TK_GROUND) || Real(foot);
}

}  // namespace

int ReadFlattop(TDEntity* entity, int indoor, int exterior) {
  TDFlattop* f = FlattopCreate();
  entity->object = f;

  int code = NextToken();
  if (code == TOKEN_ERROR) return 0;
  if (code == TOKEN_USR) {
    f->name = SymbolInsert(1, f, ZuGetToken(), GetTokenLength());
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
    double x, y;
    if (!ReadXY(&x, &y)) return 0;
    TDPoint* p = PointCreate();
    *p = TDPoint{};
    p->x = x;
    p->y = y;
    ListAppend(f->corners, ItemCreate(p));
    // diffraction value d: none (-1), nodiffraction (0) or given
    p->diffraction = -1.0;
    if (Accept(TK_NODIFFRACTION))
      p->diffraction = 0.0;
    else if (Accept(TK_DIFFRACTION) && !Real(&p->diffraction))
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
  if (!Real(&height, TK_HEIGHT)) return 0;
  if (Accept(TK_GROUND)) {
    if (indoor) {
      LineError("Ground height in indoor found.");
      return 0;
    }
    if (!Real(&f->groundheight)) return 0;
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
    double x, y;
    if (!ReadXY(&x, &y)) return 0;
    TDPoint* p = PointCreate();
    *p = TDPoint{};
    p->x = x;
    p->y = y;
    ListAppend(g->points, ItemCreate(p));
  }
  return 1;
}

namespace {

// [{] [point] x y [radius] r [height] h: the common start of the
// vegetation objects.
bool ReadVegetation(double pos[3], double* radius) {
    SkipOptionalToken(TOKEN_LBRACE);
  return ReadXY(&pos[0], &pos[1]) && Real(radius, TK_RADIUS) && Real(&pos[2], TK_HEIGHT);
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
  if (!ReadVegetation(pos, &r) || !Real(&r2, TK_RADIUS) || !ReadFoot(&foot)) return 0;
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
    LineError("Ground grid or mesh is too large.");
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
      if (!Int(&node) || !Real(&z)) return 0;
      if (node < 0 || node >= g->nnodes) {
        LineError("Index of grid is out of range.");
        return 0;
      }
      g->nodes[node].z = z;
    } while (Accept(TK_INDEX));
  } else if (code == TOKEN_NUMBER || code == TOKEN_VARIABLE) {
    PopToken();
    for (int i = 0; i < g->nnodes; ++i)
      if (!Real(&g->nodes[i].z)) return 0;
  } else {
    PopToken();  // no heights at all: the fill makes them
  }
  Accept(TK_NORMAL);
  if (Accept(TK_RMS) && !Real(&g->rms)) return 0;
  TGroundRandomize(g);
  return 1;
}

int ReadMesh(TDTGround* g) {
    g->kind = TGROUND_MESH;
  SkipOptionalToken(TK_POINT);
  int n;
  if (!Int(&n, TK_NUMBER)) return 0;
  if (n <= 0) {
    LineError("Ground mesh without nodes or triangles.");
    return 0;
  }
  if (n > TGROUND_MAX_NODES) {
    LineError("Ground grid or mesh is too large.");
    return 0;
  }
  g->nodes = static_cast<TDVector3*>(ZuMemAllocArray(size_t(n), sizeof(TDVector3)));
  g->nnodes = n;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int i = 0; i < n; ++i) {
    TDVector3& v = g->nodes[i];
    if (!ReadXY(&v.x, &v.y) || !Real(&v.z, TK_HEIGHT)) return 0;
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
  if (!Int(&t, TK_NUMBER)) return 0;
  if (t <= 0) {
    LineError("Ground mesh without nodes or triangles.");
    return 0;
  }
  if (t > TGROUND_MAX_TRIANGLES) {
    LineError("Ground grid or mesh is too large.");
    return 0;
  }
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
    // the terrain belongs to the environment only once it was read whole
    if (type == ENTITY_GROUND) pcity->ground = static_cast<TDTGround*>(e->object);
    ListAppend(pcity->entities, ItemCreate(e));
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

double LatLong2Meter(double x) { return x * 108108.1081081081; }

double Meter2LatLong(double x) { return x * 9.25e-6; }
