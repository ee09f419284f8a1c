// `orvel-image-bench`: the camera image's noise and time against photons per pixel.
//
//   orvel-image-bench [PHOTONS ...]      (default 250 1000 4000)
//
// For each count, a 64 x 64 image at 1, 2 and 4 optical depths of the default scene
// (imageFieldOfView 100 degrees, seed 1, every core), and prints per count one line
//   photons <TAB> seconds <TAB> median relative standard error over the disk's pixels at
//   1 od <TAB> at 2 od <TAB> at 4 od
// The disk's pixels are those whose line meets the target disk well inside its rim
// (within 90 % of its radius), so that no pixel straddles the rim.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "orvel/engine/CameraView.h"
#include "orvel/engine/ImageRun.h"
#include "shared/BasicEquations.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {250, 1000, 4000};
  orvel::Control k;
  k.imagePixels = 64;
  k.imageFieldOfView = 100.0;
  k.imageDistances = "1,2,4";
  const Vec3 d = BasicEquations::anglesToDirectionCosine(k.sensorZenithAngle, k.sensorAzimuthAngle);
  const orvel::CameraView view(d, k.imagePixels, k.imageFieldOfView);
  std::cout << "photons\tseconds\tmedian_relative_se_1od\tmedian_relative_se_2od\tmedian_relative_se_4od\n";
  for (const int photons : counts) {
    k.imagePhotons = photons;
    const auto start = std::chrono::steady_clock::now();
    orvel::ImageRun run(k, 1);
    const orvel::ImageResults& results = run.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << photons << '\t' << seconds;
    for (const orvel::ImageFrame& frame : results.frames) {
      // The radius seen from the distance, in optical depths (c = 1 /m).
      const double radius = 0.9 * k.targetRadius * k.c;
      std::vector<double> relative;
      for (int row = 0; row < k.imagePixels; ++row) {
        for (int column = 0; column < k.imagePixels; ++column) {
          const double c = dot(view.pixelDirection(column, row), d);
          if (frame.distance * std::sqrt(1.0 - c * c) / c > radius) continue;
          const Estimate p = frame.pixel(k.imagePixels, column, row);
          relative.push_back(p.error / p.value);
        }
      }
      std::cout << '\t' << median(relative);
    }
    std::cout << std::endl;
  }
  return 0;
}
