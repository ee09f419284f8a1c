#pragma once
// The result folder of a camera image run (`orvel image --out DIR`, and OrvelWin's image
// window): for each distance r of the camera (written as the settings files write
// numbers, "1.0", "0.5"),
//   image_<r>od.nc    the radiance image and its standard-error image, NetCDF-4 (CF-1.8):
//                     "radiance" and "radiance_se" over (y, x) in W m-2 nm-1 sr-1, with
//                     the coordinates x (angle from the line of sight, positive to the
//                     right) and y (positive upwards, the first row at the top) in
//                     degrees, the distance in optical depths and metres, and the run's
//                     attributes (program, command, seed, settings, as results.nc)
//   image_<r>od.png   the picture (ImagePicture.h: one scale for all distances)
// then contrast.tsv, one row per distance: the centre's and the edge's radiance and the
// contrast of the centre against the edge (ImageResults.h), each with its standard
// error; and run.json.

#include <filesystem>
#include <string>
#include <vector>

#include "common/ResultFolder.h"
#include "common/RunRecord.h"
#include "orvel/engine/ImageResults.h"

namespace orvelcli {

// The file name stem of the frame at distance `distance`: "image_1.0od".
std::string imageFileStem(double distance);

// The names of the files imageFolderFiles writes for the camera distances `distances`,
// for the checks before a run (cli::checkResultFiles).
std::vector<std::string> imageFolderFileNames(const std::vector<double>& distances);

// contrast.tsv of `results`.
std::string imageContrastTable(const orvel::ImageResults& results);

// The folder's files, run.json last (from `record`: the program, command, seed, threads,
// times and warnings already in it; photons, settings and files are filled here).
// Raises cli::CommandFailure when a NetCDF file cannot be made.
cli::OutputFiles imageFolderFiles(const std::filesystem::path& folder, const orvel::ImageResults& results,
                                  cli::RunRecord record);

}  // namespace orvelcli
