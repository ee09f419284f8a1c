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
// Every showing starts from the settings in force (showSettings), so that the dialog
// tells what the next run will use and "OK" without an edit changes nothing; the run
// modes (sky and sun passes) are derived from the light only when its inputs were
// edited. The model choice and the "No" target answer change the settings at once;
// everything else is written by "OK", field by field in a fixed order: a field that is
// not a number ends OK silently there (settings stored before it keep their new values),
// a value out of its setting's range ends it with a warning.

#include <QDialog>
#include <QStringList>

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
  // Fills every control from the settings in force (done at every showing).
  void showSettings();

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
  QStringList lightInputs() const;
  bool applyFirstSensorDistance();
  bool applyWater();
  bool applyBottom();

  orvel::Control& settings_;
  UserPrompts& prompts_;
  orvel::GreggCarderIrradiance clearSky_;
  // The texts of the light's inputs as last shown from the settings: OK derives the run
  // modes from the light only when they differ.
  QStringList shownLight_;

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
