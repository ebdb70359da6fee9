// Token-file header: optional comment lines, then one ASCII line
// "kolvarinthe version 2 <kind> ascii|bin".  After "bin" the rest of the
// file is in the binary form of the token library.
#pragma once

// File kinds (argument of ReadHeader and WriteHeader).  8 does not exist.
enum HeaderKind : int {
  KIND_SCENE = 1,
  KIND_POINT = 2,
  KIND_NORMAL = 3,
  KIND_MATERIAL = 4,
  KIND_PATH = 5,
  KIND_FIELD = 6,
  KIND_CONFIGURATION = 7,
  KIND_MCV = 9,
  KIND_DOP = 10,
  KIND_VGRAPH = 11,
  KIND_VOLTAGE = 12,
  KIND_SCRIPT = 13,  // read only
  KIND_TERRAIN = 14,
  KIND_FRESNEL = 15,
};

// Forms (result of ReadHeader, argument of WriteHeader).
constexpr int HEADER_ASCII = 1;
constexpr int HEADER_BINARY = 2;

// Queries
// The keyword code of a file kind, 0 for a kind without keyword.
int HeaderKindKeyword(int kind);

// Reading (current token input)
// "kolvarinthe", "version" and 1 or 2: returns 1; otherwise reports the
// first token that does not match as unexpected (error 5) and returns 0.
int ReadKolvarintheHeader();
// The product line, the expected kind's keyword and the form: 1 ascii,
// 2 bin, 0 after reporting the unexpected token.  Does not switch the
// input to binary; the caller does on 2.
int ReadHeader(int kind);
// Transmission mode of a ray-path header: binary one byte (not checked);
// ASCII an optional "transmode", then "combined" or the integer 1.  Returns
// 1, or 0 after reporting an unexpected token.
int ReadTransMode(int binary);

// Writing (current token output)
// The comment block and "kolvarinthe version 2".
void WriteKolvarintheHeader();
// The header line of a kind (a kind without keyword, or "script", is the
// fatal "in WriteHeader(): type?"), ending with a line end; for form 2 the
// output slot is then switched to binary; then the kind's header records,
// when a writer for them is installed.
void WriteHeader(int kind, int form, int slot);
// Installs the writer of a kind's header records (the result-file headers
// of the path, field, mcv, dop and fresnel kinds); null removes it.
void WriteHeaderSetRecords(int kind, void (*writer)());
