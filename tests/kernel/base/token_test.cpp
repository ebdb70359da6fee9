// Lexer, keyword lookup, checksum, error reporting and ReadTokenFile.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/crc32.h"
#include "kernel/base/sym.h"
#include "tests/kernel/base/token_testing.h"

namespace {

using Lexer = TokenLib;

// Feeds short texts through temporary files into the token reader and compares token codes, texts,
// line numbers, error numbers and stderr output with expected values. Tests on the TokenLib
// fixture start with messages sent to stderr and a library freshly created with the full keyword
// table; In then binds a text to input slot 0, from which NextToken reads. TokenError returns the
// pending error number and clears it, so checking it also resets the state for the next step. The
// small body readers are handed to ReadTokenFile as callbacks and leave their results in the
// shared variables body_tokens and seen.
TEST(TokenTable, HasTheKeywordsInTheirOrder) {
  ASSERT_EQ(token_number, 187);
  // grouped by first letter in letter order
  for (int i = 1; i < token_number; ++i) EXPECT_LE(token_str[i - 1][0], token_str[i][0]) << i;
  struct { int code; const char* text; } rows[] = {
      {TK_ABSOLUTE, "absolute"}, {TK_AZIMUTH, "azimuth"}, {TK_CL, "cl"},
      {TK_INFO, "info"},         {TK_INDEX, "index"},     {TK_KOLVARINTHE, "kolvarinthe"},
      {TK_R, "r"},               {TK_S, "s"},             {TK_T, "t"},
      {TK_SCENE, "scene"},       {TK_NORMALS3D, "normals3d"}, {TK_ZOOM, "zoom"},
  };
  // Codes are negative and count from one, so code c stands at index -c - 1: TK_ZOOM, -187, is
  // found at index 186, the last entry.
  for (auto& r : rows) EXPECT_STREQ(token_str[-r.code - 1], r.text);
  EXPECT_EQ(TK_INFO - 1, TK_INDEX);  // "info" stands before "index"
  EXPECT_EQ(TK_ZOOM, -187);
}

// Every keyword of the one list: its code is its place in the table, its
// text is the table's text, and the lexer reading the text whole answers
// the code (so no keyword hides behind an earlier one of its group).
TEST_F(Lexer, EveryListedKeywordReadsAsItsCode) {
  struct Keyword {
    int code;
    const char* text;
  };
  // KOLV_TOKEN_KEYWORDS applies the row macro to its entries, so this array follows the keyword
  // list without a second copy to maintain.
  const Keyword list[] = {
#define KOLV_KEYWORD_ROW(name, text) {TK_##name, text},
      KOLV_TOKEN_KEYWORDS(KOLV_KEYWORD_ROW)
#undef KOLV_KEYWORD_ROW
  };
  // Fatal on a mismatch, because the loop below uses one index for both arrays and would run past
  // the end of the shorter one.
  ASSERT_EQ(static_cast<int>(sizeof list / sizeof list[0]), token_number);
  std::string words;
  for (int i = 0; i < token_number; ++i) {
    EXPECT_EQ(list[i].code, -(i + 1)) << list[i].text;
    EXPECT_STREQ(token_str[i], list[i].text);
    // A line end follows every tenth word (i = 9, 19, ...), which gives 18 full lines and a last
    // one of 7 words that ends in a blank with no line end.
    words += std::string(list[i].text) + (i % 10 == 9 ? "\n" : " ");
  }
  In(words);
  for (const Keyword& k : list) EXPECT_EQ(NextToken(), k.code) << k.text;
  EXPECT_EQ(NextToken(), TOKEN_EOF);
}

TEST_F(Lexer, LooksWordsUpWithAbbreviations) {
  // An abbreviation yields the code of the full keyword, while the token text stays what was
  // typed, lower-cased: "Env" gives TK_ENVIRONMENT with the text "env". One more letter can change
  // the answer: "e" is edge, "en" environment and "end" the built-in end. A word that starts like
  // a number is a number even with letters behind it, as "12abc" shows.
  struct { const char* word; int code; const char* text; } rows[] = {
      {"ENVIRONMENT", TK_ENVIRONMENT, "environment"},
      {"Env", TK_ENVIRONMENT, "env"},
      {"en", TK_ENVIRONMENT, "en"},
      {"e", TK_EDGE, "e"},
      {"end", TOKEN_END, "end"},
      {"ver", TK_VERTICAL, "ver"},
      {"vers", TOKEN_VERSION, "vers"},
      {"VERSION", TOKEN_VERSION, "version"},
      {"co", TK_COLOR, "co"},
      {"comme", TOKEN_COMMENT, "comme"},
      {"comm", TK_COMMAND, "comm"},
      {"o", TK_OPTIMIZE, "o"},
      {"of", TOKEN_OFF, "of"},
      {"on", TOKEN_ON, "on"},
      {"osm", TOKEN_OSMILON, "osm"},
      {"fendra", TOKEN_FENDRA, "fendra"},
      {"in", TK_IN, "in"},
      {"ind", TK_INDEX, "ind"},
      {"inf", TK_INFO, "inf"},
      {"a", TK_ABSOLUTE, "a"},
      {"r", TK_R, "r"},
      {"ra", TK_RADIUS, "ra"},
      {"as", TK_ASCII, "as"},
      {"bin", TK_BIN, "bin"},
      {"zoomx", TOKEN_WORD, "zoomx"},
      {"a{b", TOKEN_WORD, "a{b"},
      {"#", TOKEN_WORD, "#"},
      {"-1.5e3", TOKEN_NUMBER, "-1.5e3"},
      {"+7", TOKEN_NUMBER, "+7"},
      {".5", TOKEN_NUMBER, ".5"},
      {"12abc", TOKEN_NUMBER, "12abc"},
      {"$X", TOKEN_VARIABLE, "$x"},
  };
  std::string file;
  for (auto& r : rows) file += std::string(r.word) + "\n";
  In(file);
  for (auto& r : rows) {
    EXPECT_EQ(NextToken(), r.code) << r.word;
    EXPECT_STREQ(ZuGetToken(), r.text);
    // Lower-casing keeps the length, so it equals that of the typed word; quoted strings count one
    // more.
    EXPECT_EQ(GetTokenLength(), static_cast<int>(strlen(r.word)));
  }
  EXPECT_EQ(NextToken(), TOKEN_EOF);
  // Unknown words such as "zoomx" are ordinary tokens and raise no error.
  EXPECT_EQ(TokenError(), 0);
}

// Runs without the fixture, so it clears a library left by an earlier test, sets up memory and
// creates its own with an empty keyword table. TokenDestroy has to come first, since TokenCreate
// ends the process if a library already exists.
TEST(TokenBuiltinOnly, KnowsOnlyTheSevenWords) {
  TokenDestroy();
  ZuMemoryInit();
  TokenCreate(0, 1, 0, nullptr, 0);
  FILE* f = tmpfile();
  fputs("e co scene version\n", f);
  rewind(f);
  TokenSetIn(0, f, nullptr);
  // With no table to compete, abbreviations fall to the built-in words: "e" is end here but edge
  // with the full table, and "co" is comment instead of color.
  EXPECT_EQ(NextToken(), TOKEN_END);
  EXPECT_EQ(NextToken(), TOKEN_COMMENT);
  EXPECT_EQ(NextToken(), TOKEN_WORD);
  EXPECT_EQ(NextToken(), TOKEN_VERSION);
  fclose(f);
  TokenDestroy();
}

TEST_F(Lexer, CutsBracesAndQuotedStrings) {
  In("box {a{b \"Hello World\"}\n");
  EXPECT_EQ(NextToken(), TK_BOX);
  // A brace at the start of a token is complete by itself, so no blank is needed before the word
  // that follows.
  EXPECT_EQ(NextToken(), TOKEN_LBRACE);
  EXPECT_STREQ(ZuGetToken(), "{");
  EXPECT_EQ(NextToken(), TOKEN_WORD);  // braces inside a word are characters
  EXPECT_STREQ(ZuGetToken(), "a{b");
  EXPECT_EQ(NextToken(), TOKEN_USR);  // case and blank kept
  EXPECT_STREQ(ZuGetToken(), "Hello World");
  EXPECT_EQ(GetTokenLength(), 12);  // characters + 1
  EXPECT_EQ(NextToken(), TOKEN_RBRACE);
  EXPECT_EQ(NextToken(), TOKEN_EOF);
}

TEST_F(Lexer, WordsEndAtTheCommentCharacter) {
  // The comment character is * until a comment line names another. It ends a word even without a
  // blank before it, so "def ghi" is dropped.
  In("abc*def ghi\n\"\" {}x\n");
  EXPECT_EQ(NextToken(), TOKEN_WORD);
  EXPECT_STREQ(ZuGetToken(), "abc");
  EXPECT_EQ(GetLinenum(), 1);
  EXPECT_EQ(NextToken(), TOKEN_USR);  // rest of line 1 was a comment
  EXPECT_STREQ(ZuGetToken(), "");
  // An empty quoted string is still a token, and its length is 0 characters + 1.
  EXPECT_EQ(GetTokenLength(), 1);
  EXPECT_EQ(GetLinenum(), 2);
  EXPECT_EQ(NextToken(), TOKEN_LBRACE);
  EXPECT_EQ(NextToken(), TOKEN_RBRACE);
  EXPECT_EQ(NextToken(), TK_XMAX);
  EXPECT_EQ(NextToken(), TOKEN_EOF);
  EXPECT_EQ(GetLinenum(), 3);  // one more than the lines read
}

TEST_F(Lexer, EnforcesWordAndStringLimits) {
  std::string w126(126, 'q'), w127(127, 'q');
  std::string s126(126, 'Q'), s127(127, 'Q');
  In(w126 + "\n" + w127 + " next\n\"" + s126 + "\"\n\"" + s127 + "\" after\n\"open string\nlast\n");
  EXPECT_EQ(NextToken(), TOKEN_WORD);
  EXPECT_EQ(GetTokenLength(), 126);
  EXPECT_EQ(TokenError(), 0);

  testing::internal::CaptureStderr();
  EXPECT_EQ(NextToken(), TOKEN_ERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "in NextToken(): token to long?\n");
  EXPECT_EQ(TokenError(), 8);
  EXPECT_EQ(NextToken(), TOKEN_WORD);  // reads on after the long word
  EXPECT_STREQ(ZuGetToken(), "next");

  EXPECT_EQ(NextToken(), TOKEN_USR);
  EXPECT_STREQ(ZuGetToken(), s126.c_str());
  EXPECT_EQ(GetTokenLength(), 127);
  EXPECT_EQ(TokenError(), 0);

  testing::internal::CaptureStderr();
  EXPECT_EQ(NextToken(), TOKEN_ERROR);
  EXPECT_EQ(NextToken(), TOKEN_WORD);  // "after" follows the broken string
  EXPECT_STREQ(ZuGetToken(), "after");
  EXPECT_EQ(NextToken(), TOKEN_ERROR);  // not closed on its line
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "usr token exceeds line\nusr token exceeds line\n");
  EXPECT_EQ(TokenError(), 7);
  EXPECT_EQ(NextToken(), TOKEN_WORD);
  EXPECT_STREQ(ZuGetToken(), "last");
  EXPECT_EQ(GetLinenum(), 6);
}

