#pragma once
// "SPF.txt", the table the visibility simulator saves: the heading line
// "radian\tdegree\tspf\tcumulSPF", then for each of the 150 grid angles the angle in
// radians, in degrees, beta and P, tab-separated, each in the single-precision number
// form. (The phase-function files both programs read are in shared/PhaseFunctionFile.h.)

#include <string>

#include "orvel/phase/PhaseFunction.h"

// The text of "SPF.txt" for `model` (its untruncated tables).
std::string formatSPFfile(const PhaseFunction& model);
