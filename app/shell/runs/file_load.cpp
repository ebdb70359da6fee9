#include "app/shell/runs/file_load.h"

#include <string>
#include <vector>

#include "app/domain/Qel_Check.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_File.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"

namespace {

// The last input message the kernel reports while an environment is read
// aside.
std::string* noted_reason = nullptr;
void NoteReason(const char* text) {
  if (noted_reason) *noted_reason = text;
}

// The named buildings of an environment record.  The symbol table holds
// the building names of one record at a time (reading a file clears them),
// so a record that stays after another was read gets its names entered
// again.
struct BuildingName {
  TDFlattop* flattop;
  std::string name;
};

std::vector<BuildingName> BuildingNames(const TDCity* city) {
  std::vector<BuildingName> names;
  if (!city || !city->entities) return names;
  for (TDItem* it = city->entities->first; it; it = it->succ) {
    const TDEntity* e = static_cast<const TDEntity*>(it->data);
    if (e->type != ENTITY_FLATTOP || !e->object) continue;
    TDFlattop* f = static_cast<TDFlattop*>(e->object);
    if (f->name && f->name->name) names.push_back({f, f->name->name});
  }
  return names;
}

void EnterBuildingNames(const std::vector<BuildingName>& names) {
  for (const BuildingName& b : names)
    b.flattop->name = SymbolInsert(SYMBOL_BUILDING, b.flattop, b.name.c_str(), int(b.name.size()));
}

// Reads the named environment file into the kernel's record `pcity` and,
// with `check`, runs the checker on it; `crc` takes the file's token CRC.
EnvLoadResult ReadIntoKernel(const leda::string& name, bool check, unsigned int& crc) {
  Qel_File file;
  file.type = KIND_SCENE;
  file.reader = ReadCityFile;
  if (!file.OpenAndRead(name)) return ENV_READ_FAILED;
  crc = file.crc;
  return check && !CheckCity(pcity) ? ENV_CHECK_FAILED : ENV_LOADED;
}

}  // namespace

// ---- reading an environment

EnvLoadResult LoadEnvironmentFile(const leda::string& name, bool check) {
  try {
    unsigned int crc = 0;
    const EnvLoadResult result = ReadIntoKernel(name, check, crc);
    if (result != ENV_LOADED) {
      CityClear();
      return result;
    }
    pcity->crc = crc;
    CityUpdate(0);
    return ENV_LOADED;
  } catch (...) {
    CityClear();  // as after a failed read
    throw;
  }
}

EnvLoadResult LoadEnvironmentAside(const leda::string& name, bool check, std::string& reason) {
  TDCity* const old = pcity;
  const std::vector<BuildingName> old_names = BuildingNames(old);
  double old_box[4];
  for (int i = 0; i < 4; ++i) old_box[i] = uidata.envbox[i];
  pcity = nullptr;
  TDCity* const fresh = CityCreate();
  reason.clear();
  noted_reason = &reason;
  const ErrorObserver before = ErrorSetObserver(NoteReason);
  // the fresh record goes, and with it every building name; the old one
  // comes back as it was
  auto back = [&] {
    ErrorSetObserver(before);
    noted_reason = nullptr;
    pcity = fresh;
    CityDestroy();
    pcity = old;
    EnterBuildingNames(old_names);
    for (int i = 0; i < 4; ++i) uidata.envbox[i] = old_box[i];
  };
  unsigned int crc = 0;
  EnvLoadResult result;
  try {
    result = ReadIntoKernel(name, check, crc);
  } catch (...) {
    back();
    throw;
  }
  ErrorSetObserver(before);
  noted_reason = nullptr;
  if (result != ENV_LOADED) {
    back();
    return result;
  }
  // the new record is built whole before the old one goes
  try {
    pcity->crc = crc;
    CityUpdate(0);
  } catch (...) {
    back();
    throw;
  }
  const std::vector<BuildingName> names = BuildingNames(fresh);
  if (old) {
    pcity = old;
    CityDestroy();
  }
  pcity = fresh;
  EnterBuildingNames(names);
  return ENV_LOADED;
}

bool LoadMaterialFile(const leda::string& name) {
  Qel_File file;
  file.type = KIND_MATERIAL;
  file.reader = MaterialReadFile;
  return file.OpenAndRead(name) != 0;
}