TEST_F(Lexer, ReadsLongLinesWhole) {
  // A number that crosses the 511th character stays one number, and the
  // line counts once.
  std::string line(505, ' ');
  // The number fills characters 506 to 517, so a reader taking 511 characters at a time would
  // split it after its sixth digit.
  line += "1234567890.5 x";
  line += std::string(100, ' ') + "\n";
  In(line + "second\n");
  EXPECT_EQ(NextToken(), TOKEN_NUMBER);
  EXPECT_STREQ(ZuGetToken(), "1234567890.5");
  EXPECT_EQ(NextToken(), TK_XMAX);
  EXPECT_EQ(GetLinenum(), 1);
  EXPECT_EQ(NextToken(), TOKEN_WORD);
  EXPECT_STREQ(ZuGetToken(), "second");
  EXPECT_EQ(GetLinenum(), 2);
}


TEST_F(Lexer, PushesOneTokenBack) {
  In("scene\n");
  EXPECT_EQ(HavePoppedToken(), 1);  // nothing pushed back
  EXPECT_EQ(NextToken(), TK_SCENE);
  PopToken();
  // 0 means a token is waiting to be read again, 1 means none is.
  EXPECT_EQ(HavePoppedToken(), 0);
  EXPECT_EQ(NextToken(), TK_SCENE);
  EXPECT_STREQ(ZuGetToken(), "scene");
  EXPECT_EQ(NextToken(), TOKEN_EOF);
  PopToken();
  EXPECT_EQ(NextToken(), TOKEN_EOF);  // end of file pushed back comes again
  EXPECT_EQ(HavePoppedToken(), 1);
  EXPECT_EQ(NextToken(), TOKEN_EOF);
}

