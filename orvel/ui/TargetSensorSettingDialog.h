#pragma once
// The target-and-sensor settings dialog behind the main window's "Sensor  &  Target"
// button.
//
// It edits the target (disk or sphere, radius, depth, albedo, optional reference
// target), the radiance sensor arrays (number of sensors, spacing, field of view,
// separation of the arrays) and the sensors' viewing direction, set with two scroll bars
// while two drawings show the geometry from above (XYpanel) and in a vertical section
// (XZpanel). On OK it checks that the target is submerged, that the farthest sensor lies
// between the surface and the bottom, that the arrays lie at least two target radii
// apart and that the field of view is below 10 degrees, and writes the settings.
//
// Every showing starts from the settings in force (showSettings); a viewing angle that
// is not a whole degree is shown as it is and kept unless its scroll bar is moved, so
// that "O K" without an edit changes nothing. The shape choice changes the
// settings at once. OK stores the albedos, the reference flag and the azimuth first; the
// rest is stored only when every check passes. A field that is not a number ends OK
// silently; a failed check shows a warning; the dialog then stays open.

#include <QDialog>

#include "orvel/engine/Control.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace orvelui {

class UserPrompts;
class XYpanel;
class XZpanel;

class TargetSensorSettingDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 570;

  TargetSensorSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts);

  // "O K": checks and stores the fields and closes the dialog, unless a field does not
  // parse or a check shows a warning (the dialog then stays open).
  void applyAndClose();

  // Fills every control from the settings in force (done at every showing).
  void showSettings();

  XYpanel* nadirView() const { return nadirView_; }
  XZpanel* verticalView() const { return verticalView_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void connectControls();
  void convertSpacingUnit(bool toOpticalDepth);
  // Shows the scroll bars' values in the two fields and the drawings.
  void showViewingDirection();

  orvel::Control& settings_;
  UserPrompts& prompts_;

  QRadioButton* diskShape_ = nullptr;
  QRadioButton* sphereShape_ = nullptr;
  QLineEdit* radiusField_ = nullptr;
  QLineEdit* depthField_ = nullptr;
  QLineEdit* albedoField_ = nullptr;
  QCheckBox* referenceBox_ = nullptr;
  QWidget* referencePanel_ = nullptr;
  QLineEdit* referenceAlbedoField_ = nullptr;
  QLineEdit* sensorCountField_ = nullptr;
  QRadioButton* opticalDepthUnit_ = nullptr;
  QRadioButton* metreUnit_ = nullptr;
  QLineEdit* spacingField_ = nullptr;
  QLineEdit* fieldOfViewField_ = nullptr;
  QLineEdit* arraySeparationField_ = nullptr;
  XYpanel* nadirView_ = nullptr;
  XZpanel* verticalView_ = nullptr;
  QScrollBar* zenithBar_ = nullptr;
  QScrollBar* azimuthBar_ = nullptr;
  QLineEdit* azimuthField_ = nullptr;
  QLineEdit* zenithField_ = nullptr;
  QPushButton* okButton_ = nullptr;

  // A viewing angle as shown from the settings, and its scroll bar's position then.
  struct ShownAngle {
    double value = 0.0;
    int bar = 0;
  };
  ShownAngle shownAzimuth_{180.0, 180};
  ShownAngle shownZenith_{90.0, 90};
};

}  // namespace orvelui
