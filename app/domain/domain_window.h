// The domain's window record: the window operations that the headless
// domain classes (and the result readers above them) call while they hold
// a window or ask the user: the environment aggregate's drawing of its
// parts, the material panel, and the received-power dialog of an
// interactive power run.  The bodies are window code in the domain's
// window half, whose install call (Qel_DomainWindowInstall,
// gui/domain_window_install.h) fills the record as a program with windows
// starts, so that batch runs and headless tests never link the window
// system.
#pragma once

namespace leda {
class window;
}
class Qel_Entities;
class Qel_Material;
class Qel_Receiver;
class Qel_Transmitter;

struct Qel_DomainWindow {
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

  bool operator==(const Qel_DomainWindow&) const = default;
};

// Lifecycle
// Installs the record (copied) and answers the one it replaces; the
// domain window half's install call makes the program's one installation
// with it.  A record without any operation counts as none installed.
Qel_DomainWindow Qel_DomainWindowSet(const Qel_DomainWindow& record);

// Queries
// Whether a record is installed.
bool Qel_DomainWindowInstalled();
// The installed record.  Code reaching it before the program installed
// one is the fatal internal error "in <caller>(): window operations not
// installed?".
const Qel_DomainWindow& Qel_DomainWindowGet(const char* caller);