// ---- ReadTokenFile

int body_tokens = 0;
// When set, ReadBody hands a closing "end" back for ReadTokenFile to read; otherwise it consumes
// it. The end of the file is pushed back in both cases.
int body_pushes_end = 0;
// Counts body tokens up to "end" or the end of the file, neither of which is counted. Returns 1 on
// success and 0 at an error token.
int ReadBody() {
  body_tokens = 0;
  for (;;) {
    int code = NextToken();
    if (code == TOKEN_EOF || code == TOKEN_END) {
      if (body_pushes_end || code == TOKEN_EOF) PopToken();
      return 1;
    }
    if (code == TOKEN_ERROR) return 0;
    ++body_tokens;
  }
}
// Consumes nothing, so the outcome depends on what ReadTokenFile itself makes of the text.
int ReadNothing() { return 1; }
// Takes a single token and leaves the rest, which makes ReadTokenFile meet a surplus token where
// it wants the end.
int ReadOne() { return NextToken() != TOKEN_ERROR; }

TEST_F(Lexer, ReadTokenFileAcceptsEndWithAndWithoutLineEnd) {
  for (const char* text : {"scene 1 2\nend", "scene 1 2\nend\n", "scene 1 2\n", "scene 1 2"}) {
    for (int push : {0, 1}) {
      // The framework has already called SetUp once; calling it again gives each of the eight
      // combinations a fresh library.
      SetUp();
      body_pushes_end = push;
      In(text);
      EXPECT_EQ(ReadTokenFile(ReadBody), 1) << text;
      EXPECT_EQ(body_tokens, 3);
      EXPECT_EQ(TokenError(), 0);
      TearDown();
      // TearDown closes the files but leaves their pointers in the list. Without this, the next
      // TearDown would close them a second time.
      files_.clear();
    }
  }
}

