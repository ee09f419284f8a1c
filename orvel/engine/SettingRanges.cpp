/*
 * Builds one table of numeric ranges, the shared settings first and this program's own after them,
 * each entry tying a name to a SettingRange and to the Control member it checks. settingRange
 * answers lookups by name, sending imageDistances to its own range before the table is consulted.
 * checkSettingRange turns a value outside its range into a message. checkSettingRanges runs a
 * whole Control through the table and then through the list of image distances.
 */
#include "orvel/engine/SettingRanges.h"

#include <cmath>
#include <variant>

#include "orvel/engine/ImageDistances.h"
#include "shared/NumberText.h"
#include "shared/SettingRangeTable.h"
#include "shared/SharedSettingRanges.h"

namespace orvel {
namespace {

// Written as the upper bound when a setting has no upper limit; for example,
// count("maxScatEvents", ..., 0) leaves high at kNone, so any count from 0 up passes.
constexpr double kNone = SettingRange::kNone;

// The ranges, with where each setting lives in the record.
using RangeTable = SettingRangeTable<Control, int, double>;
using RangeEntry = RangeTable::Entry;

// A real setting in [low, high] (either bound open on request).
RangeEntry real(std::string_view name, double Control::*member, double low, double high, bool lowOpen = false,
                bool highOpen = false) {
  // The last flag is false for a real setting. count sets it true, and checkSettingRange reads it
  // as range->integer to decide how to print a refused value.
  return {{name, low, high, lowOpen, highOpen, false}, member};
}

// For counts, both bounds are always closed and high defaults to unbounded; for example,
// imagePhotons accepts 1 and anything above it.
RangeEntry count(std::string_view name, int Control::*member, double low, double high = kNone) {
  return {{name, low, high, false, false, true}, member};
}

// Fails the build if the shared pfType range stops matching Control's number of phase-function
// types, so the two cannot drift apart.
static_assert(sharedranges::kPfType.high == Control::nPfType - 1);

const RangeTable& table() {
  // The settings both programs have first, with their one shared range each.
  static const RangeTable ranges([] {
    // The shared entries go first, so settingRanges lists them first and firstRefusal reports a
    // shared setting ahead of this program's own.
    std::vector<RangeEntry> entries = sharedranges::sharedEntries<RangeEntry, Control>();
    // The order of these entries decides which refusal checkSettingRanges reports when several
    // settings are out of range at once.
    entries.insert(entries.end(), {
        count("maxScatEvents", &Control::maxScatEvents, 0),
        real("testAngle", &Control::testAngle, 0, 90, true),
        real("targetRadius", &Control::targetRadius, 0, kNone, true),
        real("targetDepth", &Control::targetDepth, 0, kNone, true),
        real("targetAlbedo", &Control::targetAlbedo, 0, 1),
        real("referenceAlbedo", &Control::referenceAlbedo, 0, 1),
        real("sensorAzimuthAngle", &Control::sensorAzimuthAngle, 0, 180),
        real("sensorZenithAngle", &Control::sensorZenithAngle, 0, 180),
        real("sensorFOV", &Control::sensorFOV, 0, 10, true, true),
        real("radSensorRadius", &Control::radSensorRadius, 0, kNone, true),
        real("irradianceDiameter", &Control::irradianceDiameter, 0, kNone, true),
        real("radSensorSpacing", &Control::radSensorSpacing, 0, kNone, true),
        real("sensorArrayDistance", &Control::sensorArrayDistance, 2, kNone),
        count("NSensor", &Control::NSensor, 1, 10000),
        real("LT0distance", &Control::LT0distance, 0, kNone, true),
        real("bottomDepth", &Control::bottomDepth, 0, kNone, true),
        real("bottomAlbedo", &Control::bottomAlbedo, 0, 1),
        count("inRadType", &Control::inRadType, 0, Control::nInRadType - 1),
        real("solarZenithAngle", &Control::solarZenithAngle, 0, 90),
        real("collimationTolerance", &Control::collimationTolerance, 0, 90, true),
        real("cloudCover", &Control::cloudCover, 0, 1),
        count("wavelength", &Control::wavelength, 350, 800),
        real("cardioidalCoeff", &Control::cardioidalCoeff, -1, kNone),
        real("cardioidalTotalEd", &Control::cardioidalTotalEd, 0, kNone, true),
        real("cardioidalSkyEdToTotalEd", &Control::cardioidalSkyEdToTotalEd, 0, 1),
        real("bWater", &Control::bWater, 0, kNone),
        real("aWater", &Control::aWater, 0, kNone),
        count("nSPFdisplayAngles", &Control::nSPFdisplayAngles, 2, 100000),
        real("initialForwardScat", &Control::initialForwardScat, 0, 0.9),
        count("targetSplitCount", &Control::targetSplitCount, 0, 1000),
        real("sunwardSamplingShare", &Control::sunwardSamplingShare, 0, 0.5),
        real("targetSunwardShare", &Control::targetSunwardShare, 0, 0.9),
        real("contrastThreshold", &Control::contrastThreshold, 0, 1, true, true),
        count("imagePixels", &Control::imagePixels, 1, 1024),
        real("imageFieldOfView", &Control::imageFieldOfView, 0, 170, true),
        count("imagePhotons", &Control::imagePhotons, 1),
    });
    return entries;
  }());
  return ranges;
}

}  // namespace

// The reference stays valid for the program's life, because the table is a function-local static.
const std::vector<SettingRange>& settingRanges() { return table().ranges(); }

const SettingRange* settingRange(std::string_view name) {
  // imageDistances is a list of numbers, not one Control member, so its per-distance range comes
  // from ImageDistances.h and the table holds no entry for it.
  if (name == kImageDistanceRange.name) return &kImageDistanceRange;
  return table().find(name);
}

std::optional<std::string> checkSettingRange(std::string_view name, double value, std::string_view shown) {
  const SettingRange* range = settingRange(name);
  // Unknown names, switches and texts have no range and always pass, as do values inside it.
  if (range == nullptr || range->contains(value)) return std::nullopt;
  // An integer setting holding a whole value is printed without a fraction; for example, NSensor 0
  // appears as "0". The 1e18 bound keeps the cast within long long, and a fractional value such as
  // 2.5 falls through to the decimal form instead of being truncated to 2.
  const bool whole = range->integer && std::abs(value) < 1e18 && value == std::floor(value);
  // The user's own text wins when given, so the message echoes exactly what they typed, such as
  // "1.50".
  const std::string text = !shown.empty() ? std::string(shown)
                           : whole        ? numtext::formatI(static_cast<long long>(value))
                                          : numtext::formatD(value);
  // For example, w0 at 1.5 gives: setting w0: "1.5" must be in [0.0, 1.0].
  return "setting " + std::string(name) + ": \"" + text + "\" must be " + range->text();
}

std::optional<std::string> checkSettingRanges(const Control& control) {
  // The lambda drops `shown`, so values taken from a record are printed from the number itself.
  // Only the first refusal is returned.
  if (auto refusal = table().firstRefusal(
          control, [](std::string_view name, double value) { return checkSettingRange(name, value); }))
    return refusal;
  // Reached only when every table entry passes, so a bad image distance is reported after any
  // other fault.
  return imageDistancesRefusal(control.imageDistances);
}

}  // namespace orvel
