#pragma once
// The settings record of the visibility simulator.
//
// `Control` is a value type holding every setting of a visibility run with its initial
// value. The program that edits the settings owns its record; a run copies it when it
// starts and builds every engine object from that copy, so nothing reads the program's
// record while photons are traced.
//
// Units: angles in degrees unless said otherwise; `targetRadius`, `targetDepth` and
// `bottomDepth` in m; `LT0distance`, `radSensorRadius` and `irradianceDiameter` in mm;
// `radSensorSpacing` in optical depths; `c`, `aWater`, `bWater` in 1/m. The driver turns
// every length into the engine's unit, metres multiplied by the medium's attenuation.
//
// `Control` also carries the two trace operations of the photon tracer, used only when
// `isPhotonDebug` is set; their lines go to the trace sink they are given (the photon's,
// which a run sets to its host's trace sink).

#include <array>
#include <string>
#include <string_view>

#include "shared/LineSink.h"
#include "shared/Vec3.h"

namespace orvel {

struct Control {
  // --- Photon budget and termination. ---
  int Nphoton = 20000;       // photons traced backwards from each sensor in each pass
  double minWeight = 1e-10;  // a photon is abandoned once its weight is <= this
  int maxScatEvents = 30;    // abandoned once its scattering count exceeds this (at most 31 scatterings)

  // --- Test and trace switches. ---
  bool isPhotonDebug = false;         // print a console trace line at every photon event
  bool isLambertianTest = false;      // count the disk target's reflected directions in test cones
  bool isLambertianPhotons = true;    // Lambertian test counts photons (true) or sums weights (false);
                                      // when false the disk also returns albedo x theta
  bool isLambertianWeights = false;   // opposite of isLambertianPhotons, kept for the test window only
  bool isSPFTest = false;             // count the sampled scattering directions in test cones
  double testAngle = 3.0;             // full angle of each test cone and spacing of the axes [degree]

  // --- Sensor arrays to run and target presence. ---
  bool isTargetPresent = true;                          // target (and reference) tested for hits
  bool isTargetViewingRadianceSensor = true;            // target-viewing radiance array
  bool isOppositeTargetViewingRadianceSensor = false;   // same places, looking away from the target
  bool isBackGroundRadianceSensor = true;               // background radiance array beside the target
  bool isTargetViewingIrradianceSensor = false;         // irradiance collectors facing the target
  bool isOppositeTargetViewingIrradianceSensor = false; // irradiance collectors facing away
  bool isReferenceTargetPresent = false;                // reference disk and its radiance array

  // --- Target and sensor-array geometry. ---
  bool isDisk = true;                // target shape: disk (true) or sphere (false)
  double targetRadius = 1.0;         // [m]
  double targetDepth = 5.0;          // depth of the target centre [m]
  double targetAlbedo = 1.0;         // target reflectance [0, 1]
  double referenceAlbedo = 0.0;      // reference disk reflectance [0, 1]
  double sensorAzimuthAngle = 180.0; // azimuth of the viewing direction [degree]
  double sensorZenithAngle = 90.0;   // zenith angle of the viewing direction from +z (down) [degree]
  double sensorFOV = 3.0;            // radiance sensor field-of-view half angle [degree]
  double radSensorRadius = 10.0;     // radiance sensor aperture radius [mm]
  double irradianceDiameter = 10.0;  // irradiance collector diameter [mm]
  double radSensorSpacing = 0.5;     // step between successive sensors of an array [optical depth]
  double sensorArrayDistance = 2.0;  // sideways offset of background/reference arrays [x targetRadius]
  int NSensor = 10;                  // sensors in every array
  double LT0distance = 1.0;          // distance of the nearest sensor from the target centre [mm]

  // --- Bottom. ---
  bool isBottomInfinite = true;  // the water is infinitely deep
  double bottomDepth = 20.0;     // [m]
  double bottomAlbedo = 1.0;     // Lambertian bottom reflectance [0, 1]

  // --- Incident light. ---
  static constexpr int nInRadType = 2;
  static constexpr std::array<std::string_view, nInRadType> incidentRadName = {
      "Solar  Radiation  Model (G-C & H-C)", "Simple  Model (input Ed & Cardioidal)"};
  int inRadType = 0;                               // 0 solar radiation model, 1 simple (cardioidal) model
  bool isDiffuseMode = true;                       // run the diffuse-sky pass
  bool isCollimatedMode = true;                    // run the direct-sun pass
  double solarZenithAngle = 30.0;                  // sun zenith angle in air [degree]
  double collimationTolerance = 0.5;               // sun half-angle [degree]
  double cloudCover = 0.0;                         // cloud fraction for the solar model [0, 1]
  int wavelength = 550;                            // [nm]
  double cardioidalCoeff = 0.0;                    // C in the sky radiance Lo (1 + C cos theta)
  double cardioidalTotalEd = 1.3701702;            // total downwelling irradiance above water [W/m^2/nm]
  double cardioidalSkyEdToTotalEd = 0.2687917;     // sky (diffuse) share of the total [0, 1]

  // --- Water optics. ---
  double c = 1.0;               // beam attenuation coefficient [1/m]
  double w0 = 0.7;              // single-scattering albedo b/c
  double nWater = 1.34;         // refractive index of water
  bool isWaterIncluded = true;  // scattering = pure water + a particle component
  double bWater = 0.0019;       // pure-water scattering [1/m]; recomputed for the wavelength by each run
  double aWater = 0.0638;       // pure-water absorption [1/m]; recomputed like bWater, only reported

