#pragma once
// The beta channel's distance weighting function.
//
// A calibration run (no water) measures, for a series of distances d of a large
// Lambertian diffuser in front of the face, the fraction P of the LED's energy that the
// beta detector receives; W(d) = P * (pi / diffuserAlbedo) / cos(theta_d) is the
// weighting of the scattering volume at distance d. The calibration's table is kept in
// the weighting file "weighting.txt"; every beta run takes it, attenuates W(d) by the
// water along the two path lengths rs (LED to the centre of the beams' overlap) and rd
// (overlap to detector), and integrates it over distance in metres. The beta channel's
// relative signal divided by that integral is beta at the apparent scattering angle.
//
// A run never reads or writes the file itself: its host reads it (BetaWeighting.h) and
// writes the table a calibration returns (CalibrationResult::weightingTable).
//
// File layout (one record per line, fields separated by tabs when written and by any
// white space when read):
//   line 1   "NO medium weighting function:  cos(theta_d)*(1/rd^2)*del_A^2/A,     (del_Phi/Phi_o)/cos(theta_d)"
//   line 2   n, the number of distance lines
//   line 3   "distance[cm]\tweighting\tdP/Po/cos"
//   n lines  distance [cm], W(d), P / cos(theta_d), each in the double form D

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pallix/engine/Control.h"
#include "shared/LineSink.h"
#include "shared/SettingRange.h"

namespace pallix {

inline constexpr const char* kWeightingFileName = "weighting.txt";
inline constexpr const char* kWeightingFileNotFoundMessage = "File not found when loading file (weighting.txt)";
inline constexpr const char* kWeightingReadErrorMessage = "I/O error whenn loading file (weighting.txt)";

// Path lengths [cm] from the beta LED (element 0, rs) and from the beta detector
// (element 1, rd) to the centre of the two beams' overlap at distance y [cm] from the
// face, in the x-z plane of the instrument frame. Both are 0 at and before the near end
// of the overlap and at and beyond its far end. A beam with a half angle of 0 is a
// parallel beam: its path is then y / cos(slant), along the element's axis from the face.
std::array<double, 2> getRsRd(const Control& control, double y);

// The three columns of a weighting file.
struct WeightingTable {
  std::vector<double> distance;   // [cm], strictly increasing, at least two
  std::vector<double> weighting;  // W(d)
  std::vector<double> relative;   // P / cos(theta_d)
};

// The diffuser distances a weighting table may hold [cm], the same for the calibration's
// settings (startDiffuser, endDiffuser): from 10 micrometres to 100 m, so that the
// integrals over distance in metres, and beta divided by them, stay finite.
inline constexpr double kSmallestWeightingDistance = 1e-3;
inline constexpr double kLargestWeightingDistance = 1e4;

// The one physical check of a weighting table, made by the reader and by a calibration
// before its table replaces the file: two or more rows; distances finite, strictly
// increasing, within kSmallestWeightingDistance to kLargestWeightingDistance; weighting
// and third-column values finite and not negative; a weighting above 0 somewhere; the
// integrals over distance finite. The refusal names the file line of the row ("line 5:
// the distance -2.0 cm is outside 0.001 to 10000.0 cm"), the first distance line being
// line 4.
std::optional<std::string> checkWeightingTable(const WeightingTable& table);

// Reads the text of a weighting file. Returns nothing, with the reason in `reason` when
// given, when a line is longer than kMaxTextLineLength, when a distance line is not
// three finite numbers, when there are fewer lines than line 2 announces, when it
// announces fewer than two distances (a spline needs two points), or when the table is
// refused by checkWeightingTable.
std::optional<WeightingTable> parseWeightingTable(std::string_view text, std::string* reason = nullptr);

// The text of a weighting file for the table (three columns of equal length).
std::string formatWeightingTable(const WeightingTable& table);

// Writes the weighting file, complete or not at all; raises FileWriteError on failure.
void saveWeighting(const std::filesystem::path& file, const WeightingTable& table);

// NotRead: the host read no file but hands the run the weighting of an earlier run
// (a repeated run that recorded it).
enum class WeightingLoad { Loaded, FileNotFound, ReadError, NotRead };

// Reads and parses the weighting file: Loaded with `table` filled, or the reason it was
// not (then `table` is left as it was); a file larger than kMaxTextFileBytes is a
// ReadError. For a ReadError of the content, `reason` (when given) says what is wrong.
WeightingLoad readWeightingFile(const std::filesystem::path& file, WeightingTable& table,
                                std::string* reason = nullptr);

// The message a failed load shows ("" for a successful one).
std::string weightingLoadMessage(WeightingLoad result);

// The attenuated weighting integral a beta run divides by [m]: above 0, and far enough
// from 0 and from the largest double that beta = relative signal / integral is a number
// (a hand-edited 1e-308 gave beta = Infinity). A calibrated table gives about 5e-4 in
// clear water and stays within these bounds for every c of the settings' range.
inline constexpr SettingRange kWeightingIntegralRange{
    "weightingIntegral", 1e-150, 1e150, false, false, false};

// The three integrals of a weighting table that beta runs use. A host keeps the one of
// its last beta run from run to run (a run that cannot read the weighting file goes on
// with it, see BetaWeighting.h); a run never changes the host's copy but returns the one
// it used.
class WeightingFunction {
 public:
  // Sets the three integrals from `table` for the attenuation `control.c` [1/m] and the
  // beta channel's geometry. The warnings of the integration ("Warning in Romberg
  // integral: Too many steps.") go to `warning`.
  void computeNewWeighting(const WeightingTable& table, const Control& control,
                           const LineSink& warning = kDropLines);

  // Integral over distance [m] of W without water; 0 until the first computation.
  double weightingReferenceIntegral() const { return weightingReferenceIntegral_; }
  // Integral over distance [m] of the third column; 0 until the first computation.
  double relativePhiRho() const { return relativePhiRho_; }
  // Integral over distance [m] of W attenuated by exp(-c (rs + rd)); 0 until the first
  // computation.
  double weightingIntegral() const { return weightingIntegral_; }

  // The weighting with these three integrals, as an earlier computation gave them.
  static WeightingFunction fromIntegrals(double weightingReferenceIntegral, double relativePhiRho,
                                         double weightingIntegral);

  // Whether beta values can be formed: the attenuated integral lies within
  // kWeightingIntegralRange.
  bool isUsable() const;

  bool operator==(const WeightingFunction&) const = default;

 private:
  double weightingReferenceIntegral_ = 0.0;
  double relativePhiRho_ = 0.0;
  double weightingIntegral_ = 0.0;
};

}  // namespace pallix
