// The commands of Set > Receiver: receiver set-ups placed with the mouse in
// the main window or typed in their dialogs, handed to the environment
// aggregate (which owns the one set-up of the program), and the dialog of
// the defaults they use ("Set Receiver Parameters").
//
// Every command locks the main window's menu bar while it runs and unlocks
// it on every path; a cancelled pick or dialog leaves the set-up as it
// was; afterwards the main window is drawn again, so that it shows the
// set-up now in force.  All are menu and key callbacks whose argument is
// ignored.
#pragma once

// A one-point list at the clicked point, at the default receiver height.
void DiagRxGraphicPoint(int);
// A point list, one point per click of a polyline.
void DiagRxList(int);
// A route along a polyline of at least two corners, sampled every
// `rx_spacing` metres in sampling mode 1 (distance) and every `rx_rate`
// wavelengths of the default receive antenna in mode 0 (rate).
void DiagRxGraphicTrajectory(int);
// An area over a dragged rectangle, confirmed in its dialog.
void DiagRxGraphicArea(int);
// A region inside a polyline, its grid over the polyline's bounding box,
// confirmed in its dialog.
void DiagRxGraphicRegion(int);
// Appends a clicked point to a point list placed by these commands.
void DiagRxPointAddList(int);
// Edits a copy of the set-up in its dialog; Ok puts the copy in place.
void DiagRxModify(int);
// The defaults: cursor height, trajectory sampling, area sample counts,
// default receive antenna.
void DiagRxParameter(int);
// A one-point list typed in its dialog, which opens at (0, 0).
void DiagRxPoint(int);
// An area over the whole environment box, confirmed in its dialog.
void DiagRxArea(int);
