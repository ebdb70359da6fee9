/*
 * Two free functions that read the environment's receiver and transmitters, and cope with a
 * missing receiver.
 */
#include "app/domain/env_handover.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/domain/Qel_Env.h"

void EnvRxSetUidata(const Qel_Env& env) {
  if (env.Receiver()) env.Receiver()->SetUidata();
}

double EnvMaxFresnelRadius(const Qel_Env& env) {
  double r = -DBL_MAX;
  const Qel_Receiver* rx = env.Receiver();
  if (!rx) return r;
  for (const Qel_Transmitter* t : env.Transmitters()) {
    const double d = rx->GetFarestDistance(t->Point());
    const double lambda = t->antenna ? t->antenna->Wavelength() : 0;
    // With lambda 0.3 m and d 1200 m this is sqrt(90), about 9.5 m; a transmitter without an
    // antenna contributes 0.
    r = std::max(r, std::sqrt(lambda * d * 0.25));
  }
  return r;
}
