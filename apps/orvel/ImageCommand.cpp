// `orvel image`: the camera's view, a radiance image of the target through the water
// from each of the distances imageDistances (ImageRun.h).
//
// Standard output: the table contrast.tsv of the result folder (one row per distance:
// the radiance of the image's centre and of its edge, and the contrast of the centre
// against the edge, each with its standard error); then one line per distance in words,
// each estimate to the digits its error supports (with --quiet too: they are the run's
// main results). Standard error: the progress bar, the seed when none was given,
// messages, the warnings of orvel run for what is too uncertain to trust
// (unreliableImageResults: pixels and centres or edges that caught nothing, are not a
// finite number or have a relative standard error above 20 %), which run.json keeps, and,
// unless --quiet, the time taken and where the results were saved or how to save them.
// --out DIR writes the images (NetCDF and PNG), contrast.tsv and run.json
// (ImageFolder.h), whole or not at all, once the run has completed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/ResultFolder.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/CommandRunContext.h"
#include "orvel/Commands.h"
#include "orvel/ImageFolder.h"
#include "orvel/SettingsOptions.h"
#include "orvel/engine/ImageDistances.h"
#include "orvel/engine/ImageRun.h"
#include "shared/NumberText.h"
#include "shared/RunContext.h"

namespace {

using namespace orvel;

struct ImageOptions {
  orvelcli::SettingsOptions settings;
  std::optional<std::string> seed;
  int threads = 0;
  std::string outFolder;
  bool quiet = false;
};

std::string plusMinus(const Estimate& e) { return numtext::formatEstimate(e.value, e.error); }

void perform(const ImageOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : start.recordedSeed;
  // A list that is not one is refused by the run, before anything is traced.
  const std::optional<std::string> badDistances = imageDistancesRefusal(start.control.imageDistances);
  cli::checkResultFiles(
      options.outFolder,
      orvelcli::imageFolderFileNames(badDistances ? std::vector<double>{}
                                                  : parseImageDistances(start.control.imageDistances)));
  const std::uint64_t seed = cli::runSeed(givenSeed);

  orvelcli::CommandInterrupt interrupt;
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();

  cli::RunProgress bar(!options.quiet);
  std::vector<std::string> warnings;
  ImageRun run(start.control, seed, orvelcli::commandRunContext(threads, interrupt.token(), bar, warnings));
  interrupt.initializeAndTrace([&run] { run.initialize(); }, [&run] { run.trace(); }, givenSeed.has_value(), seed,
                               bar);
  const ImageResults& results = *run.results();
  std::ostream& out = bar.isActive() ? bar.outputStream() : std::cout;
  out << orvelcli::imageContrastTable(results);
  for (const ImageFrame& frame : results.frames) {
    out << "r = " << numtext::formatD(frame.distance) << " od: contrast of the centre against the edge "
        << plusMinus(centreEdgeContrast(frame, results.pixels)) << " (centre " << plusMinus(frame.centre)
        << ", edge " << plusMinus(frame.edge) << " W/m^2/nm/sr)\n";
  }
  out.flush();
  bar.finish("Computing done in " + std::to_string(results.elapsedSeconds) + " sec.");
  for (const std::string& line : unreliableImageResults(results)) {
    warnings.push_back(line);
    std::cerr << "orvel: warning: " << line << '\n';
  }

  if (options.outFolder.empty()) {
    if (!options.quiet)
      std::cerr << "Nothing was saved: --out DIR keeps the images (NetCDF and PNG), contrast.tsv and run.json (with "
                   "which --from-run repeats the run)."
                << std::endl;
    return;
  }
  cli::RunRecord record = cli::completedRunRecord("orvel", "image", started, startedSteady, seed, options.threads,
                                                  cli::threadsUsed(threads));
  record.warnings = warnings;
  cli::writeOutputFiles(options.outFolder, orvelcli::imageFolderFiles(options.outFolder, results, std::move(record)));
  if (!options.quiet) {
    const std::string runRecord = (std::filesystem::path(options.outFolder) / "run.json").string();
    std::cerr << "Results saved in " << options.outFolder
              << ": the images (image_<r>od.nc, image_<r>od.png), contrast.tsv and run.json (`orvel image --from-run "
              << runRecord << "` repeats the run)." << std::endl;
  }
}

}  // namespace

void addImageCommand(CLI::App& app) {
  auto options = std::make_shared<ImageOptions>();
  CLI::App* sub = app.add_subcommand(
      "image",
      "the camera's view: a radiance image of the target from each distance imageDistances (imagePixels per side over "
      "imageFieldOfView, imagePhotons per pixel); prints the contrast of the image's centre against its edge");
  orvelcli::addSettingsOptions(*sub, options->settings);
  sub->add_option("--seed", options->seed,
                  "random seed (printed on standard error when not given; --from-run: the recorded one)");
  sub->add_option("--threads", options->threads, "threads for tracing (default: every core; at most 256)");
  sub->add_option(
         "--out", options->outFolder,
         "write the result folder DIR: per distance the image and its standard error (image_<r>od.nc, "
         "NetCDF) and its picture (image_<r>od.png), then contrast.tsv and run.json")
      ->check(cli::fileName());
  sub->add_flag("--quiet", options->quiet,
                "no progress bar, nor the time taken and where the results were saved (the table and the lines in "
                "words of the contrasts stay)");
  sub->callback([options] { perform(*options); });
}
