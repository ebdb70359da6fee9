// Token file library: every data, settings, script and result file of the
// system is read and written through it.  Four input and four output stream
// slots (the caller picks the slot); every read works on the current input
// slot, every write on the current output slot.  An input is ASCII until
// its header has been read and it is switched to binary; the lexer then no
// longer applies and only the typed value readers work on it.
//
// Input errors never stop the program: they are reported at level 3 with
// line number and file name and leave a sticky error number that the caller
// fetches (and clears) with TokenError after a read.  Misuse of the library
// (no TokenCreate, a second push-back, text asked of a binary stream) is a
// fatal internal error.
#pragma once
#include <cstdint>
#include <cstdio>

#include "kernel/base/c.h"
#include "kernel/base/m2.h"
#include "kernel/base/m3.h"
#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

// Token codes returned by NextToken.  Application keyword i of the table is
// -(i + 1): see TokenKeyword below for this system's table.
enum TokenCode : int {
  TOKEN_ERROR = 0,
  TOKEN_COMMENT = 1,  // built-in words 1..7
  TOKEN_OSMILON = 2,
  TOKEN_END = 3,
  TOKEN_FENDRA = 4,
  TOKEN_OFF = 5,
  TOKEN_ON = 6,
  TOKEN_VERSION = 7,
  TOKEN_LBRACE = 8,
  TOKEN_RBRACE = 9,
  TOKEN_NEWLINE = 10,  // output only
  TOKEN_USR = 11,      // quoted string
  TOKEN_NUMBER = 12,
  TOKEN_VARIABLE = 13,  // $name
  TOKEN_EOF = 14,
  TOKEN_WORD = 15,  // a word that is no keyword
};

// Error numbers left by the library (fetched with TokenError).
enum TokenErrorNumber : int {
  TOKEN_ERR_WRITE = 1,
  TOKEN_ERR_READ = 2,
  TOKEN_ERR_EOF = 3,
  TOKEN_ERR_EOF_EXPECTED = 4,
  TOKEN_ERR_TOKEN = 5,
  TOKEN_ERR_BRACES = 6,
  TOKEN_ERR_USR = 7,
  TOKEN_ERR_LONG = 8,
  TOKEN_ERR_VALUE = 9,
  TOKEN_ERR_VARIABLE = 10,
};

// Limits: characters of a word, quoted string or kept file name.
constexpr int TOKEN_TEXT_MAX = 126;
constexpr int TOKEN_SLOTS = 4;

// The application keyword table of this system (lower case, grouped by
// first letter in letter order; the order inside a group decides what an
// abbreviation means) and its length, handed to TokenCreate at start-up.
extern const char* const token_str[];
extern const int token_number;

