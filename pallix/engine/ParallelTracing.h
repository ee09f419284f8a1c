#pragma once
// Tracing the chunks of a run on every core, reproducibly and stoppably.
//
// A chunk (a share of the run's photons, RunPlan.h; the run reports its progress after
// each) is cut into a fixed number of sub-chunks, whatever the number of threads. Sub-chunk j of a chunk traces its share of the
// chunk's photons with its own random stream, Random::stream(seed, {mode, step, chunk,
// j}), into its own empty copy of the detector. The sub-chunks are the work items of
// chunks::runChunks: they are traced on the run's threads and handed back on the
// calling thread in the order (chunk 0, j = 0 ... 63), (chunk 1, j = 0 ... 63), ...
// where the run adds them to its tally. So a seed gives the same sums, to the last bit,
// on any number of threads, and the threads share nothing but read-only objects while
// they trace. Each sub-chunk is also an independent replica of the chunk's
// measurement: the spread between them gives the standard error (ChannelTally.h).
//
// A stop request ends the tracing within a few thousand photon steps (RunStopped): the
// photon loops look at it through the StopPoll each sub-chunk hands them, and no
// further sub-chunk is handed back. An exception thrown while a sub-chunk is traced
// reaches the calling thread.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "pallix/engine/Photon.h"
#include "shared/ByteCodec.h"
#include "shared/DistributedChunks.h"
#include "shared/Random.h"
#include "shared/RunContext.h"
#include "shared/StopPoll.h"

namespace pallix {

// Sub-chunks per chunk: enough for an even load on many cores, few enough that a chunk
// of a few thousand photons still gives each one real work.
inline constexpr int kSubChunks = 64;

// The kinds of run, the first element of every stream key.
enum class StreamMode : std::uint64_t { KRun = 0, Calibration = 1, Sweep = 2, Single = 3 };

// The stream key of a chunk without its sub-chunk index:
//   k run         {KRun, 0, chunk}
//   calibration   {Calibration, distance index, 0}
//   single run    {Single, channel (0 a, 1 beta), chunk}
//   sweep         {Sweep, w0 index, channel (0 a, 1 beta)}
struct ChunkKey {
  StreamMode mode;
  std::uint64_t step;
  std::uint64_t chunk;
};

// Photons of sub-chunk j when `photons` are cut into kSubChunks nearly equal parts:
// floor(photons (j + 1) / 64) - floor(photons j / 64), computed from the quotient and the
// remainder of photons / 64, so that no product overflows whatever the count (photons
// (j + 1) itself would above 1.4e17).
inline std::int64_t subChunkPhotons(std::int64_t photons, int j) {
  const std::int64_t whole = photons / kSubChunks;
  const std::int64_t rest = photons % kSubChunks;
  return whole + rest * (j + 1) / kSubChunks - rest * j / kSubChunks;
}

// What one sub-chunk traced: its photons and its own copy of the detector.
template <class Sensor>
struct SubChunkTally {
  std::int64_t photons;
  Sensor detector;
};

// A sub-chunk's tally as bytes, for runs spread over several processes: its photons
// and its detector copy, a plain value.
template <class Sensor>
struct SubChunkCodec {
  static_assert(std::is_trivially_copyable_v<Sensor>);
  const Sensor& empty;

  void encode(const SubChunkTally<Sensor>& part, bytes::ByteWriter& out) const {
    out.put(part.photons);
    out.put(part.detector);
  }
  SubChunkTally<Sensor> decode(bytes::ByteReader& in) const {
    SubChunkTally<Sensor> part{in.get<std::int64_t>(), empty};
    in.getInto(part.detector);
    return part;
  }
};

// Traces `chunkCount` chunks of `photonsPerChunk` photons each; chunk c draws from the
// streams of the key {first.mode, first.step, first.chunk + c}.
//   loop(n, sensor, photon, rng, stop)
//                                  traces n photons into `sensor` (an empty copy of
//                                  `detector`) with the photon and generator it is
//                                  given, counting its steps on `stop` (a StopPoll)
//   merge(c, j, part)              receives sub-chunk j of chunk c, on the calling
//                                  thread, in the order c = 0, 1, ..., j = 0 ... 63
// Sub-chunks without photons are handed back too (with photons 0 and an empty tally).
// Raises RunStopped when the context asks to stop, and whatever `loop` or `merge` throws.
template <class Sensor, class Loop, class Merge>
void traceChunks(std::int64_t chunkCount, std::int64_t photonsPerChunk, std::uint64_t seed,
                 const ChunkKey& first, const RunContext& context, const Sensor& detector, const Loop& loop,
                 const Merge& merge) {
  const Sensor empty = detector.emptyCopy();
  chunks::runChunks(
      chunkCount * kSubChunks, context,
      [&](std::int64_t item, const RunSinks& sinks) {
        const std::int64_t c = item / kSubChunks;
        const int j = static_cast<int>(item % kSubChunks);
        SubChunkTally<Sensor> part{subChunkPhotons(photonsPerChunk, j), empty};
        if (part.photons > 0) {
          Random rng = Random::stream(
              seed, {static_cast<std::uint64_t>(first.mode), first.step,
                     first.chunk + static_cast<std::uint64_t>(c), static_cast<std::uint64_t>(j)});
          Photon photon;
          photon.setSinks(sinks);
          loop(part.photons, part.detector, photon, rng, StopPoll(context.stop));
        }
        return part;
      },
      [&](std::int64_t item, SubChunkTally<Sensor>&& part) {
        // Stop between the sub-chunks handed back, whatever the team has traced ahead.
        if (context.isStopRequested()) throw RunStopped();
        merge(item / kSubChunks, static_cast<int>(item % kSubChunks), std::move(part));
      },
      SubChunkCodec<Sensor>{empty});
}

}  // namespace pallix