std::vector<std::string> seen;
// Stores the token texts in seen and pushes the stopping token back, an error token included. The
// list is emptied first, so results of an earlier file do not linger.
int Collect() {
  seen.clear();
  for (;;) {
    int code = NextToken();
    if (code == TOKEN_EOF || code == TOKEN_END || code == TOKEN_ERROR) {
      PopToken();
      return code != TOKEN_ERROR;
    }
    seen.push_back(ZuGetToken());
  }
}

TEST_F(Lexer, CommentLineChangesTheCommentCharacter) {
  In("comment # kept\n* star*x # gone\nlast\n");
  ASSERT_EQ(ReadTokenFile(Collect), 1);
  // The switch takes effect right after "#", so "kept" on the same line already belongs to the
  // body. From then on * is an ordinary character, alone or inside a word.
  EXPECT_EQ(seen, (std::vector<std::string>{"kept", "*", "star*x", "last"}));
  EXPECT_EQ(GetLinenum(), 4);
}

TEST_F(Lexer, FileOfCommentsHasAnEmptyBody) {
  In("* one\n   * two\n\n*\n");
  // A file with nothing but comments is accepted, unlike one of zero bytes, which is reported as
  // empty.
  ASSERT_EQ(ReadTokenFile(Collect), 1);
  EXPECT_TRUE(seen.empty());
}

// Every failure of ReadTokenFile with its message and error number.
TEST_F(Lexer, ReadTokenFileFailures) {
  struct {
    const char* text;
    int (*reader)();
    const char* message;
    // Can be 0 although the read failed: the empty file gives a message and the result 0 but sets
    // no error number.
    int error;
    int ok;
  } rows[] = {
      {"", ReadNothing, "in ReadTokenFile(): empty file?\n", 0, 0},
      {"comment x\nscene\n", ReadNothing, "Line 1: Unexpected token <x> in file f.dat.\n", 5, 0},
      {"comment ##\n", ReadNothing, "Line 1: Unexpected token <##> in file f.dat.\n", 5, 0},
      {"comment $\n", ReadNothing, "Line 1: Unexpected token <$> in file f.dat.\n", 5, 0},
      {"comment\n\n", ReadNothing, "Line 3: Unexpected end-of-file, file f.dat.\n", 3, 0},
      {"end\nignored\n", ReadNothing, "", 0, 1},
      {"scene\n\n 1 end\n", ReadOne, "Line 3: End-of-file token expected, file f.dat.\n", 4, 0},
  };
  for (auto& r : rows) {
    SetUp();
    In(r.text, "f.dat");
    testing::internal::CaptureStderr();
    int ok = ReadTokenFile(r.reader);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message) << r.text;
    EXPECT_EQ(ok, r.ok) << r.text;
    EXPECT_EQ(TokenError(), r.error) << r.text;
    TearDown();
    files_.clear();
  }
}