// The codes of this system's application keywords.
enum TokenKeyword : int {
  TK_ABSOLUTE = -1,
  TK_ADJACENT = -2,
  TK_ALL = -3,
  TK_ANTENNA = -4,
  TK_APERTURE = -5,
  TK_APTI = -6,
  TK_AREA = -7,
  TK_ASCII = -8,
  TK_ATTENUATION = -9,
  TK_AZIMUTH = -10,
  TK_BACKGROUND = -11,
  TK_BICONIC = -12,
  TK_BIN = -13,
  TK_BOX = -14,
  TK_BUILDING = -15,
  TK_CL = -16,
  TK_COLOR = -17,
  TK_COMBINED = -18,
  TK_COMMAND = -19,
  TK_CONDUCTIVITY = -20,
  TK_CONDUCTOR = -21,
  TK_CONFIGURATION = -22,
  TK_COSN = -23,
  TK_CYLINDER = -24,
  TK_DEFAULT = -25,
  TK_DELAY = -26,
  TK_DELTA = -27,
  TK_DEPTH = -28,
  TK_DIELECTRIC = -29,
  TK_DIFFRACTION = -30,
  TK_DIPOLE = -31,
  TK_DIRECTION = -32,
  TK_DISTANCE = -33,
  TK_DOP = -34,
  TK_DRAW = -35,
  TK_EDGE = -36,
  TK_EDITOR = -37,
  TK_ELEVATION = -38,
  TK_ENVIRONMENT = -39,
  TK_EPSILON = -40,
  TK_EVALUATION = -41,
  TK_EXTERIOR = -42,
  TK_FACTOR = -43,
  TK_FIELD = -44,
  TK_FILE = -45,
  TK_FLATTOP = -46,
  TK_FORMAT = -47,
  TK_FREQUENCY = -48,
  TK_FRESNEL = -49,
  TK_GDOP = -50,
  TK_GR = -51,
  TK_GRID = -52,
  TK_GROUND = -53,
  TK_HD = -54,
  TK_HEIGHT = -55,
  TK_HORIZONTAL = -56,
  TK_IGLOO = -57,
  TK_IN = -58,
  TK_INFO = -59,
  TK_INDEX = -60,
  TK_INDOOR = -61,
  TK_INTERIOR = -62,
  TK_ISOTROPIC = -63,
  TK_ITERATION = -64,
  TK_KOLVARINTHE = -65,
  TK_LEAFSEGMENTS = -66,
  TK_LEGEND = -67,
  TK_LENGTH = -68,
  TK_LHCP = -69,
  TK_LIST = -70,
  TK_LOAD = -71,
  TK_LOG = -72,
  TK_LOS = -73,
  TK_MATERIAL = -74,
  TK_MAXIMUM = -75,
  TK_MAXINTERACTIONS = -76,
  TK_MAXREFLECTIONS = -77,
  TK_MAXVDIFFRACTIONS = -78,
  TK_MCV = -79,
  TK_MEASURED = -80,
  TK_MESH = -81,
  TK_METHOD = -82,
  TK_MINIMUM = -83,
  TK_MODE = -84,
  TK_MONO = -85,
  TK_MONOCIR = -86,
  TK_MONOPOLE = -87,
  TK_MOVE = -88,
  TK_MSD = -89,
  TK_NAME = -90,
  TK_NELDERMEAD = -91,
  TK_NODE = -92,
  TK_NODIFFRACTION = -93,
  TK_NODOP = -94,
  TK_NONE = -95,
  TK_NORMAL = -96,
  TK_NORMALS2D = -97,
  TK_NORMALS3D = -98,
  TK_NUMBER = -99,
  TK_OPTIMIZE = -100,
  TK_OUT = -101,
  TK_PATH = -102,
  TK_PDOP = -103,
  TK_PENALTY = -104,
  TK_PHI = -105,
  TK_POINT = -106,
  TK_POLARISATION = -107,
  TK_POLYGON = -108,
  TK_POSITION = -109,
  TK_POSTSCRIPT = -110,
  TK_POWER = -111,
  TK_PRECISION = -112,
  TK_QUADTREE = -113,
  TK_R = -114,
  TK_RADIUS = -115,
  TK_RANDOM = -116,
  TK_RCS = -117,
  TK_RECEIVER = -118,
  TK_RECTANGULAR = -119,
  TK_REFLECTION = -120,
  TK_REGION = -121,
  TK_RELATIVE = -122,
  TK_RHCP = -123,
  TK_RMS = -124,
  TK_ROOF = -125,
  TK_ROOFHEIGHT = -126,
  TK_ROOFTOP = -127,
  TK_RUN = -128,
  TK_S = -129,
  TK_SAMPLES = -130,
  TK_SAMPLINGRATE = -131,
  TK_SATELLITE = -132,
  TK_SCALE = -133,
  TK_SCATTERER = -134,
  TK_SCENE = -135,
  TK_SCREEN = -136,
  TK_SCRIPT = -137,
  TK_SELECT = -138,
  TK_SGT = -139,
  TK_SHADOWBOUNDARY = -140,
  TK_SHORTDIPOLE = -141,
  TK_SHORTMONOPOLE = -142,
  TK_SIMPLE = -143,
  TK_SINGLE = -144,
  TK_SINN = -145,
  TK_SIZE = -146,
  TK_SMOOTH = -147,
  TK_SPAN = -148,
  TK_SPHERE = -149,
  TK_STEALTH = -150,
  TK_STORE = -151,
  TK_SYSTEM = -152,
  TK_T = -153,
  TK_TAU = -154,
  TK_TDOP = -155,
  TK_TERRAIN = -156,
  TK_THETA = -157,
  TK_THRESHOLD = -158,
  TK_TIMESERIES = -159,
  TK_TMP = -160,
  TK_TOLERANCE = -161,
  TK_TRAJECTORY = -162,
  TK_TRANSDIS = -163,
  TK_TRANSMITTER = -164,
  TK_TRANSMODE = -165,
  TK_TREE = -166,
  TK_TRIANGLE = -167,
  TK_TRUNK = -168,
  TK_TRUNKTREE = -169,
  TK_TYPE = -170,
  TK_USE = -171,
  TK_VD = -172,
  TK_VERTICAL = -173,
  TK_VGRAPH = -174,
  TK_VOLTAGE = -175,
  TK_VRML = -176,
  TK_WAVE = -177,
  TK_WEIGHT = -178,
  TK_WIDTH = -179,
  TK_WINDOW = -180,
  TK_WRITE = -181,
  TK_XMAX = -182,
  TK_XMIN = -183,
  TK_YMAX = -184,
  TK_YMIN = -185,
  TK_ZONE = -186,
  TK_ZOOM = -187,
};

// One stream slot.  Input lines are read whole into a buffer that grows to
// the longest line met.
struct TDTokenStream {
  char text[TOKEN_TEXT_MAX + 2];  // last token read
  int length;                     // its length (quoted string: characters + 1)
  int code;                       // its TokenCode, 0 after an error
  int pushed;                     // 1 when it is to be returned again
  int tokens_on_line;             // output layout
  int depth;                      // output: open braces
  int at_line_start;              // output: nothing written on this line yet
  char* line;                     // input: the current line, NUL-terminated
  size_t line_capacity;
  size_t line_length;
  char* pos;                      // input: next character; null after the end
  int line_number;
  int fresh;                      // input: no line read since the slot was bound
  char comment;
  char name[TOKEN_TEXT_MAX + 1];
  FILE* file;                     // not owned
  unsigned format;                // 1 output binary, 2 input binary
  uint32_t crc;
  uint32_t bits;
  int bit_count;
};

