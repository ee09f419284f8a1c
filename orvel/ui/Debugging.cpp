/*
 * Builds the fixed-size Debugging Options window from absolutely placed controls and keeps it in
 * step with the shared Control settings. Each non-spontaneous show reloads the controls from the
 * settings and moves the window to (50, 50). OK copies the controls back and hides the window. The
 * photons and weights radios form one exclusive group, so exactly one of them stays checked.
 */
#include "orvel/ui/Debugging.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <optional>

#include "orvel/engine/Control.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/Look.h"
#include "shared/ui/PlacedControls.h"

namespace orvelui {

using sharedui::paintLightGrey;

// Qt::Window makes this a separate top-level window even though it has a parent. The settings are
// held by reference and must outlive the window.
Debugging::Debugging(QWidget* parent, orvel::Control& settings) : QWidget(parent, Qt::Window), settings_(settings) {
  setWindowTitle(QStringLiteral("Debugging  Options"));
  setFixedSize(388, 184);
  paintLightGrey(this);

  photonTracing_ = new QCheckBox(QStringLiteral("display photon tracing"), this);
  photonTracing_->setGeometry(20, 14, 240, 24);

  lambertian_ = new QCheckBox(QStringLiteral("Lambertian target reflection"), this);
  lambertian_->setGeometry(20, 46, 240, 24);
  auto* angleLabel = new QLabel(QStringLiteral("Full angle [degree]"), this);
  angleLabel->setGeometry(252, 46, 128, 24);

  photons_ = new QRadioButton(QStringLiteral("photons"), this);
  weights_ = new QRadioButton(QStringLiteral("weights"), this);
  photons_->setGeometry(44, 74, 90, 24);
  weights_->setGeometry(140, 74, 90, 24);
  auto* counting = new QButtonGroup(this);
  counting->addButton(photons_);
  counting->addButton(weights_);
  // Photons is checked here so that the group starts with one choice. showSettings then sets the
  // choice from the settings.
  photons_->setChecked(true);

  fullAngle_ = new QComboBox(this);
  fullAngle_->addItems({"1", "2", "3", "5", "6", "10", "15"});
  // The default 3 shows until the first showing, when showSettings selects the stored test angle.
  fullAngle_->setCurrentText(QStringLiteral("3"));
  fullAngle_->setGeometry(252, 74, 64, 24);

  scattering_ = new QCheckBox(QStringLiteral("scattering phase function"), this);
  scattering_->setGeometry(20, 108, 240, 24);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setGeometry(154, 144, 80, 28);
  connect(okButton_, &QPushButton::clicked, this, &Debugging::applyAndClose);
}

void Debugging::applyAndClose() {
  settings_.isPhotonDebug = photonTracing_->isChecked();
  settings_.isLambertianTest = lambertian_->isChecked();
  // The counting choice is written only while the Lambertian test is on. Otherwise both counting
  // flags keep their earlier values. When written, the two flags are always opposite.
  if (settings_.isLambertianTest) {
    settings_.isLambertianPhotons = photons_->isChecked();
    settings_.isLambertianWeights = !settings_.isLambertianPhotons;
  }
  settings_.isSPFTest = scattering_->isChecked();
  // A combo text that does not parse as a number leaves testAngle unchanged.
  if (const std::optional<double> angle = sharedui::parseNumber(fullAngle_->currentText())) settings_.testAngle = *angle;
  // The run rebuilds the scattering histogram for this angle before it traces.
  hide();
}

void Debugging::showEvent(QShowEvent* event) {
  // Spontaneous shows, which the window system sends when it re-exposes the window, skip the
  // reload and the move. Unsaved edits and the user's position therefore survive them.
  if (!event->spontaneous()) {
    showSettings();
    move(50, 50);
  }
  QWidget::showEvent(event);
}

void Debugging::showSettings() {
  photonTracing_->setChecked(settings_.isPhotonDebug);
  lambertian_->setChecked(settings_.isLambertianTest);
  (settings_.isLambertianPhotons ? photons_ : weights_)->setChecked(true);
  sharedui::selectNumber(fullAngle_, settings_.testAngle);
  scattering_->setChecked(settings_.isSPFTest);
}

}  // namespace orvelui
