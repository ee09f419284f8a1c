#pragma once
// The instrument simulator's environment dialog ("MC Environment Setting"): the photon
// budget, the water, the housing, the LED and detector distributions and the calibration
// distances.
//
// Every showing starts from the settings in force (showSettings), so that the dialog
// tells what the next run uses and "O K" without an edit changes nothing; what the user
// typed stays only while the dialog is open. The two distribution lists write `sourceType` and
// `detectorType` as soon as their selection changes, and so does the check box of the beta
// detector's estimator (`estimatorType`: checked for the local estimate). "O K" stores the fields one at a
// time in a fixed order (Nphoton, minWeight, w0, c, pallixRadius, aHeight,
// startDiffuser, diffuserAlbedo, bottomPlateAlbedo, endDiffuser, intervalDiffuser,
// betaRepetition, nMaxScat) and closes the dialog; a field that does not read ends OK
// silently there, a value outside its setting's range ends it with a message. Either way
// the settings stored before that field keep their new values and the dialog stays open.
// The close box hides the dialog without storing anything.

#include <QDialog>

#include "pallix/engine/Control.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pallixui {

class UserPrompts;

class PallixEnvironmentSetting : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 536;

  PallixEnvironmentSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts);

  // "O K": stores the fields in order and closes the dialog, unless a field stops it.
  void applyAndClose();
  // Fills every control from the settings in force (done at every showing).
  void showSettings();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();

  pallix::Control& settings_;
  UserPrompts& prompts_;

  QLineEdit* photonsField_ = nullptr;
  QLineEdit* minWeightField_ = nullptr;
  QLineEdit* maxScatteringField_ = nullptr;
  QLineEdit* attenuationField_ = nullptr;
  QLineEdit* albedoField_ = nullptr;
  QLineEdit* heightField_ = nullptr;
  QLineEdit* radiusField_ = nullptr;
  QLineEdit* diffuserAlbedoField_ = nullptr;
  QLineEdit* bottomPlateAlbedoField_ = nullptr;
  QLineEdit* betaRepetitionField_ = nullptr;
  QComboBox* sourceChoice_ = nullptr;
  QComboBox* detectorChoice_ = nullptr;
  QCheckBox* localEstimateBox_ = nullptr;
  QLineEdit* startDistanceField_ = nullptr;
  QLineEdit* endDistanceField_ = nullptr;
  QLineEdit* intervalField_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace pallixui
