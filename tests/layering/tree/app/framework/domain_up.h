// expect: refused
#include "app/domain/model.h"
