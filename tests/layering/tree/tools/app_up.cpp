// expect: refused
#include "app/framework/frame.h"
