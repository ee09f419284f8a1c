#pragma once
// The main window's bar of letters in its message field during a run.

namespace orvelui {

// Length of the bar when the run is complete, in letters.
inline constexpr double kProgressBarLength = 132.0;

// Letters of the bar after `current` of `total` sensors: the integer part of
// current x 132 / total; 0 when there is no total.
inline int progressBarLetters(int current, int total) {
  if (total <= 0) return 0;
  return static_cast<int>(current * kProgressBarLength / total);
}

}  // namespace orvelui
