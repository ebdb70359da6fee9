// The window operations that the headless domain classes call while they
// hold a window: the environment aggregate's drawing of its parts in the
// main window, the material panel, and the received-power dialog of an
// interactive power run.  The bodies are window code in the domain's window
// half, which installs them (Qel_EnvWindowInstall, Qel_Env_draw.cpp) in
// every program that links it, so that batch runs and headless tests never
// link the window system.
#pragma once

namespace leda {
class window;
}
class Qel_Entities;
class Qel_EnvLink;
class Qel_Material;
class Qel_Receiver;
class Qel_Transmitter;

struct Qel_EnvWindowOps {
  // Qel_Entities::Draw and Qel_Entities::DrawQuadTree in a window.
  void (*entities_draw)(const Qel_Entities& e, leda::window* w, bool check, unsigned crc,
                        bool outline) = nullptr;
  void (*entities_draw_quadtree)(const Qel_Entities& e, leda::window* w) = nullptr;
  // Qel_Receiver::Draw and Qel_Transmitter::Draw in a window.
  void (*receiver_draw)(const Qel_Receiver& r, leda::window* w) = nullptr;
  void (*transmitter_draw)(const Qel_Transmitter& t, leda::window* w, int color) = nullptr;
  // Qel_Material::UiDialog.
  void (*material_dialog)(const Qel_Material& m) = nullptr;
  // DiagCalculatePower.
  bool (*calculate_power)(Qel_Receiver* receiver, double frequency) = nullptr;
  // The main window's drawing hook (Qel_EnvDraw) that Qel_EnvAttach
  // installs in the settings store.
  void (*env_draw)(const Qel_EnvLink* env, leda::window* w) = nullptr;
};

// Installs the operations (copied).
void Qel_EnvWindowOpsInstall(const Qel_EnvWindowOps& ops);
// Whether the window half installed them.
bool Qel_EnvWindowOpsInstalled();
// The installed operations.  A window reaching the headless classes before
// the window half installed them is a fatal internal error naming `caller`.
const Qel_EnvWindowOps& Qel_EnvWindowOpsGet(const char* caller);
