#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace orvel {
struct Control;
}

namespace orvelui {

// "Debugging  Options": the engine's diagnostic switches (photon trace, Lambertian
// reflection test counted in photons or weights, scattering phase-function test, and the
// test cones' full angle). A non-modal window; every showing starts from the switches in
// force; "OK" writes the switches into the settings and hides it.
class Debugging : public QWidget {
  Q_OBJECT

 public:
  Debugging(QWidget* parent, orvel::Control& settings);

  QCheckBox* photonTracing() const { return photonTracing_; }
  QCheckBox* lambertian() const { return lambertian_; }
  QRadioButton* photons() const { return photons_; }
  QRadioButton* weights() const { return weights_; }
  QComboBox* fullAngle() const { return fullAngle_; }
  QCheckBox* scattering() const { return scattering_; }
  QPushButton* okButton() const { return okButton_; }

 public slots:
  // Writes the switches into the settings and hides the window.
  void applyAndClose();
  // Shows the test switches in force (done at every showing).
  void showSettings();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  orvel::Control& settings_;
  QCheckBox* photonTracing_;
  QCheckBox* lambertian_;
  QRadioButton* photons_;
  QRadioButton* weights_;
  QComboBox* fullAngle_;
  QCheckBox* scattering_;
  QPushButton* okButton_;
};

}  // namespace orvelui
