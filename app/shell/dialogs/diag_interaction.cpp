// "Set Interactions": which interactions a ray path may undergo and the
// limits of the ray search, edited in uidata between TracecontrolGet and
// TracecontrolSet.
#include <cfloat>

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/message.h"
#include "kernel/base/physics.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"

namespace {

// The five kinds the panel offers, bits 0 to 4 of both flag bytes.  The
// other bits of the two bytes (diffraction across a roof, and the bits
// that name no interaction) have no option and pass through unchanged.
constexpr int kOffered = 0x1f;
constexpr int kPassed = (0xff & ~kOffered) | ((0xff & ~kOffered) << 8);
constexpr double kDegreesOfWidth = 2 * kDegreesPerRadian;  // half-width rad -> width deg
constexpr double kHalfWidthRadians = 0.008726646259971648;  // width deg -> half-width rad

struct Shown {
  int types, ground;
  int vdiffractions, reflections, interactions;
  bool combined, attenuation, scatterer, match, count;
  double width, length;
};

Shown Load() {
  const int f = uidata.interactions;
  Shown s;
  s.types = f & kOffered;
  s.ground = (f >> 8) & kOffered;
  s.vdiffractions = uidata.maxvdiffractions;
  s.reflections = uidata.maxreflections;
  s.interactions = uidata.maxinteractions;
  s.combined = uidata.diffreflection != 0;
  s.attenuation = false;
  s.scatterer = (f & INTERACTION_SCATTERER) != 0;
  s.match = uidata.matchnumber != 0;
  s.count = uidata.countground != 0;
  s.width = uidata.shadowboundary * kDegreesOfWidth;
  s.length = uidata.maxpathlength == DBL_MAX ? 0 : uidata.maxpathlength;
  return s;
}

const char* Check(const Shown& s) {
  if (s.interactions < 0) return "Invalid maximal number of interactions specified.";
  if (s.vdiffractions < 0) return "Invalid maximal number of diffractions specified.";
  if (s.reflections < 0) return "Invalid maximal number of reflections specified.";
  if (s.width < 0) return "Invalid shadow boundary width specified.";
  if (s.length < 0) return "Invalid maximum path length specified.";
  return nullptr;
}

// The attenuation flag follows its switch, which is always off: every Ok
// clears it.  Bits above the scatterer flag are cleared.
void Store(const Shown& s) {
  uidata.maxvdiffractions = s.vdiffractions;
  uidata.maxreflections = s.reflections;
  uidata.maxinteractions = s.interactions;
  uidata.interactions = (uidata.interactions & kPassed) | (s.types & kOffered) |
                        ((s.ground & kOffered) << 8) |
                        (s.attenuation ? INTERACTION_ATTENUATION : 0) |
                        (s.scatterer ? INTERACTION_SCATTERER : 0);
  uidata.shadowboundary = s.width * kHalfWidthRadians;
  uidata.diffreflection = s.combined ? 1 : 0;
  uidata.matchnumber = s.match ? 1 : 0;
  uidata.countground = s.count ? 1 : 0;
  uidata.maxpathlength = s.length == 0 ? DBL_MAX : s.length;
  TracecontrolSet();
}

}  // namespace

void DiagInteraction(int) {
  DiagPanelLock lock;
  TracecontrolGet();
  Shown s = Load();
  leda::panel p("Set Interactions");
  Qel_DialogHead(p, "Set Interactions");
  p.choicemult_item("Interaction types: ", s.types, {"D", "R", "V", "AV", "H"});
  p.choicemult_item("Ground reflections: ", s.ground, {"GR", "GR", "GR", "GR", "GR"});
  DiagSlider(p, "Number of vertical diffractions: ", s.vdiffractions, 0, 10);
  DiagSlider(p, "Number of reflections: ", s.reflections, 0, 10);
  DiagSlider(p, "Number of interactions", s.interactions, 0, 10);
  p.bool_item("Combined R and V: ", s.combined);
  p.disable_item(p.bool_item("Compute attenuation: ", s.attenuation));
  p.bool_item("Consider scatterer (paths only): ", s.scatterer);
  p.bool_item("Match interaction number: ", s.match);
  p.bool_item("Count ground/ceiling reflections: ", s.count);
  p.real_item("ISB and RSB width [deg]: ", s.width);
  p.real_item("Maximum path length [m]:", s.length);
  DiagRunPanel(
      p,
      [&] {
        if (const char* failure = Check(s)) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, failure);
          return false;
        }
        Store(s);
        return true;
      },
      [&] { s = Load(); });
}
