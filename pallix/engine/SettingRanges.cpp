/*
 * Builds the range table of numeric settings once, and answers range lookups and checks from it.
 * The table starts with the shared entries from sharedEntries, then adds this program's own. Each
 * entry pairs a SettingRange with a pointer to the Control member it checks, so firstRefusal can
 * read every value from a record. checkSettingRange words the refusal for one value, and
 * checkSettingRanges applies it over a record in table order and returns the first refusal.
 */
#include "pallix/engine/SettingRanges.h"

#include <cmath>
#include <cstdint>
#include <variant>

#include "pallix/engine/WeightingFunction.h"
#include "shared/NumberText.h"
#include "shared/SettingRangeTable.h"
#include "shared/SharedSettingRanges.h"

namespace pallix {
namespace {

constexpr double kNone = SettingRange::kNone;

// The ranges, with where each setting lives in the record.
using RangeTable = SettingRangeTable<Control, std::int64_t, int, double>;
using RangeEntry = RangeTable::Entry;

// lowOpen and highOpen exclude a bound: pallixRadius, with low 0 and lowOpen, refuses 0. The final
// false marks a range that is not whole-numbered.
RangeEntry real(std::string_view name, double Control::*member, double low, double high, bool lowOpen = false,
                bool highOpen = false) {
  return {{name, low, high, lowOpen, highOpen, false}, member};
}

// Whole-number settings have both bounds closed. high defaults to kNone, meaning no upper bound,
// as with nMaxScat and betaRepetition.
template <class Integer>
RangeEntry count(std::string_view name, Integer Control::*member, double low, double high = kNone) {
  return {{name, low, high, false, false, true}, member};
}

// Pastes the slider name into its member and bounds, e.g. AfovLED gives AfovLEDSliderValue checked
// against Control::AfovLEDSliderMin and Control::AfovLEDSliderMax.
#define PALLIX_SLIDER_RANGE(name)                                                       \
  count(#name "SliderValue", &Control::name##SliderValue, Control::name##SliderMin, \
        Control::name##SliderMax)

// Stops compilation when the shared pfType range does not end at this program's last
// phase-function type.
static_assert(sharedranges::kPfType.high == Control::nPfType - 1);

// Built once, through an immediately called lambda, so the shared entries come first, as
// settingRanges promises.
const RangeTable& table() {
  // The settings both programs have first, with their one shared range each.
  static const RangeTable ranges([] {
    std::vector<RangeEntry> entries = sharedranges::sharedEntries<RangeEntry, Control>();
    entries.insert(entries.end(), {
        count("nMaxScat", &Control::nMaxScat, 1),
        real("forwardAngle", &Control::forwardAngle, 0.001, 1, false, true),
        real("pallixRadius", &Control::pallixRadius, 0, kNone, true),
        real("aHeight", &Control::aHeight, 0, kNone, true),
        real("diffuserAlbedo", &Control::diffuserAlbedo, 0, 1),
        real("bottomPlateAlbedo", &Control::bottomPlateAlbedo, 0, 1),
        count("sourceType", &Control::sourceType, 0, 1),
        count("detectorType", &Control::detectorType, 0, 1),
        count("estimatorType", &Control::estimatorType, 0, 1),
        // The distances a weighting table may hold.
        real("startDiffuser", &Control::startDiffuser, kSmallestWeightingDistance, kLargestWeightingDistance),
        real("endDiffuser", &Control::endDiffuser, kSmallestWeightingDistance, kLargestWeightingDistance),
        real("intervalDiffuser", &Control::intervalDiffuser, 0, kLargestWeightingDistance, true),
        count("betaRepetition", &Control::betaRepetition, 1),
        real("startw0", &Control::startw0, 0, 1),
        real("endw0", &Control::endw0, 0, 1),
        real("intervalw0", &Control::intervalw0, 0, 1, true),
        PALLIX_SLIDER_RANGE(AthetaLED),
        PALLIX_SLIDER_RANGE(AthetaSensor),
        PALLIX_SLIDER_RANGE(BthetaLED),
        PALLIX_SLIDER_RANGE(BthetaSensor),
        PALLIX_SLIDER_RANGE(AcenterLED),
        PALLIX_SLIDER_RANGE(AcenterSensor),
        PALLIX_SLIDER_RANGE(BcenterLED),
        PALLIX_SLIDER_RANGE(BcenterSensor),
        PALLIX_SLIDER_RANGE(AdiameterLED),
        PALLIX_SLIDER_RANGE(AdiameterSensor),
        PALLIX_SLIDER_RANGE(BdiameterLED),
        PALLIX_SLIDER_RANGE(BdiameterSensor),
        PALLIX_SLIDER_RANGE(AfovLED),
        PALLIX_SLIDER_RANGE(AfovSensor),
        PALLIX_SLIDER_RANGE(BfovLED),
        PALLIX_SLIDER_RANGE(BfovSensor),
    });
    return entries;
  }());
  return ranges;
}

#undef PALLIX_SLIDER_RANGE

// A value as the messages show it: whole numbers of a count without a point.
std::string shown(const SettingRange& range, double value) {
  // The 1e18 bound keeps the cast to long long in range. A fractional or huge value of a count
  // falls back to formatD, e.g. 2.5 for betaRepetition.
  if (range.integer && std::abs(value) < 1e18 && value == std::floor(value))
    return numtext::formatI(static_cast<long long>(value));
  return numtext::formatD(value);
}

}  // namespace

const std::vector<SettingRange>& settingRanges() { return table().ranges(); }

const SettingRange* settingRange(std::string_view name) { return table().find(name); }

std::optional<std::string> checkSettingRange(std::string_view name, double value) {
  const SettingRange* range = settingRange(name);
  // A name with no range (unknown names and switches) is never refused here.
  if (range == nullptr || range->contains(value)) return std::nullopt;
  const std::string head = "setting " + std::string(name) + ": " + shown(*range, value);
  // Only a whole-number range bounded at both ends uses the low..high wording, e.g. sourceType 2
  // gives "setting sourceType: 2 is outside 0..1". Any other range uses its own text.
  if (range->integer && range->low != -kNone && range->high != kNone) {
    return head + " is outside " + shown(*range, range->low) + ".." + shown(*range, range->high);
  }
  return head + " must be " + range->text();
}

std::optional<std::string> checkSettingRanges(const Control& control) {
  return table().firstRefusal(control,
                              [](std::string_view name, double value) { return checkSettingRange(name, value); });
}

}  // namespace pallix
