// The program's version line (the page footer, the help text, the column
// exports).
#pragma once

extern const char* const kQelVersionLine;
