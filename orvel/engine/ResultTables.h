#pragma once
// The tidy result tables of a visibility run, for scripts and notebooks: tab-separated
// text with one header line, columns named with their unit in brackets, every estimate
// followed by its standard error ("<name>_se"), numbers in the shortest exact decimal
// form, and "NaN" where a sensor was not traced (its array or its pass was off).
//
//   contrast.tsv            one row per sensor distance: C_back, the signed contrast
//                           (L_t - L_b) / (L_t + L_b) beside it, and C_ref, then the
//                           run's visibility range (VisibilityRange.h) in od and m with
//                           its errors, and visibility_range_beyond: 1 when C_back is
//                           still above the threshold at the last sensor (the range is
//                           then NaN), 0 when the range was found among the sensors,
//                           NaN when it is not determined otherwise; the same on every
//                           row
//   radiance.tsv            one row per sensor distance: the six arrays' totals, in the
//                           result report's order
//   radiance_sensors.tsv    one row per radiance array and sensor: the parts of the
//                           total (direct scattered, direct unscattered, diffuse)
//   irradiance_sensors.tsv  the same for the two irradiance arrays
//
// Every estimate is followed by its standard error ("<name>_se") and by the relative
// variance of the variance of that error ("<name>_vov", shared/ChunkStatistics.h), NaN
// where it has none (a closed-form part, a value derived without one). The sensors'
// tables end with what the scattering cut-off abandoned per photon in each pass
// ("abandoned_weight_diffuse[1]", "abandoned_weight_direct[1]") and the estimated share
// of the sensor's total that leaves out ("cutoff_share[1]", VisibilityResults.h).
//
// Every table has the distance of the sensor from the target centre in optical depths
// ("r[od]", as the result report) and in metres ("r[m]" = r[od] / c). A contrast is NaN
// unless both arrays it compares were traced. The same file names and columns come
// with every run, whatever arrays it traced.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvel/engine/VisibilityResults.h"

namespace orvel {

inline constexpr std::string_view kRadianceUnit = "W/m^2/nm/sr";
inline constexpr std::string_view kIrradianceUnit = "W/m^2/nm";

// The file names of the tables of a run, in the order resultTables gives them.
std::vector<std::string> resultTableNames();

// The tables of one run: (file name, text), every line ended by '\n'.
std::vector<std::pair<std::string, std::string>> resultTables(const VisibilityResults& results);

// One row per sensor distance of the contrasts and the arrays' totals, each with its
// standard error: the columns of contrast.tsv and radiance.tsv after "sensor", "r[od]"
// and "r[m]". A sweep puts its point's settings in front of them.
std::vector<std::string> sensorRowHeader();
std::vector<std::vector<std::string>> sensorRows(const VisibilityResults& results);

// Fields joined by tabs.
std::string tabJoined(const std::vector<std::string>& fields);

}  // namespace orvel
