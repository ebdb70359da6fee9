// What the DOP and multi-line-of-sight files share after their settings:
// the transmitter list of their header and its marks on the map.
#pragma once
#include <vector>

namespace leda {
class drawable;
}

// [`transmitter`] [`number`] n, then n times [`point`] x y [`height`] h
// (the height is dropped).  False after the acknowledge message `none`
// when n is below 1, or after a token error (a count that the file could
// not hold is refused before anything is kept).  On success `xy` holds x
// and y of each transmitter in file order.
bool CoverageTransmittersRead(const char* none, std::vector<double>& xy);

// Every transmitter as a point and a node in the transmitter colour.
void CoverageTransmittersDraw(leda::drawable& d, const std::vector<double>& xy);
