#pragma once
// results.nc: a result folder's tables as one NetCDF-4 dataset following the CF-1.8
// conventions, for tools that read gridded results (xarray, Panoply, ncview, ...).
//
// Each table's rows become values over real dimensions: the sensors of a visibility run
// ("sensor", with the distances "r_od" in optical depths and "r_m" in metres as
// auxiliary coordinates), a sweep's varied settings (one dimension per --vary, named
// after the setting, the last varying fastest, then "sensor"), the w0 of an instrument
// sweep, the diffuser distance of a calibration ("distance" in cm, "distance_m"). Every
// estimate is a variable with its `units` and, as its `ancillary_variables`, its
// standard error "<name>_se"; the arrays' parts of radiance_sensors.tsv and
// irradiance_sensors.tsv are "radiance_<part>" and "irradiance_<part>" over the arrays
// ("radiance_array", "irradiance_array") and the sensors. The visibility range of a run
// (or of each sweep point) is "visibility_range_od" and "visibility_range_m", without the
// sensor dimension. The visibility range measured at every point of a grid (`orvel
// range --vary`) lies over the varied settings, its sensors over "sensor" with their
// point as "sensor_point". A name two columns share gets its unit ("r_od", "r_m"). A table with
// one row gives scalars. The values are those of the tables, exactly. The global attributes record the
// program, its version and revision, the command line, the seed, the start time, and
// every setting ("setting_<name>") and option ("option_<name>") of the run.
//
// A sweep whose varied values repeat (--vary w0=0.5,0.5) does not form a grid: its
// variables are then over ("point", "sensor"), with the varied settings as coordinates.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/NetcdfFile.h"
#include "common/RunRecord.h"

namespace cli {

inline constexpr std::string_view kResultsNetcdfName = "results.nc";

// The dataset of the tables (file name, tab-separated text) of the run `record`
// describes. Raises NetcdfError for a table whose layout is not known or whose rows do
// not fit it.
NetcdfDataset resultsDataset(const std::vector<std::pair<std::string, std::string>>& tables, const RunRecord& record);

// The global attributes of a dataset of the run `record` describes, as above: the
// conventions, title, program, version, revision, command line, start, seed, photon
// counts, settings and options.
std::vector<NetcdfAttribute> runAttributes(const RunRecord& record);

}  // namespace cli
