// Every setting of the settings store changed from its default, and the
// settings a configuration file holds as text, one line per member.
#pragma once
#include <sstream>
#include <string>

#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"

// Every setting of the store changed from its default (domain sections
// aside, which the domain tests add).
inline void ChangeEverything(Qel_Uidata& s, const std::string& dir) {
  // Absolute names under dir are mixed with relative ones. dir is expected without a trailing
  // slash, since each use adds its own.
  s.SetFileName(s.scene_file, (dir + "/in/town.dat").c_str());
  s.SetFileName(s.config_file, (dir + "/out.cnf").c_str());
  s.SetFileName(s.dop_file, "r/a.dop");
  s.SetFileName(s.field_file, "r/a.em");
  s.SetFileName(s.material_file, "m/a.mtr");
  s.SetFileName(s.mcv_file, "r/a.mcv");
  s.SetFileName(s.path_file, "r/a.pth");
  s.SetFileName(s.voltage_file, "r/a.vol");
  s.SetFileName(s.script_file, "s/a.rts");
  s.SetFileName(s.log_name, (dir + "/a.log").c_str());
  s.in_path = Qel_Filename(dir + "/in/");
  s.out_path = Qel_Filename(dir + "/");
  s.tmp_path = Qel_Filename("/tmp/");
  s.wincoords.SetCurrent(-10, -20, 310, 220);
  s.wincoords.Insert(1, 2, 3, 4, "home");
  s.wincoords.Insert(-5, -5, 5, 5, "Centre");
  s.SetVrmlCommand("viewer -x");
  s.SetEditorCommand("emacs -nw");
  // Spreads the colours over -1 to 16: entries 0 to 3 get 2, 7, 12 and -1. As 5 and 18 share no
  // factor, 18 successive entries all differ, so a shifted or swapped entry shows up.
  for (int i = 0; i < COL_COUNT; ++i) s.colors[i] = (i * 5 + 3) % 18 - 1;
  // The legend fields are static members, so the call also changes state outside s, which stays
  // changed when s is gone.
  Qel_Legend::col_thresh_undef = 4;
  Qel_Legend::col_thresh_0 = -1;
  Qel_Legend::col_thresh_1 = 15;
  Qel_Legend::col_thresh_more = 0;
  // Entries 0 to 13 get 16 down to 3, so the table must hold at least 14.
  for (int i = 0; i < 14; ++i) Qel_Legend::col_table[i] = 16 - i;
  // Each threshold group ascends. The fractions here and below are exact in binary and short in
  // decimal, so they come back equal after being written with few digits.
  s.power_thresh[0] = -90.5;
  s.power_thresh[1] = -40;
  s.power_thresh[2] = 8.25;
  s.dop_thresh[0] = 1.5;
  s.dop_thresh[1] = 4;
  s.fresnel_thresh[0] = 0.25;
  s.fresnel_thresh[1] = 0.75;
  s.mcv_thresh[0] = 2;
  s.mcv_thresh[1] = 9;
  s.use_power_thresh = s.use_dop_thresh = s.use_fresnel_thresh = s.use_mcv_thresh = true;
  s.vrml_format = 2;
  // fileformat and drawpaths belong to the global uidata, not to s, so a second store shares them.
  uidata.fileformat = 2;
  s.zoom_factor = 75;
  s.move_factor = 25;
  s.ps_width = 18;
  s.ps_height = 26;
  s.ps_scale = 1.5;
  s.ps_mode = 1;
  s.ps_box = false;
  uidata.drawpaths = 1;
  s.draw_rx_points = true;
  s.logging = true;
  control.leafsegments = 12;
  control.depth = 40;
  control.doptype = 2;
  control.dopmethod = 3;
  control.dopdelta = 1;
  s.dop_optimizer = 1;
  s.dop_weight = 0.25;
  s.dop_penalty = 250;
  s.dop_nodop = 99;
  s.dop_tolerance = 0.5;
  s.dop_evaluations = 500;
  s.dop_iterations = 50;
  s.dop_maximum = false;
  s.dop_random = true;
  s.dop_smooth = true;
  s.fresnel_zone = 3;
  // los and vdiff go to 0 and the other flags to 1, so code that gave them all one value would
  // show in the text of Settings.
  tracecontrol.maxreflections = 4;
  tracecontrol.maxvdiffractions = 3;
  tracecontrol.maxinteractions = 6;
  tracecontrol.los = 0;
  tracecontrol.losground = 1;
  tracecontrol.vdiff = 0;
  tracecontrol.vdiffground = 1;
  tracecontrol.roofedge = 1;
  tracecontrol.roofedgeground = 1;
  tracecontrol.reflection = 1;
  tracecontrol.reflectionground = 1;
  tracecontrol.diffreflection = 1;
  tracecontrol.adjvdiff = 1;
  tracecontrol.adjvdiffground = 1;
  tracecontrol.attenuation = 1;
  tracecontrol.scatterer = 1;
  tracecontrol.shadowboundary = 0.125;
  tracecontrol.maxpathlength = 2500;
  tolerance.diffheight = 0.5;
  tolerance.edgelength = 0.75;
  tolerance.reflheight = 1.25;
  tolerance.minpower = -180;
  s.precision = 8;
  // The member above is only the stored number; the token code keeps its own, which stays 8 until
  // the next TokenSetPrecision.
  TokenSetPrecision(8);  // as the tolerance settings hand it over
  s.tx_height = 35;
  s.rx_height = 1.5;
  s.rx_rate = 20;
}

