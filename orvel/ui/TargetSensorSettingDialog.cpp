/*
 * Builds and runs the target-and-sensor dialog. The constructor places every control at fixed
 * pixel positions and connects their signals, and each non-spontaneous showing refills the
 * controls from the shared settings. The two scroll bars drive the read-only angle fields and both
 * drawings. OK writes some values straight into the settings. The rest go into a candidate copy
 * that is copied back only after every geometry check passes. The drawings are built on the same
 * settings object, so the shape toggle writes isDisk and repaints them at once.
 */
#include "orvel/ui/TargetSensorSettingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "orvel/engine/SettingRanges.h"
#include "orvel/ui/SettingFields.h"
#include "orvel/ui/UserPrompts.h"
#include "orvel/ui/XYpanel.h"
#include "orvel/ui/XZpanel.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"

namespace orvelui {

using namespace sharedui;

namespace {

const QString kRadiusLabel = QStringLiteral("Radius [ m ] :");
const QString kDepthLabel = QStringLiteral("Depth [ m ] :");
const QString kAlbedoLabel = QStringLiteral("Abedo [ 0,  1 ] :");
const QString kReferenceAlbedoLabel = QStringLiteral("Abedo :");
const QString kSensorCountLabel = QStringLiteral("Number  of  sensors  in  array :");
const QString kSpacingLabel = QStringLiteral("Sensor  spacing :");
const QString kFieldOfViewLabel = QStringLiteral("FOV ( half  angle ) [ < 10 ] :");
const QString kArraySeparationLabel = QStringLiteral("Array separation [ target radius ] :");

constexpr double kPi = 3.141592653589793;
// Degrees to radians: 90 * kRadian is pi/2, the zenith the drawings start at.
constexpr double kRadian = kPi / 180.0;

// A target centre shallower than this [m] is taken at kShallowestDepth.
constexpr double kDepthFloor = 1e-7;
constexpr double kShallowestDepth = 1e-5;

// Both viewing-direction bars: 0 to 180 degrees, arrows step 5, paging 10 (the thumb).
constexpr int kBarMaximum = 180;
constexpr int kBarArrowStep = 5;
constexpr int kBarPageStep = 10;

constexpr int kMargin = 10;
constexpr int kLabelWidth = 210;
constexpr int kFieldX = 218;
constexpr int kFieldWidth = 70;
constexpr int kRowHeight = 20;
// Rows advance by kStep, which is a 20-pixel row plus a 2-pixel gap.
constexpr int kStep = 22;

QRect labelRect(int y) { return {kMargin, y, kLabelWidth, kRowHeight}; }
QRect fieldRect(int y) { return {kFieldX, y, kFieldWidth, kRowHeight}; }

QScrollBar* placeBar(QWidget* parent, const QString& name, Qt::Orientation orientation, int value,
                     const QRect& geometry) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setObjectName(name);
  bar->setRange(0, kBarMaximum);
  bar->setSingleStep(kBarArrowStep);
  bar->setPageStep(kBarPageStep);
  // The range is set before the value, so a start value of 180 is not clamped by the bar's default
  // range of 0 to 99.
  bar->setValue(value);
  bar->setGeometry(geometry);
  return bar;
}

}  // namespace

TargetSensorSettingDialog::TargetSensorSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
  setUpSettingsDialog(*this, QStringLiteral("Radiance  Sensor  Setting"), kWidth, kHeight);
  buildControls();
  connectControls();
}

