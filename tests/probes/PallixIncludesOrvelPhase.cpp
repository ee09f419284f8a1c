// Must not build: pallix_engine does not link the visibility program's phase models, so
// their header is not on this target's include path (see tests/probes/CMakeLists.txt).
#include "orvel/phase/PhaseFunction.h"

int probeValue() { return 0; }