// Lifecycle
// kind 2 installs the keyword table, kind 0 none (built-in words only);
// other kinds are fatal, and so is a second call.  The third argument is
// not looked at.
void TokenCreate(int kind, int slots, int unused, const char* const* table, int count);
// Releases the slots; safe to call any number of times.
void TokenDestroy();

// Slots
// Reset the slot, keep the first 126 characters of the name (empty for
// null), bind the file (not owned) and make the slot current.
void TokenSetIn(int slot, FILE* file, const char* name);
void TokenSetOut(int slot, FILE* file, const char* name);
// The same reset without file or name; the current slot stays.
void ClearTokenIn(int slot);
void ClearTokenOut(int slot);
FILE* TokenGetIn(int slot);
FILE* TokenGetOut(int slot);
int TokenGetCurrentIn();
int TokenGetCurrentOut();
// Make a slot current; 1 when it has a file, else 0.
int TokenSetCurrentIn(int slot);
int TokenSetCurrentOut(int slot);
// 1 when the current input's file is at its end.
int EndTokenFile();

// Reading
// Reads the current input from its first line: an optional "comment X"
// that makes X the comment character, the body reader (non-zero on
// success), then "end" or the end of the file (not checked once the reader
// has switched the input to binary).  1 on success, 0 on failure.
int ReadTokenFile(int (*reader)());
// The next token of the current (ASCII) input.
int NextToken();
// Pushes the last token back, one level only (a second one is fatal).
void PopToken();
// 1 when nothing is pushed back (so PopToken may be called), 0 otherwise.
int HavePoppedToken();
// Text of the last token (words lower-cased, quoted strings without their
// quotes); fatal on a binary input, as are the three below.
const char* ZuGetToken();
const char* GetTokenAddress();
int GetTokenLength();
int GetLinenum();
// Bytes of the input slot's line buffer (grown for a long line, back to
// its first size when the slot is bound again).
size_t TokenLineCapacity(int slot);
// The sticky error number, reset to 0.
int TokenError();
// The sticky error number, left as it is (for readers that must stop at
// the first failed value while their caller still fetches the number).
int TokenErrorPeek();
// The CRC register of an input slot: CRC-32 (no complement, start 0) of
// every character of the words, numbers, variables and quoted strings
// (with their quotes) read so far.
uint32_t TokenCrc(int slot);

// Reporters for readers: level-3 message with line and file name and the
// error number (5, 9, 3, 10, 6).  On a binary input the message has no line
// number and no token.
void UnExpectedToken();
void UnExpectedValue();
void UnExpectedEof();
void UnDefinedVarToken();
void UnBalancedBraces();

// Form of a stream
void SetBinaryFileFormatOut(int slot);
void SetBinaryFileFormatIn(int slot);
int IsBinaryFileFormatOut();
int IsBinaryFileFormatIn();
int TokenFileIsAscii();
// Digits after the point of written reals; negative writes "%a".
void TokenSetPrecision(int precision);
int TokenGetPrecision();

// Structure and text writers
// Keyword (negative code or built-in word), brace, "end" or newline.  In
// binary nothing is written when required is 0 and the call is fatal when
// it is 1.
void PutToken(int required, int code);
// "%c %s\n" with the stream's comment character, ASCII only.
void PutComment(const char* text);
// "\"%s\" ", ASCII only.
void PutUsrToken(const char* text);
// ASCII "%s ", binary the characters and a NUL byte.
void PutString(const char* text);
// On an ASCII input reads one token and pushes it back unless it has the
// code; returns 1 when the label was there.  Reads nothing on a binary one.
int SkipOptionalToken(int code);
// Reads on until the code or "end" (code 0: until any application
// keyword); returns the code found, 0 after reporting an unexpected end.
int SkipToToken(int code);

// Value readers: 0 (and an error number) on failure.  Vector readers keep
// the components read before a failure and return 1 on success.
int GetInt();
int GetPosInt();
int GetInt16();
int GetPosInt16();
uint32_t GetUInt32();
double GetReal();
double GetDouble();
float GetFloat();
void SkipReal();
void SkipDouble();
void SkipFloat();
int GetVector2(TDVector2* v);
int GetVector3(TDVector3* v);
int GetPoint3(TDVector3* v);
void SkipVector3();
int GetComplex(TDComplex* c);
int GetMatrix3(TDMatrix3 m);
unsigned char GetByte();
int GetBit();
void GotBits();
int GetOnOff();

// Value writers
void PutInt(int value);
void PutInt16(int value);
void PutReal(double value);
void PutDouble(double value);
void PutFloat(float value);
void PutVector2(const TDVector2* v);
void PutVector3(const TDVector3* v);
void PutComplex(const TDComplex* c);
void PutMatrix2(const TDMatrix2 m);
void PutMatrix3(const TDMatrix3 m);
// Never indented.
void PutPoint(double x, double y);
void PutNormal(double x, double y);
void Put3DNormal(double x, double y, double z);
void PutByte(int value);
void PutBit(int bit);
void PutBits();
void PutOnOff(int flag);
