#include "app/domain/model.h"
#include "app/framework/frame.h"
#include "platform/leda/point.h"