void TargetSensorSettingDialog::buildControls() {
  int y = 8;
  placeHeading(this, "Target properties :", {kMargin, y, 280, 18});
  y += 20;
  diskShape_ = placeRadio(this, "diskShape", "Disk", {kMargin + 10, y, 80, kRowHeight});
  sphereShape_ = placeRadio(this, "sphereShape", "Sphere", {110, y, 90, kRowHeight});
  diskShape_->setChecked(true);
  // With the group the two shapes are exclusive, so choosing Sphere toggles Disk off, and the Disk
  // handler alone sets isDisk both ways.
  auto* shapeGroup = new QButtonGroup(this);
  shapeGroup->addButton(diskShape_);
  shapeGroup->addButton(sphereShape_);
  y += kStep;
  placeLabel(this, kRadiusLabel, labelRect(y));
  radiusField_ = placeField(this, "radiusField", "1.0", fieldRect(y));
  y += kStep;
  placeLabel(this, kDepthLabel, labelRect(y));
  depthField_ = placeField(this, "depthField", "5.0", fieldRect(y));
  y += kStep;
  placeLabel(this, kAlbedoLabel, labelRect(y));
  albedoField_ = placeField(this, "albedoField", "1.0", fieldRect(y));
  y += kStep;
  referenceBox_ = placeCheckBox(this, "referenceBox", "Add  reference  target", false, {kMargin, y, 250, kRowHeight});
  y += kStep;
  // The reference panel shows only while the check box is checked.
  referencePanel_ = placePanel(this, "referencePanel", {0, y, kWidth, kRowHeight});
  // Inside the panel, positions are relative to the panel, so its row sits at y = 0.
  placeLabel(referencePanel_, kReferenceAlbedoLabel, {kMargin + 20, 0, kLabelWidth - 20, kRowHeight});
  referenceAlbedoField_ = placeField(referencePanel_, "referenceAlbedoField", "0.0", fieldRect(0));
  referencePanel_->hide();
  y += kStep + 6;

  placeHeading(this, "Radiance  sensor  properties :", {kMargin, y, 280, 18});
  y += 20;
  placeLabel(this, kSensorCountLabel, labelRect(y));
  sensorCountField_ = placeField(this, "sensorCountField", "10", fieldRect(y));
  y += kStep;
  placeLabel(this, kSpacingLabel, {kMargin, y, 104, kRowHeight});
  opticalDepthUnit_ = placeRadio(this, "opticalDepthUnit", "[o.d.]", {kMargin + 104, y, 64, kRowHeight});
  metreUnit_ = placeRadio(this, "metreUnit", "[ m ]", {kMargin + 168, y, 54, kRowHeight});
  opticalDepthUnit_->setChecked(true);
  auto* unitGroup = new QButtonGroup(this);
  unitGroup->addButton(opticalDepthUnit_);
  unitGroup->addButton(metreUnit_);
  // The spacing field starts at 232 and is 218 + 70 - 232 = 56 wide, so its right edge lines up
  // with the other fields at 288.
  spacingField_ = placeField(this, "spacingField", "0.5", {232, y, kFieldX + kFieldWidth - 232, kRowHeight});
  y += kStep;
  placeLabel(this, kFieldOfViewLabel, labelRect(y));
  fieldOfViewField_ = placeField(this, "fieldOfViewField", "3.0", fieldRect(y));
  y += kStep;
  placeLabel(this, kArraySeparationLabel, labelRect(y));
  arraySeparationField_ = placeField(this, "arraySeparationField", "2.0", fieldRect(y));
  y += kStep + 6;

  placeHeading(this, "Sensor viewing direction :", {kMargin, y, 280, 18});
  y += 22;
  constexpr int kNadirX = 22;
  constexpr int kBarX = kNadirX + XYpanel::kWidth + 8;
  // The 17-pixel zenith bar sits 8 pixels right of the nadir drawing, and the vertical drawing
  // sits 8 pixels right of the bar.
  constexpr int kVerticalX = kBarX + 17 + 8;
  placeLabel(this, "Nadir  view", {kNadirX, y, XYpanel::kWidth, 16})->setAlignment(Qt::AlignCenter);
  placeLabel(this, "Vertical  view", {kVerticalX - 10, y, XZpanel::kWidth + 20, 16})->setAlignment(Qt::AlignCenter);
  y += 18;
  nadirView_ = new XYpanel(settings_, this);
  nadirView_->setObjectName("nadirView");
  nadirView_->move(kNadirX, y);
  // The bars start at zenith 90 and azimuth 180, the same positions as the ShownAngle defaults, so
  // angleOf keeps the default angles until a bar moves.
  zenithBar_ = placeBar(this, "zenithBar", Qt::Vertical, 90, {kBarX, y, 17, XYpanel::kHeight});
  verticalView_ = new XZpanel(settings_, this);
  verticalView_->setObjectName("verticalView");
  verticalView_->move(kVerticalX, y);
  y += XYpanel::kHeight + 6;
  azimuthBar_ = placeBar(this, "azimuthBar", Qt::Horizontal, 180,
                         {kNadirX, y, kVerticalX + XZpanel::kWidth - kNadirX, 17});
  y += 26;
  placeLabel(this, "Azimuth  angle  [ 0,  180 ] :", labelRect(y));
  azimuthField_ = placeField(this, "azimuthField", "180", fieldRect(y));
  // The angle fields only display the bars' values; they are disabled so they cannot be typed
  // into.
  azimuthField_->setEnabled(false);
  y += kStep;
  placeLabel(this, "Zenith  angle   [ 0,  180 ] :", labelRect(y));
  zenithField_ = placeField(this, "zenithField", "90", fieldRect(y));
  zenithField_->setEnabled(false);
  y += kStep + 12;

  okButton_ = new QPushButton("O K", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(110, y, 80, 26);
  // Not an auto-default button, so Return in a field does not press OK.
  okButton_->setAutoDefault(false);

  // At creation the drawings show zenith 90 degrees, azimuth 0.
  nadirView_->setAngles(90.0 * kRadian, 0.0);
  verticalView_->setAngle(90.0 * kRadian);
}

void TargetSensorSettingDialog::connectControls() {
  // The handler writes the live settings at once, not at OK, and repaints both drawings because
  // they read the shape from those settings.
  connect(diskShape_, &QRadioButton::toggled, this, [this](bool disk) {
    settings_.isDisk = disk;
    nadirView_->update();
    verticalView_->update();
  });
  connect(referenceBox_, &QCheckBox::toggled, referencePanel_, &QWidget::setVisible);
  // Each unit handler acts only on the button being selected, so a switch converts the spacing
  // text once, not twice.
  connect(opticalDepthUnit_, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) convertSpacingUnit(true);
  });
  connect(metreUnit_, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) convertSpacingUnit(false);
  });
  connect(zenithBar_, &QScrollBar::valueChanged, this, [this] { showViewingDirection(); });
  // Both bars run the same refresh. While showSettings positions them, their signals are blocked.
  connect(azimuthBar_, &QScrollBar::valueChanged, this, [this] { showViewingDirection(); });
  connect(okButton_, &QPushButton::clicked, this, &TargetSensorSettingDialog::applyAndClose);
}

