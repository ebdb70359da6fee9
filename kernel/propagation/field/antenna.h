// Transmit and receive patterns of the kernel antenna (the record is in
// kernel/scene/antenna.h).
#pragma once
#include "kernel/propagation/field/field.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/file_write.h"

// Queries
// Writes the far-field pair (E-theta, E-phi) of the transmitting antenna for
// the departure direction whose sine and cosine of theta the field record
// already holds.  Time convention exp(+j w t), propagation phase
// exp(-j k r): a right-hand circular antenna radiates (A, -j A) / sqrt 2.
// An unknown type or isotropic polarisation is fatal.
void AntennaField(const TDAntenna* antenna, TDField* field);

// Signed receive field pattern for the arrival direction whose sine and
// cosine of theta the field record holds: 1 for isotropic, the wire
// antenna's field pattern otherwise (the transmit shape without the factor
// j A).  An unknown type is fatal.
double AntennaRxSqrtDirectivity(const TDAntenna* antenna, const TDField* field);
// Writes into the record's voltage the open-circuit voltage that its
// arrival field pair (E-theta, E-phi) induces in the receiving antenna:
// isotropic vertical E-theta, horizontal E-phi, circular (E-theta -+ j
// E-phi) / sqrt 2 for right-/left-hand; wire types E-theta times the receive
// pattern.  An unknown type or isotropic polarisation is fatal.
void AntennaVoltage(const TDAntenna* antenna, TDField* field);

// Result files
// Copies one antenna of the current sets back into the antenna block of
// uidata for the writer of antenna sections: antennarole 1 the receiver
// set's antenna, 2 the antenna of transmitter txindex; another role, a
// missing set or a position without antenna is a fatal internal error.
// The orientation goes back to degrees; the length only for the wire types.
void AntennaGet();
// The values of a field record that the field writer puts in a record.
void FieldWriteValues(const TDField* field, TDFieldValues* out);
// Installs AntennaGet and FieldWriteValues as the file writer's services
// (filewritehooks); part of the kernel start-up (KernelInit).
void FileWriteHooksInstall();