  // --- Phase function. ---
  static constexpr int nPfType = 7;
  static constexpr std::array<std::string_view, nPfType> pfName = {
      "One term Henyey - Greenstein", "Two term Henyey - Greenstein", "Fournier - Forand",
      "Isotropic",                    "Pure  water",                  "Average  particle (Petzold)",
      "Import  from  PF  file"};
  int pfType = 0;                          // chosen phase function, index into pfName
  std::string userPFfile;                  // file name inside the "phaseFunction" folder (type 6)
  double bbRatio = 0.016748976535290592;   // last backscattering ratio entered; not read by the engine
  int nSPFdisplayAngles = 181;             // angles of the phase-function display
  double initialForwardScat = 0.5;         // forward cut ratio for truncation [0, 0.9]
  bool isPFtruncated = false;              // truncate the forward peak, rescale c and w0
  double g = 0.925;                        // one-term Henyey-Greenstein asymmetry
  double g1 = 0.9;                         // two-term HG: first term
  double g2 = -0.2;                        // two-term HG: second term
  double g12Weight = 0.5;                  // two-term HG: weight w of w HG1 + (1 - w) HG2
  double JungeCoeff = 4.0;                 // Fournier-Forand Junge slope
  double realIndex = 1.15;                 // Fournier-Forand particle index relative to water

  // --- Estimators. ---
  // The target-viewing, background and reference radiance arrays (and the two irradiance
  // arrays) draw the same random numbers for the same pass, sensor and chunk, so that
  // the path radiance they share cancels in L_t - L_b (VisibilityRun.h). Off: every
  // array draws its own streams.
  bool isCorrelatedSampling = true;
  // The sun's local estimate takes the phase function averaged over the sun's disk of
  // half angle collimationTolerance (SunConePhase.h). Off: the sun as a point.
  bool isSunConeAveraged = true;
  // Continuations traced from where a photon's path parts from its pair's: where it
  // first meets the target or, in the background and reference arrays, crosses the
  // target's place shifted onto their line of sight; each carries 1/m of the weight
  // (VisibilityTracer.h). m = targetSplitCount, or with 0 a count chosen from the sensor's
  // distance (VisibilityRun::splitCount). 1: no splitting.
  int targetSplitCount = 0;
  // In the direct-sun pass, the share of scatterings whose new direction is drawn about
  // the direction to the sun instead of the old direction, the weight corrected
  // (Photon::scatterSunward), so that the sun's local estimates do not hang on rare
  // paths that turn towards the sun. 0: every scattering about the old direction; at most
  // 0.5, beyond which the weight corrections compound into a heavy tail.
  double sunwardSamplingShare = 0.1;
  // In the direct-sun pass, the share of target reflections whose direction is drawn
  // about the direction to the sun instead of cosine-weighted about the face's normal,
  // the weight corrected (VisibilityTracer::reflectSunward), so that the light the target
  // reflects does not hang on rare reflections towards the sun's aureole. 0: none (the
  // initial value; 0.2 pays best at the initial settings); at most 0.9.
  double targetSunwardShare = 0.0;
  // Past maxScatEvents a photon plays Russian roulette at each scattering instead of
  // being abandoned (VisibilityTracer.h): no bias from the cut-off, at the cost of longer
  // paths. Off: abandoned at the cut-off, and the run estimates what that left out.
  bool isCutoffRoulette = false;

  // --- The visibility range. ---
  // C_back at which the target is no longer seen (VisibilityRange.h). 0.01 is the
  // liminal contrast of daylight vision, 0.02 as a Weber contrast (L_t - L_b) / L_b
  // (Blackwell's thresholds, as Duntley used them for seeing under water), in the
  // measure of C_back = |L_t - L_b| / (L_t + L_b) = C_w / (2 + C_w).
  double contrastThreshold = 0.01;

  // --- The camera's view (orvel image, ImageRun.h). ---
  // A camera on the line of sight at each of these distances from the target (optical
  // depths, written "1,2,4"), seeing a square image of imagePixels x imagePixels
  // pixels over the full field of view imageFieldOfView [degree]; every pixel a
  // backward radiance sensor of its own direction with imagePhotons photons per pass.
  std::string imageDistances = "1,2,4";
  int imagePixels = 64;
  double imageFieldOfView = 100.0;
  int imagePhotons = 2000;

  bool operator==(const Control&) const = default;

  // --- Photon trace (the run's trace sink, RunContext.h). ---
  // Writes the line `text` to `trace`.
  static void writePhotonEvent(const LineSink& trace, std::string_view text);
  // Writes to `trace` the line of `text`, one blank, then x, y and z of `position` in
  // single-precision form, separated by tabs.
  static void writePhotonInfo(const LineSink& trace, std::string_view text, const Vec3& position);
  // The same for a photon: its current position (`getNewPosition()`).
  template <class PhotonLike>
  static void writePhotonInfo(const LineSink& trace, std::string_view text, const PhotonLike& photon) {
    writePhotonInfo(trace, text, Vec3(photon.getNewPosition()));
  }
};

}  // namespace orvel
