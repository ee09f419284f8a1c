/*
 * Builds the contents of an image run's result folder in memory, as path and content pairs that
 * are written elsewhere. For each frame it makes a NetCDF dataset (frameDataset) and a PNG picture
 * (imagePicture), then adds the contrast table, and puts run.json last because its file list is
 * gathered from everything added before it. imageFolderFileNames lists the same names in the same
 * per-frame order, so both depend on imageFileStem agreeing.
 */
#include "orvel/ImageFolder.h"

#include <utility>

#include "common/CommandLine.h"
#include "common/NetcdfFile.h"
#include "common/ResultsNetcdf.h"
#include "orvel/ImagePicture.h"
#include "orvel/SettingsOptions.h"
#include "shared/NumberText.h"

namespace orvelcli {

namespace {

// Shared by radiance and radiance_se so the value and its error always carry identical units.
constexpr const char* kRadianceUnit = "W m-2 nm-1 sr-1";

// The image is square, so both dimensions get the same size n; the y dimension comes first, giving
// row-major (y, x) arrays.
cli::NetcdfDataset frameDataset(const orvel::ImageResults& results, const orvel::ImageFrame& frame,
                                const cli::RunRecord& record) {
  const auto n = static_cast<std::size_t>(results.pixels);
  cli::NetcdfDataset dataset;
  dataset.dimensions = {{"y", n}, {"x", n}};
  dataset.variables.push_back({"x",
                               {"x"},
                               results.columnAngles,
                               {{"units", std::string("degree")},
                                {"long_name", std::string("horizontal angle")},
                                {"comment", std::string("horizontal angle of the pixel from the line of sight, "
                                                        "positive to the right")}}});
  dataset.variables.push_back({"y",
                               {"y"},
                               results.rowAngles,
                               {{"units", std::string("degree")},
                                {"long_name", std::string("vertical angle")},
                                {"comment", std::string("vertical angle of the pixel from the line of sight, "
                                                        "positive upwards")}}});
  dataset.variables.push_back({"radiance",
                               {"y", "x"},
                               frame.value,
                               {{"units", std::string(kRadianceUnit)},
                                {"long_name", std::string("radiance")},
                                {"comment", std::string("radiance seen by the pixel, sun and sky")},
                                {"ancillary_variables", std::string("radiance_se")}}});
  dataset.variables.push_back({"radiance_se",
                               {"y", "x"},
                               frame.error,
                               {{"units", std::string(kRadianceUnit)},
                                {"long_name", std::string("standard error of radiance")}}});
  // This assignment replaces the attribute list, so the frame's own attributes must be pushed
  // after it. The distance in metres is optical depth over c, for example 2.0 od with c = 0.5 1/m
  // gives 4 m.
  dataset.attributes = cli::runAttributes(record);
  dataset.attributes.push_back({"distance_od", frame.distance});
  dataset.attributes.push_back({"distance_m", frame.distance / results.control.c});
  dataset.attributes.push_back({"pixel_fov_half_angle_degree", results.pixelFov});
  return dataset;
}

}  // namespace

// The stem depends only on the formatted distance, so two distances that format alike share one
// stem.
std::string imageFileStem(double distance) { return "image_" + numtext::formatD(distance) + "od"; }

// Must name the same files imageFolderFiles produces: two per distance (.nc then .png), followed
// by contrast.tsv and run.json.
std::vector<std::string> imageFolderFileNames(const std::vector<double>& distances) {
  std::vector<std::string> names;
  for (const double distance : distances) {
    const std::string stem = imageFileStem(distance);
    names.push_back(stem + ".nc");
    names.push_back(stem + ".png");
  }
  names.insert(names.end(), {"contrast.tsv", "run.json"});
  return names;
}

// One tab-separated row per frame: the distance in od and in metres, then value and standard-error
// pairs for centre, edge and contrast, eight columns matching the header.
std::string imageContrastTable(const orvel::ImageResults& results) {
  std::string text =
      "r[od]\tr[m]\tL_centre[W/m^2/nm/sr]\tL_centre_se[W/m^2/nm/sr]\tL_edge[W/m^2/nm/sr]\t"
      "L_edge_se[W/m^2/nm/sr]\tC_centre_edge[1]\tC_centre_edge_se[1]\n";
  for (const orvel::ImageFrame& frame : results.frames) {
    const Estimate centre = frame.centre;
    const Estimate edge = frame.edge;
    const Estimate c = orvel::centreEdgeContrast(frame, results.pixels);
    text += numtext::formatD(frame.distance) + '\t' + numtext::formatD(frame.distance / results.control.c);
    // Appends value and error for each of the three estimates in turn, giving the six columns
    // after the two distances.
    for (const Estimate& e : {centre, edge, c}) text += '\t' + numtext::formatD(e.value) + '\t' + numtext::formatD(e.error);
    text += '\n';
  }
  return text;
}

cli::OutputFiles imageFolderFiles(const std::filesystem::path& folder, const orvel::ImageResults& results,
                                  cli::RunRecord record) {
  // The record arrives by value, so filling photons, settings and files here leaves the caller's
  // record untouched.
  record.photons = {{"imagePhotons", results.control.imagePhotons}, {"traced", results.tracedPhotons}};
  record.settings = recordedSettings(results.control);
  cli::OutputFiles files;
  // One scale is computed over all frames before the loop, so every PNG shares it.
  const ToneScale scale = toneScale(results);
  for (std::size_t i = 0; i < results.frames.size(); ++i) {
    const std::string stem = imageFileStem(results.frames[i].distance);
    try {
      files.emplace_back(folder / (stem + ".nc"), cli::netcdfFileBytes(frameDataset(results, results.frames[i], record)));
    } catch (const cli::NetcdfError& e) {
      throw cli::CommandFailure("--out " + folder.string() + ": " + stem + ".nc: " + e.what());
    }
    files.emplace_back(folder / (stem + ".png"), cli::pngFileBytes(imagePicture(results, i, scale)));
  }
  files.emplace_back(folder / "contrast.tsv", imageContrastTable(results));
  // The names of all files built so far go into the record, and run.json adds its own name before
  // the JSON is rendered, so run.json lists itself.
  for (const auto& [path, text] : files) record.files.push_back(path.filename().string());
  record.files.emplace_back("run.json");
  files.emplace_back(folder / "run.json", cli::runRecordJson(record));
  return files;
}

}  // namespace orvelcli
