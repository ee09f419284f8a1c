/*
 * Keeps one fixed table of batch-file settings, each with its unit and a sentence on its meaning,
 * and answers lookups by name. settingCatalogue builds the table on its first call and returns the
 * same const vector after that. describeSetting scans that vector and returns a pointer into it.
 * The vector is never changed once built, so those pointers stay valid until the program ends, and
 * the two functions may be called in any order.
 */
#include "orvel/engine/SettingCatalogue.h"

namespace orvel {

// Returns a reference rather than a copy, so every caller shares the one table. The first call,
// whether made here or through describeSetting, pays for building it; later calls only return the
// reference.
const std::vector<SettingDescription>& settingCatalogue() {
  // A function-local static is built once, on the first call, and the language makes that first
  // initialisation safe when threads reach it together. Each entry gives the setting's name, which
  // describeSetting compares, then its unit, then its meaning. Units may be physical (m, mm, nm,
  // degree) or counted things (photons, sensors, scatterings), and sensorArrayDistance is measured
  // in multiples of targetRadius. Adding a setting here does not give it a range; ranges live in
  // the table in SettingRanges.cpp.
  static const std::vector<SettingDescription> catalogue = {
      {"Nphoton", "photons", "photons traced backwards from each sensor in each pass"},
      {"minWeight", "", "a photon is abandoned once its weight is at or below this"},
      {"maxScatEvents", "scatterings",
       "a photon is abandoned once its scattering count exceeds this (or plays Russian roulette, isCutoffRoulette)"},
      {"isTargetPresent", "", "the target (and the reference disk) is tested for hits"},
      {"isTargetViewingRadianceSensor", "", "run the target-viewing radiance array"},
      {"isOppositeTargetViewingRadianceSensor", "", "run the radiance array at the same places looking away from the target"},
      {"isBackGroundRadianceSensor", "", "run the background radiance array beside the target"},
      {"isTargetViewingIrradianceSensor", "", "run the irradiance array whose collectors face the target"},
      {"isOppositeTargetViewingIrradianceSensor", "", "run the irradiance array whose collectors face away from the target"},
      {"isReferenceTargetPresent", "", "build the reference disk and run the reference radiance array"},
      {"targetRadius", "m", "target radius"},
      {"targetDepth", "m", "depth of the target centre"},
      {"targetAlbedo", "", "target reflectance"},
      {"referenceAlbedo", "", "reflectance of the reference disk"},
      {"sensorAzimuthAngle", "degree", "azimuth of the sensors' viewing direction (the sun at 0)"},
      {"sensorZenithAngle", "degree", "zenith angle of the viewing direction from straight down (90 horizontal)"},
      {"sensorFOV", "degree", "half angle of the radiance sensors' field of view"},
      {"radSensorRadius", "mm", "radiance sensor aperture radius"},
      {"irradianceDiameter", "mm", "irradiance collector diameter"},
      {"radSensorSpacing", "optical depth", "step between successive sensors of an array"},
      {"sensorArrayDistance", "targetRadius", "sideways offset of the background and reference arrays"},
      {"NSensor", "sensors", "sensors in every array"},
      {"LT0distance", "mm", "distance of the nearest sensor from the target centre"},
      {"isBottomInfinite", "", "the water is infinitely deep (no bottom)"},
      {"bottomDepth", "m", "depth of the bottom"},
      {"bottomAlbedo", "", "Lambertian reflectance of the bottom"},
      {"inRadType", "", "incident light: 0 solar radiation model, 1 simple model (Ed and cardioidal sky)"},
      {"isDiffuseMode", "", "run the diffuse-sky pass"},
      {"isCollimatedMode", "", "run the direct-sun pass"},
      {"solarZenithAngle", "degree", "sun zenith angle in air"},
      {"collimationTolerance", "degree", "sun half angle"},
      {"cloudCover", "", "cloud fraction of the solar model"},
      {"wavelength", "nm", "wavelength of the simulation"},
      {"cardioidalCoeff", "", "C in the simple model's sky radiance Lo (1 + C cos theta)"},
      {"cardioidalTotalEd", "W/m^2/nm", "total downwelling irradiance above water (simple model)"},
      {"cardioidalSkyEdToTotalEd", "", "sky share of the total irradiance (simple model)"},
      {"c", "1/m", "beam attenuation coefficient"},
      {"w0", "", "single-scattering albedo b/c"},
      {"isWaterIncluded", "", "scattering is pure water plus the particle phase function"},
      {"bWater", "1/m", "pure-water scattering; each run recomputes it for its wavelength"},
      {"aWater", "1/m", "pure-water absorption; each run recomputes it for its wavelength (reported only)"},
      {"pfType", "", "phase function: 0 one-term HG, 1 two-term HG, 2 Fournier-Forand, 3 isotropic, "
                     "4 pure water, 5 Petzold, 6 file"},
      {"userPFfile", "", "phase-function file of type 6 (a bare name is looked up in phaseFunction/)"},
      {"isPFtruncated", "", "truncate the forward peak and rescale c and w0"},
      {"initialForwardScat", "", "forward cut ratio of the truncation"},
      {"g", "", "one-term Henyey-Greenstein asymmetry"},
      {"g1", "", "two-term Henyey-Greenstein: asymmetry of the first term"},
      {"g2", "", "two-term Henyey-Greenstein: asymmetry of the second term"},
      {"g12Weight", "", "two-term Henyey-Greenstein: weight of the first term"},
      {"JungeCoeff", "", "Fournier-Forand: slope of the Junge size distribution (3.5 to 5)"},
      {"realIndex", "", "Fournier-Forand: particle refractive index relative to water (above 1)"},
      {"isCorrelatedSampling", "",
       "the target, background and reference radiance arrays (and the two irradiance arrays) trace with the same "
       "random numbers, so the path radiance cancels in L_t - L_b; false: independent random numbers"},
      {"isSunConeAveraged", "",
       "the sun's local estimate averages the phase function over the sun's disk (half angle "
       "collimationTolerance), which bounds it for forward peaks; false: the sun as a point"},
      {"targetSplitCount", "continuations",
       "paths traced on from where a photon first meets the target (or, beside it, crosses the target's place "
       "shifted onto its line of sight), each with that share of the weight; 0: chosen from the sensor's distance r, "
       "exp(r / 2) up to 16; 1: no splitting"},
      {"sunwardSamplingShare", "",
       "direct-sun pass: share of scatterings drawn about the direction to the sun (the weight corrected), which "
       "tames the sun's local estimate for forward peaks; 0: none"},
      {"targetSunwardShare", "",
       "direct-sun pass: share of target reflections drawn about the direction to the sun instead of "
       "cosine-weighted (the weight corrected), which tames the noise of the light the target reflects from the sun's "
       "aureole; 0: none"},
      {"isCutoffRoulette", "",
       "past maxScatEvents a photon plays Russian roulette at each scattering (survival min(w0, 0.95), the weight "
       "divided by it) instead of being abandoned: no bias from the cut-off, for w0 near 1; false: abandoned, and "
       "the run estimates the share that left out"},
      {"contrastThreshold", "",
       "C_back at which the target is lost, giving the visibility range; 0.01 is the liminal contrast of daylight "
       "vision (Blackwell; used by Duntley for seeing under water), a Weber contrast (L_t - L_b) / L_b of 0.02"},
      {"imageDistances", "optical depth",
       "orvel image: distances of the camera from the target along the line of sight, separated by commas"},
      {"imagePixels", "pixels", "orvel image: pixels per side of the square image"},
      {"imageFieldOfView", "degree", "orvel image: full field of view across the image"},
      {"imagePhotons", "photons", "orvel image: photons traced backwards from each pixel in each pass"},
  };
  // Returns the same address on every call, so a pointer from describeSetting, or an iterator
  // taken earlier, still refers to this vector.
  return catalogue;
}

// A linear scan in table order; the table is small and fixed, so no index is built. If two entries
// shared a name, the earlier one would win, because the loop returns on its first match.
const SettingDescription* describeSetting(std::string_view name) {
  // The loop variable must be a reference: the address of a per-iteration copy would dangle once
  // the function returns.
  for (const SettingDescription& description : settingCatalogue()) {
    // An exact comparison of characters, so case counts: "nphoton" does not find Nphoton.
    if (description.name == name) return &description;
  }
  // Null for an unknown name. This includes settings that SettingRanges.cpp gives a range but this
  // table omits, such as testAngle and nSPFdisplayAngles, so callers must test the pointer before
  // using it.
  return nullptr;
}

}  // namespace orvel
