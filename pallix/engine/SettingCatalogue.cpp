/*
 * Holds a fixed text catalogue of settings. For each setting it gives the name used in the
 * settings record, a unit (empty for pure numbers, switches and numbered choices) and a line a
 * user reads to choose a value. settingCatalogue builds the list once, on its first call, in a
 * function-local static and returns the same reference afterwards. describeSetting searches that
 * list by exact name.
 */
#include "pallix/engine/SettingCatalogue.h"

namespace pallix {

// A function-local static is initialised once, even when first called from several threads, so
// references and pointers into it stay valid for the rest of the program.
const std::vector<SettingDescription>& settingCatalogue() {
  // The units differ between entries. The instrument's radius and height and the diffuser
  // distances are in cm, the slider centres and diameters in mm, and the fov sliders in tenths of
  // a degree, so an AfovSensorSliderValue of 150 stands for a 15 degree half angle. pfType's
  // numbers 0 to 6 name the phase-function choices.
  static const std::vector<SettingDescription> catalogue = {
      {"isRunForK", "", "run mode: the k run (the commands set it)"},
      {"isRunForBetaCalibration", "", "run mode: the beta calibration (the commands set it)"},
      {"isBatchRun", "", "run mode: a w0 sweep (the commands set it)"},
      {"Nphoton", "photons", "photons per channel, per diffuser distance or per w0 step"},
      {"minWeight", "", "a photon whose weight is at or below this is dropped"},
      {"nMaxScat", "free paths",
       "most free-path steps traced per photon in a medium run (or Russian roulette beyond, isCutoffRoulette)"},
      {"isCutoffRoulette", "",
       "past nMaxScat steps a photon plays Russian roulette after each event (survival min(w0, 0.95), the weight "
       "divided by it) instead of being abandoned: no bias from the cut-off; false: abandoned, and the run "
       "estimates the share that left out"},
      {"c", "1/m", "beam attenuation coefficient of the water"},
      {"w0", "", "single-scattering albedo"},
      {"nWater", "", "refractive index of water"},
      {"pfType", "", "phase function: 0 one-term HG, 1 two-term HG, 2 Fournier-Forand, 3 isotropic, "
                     "4 pure water, 5 Petzold, 6 file"},
      {"userFile", "", "phase-function file of type 6"},
      {"bbRatio", "", "backscattering ratio last accepted for the phase function (not used by runs)"},
      {"g", "", "one-term Henyey-Greenstein asymmetry"},
      {"g1", "", "two-term Henyey-Greenstein: asymmetry of the first term"},
      {"g2", "", "two-term Henyey-Greenstein: asymmetry of the second term"},
      {"g12Weight", "", "two-term Henyey-Greenstein: weight of the first term"},
      {"JungeCoeff", "", "Fournier-Forand: slope of the Junge size distribution (3.5 to 5)"},
      {"forwardAngle", "degree", "Fournier-Forand: first tabulated angle (0.001 to below 1)"},
      {"realIndex", "", "Fournier-Forand: particle refractive index relative to water (above 1)"},
      {"pallixRadius", "cm", "instrument radius: a-channel tube, its diffuser and the face plate"},
      {"aHeight", "cm", "a-channel tube length, face to diffuser"},
      {"diffuserAlbedo", "", "reflectance of the a-channel diffuser and of the calibration diffuser"},
      {"bottomPlateAlbedo", "", "reflectance of the instrument's face plate"},
      {"sourceType", "", "LED angular distribution: 0 Gaussian, 1 uniform"},
      {"detectorType", "", "detector angular response: 0 Gaussian, 1 uniform"},
      {"estimatorType", "", "detector tally: 0 analog (photons crossing the detector), 1 local estimate"},
      {"startDiffuser", "cm", "first calibration diffuser distance"},
      {"endDiffuser", "cm", "last calibration diffuser distance"},
      {"intervalDiffuser", "cm", "step between calibration diffuser distances"},
      {"betaRepetition", "", "parts into which a run of the beta channel splits its photons (its repetitions)"},
      {"startw0", "", "first w0 of a sweep"},
      {"endw0", "", "last w0 of a sweep"},
      {"intervalw0", "", "w0 step of a sweep"},
      {"AthetaLEDSliderValue", "degree", "a channel: slant of the LED's axis from the face normal"},
      {"AthetaSensorSliderValue", "degree", "a channel: slant of the detector's axis from the face normal"},
      {"BthetaLEDSliderValue", "degree", "beta channel: slant of the LED's axis from the face normal"},
      {"BthetaSensorSliderValue", "degree", "beta channel: slant of the detector's axis from the face normal"},
      {"AcenterLEDSliderValue", "mm", "a channel: distance of the LED's centre from the instrument axis"},
      {"AcenterSensorSliderValue", "mm", "a channel: distance of the detector's centre from the instrument axis"},
      {"BcenterLEDSliderValue", "mm", "beta channel: distance of the LED's centre from the instrument axis"},
      {"BcenterSensorSliderValue", "mm", "beta channel: distance of the detector's centre from the instrument axis"},
      {"AdiameterLEDSliderValue", "mm", "a channel: diameter of the LED's emitting disk"},
      {"AdiameterSensorSliderValue", "mm", "a channel: diameter of the detector's receiving disk"},
      {"BdiameterLEDSliderValue", "mm", "beta channel: diameter of the LED's emitting disk"},
      {"BdiameterSensorSliderValue", "mm", "beta channel: diameter of the detector's receiving disk"},
      {"AfovLEDSliderValue", "0.1 degree", "a channel: half angle of the LED's beam"},
      {"AfovSensorSliderValue", "0.1 degree", "a channel: half angle of the detector's field of view"},
      {"BfovLEDSliderValue", "0.1 degree", "beta channel: half angle of the LED's beam"},
      {"BfovSensorSliderValue", "0.1 degree", "beta channel: half angle of the detector's field of view"},
  };
  // Every caller shares this one list; nothing changes it after it is built.
  return catalogue;
}

// A linear search comparing whole names, so a name differing only in case is not found. The
// returned pointer points into the static catalogue and stays valid.
const SettingDescription* describeSetting(std::string_view name) {
  for (const SettingDescription& description : settingCatalogue()) {
    if (description.name == name) return &description;
  }
  // Null for any name not in the catalogue.
  return nullptr;
}

}  // namespace pallix
