// Antenna sections and the headers and records that carry the engine's
// records: the antenna copied back from the sets, the field and Fresnel
// headers, the field record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/field/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/kernel/base/token_testing.h"
#include "testsupport/restore.h"

namespace {

const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 ";

// An isotropic vertical 900 MHz antenna of the role; 1 W when transmitting.
TDAntenna* Isotropic(int role) {
  TDAntenna* a = AntennaCreate(role);
  a->type = ANTENNA_ISOTROPIC;
  a->polarisation = POLARISATION_VERTICAL;
  a->frequency = 900e6;
  a->power = role == ANTENNA_TRANSMITTING ? 1.0 : 0.0;
  return a;
}

TDAposition* At(double x, double y, double z, TDAntenna* antenna) {
  TDAposition* p = ApositionCreate();
  p->x = x;
  p->y = y;
  p->z = z;
  p->antenna = antenna;
  return p;
}

class AntennaSection : public TokenLib {
 public:
  void SetUp() override {
    TokenLib::SetUp();
    FileWriteInit();
    FileWriteHooksInstall();
    // An environment of the kernel's own heap: a fatal exit (the death
    // tests) releases pcity through the kernel's exit handlers.
    city_.emplace(pcity);
    pcity = ZuNew<TDCity>();
    *pcity = TDCity{};
    pcity->crc = 0xABCD;
    zone_.emplace(control.fresnelzone);
    uidata_.emplace(uidata);
  }
  void TearDown() override {
    EmitterDestroyAtExit();
    ReceiverDestroyAtExit();
    ZuDelete(pcity);
    city_.reset();
    zone_.reset();
    uidata_.reset();
    TokenLib::TearDown();
    // The tests after these use the kernel's token library: leave one up.
    TokenCreate(2, 4, 0, token_str, token_number);
  }
  // One transmitter at (10, 20, 30) and one receiver at (50, 60, 1.5), both
  // isotropic and vertical at 900 MHz.
  static void OneAndOne() {
    emitter = EmitterCreate();
    TDLoclist* l = LoclistCreate();
    ListAppend(l->list, ItemCreate(At(10, 20, 30, Isotropic(ANTENNA_TRANSMITTING))));
    EmitterLoclist(emitter, l);
    receiver = ReceiverCreate();
    AntennaDestroy(receiver->antenna);
    receiver->antenna = Isotropic(ANTENNA_RECEIVING);
    TDLoclist* r = LoclistCreate();
    ListAppend(r->list, ItemCreate(At(50, 60, 1.5, nullptr)));
    ReceiverLoclist(receiver, r);
  }
  template <typename F>
  std::string Written(F write) {
    FILE* f = Out();
    write();
    return Contents(f);
  }

  // made in SetUp, given back in TearDown before the token library goes
  std::optional<Restore<TDCity*>> city_;
  std::optional<Restore<int>> zone_;
  std::optional<Restore<TDUidata>> uidata_;
};

const char kSections[] =
    "transmitter \n"
    "simple index 0 point 1.000000e+01 2.000000e+01 height 3.000000e+01 antenna isotropic polarisation "
    "vertical frequency 9.000000e+02 power \n"
    "1.000000e+00 end \n"
    "\n"
    "end \n"
    "receiver \n"
    "simple index 0 point 5.000000e+01 6.000000e+01 height 1.500000e+00 antenna isotropic polarisation "
    "vertical frequency 9.000000e+02 end \n"
    "\n"
    "end \n";

}  // namespace

// The field header: the stamp as a required token, the transmitter with
// its antenna and power, the receiver with its antenna and no power.
TEST_F(AntennaSection, FieldHeader) {
  OneAndOne();
  EXPECT_EQ(Written([] { WriteHeader(KIND_FIELD, HEADER_ASCII, 0); }),
            std::string(kHead) + "field ascii \nenvironment 43981 \n" + kSections + "\n");
}

