/*
 * Turns the records of a field file into ray paths with their received power and finds the line of
 * sight of each sample. ResultFieldReadBody takes the words in file order: header, optional stamp,
 * transmitter, receiver set-up, then records up to `end`. A word that belongs to a later reader is
 * pushed back with PopToken. Paths and lengths grow in step, so that MarkLineOfSight can use one
 * index for both.
 */
#include "app/results/result_field.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "app/domain/Qel_Field.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/domain/domain_window.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"

namespace {

// The set-up the word after `receiver` names; null after the message.
Qel_Receiver* NewReceiver() {
  // One class serves both `simple` and `list`, so that word is pushed back for its Read; the other
  // words are used up here.
  switch (NextToken()) {
    case TK_REGION: return new Qel_Receiver_Region;
    case TK_TRAJECTORY: return new Qel_Receiver_Tra;
    case TK_SIMPLE:
    case TK_LIST: PopToken(); return new Qel_Receiver_List;
    case TK_GRID: return new Qel_Receiver_Grid;
    default:
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Unknown receiver type in field file found.");
      return nullptr;
  }
}

// Relative heights from the loaded environment, or the grid height after
// the question; false when the user declines.
bool RelativeHeights(Qel_Receiver& rx, unsigned stamp, bool has_stamp) {
  if (!rx.relative) return true;
  // 0 is a possible CRC, so `has_stamp` and not the value tells whether the file carries a stamp.
  if (has_stamp && stamp == uidata_cpp.EntitiesCrc()) {
    rx.SetRelativeHeight();
    return true;
  }
  return ErrorMessage(MESSAGE_QUESTION,
                      "Field file seems not to be computed with current environment."
                      "Do you want to continue?") != 0;
}

// The largest coordinate magnitude of the transmitter and of the samples'
// box and heights.
double Extent(const Qel_Receiver& rx, const double* p) {
  double e = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  const int n = rx.Number();
  // Without samples the box is not asked for, and the transmitter alone gives the extent.
  if (n == 0) return e;
  const leda::point lo = rx.LowerLeft(), hi = rx.UpperRight();
  e = std::max({e, std::fabs(lo.xcoord()), std::fabs(lo.ycoord()), std::fabs(hi.xcoord()),
                std::fabs(hi.ycoord())});
  for (int i = 0; i < n; ++i) {
    const double h = rx.Height(i);
    // An infinite height would make the tolerance infinite, and every path would then pass as a
    // line of sight.
    if (std::isfinite(h)) e = std::max(e, std::fabs(h));
  }
  return e;
}

// Per sample, the shortest path within the tolerance is the line of sight.
void MarkLineOfSight(std::vector<ResultFieldPath>& paths, const std::vector<double>& lengths,
                     double extent, int precision) {
  std::unordered_map<int, size_t> best;  // sample -> index into paths
  for (size_t k = 0; k < paths.size(); ++k) {
    const double tol = ResultLosTolerance(lengths[k], extent, precision);
    // The excess can be slightly negative, since rounding may make a path shorter than the
    // straight distance.
    if (std::fabs(paths[k].excess) > tol) continue;
    // emplace leaves an existing entry alone, so the next line decides whether a shorter path
    // replaces it. Of equal lengths the first in the file stays: lengths 10.02, 10.01 and 10.01
    // for one sample, all within tolerance, mark the second.
    const auto [it, fresh] = best.emplace(paths[k].rxindex, k);
    if (!fresh && lengths[k] < lengths[it->second]) it->second = k;
  }
  // Marking waits until all paths are seen, because an earlier candidate may still be replaced.
  // The excess becomes exactly 0, which removes the rounding rest from the delay.
  for (const auto& [sample, k] : best) {
    paths[k].line_of_sight = true;
    paths[k].excess = 0;
  }
}

}  // namespace

ResultFieldRead::~ResultFieldRead() {
  delete receiver;
  delete transmitter;
}

leda::string ResultPathsInformation(const leda::string& heading, int txindex, int rxindex,
                                    double maximum, double minimum, size_t paths) {
  // The doubled backslashes put a backslash and a letter into the string, for the panel's text
  // formatting, instead of a line feed.
  leda::string s = heading + "\\n";
  s = s + "------------------------------------------\\n";
  s = s + leda::string("\\tt Index of Tx..: %d\\n", txindex);
  s = s + leda::string("\\tt Index of Rx..: %d\\n", rxindex);
  s = s + "\\tt Maximum Value: " + ResultExtreme(maximum) + " [dBm]\\n";
  s = s + "\\tt Minimum Value: " + ResultExtreme(minimum) + " [dBm]\\n";
  s = s + leda::string("\\tt Ray-Paths....: %d\\n", int(paths));
  return s;
}

double ResultLosTolerance(double length, double extent, int precision) {
  if (precision < 0) return 1e-7;
  // The rounding error grows with the size of the numbers, hence the factor of length plus extent.
  // Length 100 and extent 400 at precision 6 give 2 * 0.000001 * 500 = 0.001 m; at precision 12
  // the product is 1e-9, and the floor of 1e-7 holds.
  return std::max(1e-7, 2 * std::pow(10.0, -precision) * (std::fabs(length) + extent));
}

