// A picture in the XPM 3 form, built in memory: a values line, one line
// per colour and one line of colour codes per pixel row, all in one
// zero-filled buffer and reachable through a table of line pointers that
// is handed to the window kit's pixmap creation as it stands.
//
// Colours get codes of `Cpp()` characters from the 64 symbols
// ". # a..z A..Z 0..9": one character up to 64 colours, two up to 4096,
// three beyond (up to 262144).  Every colour starts black.
#pragma once

namespace leda {
class pixmap;
}

class Qel_Xpm {
 public:
  // Lifecycle
  // Pictures of more than 262144 colours, or whose sizes do not fit the
  // values line (8 digits each), are a fatal internal error.
  Qel_Xpm(unsigned width, unsigned height, unsigned colours);
  ~Qel_Xpm();
  Qel_Xpm(const Qel_Xpm&) = delete;
  Qel_Xpm& operator=(const Qel_Xpm&) = delete;

  // Changes
  // Colour n gets the RGB value (each 0..255, taken modulo 256).  A colour
  // outside the picture is a fatal internal error.
  void SetColor(unsigned n, int r, int g, int b);
  // Pixel (x, y), y counted from the top row, gets colour n's code.  Any of
  // them outside the picture is a fatal internal error.
  void SetPixel(unsigned x, unsigned y, unsigned n);
  // Writes the first code and a terminating zero (buffer of Cpp() + 1).
  void FirstColor(char* code) const;
  // Advances the code in place: the last character steps along the
  // symbols; after "9" it goes back to "." and the one before it steps.
  void IncrementColor(char* code) const;

  // The kit's pixmap of the picture as it stands (Qel_Xpm_pixmap.cpp).
  leda::pixmap Pixmap() const;

  // Queries
  // The line table: entry 0 the values line, 1..colours the colour lines,
  // then the pixel rows from the top down.
  char** Data() const { return lines; }
  int Lines() const { return static_cast<int>(1 + colours + height); }
  int Length() const { return length; }
  int Cpp() const { return cpp; }
  const char* Buffer() const { return buffer; }

 private:
  int length;
  int cpp;
  int color_line_length;
  unsigned width;
  unsigned height;
  unsigned colours;
  char* buffer;
  char* color_lines;
  char* pixel_rows;
  char** lines;
};
