// expect: refused
#include "tools/driver.cpp"
