// Must build: the instrument engine's and the common library's headers are reachable
// from a target that links pallix_engine (see tests/probes/CMakeLists.txt).
#include "pallix/engine/Control.h"
#include "shared/Source.h"

int probeValue() { return 0; }