// The Fresnel header adds the zone; a grid receiver keeps its height mark.
TEST_F(AntennaSection, FresnelHeader) {
  OneAndOne();
  control.fresnelzone = 2;
  EXPECT_EQ(Written([] { WriteHeader(KIND_FRESNEL, HEADER_ASCII, 0); }),
            std::string(kHead) + "fresnel ascii \nenvironment 43981 \nzone 2 \n" + kSections + "\n");

  ReceiverDestroyAtExit();
  receiver = ReceiverCreate();
  AntennaDestroy(receiver->antenna);
  receiver->antenna = Isotropic(ANTENNA_RECEIVING);
  TDGrid* g = GridCreate();
  double heights[100] = {};
  g->gridheights = heights;
  ReceiverGrid(receiver, g);
  EXPECT_EQ(Written([] { WriteReceiver(receiver, 1); }),
            "receiver grid size 10 10 \n"
            "xmin 0.000000e+00 xmax 1.000000e+01 ymin 0.000000e+00 ymax 1.000000e+01 \n"
            "height 3.000000e+00 relative \n"
            "antenna isotropic polarisation vertical frequency 9.000000e+02 end \n"
            "end \n");
  g->gridheights = nullptr;
}

// Every antenna type: its keyword and values; no power for a receiving
// antenna.
TEST_F(AntennaSection, EveryType) {
  OneAndOne();
  uidata.length = 0.5;
  uidata.cosn = 3;
  uidata.sinn = 4;
  uidata.biconic = 40.0;
  receiver->antenna->length = 0.25;
  receiver->antenna->radius = 0.125;
  struct Case {
    int type;
    const char* text;
  };
  const char* tail = "polarisation vertical frequency 9.000000e+02 end \n";
  const Case cases[] = {
      {0, "antenna "},
      {1, "antenna isotropic "},
      {2, "antenna dipole \nlength 2.500000e-01 "},
      {3, "antenna shortdipole \nlength 2.500000e-01 "},
      {4, "antenna monopole \nlength 2.500000e-01 "},
      {5, "antenna shortmonopole \nlength 2.500000e-01 "},
      {6, "antenna apti "},
      {7, "antenna sgt "},
      {8, "antenna cosn 3 "},
      {9, "antenna sinn 4 "},
      {10, "antenna biconic 4.000000e+01 "},
      {11, "antenna rectangular "},
      // the length is the wire types' own: others keep the block's
      {12, "antenna monocir \nlength 5.000000e-01 \nradius 1.250000e-01 "},
      {13, "antenna aperture \nlength 5.000000e-01 "},
      {14, "antenna measured "},
  };
  for (const Case& c : cases) {
    receiver->antenna->type = c.type;
    uidata.length = 0.5;
    uidata.antennarole = 1;
    EXPECT_EQ(Written([] { WriteAntenna(); }), std::string(c.text) + tail) << c.type;
  }
  receiver->antenna->type = 1;
  const char* polarisations[4] = {"vertical", "horizontal", "rhcp", "lhcp"};
  for (int p = 0; p < 4; ++p) {
    receiver->antenna->polarisation = p;
    uidata.antennarole = 1;
    EXPECT_EQ(Written([] { WriteAntenna(); }),
              std::string("antenna isotropic polarisation ") + polarisations[p] + " frequency 9.000000e+02 end \n");
  }
}

// A polarisation or type without a keyword would make the section
// unreadable: an internal error before anything is written.
TEST_F(AntennaSection, UnknownPolarisationOrTypeIsFatal) {
  OneAndOne();
  Out();
  receiver->antenna->polarisation = 4;
  uidata.antennarole = 1;
  EXPECT_EXIT(WriteAntenna(), testing::ExitedWithCode(255), "in WriteAntenna\\(\\): polarisation 4\\?");
  receiver->antenna->polarisation = -1;
  EXPECT_EXIT(WriteAntenna(), testing::ExitedWithCode(255), "in WriteAntenna\\(\\): polarisation -1\\?");
  receiver->antenna->polarisation = 0;
  receiver->antenna->type = 15;
  EXPECT_EXIT(WriteAntenna(), testing::ExitedWithCode(255), "in WriteAntenna\\(\\): type 15\\?");
  uidata.antennarole = 3;
  EXPECT_EXIT(AntennaGet(), testing::ExitedWithCode(255), "in AntennaGet\\(\\): kind\\?");
  filewritehooks.antennaget = nullptr;
  uidata.antennarole = 1;
  EXPECT_EXIT(WriteAntenna(), testing::ExitedWithCode(255), "in WriteAntenna\\(\\): no antenna source\\?");
}

