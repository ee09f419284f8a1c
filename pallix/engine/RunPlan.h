#pragma once
// How a run of the instrument simulator is cut into chunks, and the progress value
// shown after each.
//
// Two numbers with two jobs. The chunks are chosen for the statistics: a run's photons
// are cut into chunks of N / chunks photons (integer division; the results still divide
// by N where the run says so), each traced as kSubChunks replicas whose spread gives the
// standard error (ParallelTracing.h). The progress value is for the display: it goes
// from 0 to MAXIMUM, the progress dialog's maximum, in proportion to the chunks,
// calibration distances or sweep steps done, whatever their number.

#include <cstdint>

namespace pallix {

// The progress value of a completed run: the progress dialog's maximum.
inline constexpr int MAXIMUM = 100;

// The chunks of a k run and of an a-only single run (half each for the two channels of
// a single run): 100 chunks of 64 replicas.
inline constexpr int kChunks = 100;

// Progress after `done` of `total` chunks: the integer part of done x MAXIMUM / total.
inline int chunkProgress(std::int64_t done, std::int64_t total) {
  return static_cast<int>(done * MAXIMUM / total);
}

// Number of values start, start + interval, ... of a calibration or a w0 sweep: the
// integer part of (end - start) / interval, plus 1 (25 for 2 to 14 by 0.5), where a
// quotient that differs from a whole number only by rounding counts as that number (0.1
// to 0.3 by 0.1 gives three values). An end below the start by less than one interval
// still gives one value. Returns 0 when the settings give no positive count: an interval
// of 0 or below, an end below the start by a whole interval or more, or values that are
// not finite or give more than 2^31 - 1.
std::int64_t valueCount(double start, double end, double interval);

// Value i of that series, start + i x interval, but never past the end by rounding (the
// third value of 0.1 to 0.3 by 0.1 is 0.3).
double seriesValue(double start, double end, double interval, std::int64_t i);

// Progress after calibration distance i (0-based) of n: the integer part of
// (i + 1) x MAXIMUM / n.
int calibrationProgress(std::int64_t i, std::int64_t n);

// The chunks of one channel in a single medium run.
struct ChannelChunks {
  int chunks = 0;                   // 0 when the channel is not selected
  std::int64_t photonsPerChunk = 0;  // N / chunks
};

// The chunking of a single medium run: the a channel 100 (kChunks) chunks and the beta
// channel `betaRepetition`, each whether the other channel runs or not. A chunk c of a
// channel draws from the streams keyed {Single, channel, c} (ParallelTracing.h), so a
// channel's numbers are those of the channel run alone with the same settings and seed.
// (Both channels once had 50 chunks each, which gave the a channel other photons than
// an a-only run and the beta channel 50 repetitions whatever betaRepetition said.)
struct SingleRunPlan {
  ChannelChunks a;
  ChannelChunks beta;

  // Progress after a-chunk i (0-based), in proportion to the chunks of both channels,
  // a first: i + 1 for the a channel alone.
  int aProgress(int i) const { return chunkProgress(i + 1, a.chunks + beta.chunks); }
  // Progress after beta-chunk i, following the a chunks when both channels run: the
  // integer part of (i + 1) x 100 / chunks for the beta channel alone.
  int betaProgress(int i) const { return chunkProgress(a.chunks + i + 1, a.chunks + beta.chunks); }
};

SingleRunPlan planSingleRun(bool channelA, bool channelBeta, int betaRepetition, std::int64_t nphoton);

// Progress of a w0 sweep of `totalRuns` runs (the w0 count times the number of
// selected channels): each completed run advances the bar by MAXIMUM / totalRuns (integer
// division), a-runs first; `finish` then sets it to 100. A sweep reports exactly once per
// completed run, so that its host can tell the step in progress (PallixWin32 does, to
// leave w0 at the value begun when the sweep is cancelled).
inline int sweepProgress(std::int64_t runsDone, std::int64_t totalRuns) {
  return static_cast<int>(runsDone * (MAXIMUM / totalRuns));
}

}  // namespace pallix
