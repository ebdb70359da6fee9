// Interactive picks in the main window and the commands of the Window >
// Zoom menu.  A pick shows its prompt in the status line under a cursor of
// its own, blocks until the user ends it, and leaves its result in the
// kernel settings record uidata (input points or input area); cursor and
// status line are restored on every path.  Picks are only called while
// the main window exists; without one they answer false (0).
#pragma once

#include "platform/leda/string.h"

namespace leda {
class window;
}

// A point clicked with the left button into the input points (one point;
// its height is left to the caller); another button answers false and
// keeps the input points.  Cursor 128.
bool LocationGet(const leda::string& prompt);
// A rectangle dragged from a left click to a second left click into the
// input area, normalised (xmin, ymin, xmax, ymax); another button or two
// corners on one line answer false and store nothing.  Cursor 40.
bool AreaGet(const leda::string& prompt);
// Left clicks, each drawn as a green point joined by a black segment to
// the previous one, until another button; the points go to the input
// points as (x, y, 0).  Answers their number (0 keeps the input points).
// Cursor 30.
int PolylineGet(const leda::string& prompt);
// The pixel of a user-coordinate point of w: the nearest pixel of the
// drawing area for points outside the visible area.
void GetWindowPos(const leda::window* w, double x, double y, int& px, int& py);

// Menu commands (the argument is not looked at)
void DiagZoomReset(int);
void DiagZoomUp(int);
void DiagZoomDown(int);
void DiagZoomArea(int);
void DiagZoomList(int);
void DiagZoomCenter(int);
void DiagDrawQuadTree(int);