int ResultFieldReadBody(const ResultFieldTexts& texts, ResultFieldRead& r) {
  // The same object may be read again, so the results of an earlier read are dropped first.
  r.paths.clear();
  r.minimum = DBL_MAX;
  r.maximum = -DBL_MAX;
  const int form = ResultReadHeader(KIND_FIELD, "Field file has unknown format.", texts.binary);
  if (!form) return 0;
  bool has_stamp = false;
  r.stamp = 0;
  if (NextToken() == TK_ENVIRONMENT) {
    r.stamp = GetUInt32();
    if (TokenErrorPeek()) return 0;
    has_stamp = true;
  } else {
    PopToken();
  }
  if (NextToken() != TK_TRANSMITTER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, texts.no_transmitter);
    return 0;
  }
  // The old set goes before the new one is read, and the pointer is overwritten even by null, so
  // nothing is deleted twice. Pointers to the sets taken before a second read are invalid
  // afterwards; the receiver below follows the same rule.
  delete r.transmitter;
  r.transmitter = TxReadIndex(r.txindex);
  if (!r.transmitter || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);
  if (NextToken() != TK_RECEIVER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, texts.no_receiver);
    return 0;
  }
  delete r.receiver;
  r.receiver = NewReceiver();
  if (!r.receiver) return 0;
  if (!r.receiver->Read() || TokenErrorPeek()) return 0;
  Qel_Receiver& rx = *r.receiver;
  if (!rx.Antenna() || !r.transmitter->antenna) {
    UnExpectedValue();
    return 0;
  }
  // Only the upper end is tested, because a negative index is a valid request that the record loop
  // settles.
  if (r.rxindex >= rx.Number()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Index exceeds list size in file.");
    return 0;
  }
  if (texts.end_before_question) SkipOptionalToken(TOKEN_END);
  // The question comes before the wave factor and the voltages, so these use the antenna as it
  // stands after the answer.
  if (r.ask == 1 && !Qel_DomainWindowGet("ResultFieldReadBody")
                        .calculate_power(r.receiver, r.transmitter->antenna->Frequency()))
    return 0;
  if (!texts.end_before_question) SkipOptionalToken(TOKEN_END);
  // Heights must be in place before Distance and Extent use them.
  if (!RelativeHeights(rx, r.stamp, has_stamp)) return 0;

  const double wave = rx.Antenna()->WaveFactor(r.transmitter->antenna->Wavelength());
  double p[3];
  r.transmitter->Position(p);
  const double cut = tolerance.minpower;
  std::vector<double> lengths;
  for (;;) {
    const int code = NextToken();
    // The word is only looked at: a record's first word belongs to Qel_Field's Read.
    PopToken();
    if (code == TOKEN_END) break;
    Qel_Field f;
    if (!f.Read()) return 0;
    // This stands before the filters, so a bad sample index ends the read even in a record of
    // another transmitter. Distance below needs a valid index.
    if (f.rxindex < 0 || f.rxindex >= rx.Number()) {
      UnExpectedValue();
      return 0;
    }
    if (f.txindex != r.txindex) continue;
    // With `rxindex` 5 only records of sample 5 pass; with -1 every sample passes if `all_samples`
    // is set, and none otherwise.
    if (r.rxindex < 0 ? !r.all_samples : f.rxindex != r.rxindex) continue;
    const double d = rx.Distance(f.rxindex, p);
    const double incident[2][2] = {{f.field.first.re, f.field.first.im},
                                   {f.field.second.re, f.field.second.im}};
    double v[2];
    rx.Antenna()->Voltage(f.rxtheta, f.rxphi, incident, v);
    const double q = (v[0] * v[0] + v[1] * v[1]) * wave * 0.5;
    // A NaN would fail both comparisons below and pass for a path at the cut-off.
    if (!ResultFinite(q) || !ResultFinite(d) || !ResultFinite(f.length)) return 0;
    // Zero has no logarithm and keeps the cut-off; a negative value does too, after the message,
    // and its path is still taken. For q = 1e-6 W the formula gives -60 + 30 = -30 dBm, unless the
    // cut-off is higher.
    double power = cut;
    if (q < 0)
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Negative power computed from data in field file.");
    else if (q > 0)
      power = std::max(cut, 10 * std::log10(q) + 30);
    r.minimum = std::min(r.minimum, power);
    r.maximum = std::max(r.maximum, power);
    r.paths.push_back({power, f.length - d, f.rxtheta, f.rxphi, f.txtheta, f.txphi, f.rxindex,
                       false});
    lengths.push_back(f.length);
  }
  // the closing `end` stays pushed back for the token reader
  MarkLineOfSight(r.paths, lengths, Extent(rx, p), TokenGetPrecision());
  // A file without a matching record is a success too, with no paths and the extremes at their
  // start values.
  return 1;
}
