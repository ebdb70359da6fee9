// The Set menu's dialogs: the interaction settings of the ray search, and
// the settings dialogs Preferences, Tolerances, Thresholds, Colors
// (environment, ray paths, legends), Postscript and Advanced.  Each is a
// modal panel over the main window in the common pattern: Ok runs the
// dialog's checks in order, shows the first failure and reopens with the
// typed values, and stores only when all pass; Reset reloads the stored
// values; Cancel and the window manager's close store nothing.  All are
// menu and key callbacks whose argument is ignored.
#pragma once

// The interaction kinds and the limits of the ray search ("Set
// Interactions"): kernel trace settings, through TracecontrolGet/Set.
void DiagInteraction(int);

void DiagPreferences(int);
void DiagTolerances(int);
void DiagThresholds(int);
void DiagColorsEnv(int);
void DiagColorsRayPaths(int);
void DiagColorsLegend(int);
// Leaves the menu bar usable while it is open.
void DiagPostscript(int);
void DiagAdvanced(int);
