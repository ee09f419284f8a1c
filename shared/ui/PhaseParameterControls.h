#pragma once
// The controls both programs' phase-function dialogs share, and what they do with them.
//
// Each dialog has a list of the seven phase-function types; under it three parameter
// panels in one place (one-term Henyey-Greenstein, two-term, Fournier-Forand; types 3 to 6
// show none), their fields, a bb/b field, and a polar plot window for the preview. Each
// dialog places these in its own layout and words (Parts of each program fix them) and
// hands them to this class, which shows the settings in force in them, reads them back,
// shows a preview, and clears it. The visibility simulator's dialog has no field for the
// forward angle (forwardAngleField null).

#include <optional>
#include <vector>

#include "shared/PhaseFunctionParameters.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace sharedui {

class PolarPlotWindow;

struct PhaseParameterControls {
  QComboBox* typeChoice = nullptr;
  QWidget* oneTermPanel = nullptr;
  QWidget* twoTermPanel = nullptr;
  QWidget* fournierForandPanel = nullptr;
  QLineEdit* gField = nullptr;
  QLineEdit* g1Field = nullptr;
  QLineEdit* g2Field = nullptr;
  QLineEdit* weightField = nullptr;
  QLineEdit* jungeField = nullptr;
  QLineEdit* realIndexField = nullptr;
  QLineEdit* forwardAngleField = nullptr;  // may be null
  QLineEdit* bbRatioField = nullptr;
  PolarPlotWindow* plot = nullptr;  // a window of its own, owned by the dialog

  // Shows the panel of `pfType` and hides the others.
  void showPanel(int pfType) const;
  // Selects the type (sending no change signal), shows its panel and writes every
  // parameter into its field in the shortest exact text.
  void show(int pfType, const PhaseFunctionParameters& values) const;
  // The numbers of the parameter fields, or nothing at the first field that does not
  // read as a number (a parameter without a field keeps its initial value).
  std::optional<PhaseFunctionParameters> read() const;

  // A preview: the plot array in the polar plot window, shown in front, and bb/b in its
  // field in the shortest exact text, from its first digit.
  void showPreview(std::vector<double> plotValues, double bbRatio) const;
  // bb/b of a finished setting, from its first digit.
  void showBbRatio(double bbRatio) const;
  // No preview: the plot emptied and the bb/b field empty (a setting to finish again).
  void clearPreview() const;
};

}  // namespace sharedui
