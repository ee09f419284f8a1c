// Runs at the edges of what the settings and a host allow: the largest photon and
// sensor counts (the chunk counts are 64-bit and only a bounded window of chunk tallies
// is in flight), and a thread count no machine could start.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <stop_token>
#include <thread>

#include "orvel/engine/VisibilityRun.h"
#include "shared/ChunkScheduler.h"
#include "shared/RunContext.h"

namespace orvel {
namespace {

TEST(LargeRun, TheLargestCountsStartAndStopAndAnyThreadCountRuns) {
  struct Case {
    const char* what;
    int nphoton;
    int nsensor;
    int threads;
    bool stopEarly;  // the run is too long to finish: stopped after a moment
  };
  const Case cases[] = {
      {"the largest photon count", INT_MAX, 1, 2, true},
      {"the largest photon and sensor counts", INT_MAX, 10000, 2, true},
      {"a hundred thousand threads asked for", 1000, 2, 100000, false},
  };
  for (const Case& c : cases) {
    Control k;
    k.Nphoton = c.nphoton;
    k.NSensor = c.nsensor;
    std::stop_source stop;
    RunContext context;
    context.threads = c.threads;
    context.stop = stop.get_token();
    VisibilityRun run(k, 7, context);
    run.initializeBackMC();
    if (c.stopEarly) {
      std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
      });
      EXPECT_THROW(run.runVisibility(), RunStopped) << c.what;
      stopper.join();
      EXPECT_FALSE(run.results().has_value()) << c.what;
    } else {
      ASSERT_NO_THROW(run.runVisibility()) << c.what;
      // The same numbers as on one thread: the team was cut to a size that starts.
      RunContext one;
      one.threads = 1;
      VisibilityRun reference(k, 7, one);
      EXPECT_EQ(run.results()->radTarget, reference.run().radTarget) << c.what;
      EXPECT_EQ(chunks::teamSize(c.threads), chunks::kMaxThreads) << c.what;
    }
  }
}

}  // namespace
}  // namespace orvel
