// Transmit pattern of the kernel antenna (the record is in
// kernel/scene/antenna.h).
#pragma once
#include "kernel/propagation/field.h"
#include "kernel/scene/antenna.h"

// Queries
// Writes the far-field pair (E-theta, E-phi) of the transmitting antenna for
// the departure direction whose sine and cosine of theta the field record
// already holds.  Time convention exp(+j w t), propagation phase
// exp(-j k r): a right-hand circular antenna radiates (A, -j A) / sqrt 2.
// An unknown type or isotropic polarisation is fatal.
void AntennaField(const TDAntenna* antenna, TDField* field);