// AntennaGet copies the chosen antenna into the block: the transmitter's by
// its index, the orientation in degrees, the length for wire types only.
TEST_F(AntennaSection, AntennaGetCopiesTheChosenAntenna) {
  emitter = EmitterCreate();
  TDLoclist* l = LoclistCreate();
  for (int i = 0; i < 3; ++i) {
    TDAntenna* a = AntennaCreate(ANTENNA_TRANSMITTING);
    a->type = i == 1 ? ANTENNA_DIPOLE : ANTENNA_ISOTROPIC;
    a->polarisation = i == 1 ? 0 : 2;
    a->power = 10.0 + i;
    a->length = 1.5 + i;
    a->radius = 0.75;
    a->orientation[0] = 0.5;
    a->orientation[1] = -1.0;
    a->param1 = 1;
    a->param2 = 2;
    a->param3 = 3;
    a->param4 = 4;
    a->param5 = 5;
    a->frequency = 2.4e9;
    a->patternrows = 6;
    a->patterncols = 7;
    ListAppend(l->list, ItemCreate(At(i, i, i, a)));
  }
  EmitterLoclist(emitter, l);
  uidata.antennarole = 2;
  uidata.txindex = 1;
  uidata.length = -1.0;
  AntennaGet();
  EXPECT_EQ(uidata.antennatype, ANTENNA_DIPOLE);
  EXPECT_EQ(uidata.polarisation, 0);
  EXPECT_EQ(uidata.power, 11.0);
  EXPECT_EQ(uidata.length, 2.5);
  EXPECT_EQ(uidata.radius, 0.75);
  EXPECT_EQ(uidata.frequency, 2.4e9);
  EXPECT_EQ(uidata.orientation[0], 0.5 * 57.29577951308232);
  EXPECT_EQ(uidata.orientation[1], -57.29577951308232);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(uidata.antparams[i], i + 1.0);
  EXPECT_EQ(uidata.patternrows, 6);
  EXPECT_EQ(uidata.patterncols, 7);
  // an isotropic antenna leaves the block's length alone
  uidata.txindex = 2;
  AntennaGet();
  EXPECT_EQ(uidata.antennatype, ANTENNA_ISOTROPIC);
  EXPECT_EQ(uidata.polarisation, 2);
  EXPECT_EQ(uidata.power, 12.0);
  EXPECT_EQ(uidata.length, 2.5);
  // the set still owns every antenna (the sanitizers see a double release)
  EXPECT_EQ(EmitterAposition(emitter, 1)->antenna->length, 2.5);
}

// The field record: the receiver first, field pair, delay from the length
// (299.792458 m take a microsecond), arrival then departure angles.
TEST_F(AntennaSection, FieldRecord) {
  TDField f;
  std::memset(&f, 0, sizeof f);
  f.rxindex = 3;
  f.txindex = 0;
  f.field.first = {1.0, 2.0};
  f.field.second = {3.0, -4.0};
  f.length = 299.792458;
  f.rxsinphi = 1.0;  // arrival phi 90 degrees
  f.rxcosphi = 0.0;
  f.rxsintheta = 0.6;
  f.rxcostheta = 0.8;
  f.txsinphi = -0.5;
  f.txcosphi = -sqrt(0.75);
  f.txsintheta = 1.0;
  f.txcostheta = 0.0;
  char want[512];
  snprintf(want, sizeof want,
           "path receiver index 3 transmitter index 0 {\n"
           "  field theta 1.000000e+00 2.000000e+00 field phi 3.000000e+00 -4.000000e+00 delay 1.000000e-06 "
           "phi %.6e theta %.6e phi \n  %.6e theta %.6e }\n",
           kPi / 2, atan2(0.6, 0.8), -5.0 * kPi / 6.0, kPi / 2);
  EXPECT_EQ(Written([&] { WriteFieldQZ(&f); }), want);
  EXPECT_NEAR(299.792458 * 3.3356409519815204e-9, 1e-6, 1e-21);
  EXPECT_EQ(Written([] { WriteFieldQZ(nullptr); }), "");
  filewritehooks.fieldvalues = nullptr;
  EXPECT_EXIT(WriteFieldQZ(&f), testing::ExitedWithCode(255), "in WriteFieldQZ\\(\\): no field values\\?");
}
