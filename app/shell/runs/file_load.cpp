#include "app/shell/runs/file_load.h"

#include "app/domain/Qel_Check.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_File.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/qz_token.h"

// ---- reading an environment

EnvLoadResult LoadEnvironmentFile(const leda::string& name, bool check) {
  Qel_File file;
  file.type = KIND_SCENE;
  file.reader = ReadCityFile;
  if (!file.OpenAndRead(name)) {
    CityClear();
    return ENV_READ_FAILED;
  }
  if (check && !CheckCity(pcity)) {
    CityClear();
    return ENV_CHECK_FAILED;
  }
  pcity->crc = file.crc;
  CityUpdate(0);
  return ENV_LOADED;
}

bool LoadMaterialFile(const leda::string& name) {
  Qel_File file;
  file.type = KIND_MATERIAL;
  file.reader = MaterialReadFile;
  return file.OpenAndRead(name) != 0;
}