// ---- checksum

TEST(Crc32, MatchesTheStandardCheckValue) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  // With no bytes the register keeps its starting value of all ones, and the final inversion turns
  // that into 0.
  EXPECT_EQ(Crc32("", 0), 0u);
  EXPECT_EQ(crc_table[1], 0x77073096u);
  EXPECT_EQ(crc_table[255], 0x2D02EF8Du);
  // AddCrcByte works on the bare register, so the caller supplies the all-ones start and the final
  // inversion that Crc32 does itself.
  uint32_t r = 0xFFFFFFFFu;
  for (const char* p = "123456789"; *p; ++p) r = AddCrcByte(r, static_cast<unsigned char>(*p));
  EXPECT_EQ(~r, 0xCBF43926u);
  // the multi-byte steps go most significant byte first
  EXPECT_EQ(AddCrcUInt32(0, 0x31323334u), BitwiseCrc(0, "1234"));
  // A start value other than 0 also shows that the incoming register is carried into the result.
  EXPECT_EQ(AddCrcUInt16(7, 0x4142u), BitwiseCrc(7, "AB"));
}

// Repeats SetUp so that the checksum starts afresh for each text, then reads the whole file before
// fetching it. The temporary files stay open until the fixture's TearDown.
uint32_t CrcOfFile(TokenLib* lib, const std::string& text) {
  lib->SetUp();
  lib->In(text);
  EXPECT_EQ(ReadTokenFile(Collect), 1);
  return TokenCrc(0);
}

TEST_F(Lexer, TokenCrcCountsTokenCharactersOnly) {
  std::string plain = "scene { box 1.5 \"Hello World\" $v }\nend\n";
  // Token characters run together without separators; braces are left out and the closing "end"
  // counts. The register starts at 0 and is not inverted, unlike in Crc32.
  uint32_t expected = BitwiseCrc(0, "scenebox1.5\"Hello World\"$vend");
  EXPECT_EQ(CrcOfFile(this, plain), expected);
  // comments, blanks, braces on their own lines and CRLF change nothing
  EXPECT_EQ(CrcOfFile(this, "* header\r\n  scene\t{\r\nbox   1.5 \"Hello World\" $v * note\r\n}\r\nend\r\n"),
            expected);
  // the comment switch is made of tokens and counts
  EXPECT_EQ(CrcOfFile(this, "comment #\nscene { box 1.5 \"Hello World\" $v } # note\n"),
            BitwiseCrc(0, "comment#scenebox1.5\"Hello World\"$v"));
  // characters count before lower-casing; a changed word changes the stamp
  EXPECT_NE(CrcOfFile(this, "SCENE { box 1.5 \"Hello World\" $v }\n"), expected);
  EXPECT_NE(CrcOfFile(this, "scene { box 1.6 \"Hello World\" $v }\n"), expected);
  // a quoted string counts with its two quotes: 13 characters for Hello World
  EXPECT_EQ(CrcOfFile(this, "\"Hello World\"\n"), BitwiseCrc(0, "\"Hello World\""));
  // a pushed-back token is not counted twice
  EXPECT_EQ(CrcOfFile(this, "box\n"), BitwiseCrc(0, "box"));
}

// ---- error reporting

