#pragma once
// The environment settings dialog behind the main window's "Environment" button.
//
// It edits the run controls (photon count, weight cut-off, scattering limit), the
// incident light (model, wavelength, solar zenith angle, sun half-angle, cloud cover or
// the simple model's inputs), the water (attenuation and single-scattering albedo), the
// bottom, whether a target is present, which sensor arrays are traced and the distance
// of the first sensor. For the solar model it shows, live, the total downwelling
// irradiance and the sky-to-total ratio of the clear-sky model.
//
// Its controls keep their contents between showings: every showing starts from what the
// user left there. Only the minimum photon weight is filled from the settings, once, at
// creation. The model choice and the "No" target answer change the settings at once;
// everything else is written by "OK", field by field in a fixed order: a field that is
// not a number ends OK silently there (settings stored before it keep their new values),
// a value out of its setting's range ends it with a warning.

#include <QDialog>

#include "orvel/engine/Control.h"
#include "orvel/engine/GreggCarderIrradiance.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orvelui {

class UserPrompts;

class EnvironmentSettingDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 600;

  EnvironmentSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts);

  // "OK": applies the fields to the settings and closes the dialog, unless a field does
  // not parse or a check shows a warning (the dialog then stays open).
  void applyAndClose();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void connectControls();
  // Recomputes the clear-sky display from the wavelength field and the two choices.
  void refreshIrradianceDisplay();
  void showModelPanel(int inRadType);
  void convertDepthUnit(bool toOpticalDepth);
  void setTargetPresent(bool present);
  // The steps of OK; each returns false when OK ends there.
  bool applyRunControls();
  bool applyIncidentLight();
  void applySensors();
  bool applyFirstSensorDistance();
  bool applyWater();
  bool applyBottom();

  orvel::Control& settings_;
  UserPrompts& prompts_;
  orvel::GreggCarderIrradiance clearSky_;

  QLineEdit* photonsField_ = nullptr;
  QLineEdit* minWeightField_ = nullptr;
  QLineEdit* maxScatteringField_ = nullptr;
  QLineEdit* sunHalfAngleField_ = nullptr;
  QLineEdit* wavelengthField_ = nullptr;
  QComboBox* zenithChoice_ = nullptr;
  QComboBox* modelChoice_ = nullptr;
  QWidget* solarPanel_ = nullptr;
  QComboBox* cloudChoice_ = nullptr;
  QPushButton* atmosphereButton_ = nullptr;
  QLineEdit* edTotalDisplay_ = nullptr;
  QLineEdit* skyRatioDisplay_ = nullptr;
  QWidget* simplePanel_ = nullptr;
  QLineEdit* simpleTotalField_ = nullptr;
  QLineEdit* simpleRatioField_ = nullptr;
  QLineEdit* cardioidCoeffField_ = nullptr;
  QLineEdit* attenuationField_ = nullptr;
  QLineEdit* albedoField_ = nullptr;
  QCheckBox* infiniteBottomBox_ = nullptr;
  QWidget* depthPanel_ = nullptr;
  QRadioButton* opticalDepthUnit_ = nullptr;
  QRadioButton* metreUnit_ = nullptr;
  QLineEdit* depthField_ = nullptr;
  QLineEdit* bottomAlbedoField_ = nullptr;
  QRadioButton* targetYes_ = nullptr;
  QRadioButton* targetNo_ = nullptr;
  QCheckBox* targetRadianceBox_ = nullptr;
  QCheckBox* oppositeRadianceBox_ = nullptr;
  QCheckBox* backgroundRadianceBox_ = nullptr;
  QCheckBox* irradianceBox_ = nullptr;
  QCheckBox* oppositeIrradianceBox_ = nullptr;
  QLineEdit* firstDistanceField_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace orvelui
