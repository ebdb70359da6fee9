// The antenna set-up dialogs.  The kinds' dialogs are window code, so the
// choice of the dialog by kind is made here rather than through the class's
// virtual functions, which the headless library must resolve alone.
#include <cmath>

#include "app/domain/Qel_Antenna.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "kernel/scene/antenna.h"
#include "platform/leda/gui/window.h"

void Qel_Antenna::UiDialog(leda::window* parent) {
  if (auto* genpole = dynamic_cast<Qel_Antenna_Genpole*>(this))
    genpole->UiDialog(parent);
  else if (auto* isotropic = dynamic_cast<Qel_Antenna_Isotropic*>(this))
    isotropic->UiDialog(parent);
}

// The panel writes entries back through these references, so they must refer to variables that
// live until the dialog closes. Power is offered for a transmitting antenna only.
void Qel_Antenna::DialogItems(leda::window& p, double& mhz, double& watts, double& e) const {
  p.real_item("Frequency [MHz]: ", mhz);
  if (role == ANTENNA_TRANSMITTING) p.real_item("Power [W]: ", watts);
  p.real_item("Efficiency: ", e);
}

void Qel_Antenna_Isotropic::UiDialog(leda::window* parent) {
  // The items edit copies, so leaving without Ok keeps the antenna as it was. Frequency is held in
  // Hz and shown in MHz: 9e8 becomes 900.
  double mhz = frequency * 1e-6, watts = power, e = efficiency;
  int pol = polarisation;
  leda::panel p("Isotropic Antenna");
  Qel_DialogHead(p, "Isotropic Antenna");
  DialogItems(p, mhz, watts, e);
  // The order of the words must match the polarisation codes, because pol is the index of the
  // chosen word: 2 selects right circular.
  leda::list<leda::string> words;
  for (const char* w : {"vertical", "horizontal", "right circular", "left circular"})
    words.append(w);
  p.choice_item("Polarisation: ", pol, words);
  Qel_DialogButtons(p, false);
  Qel_DialogScope scope(&p);
  // A result other than 0 ends the loop with nothing stored; a failed check opens the panel again
  // with the values just entered.
  while (Qel_DialogOpen(p, parent) == 0) {
    if (!DialogValid(mhz, watts, e)) continue;
    efficiency = e;
    SetFrequency(mhz * 1e6);
    SetPolarisation(pol);
    if (role == ANTENNA_TRANSMITTING) SetPower(watts);
    return;
  }
}

void Qel_Antenna_Genpole::UiDialog(leda::window* parent, const leda::string& name) {
  double metres = length, mhz = frequency * 1e-6, watts = power, e = efficiency;
  const leda::string title = name + " Antenna";
  leda::panel p(title);
  Qel_DialogHead(p, title);
  p.real_item("Length [m]: ", metres);
  DialogItems(p, mhz, watts, e);
  Qel_DialogButtons(p, false);
  Qel_DialogScope scope(&p);
  while (Qel_DialogOpen(p, parent) == 0) {
    // The finite test is needed as well, since infinity would pass metres > 0.
    if (!(std::isfinite(metres) && metres > 0)) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Invalid length value specified.");
      continue;
    }
    if (!DialogValid(mhz, watts, e)) continue;
    efficiency = e;
    // Length and frequency are handed over in one call, after both have been checked; 1800 MHz
    // goes in as 1.8e9 Hz.
    SetLengthFrequency(metres, mhz * 1e6);
    if (role == ANTENNA_TRANSMITTING) SetPower(watts);
    return;
  }
}