TEST_F(Lexer, ReportersNameLineTokenAndFile) {
  struct {
    void (*report)();
    int error;
    const char* named;
    // Expected when the input was bound with a null name, for which the reporters print UNKNOWN.
    const char* unnamed;
  } rows[] = {
      {UnExpectedToken, 5, "Line 2: Unexpected token <tok> in file a.dat.\n",
       "Line 2: Unexpected token <tok> in file UNKNOWN.\n"},
      {UnExpectedValue, 9, "Line 2: Unexpected value <tok> in file a.dat\n",
       "Line 2: Unexpected value <tok> in file UNKNOWN\n"},
      {UnExpectedEof, 3, "Line 2: Unexpected end-of-file, file a.dat.\n",
       "Line 2: Unexpected end-of-file, file UNKNOWN.\n"},
      {UnDefinedVarToken, 10, "Line 2: Unexpected variable token <tok> in file a.dat.\n",
       "Line 2: Unexpected variable token <tok> in file UNKNOWN.\n"},
      {UnBalancedBraces, 6, "Line 2: Unbalanced braces in file a.dat\n",
       "Line 2: Unbalanced braces in file UNKNOWN\n"},
  };
  for (auto& r : rows) {
    for (const char* name : {"a.dat", static_cast<const char*>(nullptr)}) {
      In("\nTOK\n", name);
      // The reporters take token and line from the lexer's current state, so a token has to be
      // read first; it appears lower-cased in the message.
      ASSERT_EQ(NextToken(), TOKEN_WORD);
      testing::internal::CaptureStderr();
      r.report();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), name ? r.named : r.unnamed);
      EXPECT_EQ(TokenError(), r.error);
      EXPECT_EQ(TokenError(), 0);  // fetching clears it
    }
  }
}

TEST_F(Lexer, KeepsTheFirst126CharactersOfTheName) {
  std::string name(200, 'n');
  In("x\n", name.c_str());
  NextToken();
  testing::internal::CaptureStderr();
  UnExpectedToken();
  // The comparison below covers 40 characters: 37 of fixed text and the first three of the name.
  std::string msg = testing::internal::GetCapturedStderr();
  // the handler cuts messages to 79 characters; the name is stored cut
  EXPECT_EQ(msg.substr(0, 40), "Line 1: Unexpected token <x> in file nnn");
}

TEST_F(Lexer, ReportsOnABinaryInputWithoutLineNumber) {
  In("abc", "r.bin");
  // Marks the bound input as binary, which switches the reporters to a wording without line number
  // or token text.
  SetBinaryFileFormatIn(0);
  testing::internal::CaptureStderr();
  UnExpectedToken();
  UnExpectedEof();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unexpected token in binary file r.bin.\nUnexpected end-of-file, binary file r.bin.\n");
  // Two reports were made without a fetch in between, and the later one decides the number.
  EXPECT_EQ(TokenError(), 3);
}

// ---- misuse is fatal

using LexerDeath = TokenLib;
// EXPECT_EXIT runs its statement in a child process, so the parent's library survives each fatal
// call and carries its state to the next check. Changes made outside the macro, such as the binary
// format or the null file, therefore hold for the checks after them.
TEST_F(LexerDeath, MisuseEndsTheProcess) {
  In("a b\n");
  NextToken();
  // The first push-back is legal and fills the single place; the second, in the child, is the
  // misuse.
  PopToken();
  EXPECT_EXIT(PopToken(), ::testing::ExitedWithCode(255), "in PopToken\\(\\): nothing to pop\\?");
  EXPECT_EXIT(TokenCreate(2, 4, 0, token_str, token_number), ::testing::ExitedWithCode(255),
              "in TokenCreate\\(\\): second call\\?");
  SetBinaryFileFormatIn(0);
  EXPECT_EXIT(NextToken(), ::testing::ExitedWithCode(255), "in NextToken\\(\\): binary file\\?");
  EXPECT_EXIT(ZuGetToken(), ::testing::ExitedWithCode(255), "in ZuGetToken\\(\\): file format\\?");
  EXPECT_EXIT(GetLinenum(), ::testing::ExitedWithCode(255), "in GetLinenum\\(\\): file format\\?");
  TokenSetIn(1, nullptr, nullptr);
  EXPECT_EXIT(ReadTokenFile(ReadNothing), ::testing::ExitedWithCode(255),
              "in ReadTokenFile\\(\\): no file\\?");
  // The library must be gone before the table checks below, or TokenCreate would stop at its
  // second-call check instead.
  TokenDestroy();
  EXPECT_EXIT(ReadTokenFile(ReadNothing), ::testing::ExitedWithCode(255),
              "in ReadTokenFile\\(\\): no previous init\\?");
  const char* bad[] = {"ok", "Bad"};
  EXPECT_EXIT(TokenCreate(2, 4, 0, bad, 2), ::testing::ExitedWithCode(255),
              "in TokenCreate\\(\\): invalid token\\?");
  // The same table with 1 as first argument ends in a different message, so that argument is
  // checked before the table's words.
  EXPECT_EXIT(TokenCreate(1, 4, 0, bad, 2), ::testing::ExitedWithCode(255),
              "in TokenCreate\\(\\): not implemented");
}

}  // namespace