// The settings a configuration file holds, one line per member, so that
// two stores compare member by member with a readable difference.
inline std::string Settings(const Qel_Uidata& s) {
  std::ostringstream o;
  // 17 significant digits tell any two different doubles apart, at the cost that 0.1 reads
  // 0.10000000000000001.
  o.precision(17);
  const Qel_Filename* files[] = {&s.scene_file, &s.config_file, &s.dop_file, &s.field_file,
                                 &s.material_file, &s.mcv_file, &s.path_file, &s.voltage_file,
                                 &s.script_file, &s.log_name};
  // These lines all start with the same word, so a difference is placed by its position: scene
  // file first, log name last.
  for (const Qel_Filename* f : files) o << "file " << f->Name() << "\n";
  o << "dirs " << Qel_Uidata::DirectoryText(s.in_path) << " " << Qel_Uidata::DirectoryText(s.out_path)
    << " " << Qel_Uidata::DirectoryText(s.tmp_path) << "\n";
  const Qel_Wincoords_item& c = s.wincoords.Current();
  o << "current " << c.xmin << " " << c.ymin << " " << c.xmax << " " << c.ymax << "\n";
  // Areas appear in stored order, so a different order counts as a difference, and an empty list
  // adds no line.
  for (const Qel_Wincoords_item& a : s.wincoords.Areas())
    o << "area " << a.label << " " << a.xmin << " " << a.ymin << " " << a.xmax << " " << a.ymax << "\n";
  // The commands can contain spaces, so a bar parts them: viewer -x|emacs -nw.
  o << "commands " << s.vrml_command << "|" << s.editor_command << "\n";
  // The cast prints a number even if the element type is a character type.
  for (int i = 0; i < COL_COUNT; ++i) o << "color " << i << " " << int(s.colors[i]) << "\n";
  o << "legend " << Qel_Legend::col_thresh_undef << " " << Qel_Legend::col_thresh_0 << " "
    << Qel_Legend::col_thresh_1 << " " << Qel_Legend::col_thresh_more;
  for (int i = 0; i < Qel_Legend::col_table_size; ++i) o << " " << Qel_Legend::col_table[i];
  // The leading newline ends the legend line. The four switches run together as digits, 1111 after
  // ChangeEverything.
  o << "\nthresholds " << s.power_thresh[0] << " " << s.power_thresh[1] << " " << s.power_thresh[2]
    << " " << s.dop_thresh[0] << " " << s.dop_thresh[1] << " " << s.fresnel_thresh[0] << " "
    << s.fresnel_thresh[1] << " " << s.mcv_thresh[0] << " " << s.mcv_thresh[1] << " "
    << s.use_power_thresh << s.use_dop_thresh << s.use_fresnel_thresh << s.use_mcv_thresh << "\n";
  // Like the legend, several values from here on are globals, not members of s. Two stores printed
  // at the same moment agree on them, so a comparison across a load needs the first text taken
  // before the globals change.
  o << "formats " << s.vrml_format << " " << uidata.fileformat << " " << s.zoom_factor << " "
    << s.move_factor << "\n";
  o << "postscript " << s.ps_width << " " << s.ps_height << " " << s.ps_scale << " " << s.ps_mode
    << " " << s.ps_box << "\n";
  o << "draw " << uidata.drawpaths << " " << s.draw_rx_points << " " << s.logging << "\n";
  o << "control " << control.leafsegments << " " << control.depth << " " << control.doptype << " "
    << control.dopmethod << " " << control.dopdelta << "\n";
  o << "dop " << s.dop_optimizer << " " << s.dop_weight << " " << s.dop_penalty << " " << s.dop_nodop
    << " " << s.dop_tolerance << " " << s.dop_evaluations << " " << s.dop_iterations << " "
    << s.dop_maximum << s.dop_random << s.dop_smooth << "\n";
  const TDTracecontrol& t = tracecontrol;
  o << "search " << s.fresnel_zone << " " << t.maxreflections << " " << t.maxvdiffractions << " "
    << t.maxinteractions << " ";
  // Any nonzero flag prints as 1, so 1 and 2 compare equal; after ChangeEverything the digits read
  // 0101111111111. The braced list deduces a single type, so a flag added here must have the type
  // of the others.
  for (int on : {t.los, t.losground, t.vdiff, t.vdiffground, t.roofedge, t.roofedgeground,
                 t.reflection, t.reflectionground, t.diffreflection, t.adjvdiff, t.adjvdiffground,
                 t.attenuation, t.scatterer})
    o << (on != 0);
  o << " " << t.shadowboundary << " " << t.maxpathlength << "\n";
  // The precision shown is the member of s; a different value held by the token code does not
  // appear in the text.
  o << "tolerance " << tolerance.diffheight << " " << tolerance.edgelength << " "
    << tolerance.reflheight << " " << tolerance.minpower << " " << s.precision << "\n";
  o << "defaults " << s.tx_height << " " << s.rx_height << " " << s.rx_rate << "\n";
  return o.str();
}

