// The window half of the XPM picture: the line table handed to the kit.
#include "app/framework/Qel_Xpm.h"
#include "platform/leda/pixmap.h"

leda::pixmap Qel_Xpm::Pixmap() const { return leda::pixmap(Data()); }
