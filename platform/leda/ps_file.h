// A single-page PostScript document drawn with the drawable calls.
//
// The page is width x height centimetres; user coordinates are set with
// init() as on a window. The text is collected in memory and written by
// close() (or the destructor) through the file writer the program installs
// (its one rule for every output file); without one, to a temporary file in
// the target's directory that is renamed over the target only after a
// successful close, so a good file is never replaced by a half-written one.
#pragma once

#include <string>

#include "platform/leda/string.h"

#include "platform/leda/drawable.h"

namespace leda {

class ps_file : public drawable {
 public:
  enum output_mode { colored_mode = 0, gray_mode = 1 };

  // Lifecycle
  ps_file(double width_cm, double height_cm, const string& name);
  ~ps_file() override;
  // Writes the document; true on success. Later calls do nothing and
  // answer the first result.
  bool close();
  // How close() puts a document under its name: true when written, else
  // false with the reason in `why`.  Null restores the built-in writer.
  using file_writer = bool (*)(const std::string& name, const std::string& text, std::string& why);
  static void set_file_writer(file_writer w);

  // Settings
  void set_draw_bb(bool on) { draw_bb_ = on; }   // frame around the page area
  void set_font_size(double cm);                 // text height in centimetres
  void set_output_mode(output_mode m) { mode_ = m; }
  output_mode get_output_mode() const { return mode_; }

  // Queries
  string file_name() const { return name_; }
  string error() const { return err_; }  // why close() failed
  double width_cm() const { return wcm_; }
  double height_cm() const { return hcm_; }

 protected:
  double dev_width() const override { return wpt_; }
  double dev_height() const override { return hpt_; }
  void dev_begin(unsigned rgb) override;
  void dev_end() override;
  void dev_line(const std::vector<double>& px, const std::vector<double>& py,
                bool closed) override;
  void dev_fill(const std::vector<double>& px, const std::vector<double>& py) override;
  void dev_rect(double x, double y, double w, double h, bool fill) override;
  void dev_circle(double cx, double cy, double r, bool fill) override;
  void dev_text(double x, double y, const std::string& s, bool centred, unsigned bg_rgb,
                bool opaque) override;
  double dev_text_width(const std::string& s) override;
  double dev_text_height() override { return font_pt_; }
  void dev_pixmap(double x, double y, const pixmap& p) override;
  void dev_erase(unsigned rgb) override;
  unsigned dev_rgb(int col) const override;

 private:
  void num(double v);
  void put_colour(unsigned rgb);
  void path(const std::vector<double>& px, const std::vector<double>& py);
  std::string name_, err_, body_;
  double wcm_, hcm_, wpt_, hpt_;
  double font_pt_;
  output_mode mode_ = colored_mode;
  bool draw_bb_ = false;
  bool closed_ = false, ok_ = false;
  static file_writer writer_;
};

}  // namespace leda