void TargetSensorSettingDialog::showEvent(QShowEvent* event) {
  // Spontaneous shows come from the window system, so only shows the program asks for reload the
  // settings, and edits made before such a show survive it.
  if (!event->spontaneous()) showSettings();
  // The dialog is moved back to the fixed screen position on every showing.
  move(kDialogScreenX, kDialogScreenY);
  QDialog::showEvent(event);
}

void TargetSensorSettingDialog::showSettings() {
  const orvel::Control& k = settings_;
  {
    // Blocking both radios keeps setChecked from firing the handler, which would write isDisk and
    // repaint while the value is only being displayed.
    const QSignalBlocker quiet(diskShape_);
    const QSignalBlocker quietToo(sphereShape_);
    (k.isDisk ? diskShape_ : sphereShape_)->setChecked(true);
  }
  radiusField_->setText(doubleText(k.targetRadius));
  depthField_->setText(doubleText(k.targetDepth));
  albedoField_->setText(doubleText(k.targetAlbedo));
  referenceBox_->setChecked(k.isReferenceTargetPresent);
  referencePanel_->setVisible(k.isReferenceTargetPresent);
  referenceAlbedoField_->setText(doubleText(k.referenceAlbedo));
  sensorCountField_->setText(QString::number(k.NSensor));
  {
    // The field is refilled in optical depths just below, so the unit returns to [o.d.] without
    // letting the handler convert the old text.
    const QSignalBlocker quiet(opticalDepthUnit_);
    const QSignalBlocker quietToo(metreUnit_);
    opticalDepthUnit_->setChecked(true);
  }
  spacingField_->setText(doubleText(k.radSensorSpacing));
  fieldOfViewField_->setText(doubleText(k.sensorFOV));
  arraySeparationField_->setText(doubleText(k.sensorArrayDistance));

  // The bars stand at the nearest whole degree; the fields and drawings show the angles
  // in force.
  const auto barFor = [](double angle) { return std::clamp(static_cast<int>(std::lround(angle)), 0, kBarMaximum); };
  // For example, an azimuth of 37.6 puts the bar at 38, and 200 would be clamped to 180.
  shownAzimuth_ = {k.sensorAzimuthAngle, barFor(k.sensorAzimuthAngle)};
  shownZenith_ = {k.sensorZenithAngle, barFor(k.sensorZenithAngle)};
  {
    // Blocked so that showViewingDirection does not replace the exact angles in the fields with
    // the bars' whole degrees.
    const QSignalBlocker quiet(azimuthBar_);
    const QSignalBlocker quietToo(zenithBar_);
    azimuthBar_->setValue(shownAzimuth_.bar);
    zenithBar_->setValue(shownZenith_.bar);
  }
  const auto angleText = [](double angle) {
    // A whole angle loses its decimals (90.0 shows as "90"); any other angle goes through
    // doubleText, so 37.6 stays 37.6.
    return angle == std::floor(angle) ? QString::number(static_cast<long long>(angle)) : doubleText(angle);
  };
  azimuthField_->setText(angleText(k.sensorAzimuthAngle));
  zenithField_->setText(angleText(k.sensorZenithAngle));
  // The drawing takes the azimuth turned by 180 degrees: 30 is drawn at 210, and 180 at 0.
  nadirView_->setAngles(k.sensorZenithAngle * kRadian, std::fmod(k.sensorAzimuthAngle + 180.0, 360.0) * kRadian);
  verticalView_->setAngle(k.sensorZenithAngle * kRadian);
}

