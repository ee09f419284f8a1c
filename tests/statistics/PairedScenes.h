#pragma once
// The scenes in which the estimators of the paired arrays are checked against each
// other: the target near the surface, a bottom, the reference disk, a sphere target.

#include <vector>

#include "orvel/engine/Control.h"

struct PairedScene {
  const char* name;
  void (*set)(orvel::Control&);
};

inline const std::vector<PairedScene>& pairedScenes() {
  static const std::vector<PairedScene> scenes = {
      {"target near the surface", [](orvel::Control& k) { k.targetDepth = 1.2; }},
      {"bottom present",
       [](orvel::Control& k) {
         k.isBottomInfinite = false;
         k.bottomDepth = 7.0;
         k.bottomAlbedo = 0.3;
       }},
      {"reference disk",
       [](orvel::Control& k) {
         k.isReferenceTargetPresent = true;
         k.referenceAlbedo = 0.2;
       }},
      {"sphere target", [](orvel::Control& k) { k.isDisk = false; }},
  };
  return scenes;
}
