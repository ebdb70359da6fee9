#include "kernel/base/cv2.h"
#include "kernel/base/err.h"

double cv2mod1(const TDCVector2*) {
  ZuErrorHandler(ERR_FATAL, "in cv2mod1(): not implemented");
  return 0.0;
}

void cv2print1(const TDCVector2* v) {
  cprint1(&v->first);
  cprint1(&v->second);
}
