/*
 * Parses the transmitter list and receiver grid of a result file from the shared token stream, and
 * marks transmitters on a drawable. The list must be read before the grid because tokens are
 * consumed in file order. Coordinates travel as a flat vector of x, y pairs.
 */
#include "app/results/coverage_read.h"

#include <cstdint>

#include "app/domain/Qel_Grid.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "platform/leda/drawable.h"

bool CoverageTransmittersRead(const char* none, std::vector<double>& xy) {
  SkipOptionalToken(TK_TRANSMITTER);
  SkipOptionalToken(TK_NUMBER);
  const int n = GetPosInt();
  if (TokenErrorPeek()) return false;
  if (n < 1) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, none);
    return false;
  }
  // three numbers per transmitter
  if (!ResultCountFits(3 * uint64_t(n), kResultAsciiNumber, 8)) return false;
  // Pairs gather in a local vector and are swapped in at the end, so a failure halfway leaves the
  // caller's `xy` as it was.
  std::vector<double> read(2 * size_t(n));
  for (int i = 0; i < n; ++i) {
    SkipOptionalToken(TK_POINT);
    read[2 * size_t(i)] = GetFiniteDouble();
    read[2 * size_t(i) + 1] = GetFiniteDouble();
    SkipOptionalToken(TK_HEIGHT);
    (void)GetFiniteDouble();
    if (TokenErrorPeek()) return false;
  }
  xy.swap(read);
  return true;
}

bool CoverageSectionsRead(const char* no_transmitter, const char* no_receiver,
                          std::vector<double>& xy, Qel_Grid& grid) {
  if (!CoverageTransmittersRead(no_transmitter, xy)) return false;
  SkipOptionalToken(TK_RECEIVER);
  if (grid.Read()) return true;
  // A token error skips this message; `xy` already holds the new list by now.
  if (!TokenErrorPeek()) ErrorMessage(MESSAGE_ACKNOWLEDGE, no_receiver);
  return false;
}

void CoverageTransmittersDraw(leda::drawable& d, const std::vector<double>& xy) {
  const int col = uidata_cpp.colors[COL_TRANSMITTER];
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    d.draw_point(xy[i], xy[i + 1], col);
    d.draw_node(xy[i], xy[i + 1], col);
  }
}
