// The main window and the program's one event loop.  The window shows the
// loaded environment with its transmitters and receivers, carries the menu
// bar and is the target of the picks and of the ray paths drawn during a
// run.  It exists from MainWindowCreate to MainWindowClose; the settings
// store holds it meanwhile.
#pragma once

namespace leda {
class window;
}

// The install call of a program with windows (tavro's start-up makes it
// once, before any window opens): the window records of the framework and
// the domain (framework_window.h, domain_window.h) with the shell's picks
// and About window, the message boxes, and the kernel's ray-path drawing.
// A second call is the fatal internal error
// "in Qel_FrameworkWindowInstall(): window operations installed twice?".
void ShellInstall();
// Creates the window, builds the menus, runs the event loop until Exit and
// closes the window; the program made its install call before.
void MainDialog();
// The main window, not yet shown: the store's size, titled "Kolvarinthe",
// black on white, with the pointer position shown; the store's main window
// from now on, and the run interactive.
leda::window* MainWindowCreate();
// Closes and deletes w (nothing for null); the store has no main window
// afterwards, so that later messages go to the log.
void MainWindowClose(leda::window* w);
// The redraw handler: the visible area becomes the current zoom area, then
// the scene is drawn.
void RedrawMain(leda::window* w);
// Dispatches one event read by the loop: keys of any window to KeyAction,
// button presses in the main window to the popups.
void MainDispatch(leda::window* main, int kind, leda::window* w, int value, double x, double y);

// Commands (the argument is not looked at)
void ExitKolvarinthe(int);
void DiagRedrawCity(int);
// Ctrl+G: a screenshot of w.
void DiagGrabWindow(leda::window* w);
// Closes w.  Nothing in the program calls it.
void PanelDelete(leda::window* w);
