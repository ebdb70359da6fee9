// What the DOP and multi-line-of-sight files share after their settings:
// the transmitter list and the receiver grid of their header, and the
// transmitters' marks on the map.
#pragma once
#include <vector>

class Qel_Grid;
namespace leda {
class drawable;
}

// [`transmitter`] [`number`] n, then n times [`point`] x y [`height`] h
// (the height is dropped).  False after the acknowledge message `none`
// when n is below 1, or after a token error (a count that the file could
// not hold is refused before anything is kept).  On success `xy` holds x
// and y of each transmitter in file order.
bool CoverageTransmittersRead(const char* none, std::vector<double>& xy);

// The transmitter list as above, then [`receiver`] and the grid's record
// into `grid`.  False after the list's failure, or after the acknowledge
// message `no_receiver` when the record fails without a token error.
bool CoverageSectionsRead(const char* no_transmitter, const char* no_receiver,
                          std::vector<double>& xy, Qel_Grid& grid);

// Every transmitter as a point and a node in the transmitter colour.
void CoverageTransmittersDraw(leda::drawable& d, const std::vector<double>& xy);
