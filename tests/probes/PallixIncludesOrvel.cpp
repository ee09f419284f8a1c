// Must not build: pallix_engine does not link the visibility engine, so its header is
// not on this target's include path (see tests/probes/CMakeLists.txt).
#include "orvel/engine/Control.h"

int probeValue() { return 0; }