// Rewrites the field in the newly chosen unit: multiplying by settings_.c for [o.d.] and dividing
// for metres. With a c of 0.2, 10 becomes 2, and 2 goes back to 10.
void TargetSensorSettingDialog::convertSpacingUnit(bool toOpticalDepth) {
  const std::optional<double> spacing = parseNumber(spacingField_->text());
  // A field that does not parse is left as typed.
  if (!spacing) return;
  spacingField_->setText(doubleText(toOpticalDepth ? *spacing * settings_.c : *spacing / settings_.c));
}

void TargetSensorSettingDialog::showViewingDirection() {
  const int azimuth = azimuthBar_->value();
  const int zenith = zenithBar_->value();
  azimuthField_->setText(QString::number(azimuth));
  zenithField_->setText(QString::number(zenith));
  // The nadir view draws the line from the target towards the sensors, opposite to the
  // viewing direction.
  nadirView_->setAngles(zenith * kRadian, ((azimuth + 180) % 360) * kRadian);
  verticalView_->setAngle(zenith * kRadian);
}

void TargetSensorSettingDialog::applyAndClose() {
  orvel::Control& k = settings_;
  // Stored at once, whatever follows.
  k.isReferenceTargetPresent = referenceBox_->isChecked();
  // The albedos go into the live settings, not the candidate, so a value stored here stays stored
  // even when a later step returns with the dialog open.
  if (!storeNumberSetting(k, "targetAlbedo", albedoField_->text(), kAlbedoLabel, prompts_, this)) return;
  if (!storeNumberSetting(k, "referenceAlbedo", referenceAlbedoField_->text(), kReferenceAlbedoLabel, prompts_,
                          this)) {
    return;
  }
  // While a bar stands where showSettings put it, the exact angle shown is kept. An azimuth of
  // 37.6 shown at bar 38 stays 37.6, while moving the bar to 40 gives 40.0.
  const auto angleOf = [](const QScrollBar* bar, const ShownAngle& shown) {
    return bar->value() == shown.bar ? shown.value : static_cast<double>(bar->value());
  };
  // The azimuth is written before the candidate is copied, so it stays even if a later check
  // fails, and the candidate carries it too.
  k.sensorAzimuthAngle = angleOf(azimuthBar_, shownAzimuth_);

  // The rest are candidates, stored only when every check passes.
  orvel::Control candidate = k;
  candidate.isDisk = diskShape_->isChecked();
  if (!storeNumberSetting(candidate, "targetRadius", radiusField_->text(), kRadiusLabel, prompts_, this)) return;
  const std::optional<double> depth = parseNumber(depthField_->text());
  if (!depth) return;
  // The depth gets no range check, only the floor: 0 or -3 becomes 1e-5, and 5 stays 5.
  candidate.targetDepth = *depth < kDepthFloor ? kShallowestDepth : *depth;
  if (!storeCountSetting(candidate, "NSensor", sensorCountField_->text(), kSensorCountLabel, prompts_, this)) return;
  const std::optional<double> spacing = parseNumber(spacingField_->text());
  if (!spacing) return;
  // A spacing in metres is multiplied by k.c, then stored as exact decimal text through the double
  // overload and its range check.
  const double spacingOpticalDepth = opticalDepthUnit_->isChecked() ? *spacing : k.c * *spacing;
  if (!storeNumberSetting(candidate, "radSensorSpacing", spacingOpticalDepth, kSpacingLabel, prompts_, this)) return;
  const std::optional<double> fieldOfView = parseNumber(fieldOfViewField_->text());
  // The field of view and separation are only parsed here, so a non-number ends OK silently before
  // the geometry checks. They are stored after those checks.
  if (!fieldOfView) return;
  const std::optional<double> arraySeparation = parseNumber(arraySeparationField_->text());
  if (!arraySeparation) return;
  candidate.sensorZenithAngle = angleOf(zenithBar_, shownZenith_);

  // The farthest sensor: its distance from the target and its depth, in optical depths.
  const double R = candidate.targetRadius;
  const double D = candidate.targetDepth;
  const int N = candidate.NSensor;
  // With one sensor the distance is k.LT0distance * 0.001 * k.c. Otherwise it is the spacing times
  // (N - 1), so 10 sensors 0.5 apart give 4.5.
  const double farthest = N == 1 ? k.LT0distance * 0.001 * k.c : candidate.radSensorSpacing * (N - 1);
  const double theta = candidate.sensorZenithAngle * kRadian;
  // With D * c = 1.0 and a farthest distance of 4.5, zenith 90 gives about 1.0, but zenith 0 gives
  // -3.5 and is refused as above water.
  const double farthestDepth = D * k.c - farthest * std::cos(theta);
  // A disk stands across the line of sight: its top lies R sin(theta) above its centre.
  const double tilt = candidate.sensorZenithAngle == 180.0 ? 0.0 : std::sin(theta);

  const auto refuse = [this](const char* line1, const char* line2) { prompts_.warning(this, line1, line2); };
  // A disk of radius 1 at depth 0.5 is refused at zenith 90 (tilt 1) but passes at zenith 0 (tilt
  // 0). A sphere is refused whenever R > D.
  if (candidate.isDisk && R * tilt > D) return refuse("Disk center should be deeper.", "Target must be fully submerged.");
  if (!candidate.isDisk && R > D) return refuse("Sphere center should be deeper.", "Target must be fully submerged.");
  if (farthestDepth < 0.0) {
    return refuse("Some sensors are located above water.", "Adjust the system(target, sensor, bottom etc).");
  }
  // The bottom check runs only for a finite bottom, and compares both depths in optical depths
  // through k.c.
  if (!k.isBottomInfinite && farthestDepth > k.bottomDepth * k.c) {
    return refuse("Some sensors are located under bottom.", "Adjust the system(target, sensor, bottom etc).");
  }
  // The two checks below are those of the settings' ranges (SettingRanges.h), in the
  // dialog's own words.
  if (!(*arraySeparation >= orvel::settingRange("sensorArrayDistance")->low)) {
    return refuse("It is desirable to have the distance between sensor arrays",
                  "by at least twice of the target radius.");
  }
  if (!(*fieldOfView < orvel::settingRange("sensorFOV")->high)) {
    return refuse("FOV ( half  angle ) must be smaller than 10 degrees.",
                  "Enter a smaller field of view please.");
  }
  // The || stops at the first failed store, so a refused separation leaves the field of view
  // untried. Either failure has already shown its warning.
  if (!storeNumberSetting(candidate, "sensorArrayDistance", arraySeparationField_->text(),
                          kArraySeparationLabel, prompts_, this) ||
      !storeNumberSetting(candidate, "sensorFOV", fieldOfViewField_->text(), kFieldOfViewLabel, prompts_,
                          this)) {
    return;
  }

  k.isDisk = candidate.isDisk;
  k.targetRadius = candidate.targetRadius;
  k.targetDepth = candidate.targetDepth;
  k.NSensor = candidate.NSensor;
  k.radSensorSpacing = candidate.radSensorSpacing;
  k.sensorFOV = candidate.sensorFOV;
  k.sensorArrayDistance = candidate.sensorArrayDistance;
  k.sensorZenithAngle = candidate.sensorZenithAngle;
  // accept() runs only after every candidate field is copied into the live settings; it closes the
  // dialog as accepted.
  accept();
}

}  // namespace orvelui
