// The window half of the colour legend: the strip along the bottom of a
// window or page, the value field under the mouse and the colour dialog.
#include <string>

#include "app/framework/gui/dialog.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/drawable.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

void Qel_Legend::Draw(leda::window* w) const {
  if (w) Draw(static_cast<leda::drawable&>(*w));
}

void Qel_Legend::Draw(leda::ps_file* f) const {
  if (f) Draw(static_cast<leda::drawable&>(*f));
}

// The geometry comes from the target each time: the strip lies along its
// bottom edge over its whole width.
void Qel_Legend::Draw(leda::drawable& d) const {
  // The geometry is stored even though drawing is const: ShowValue and HideValue place their text
  // by what the latest Draw left here, so a Draw has to come first.
  Qel_Legend& self = const_cast<Qel_Legend&>(*this);
  self.width = d.xmax() - d.xmin();
  self.left_x = d.xmin();
  self.lower_y = d.ymin();
  self.strip_height = width * height_share;
  if (dynamic_cast<leda::window*>(&d)) d.set_mode(leda::src_mode);
  // Wipes the strip, so a redraw leaves nothing of the old labels.
  d.draw_box(left_x, lower_y, left_x + width, lower_y + strip_height, leda::white);
  // `top` is the index of the last entry, hence n + 1 boxes. With a width of 100, a margin share
  // of 0.05 and top = 8, each box is 0.9 * 100 / 9 = 10 wide.
  const int n = top;
  const double b = (1 - 2 * margin_share) * width / (n + 1);
  const double y0 = lower_y + box_bottom * strip_height;
  for (int i = 0; i <= n; ++i) {
    const double x0 = left_x + margin_share * width + i * b;
    d.draw_box(x0, y0, x0 + b, y0 + box_height * strip_height, entries[size_t(i)].colour);
    // The label is centred on the right edge of its box, where the next one begins. The first test
    // also keeps a step of 0 out of the modulo.
    if (label_step > 0 && i % label_step == 0)
      d.draw_ctext(x0 + b, lower_y + label_height * strip_height, entries[size_t(i)].label,
                   leda::default_color);
  }
  d.draw_ctext(left_x + width / 2, lower_y + title_height * strip_height, title,
               leda::default_color);
}

void Qel_Legend::ShowValue(leda::window* w, double v) const {
  if (!w) return;
  // Opaque text covers the value shown before without redrawing the strip; the window's own mode
  // is put back afterwards.
  const leda::text_mode old = w->set_text_mode(leda::opaque);
  w->draw_ctext(left_x + value_position * width, lower_y + title_height * strip_height,
                leda::string("%6.3g ", v) + unit, leda::default_color);
  w->set_text_mode(old);
}

void Qel_Legend::HideValue(leda::window* w) const {
  if (!w) return;
  const leda::text_mode old = w->set_text_mode(leda::opaque);
  // Blanks in opaque mode, centred on the same spot as ShowValue's text, paint over it.
  w->draw_ctext(left_x + value_position * width, lower_y + title_height * strip_height,
                leda::string(std::string(22, ' ')), leda::default_color);
  w->set_text_mode(old);
}

void Qel_Legend::UiDialog(leda::window*) {
  // The panel edits copies, so leaving it by anything but Ok changes no colour.
  leda::color undef = col_thresh_undef, t0 = col_thresh_0, t1 = col_thresh_1,
              more = col_thresh_more;
  leda::color table[kTableCapacity];
  for (int i = 0; i < kTableCapacity; ++i) table[i] = col_table[i];
  leda::panel p("Set Legend Colors");
  Qel_DialogHead(p, "Set Legend Colors");
  p.color_item("undefined:", undef);
  p.color_item("threshold 0:", t0);
  p.color_item("threshold 1:", t1);
  p.color_item("infinite:", more);
  for (int i = 0; i < col_table_size && i < kTableCapacity; ++i)
    p.color_item(leda::string("%d", i), table[i]);
  Qel_DialogButtons(p, false);
  // Declared after the panel, so it ends first and Qel_OpenDialog does not return a destroyed
  // panel.
  Qel_DialogScope scope(&p);
  const int r = Qel_DialogOpen(p, uidata_cpp.main_window);
  if (r != 0) return;
  col_thresh_undef = undef;
  col_thresh_0 = t0;
  col_thresh_1 = t1;
  col_thresh_more = more;
  for (int i = 0; i < col_table_size && i < kTableCapacity; ++i) col_table[i] = table[i];
}
