/*
 * Edits the environment part of the shared Control settings in one dialog. The constructor places
 * every control at fixed coordinates and then wires the signals. Each non-spontaneous show copies
 * the settings into the fields. OK writes them back through a chain of apply steps that stops at
 * the first rejected entry and leaves the dialog open. Some controls act at once: the model choice
 * writes inRadType, the zenith and cloud choices recompute the clear-sky display, the unit radios
 * convert the depth text, and choosing No target clears the target sensors in the settings.
 */
#include "orvel/ui/EnvironmentSettingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <iostream>

#include "orvel/ui/SettingFields.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"

namespace orvelui {

using namespace sharedui;

namespace {

// Labels, exactly as shown.
const QString kPhotonsLabel = QStringLiteral("Number  of  photon  tracing :");
// Each label is also passed to the store helper for its field, along with the field's text.
const QString kMinWeightLabel = QStringLiteral("Min photon weight :");
const QString kMaxScatteringLabel = QStringLiteral("Max scattering events:");
const QString kSunHalfAngleLabel = QStringLiteral("Sun half-angle [degree]:");
const QString kWavelengthLabel = QStringLiteral("Wavelength [ nm ] :");
const QString kSimpleTotalLabel = QStringLiteral("Ed_total  [  W / m2 / nm  ] :");
const QString kSimpleRatioLabel = QStringLiteral("Ratio  [ Ed_sky / Ed_total ] :");
const QString kCardioidCoeffLabel = QStringLiteral("coeff. C  for   [ Lo(1+C*cos) ] :");
const QString kAttenuationLabel = QStringLiteral("Attenuation ( c )  [1/m] :");
const QString kAlbedoLabel = QStringLiteral("SSA ( = b/c ) :");
const QString kBottomAlbedoLabel = QStringLiteral("Abedo [ 0,  1 ] :");
// No row on screen carries this text; it is used only when storing bottomDepth.
const QString kDepthLabel = QStringLiteral("Bottom depth");
const QString kFirstDistanceLabel = QStringLiteral("Initial  Target-Sensor  distance [ mm ] :");

// Choice texts are parsed back to numbers when they are stored, so every entry must be numeric.
const QStringList kZenithAngles = {"0", "30", "45", "60", "75"};
const QStringList kCloudCovers = {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};

// Two numbers this close count as equal in the run-mode decisions.
constexpr double kModeTolerance = 1e-7;

// Positions: labels from the left margin, fields in a right-hand column.
constexpr int kMargin = 10;
// Labels span x 10 to 198 and fields x 200 to 288. Rows are 20 pixels high on a 22-pixel step,
// which leaves 2 pixels between them.
constexpr int kLabelWidth = 188;
constexpr int kFieldX = 200;
constexpr int kFieldWidth = 88;
constexpr int kRowHeight = 20;
constexpr int kStep = 22;
constexpr int kRightColumn = 180;  // the opposite-direction sensor column

QRect labelRect(int y) { return {kMargin, y, kLabelWidth, kRowHeight}; }
QRect fieldRect(int y) { return {kFieldX, y, kFieldWidth, kRowHeight}; }

// Copies the label's palette and changes only WindowText, the role a QLabel draws its text with,
// so the heading text is blue.
QLabel* placeColumnHeading(QWidget* parent, const QString& text, const QRect& geometry) {
  QLabel* label = placeHeading(parent, text, geometry);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
  return label;
}

}  // namespace

// Settings and prompts are held by reference and must outlive the dialog. Controls are built
// before any signal is connected, so setting their starting states runs no handler.
EnvironmentSettingDialog::EnvironmentSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
  setUpSettingsDialog(*this, QStringLiteral("Environment  Setting"), kWidth, kHeight);
  buildControls();
  connectControls();
}

void EnvironmentSettingDialog::buildControls() {
  // y runs down the dialog. Each row adds kStep and groups add a few extra pixels, so moving one
  // row shifts everything below it.
  int y = 6;
  placeLabel(this, kPhotonsLabel, labelRect(y));
  // Most starting texts are replaced by showSettings before the dialog is first seen.
  photonsField_ = placeField(this, "photonsField", "20000", fieldRect(y));
  y += kStep;
  placeLabel(this, kMinWeightLabel, labelRect(y));
  minWeightField_ = placeField(this, "minWeightField", doubleText(settings_.minWeight), fieldRect(y));
  y += kStep;
  placeLabel(this, kMaxScatteringLabel, labelRect(y));
  maxScatteringField_ = placeField(this, "maxScatteringField", "30", fieldRect(y));
  y += kStep + 2;

  placeHeading(this, "Incident  radiance  distribution :", {kMargin, y, 280, 18});
  y += 20;
  placeLabel(this, kSunHalfAngleLabel, labelRect(y));
  sunHalfAngleField_ = placeField(this, "sunHalfAngleField", "0.5", fieldRect(y));
  y += kStep;
  placeLabel(this, kWavelengthLabel, labelRect(y));
  wavelengthField_ = placeField(this, "wavelengthField", "550", fieldRect(y));
  y += kStep;
  placeLabel(this, "Solar  zenith  angle :", labelRect(y));
  zenithChoice_ = placeChoice(this, "zenithChoice", kZenithAngles, "30", {kFieldX, y, 60, kRowHeight});
  y += kStep + 2;
  QStringList modelNames;
  // Names are added in the order of Control::incidentRadName, so a combo index is an inRadType
  // value. Index 0 is the model with the solar panel.
  for (std::string_view name : orvel::Control::incidentRadName) modelNames << textOf(name);
  modelChoice_ = placeChoice(this, "modelChoice", modelNames, modelNames.front(), {kMargin, y, 278, 22});
  y += 26;

  // The solar and the simple panel share one place; the solar panel shows first.
  const QRect panelPlace{0, y, kWidth, 3 * kStep};
  solarPanel_ = placePanel(this, "solarPanel", panelPlace);
  placeLabel(solarPanel_, "Cloud :", {kMargin, 0, 50, kRowHeight});
  cloudChoice_ = placeChoice(solarPanel_, "cloudChoice", kCloudCovers, "0", {62, 0, 60, kRowHeight});
  atmosphereButton_ = new QPushButton("Atmosphere  setting", solarPanel_);
  atmosphereButton_->setObjectName("atmosphereButton");
  atmosphereButton_->setGeometry(150, 0, 138, kRowHeight);
  placeLabel(solarPanel_, "Ed_total [ W/m2/nm ] :", labelRect(kStep));
  // Read-only. Only refreshIrradianceDisplay writes it.
  edTotalDisplay_ = placeField(solarPanel_, "edTotalDisplay", "1.3701702", fieldRect(kStep));
  edTotalDisplay_->setReadOnly(true);
  placeLabel(solarPanel_, "Ed_sky / Ed_total :", labelRect(2 * kStep));
  // applyIncidentLight parses this shown text back as the solar model's sky ratio, so the stored
  // ratio has the precision of singleText.
  skyRatioDisplay_ = placeField(solarPanel_, "skyRatioDisplay", "0.2687917", fieldRect(2 * kStep));
  skyRatioDisplay_->setReadOnly(true);

  simplePanel_ = placePanel(this, "simplePanel", panelPlace);
  placeLabel(simplePanel_, kSimpleTotalLabel, labelRect(0));
  simpleTotalField_ = placeField(simplePanel_, "simpleTotalField", "1", fieldRect(0));
  placeLabel(simplePanel_, kSimpleRatioLabel, labelRect(kStep));
  simpleRatioField_ = placeField(simplePanel_, "simpleRatioField", "1", fieldRect(kStep));
  placeLabel(simplePanel_, kCardioidCoeffLabel, labelRect(2 * kStep));
  cardioidCoeffField_ = placeField(simplePanel_, "cardioidCoeffField", "0", fieldRect(2 * kStep));
  // Hidden so that only the solar panel, which occupies the same place, is seen until
  // showModelPanel runs.
  simplePanel_->hide();
  y += 3 * kStep + 4;

  placeHeading(this, "Water", {kMargin, y, 280, 18});
  y += 20;
  placeLabel(this, kAttenuationLabel, labelRect(y));
  attenuationField_ = placeField(this, "attenuationField", "1.0", fieldRect(y));
  y += kStep;
  placeLabel(this, kAlbedoLabel, labelRect(y));
  albedoField_ = placeField(this, "albedoField", "0.7", fieldRect(y));
  y += kStep + 2;

  placeHeading(this, "Bottom", {kMargin, y, 80, kRowHeight});
  infiniteBottomBox_ = placeCheckBox(this, "infiniteBottomBox", "Infinitely  deep", true, {100, y, 188, kRowHeight});
  y += kStep;
  // The depth panel shows only while the bottom is finite.
  depthPanel_ = placePanel(this, "depthPanel", {0, y, kWidth, 2 * kStep});
  opticalDepthUnit_ = placeRadio(depthPanel_, "opticalDepthUnit", "[ o.d. ]", {kMargin, 0, 80, kRowHeight});
  metreUnit_ = placeRadio(depthPanel_, "metreUnit", "[ m ]", {95, 0, 70, kRowHeight});
  // Metres is the starting unit because bottomDepth is stored and shown in metres. showSettings
  // resets the unit to metres at each showing.
  metreUnit_->setChecked(true);
  auto* unitGroup = new QButtonGroup(depthPanel_);
  unitGroup->addButton(opticalDepthUnit_);
  unitGroup->addButton(metreUnit_);
  depthField_ = placeField(depthPanel_, "depthField", "20.0", fieldRect(0));
  placeLabel(depthPanel_, kBottomAlbedoLabel, labelRect(kStep));
  bottomAlbedoField_ = placeField(depthPanel_, "bottomAlbedoField", "1.0", fieldRect(kStep));
  // Hidden to match the infinite bottom checked above. The toggled handler and showSettings keep
  // it in step afterwards.
  depthPanel_->hide();
  y += 2 * kStep + 4;

  placeLabel(this, "Is  target  present?", {kMargin, y, 150, kRowHeight});
  targetYes_ = placeRadio(this, "targetYes", "Yes", {170, y, 55, kRowHeight});
  targetNo_ = placeRadio(this, "targetNo", "No", {230, y, 55, kRowHeight});
  targetYes_->setChecked(true);
  auto* targetGroup = new QButtonGroup(this);
  targetGroup->addButton(targetYes_);
  targetGroup->addButton(targetNo_);
  y += kStep + 2;

  placeHeading(this, "Sensors", {kMargin, y, 280, 16});
  y += 16;
  placeHeading(this, "( All sensors at the same side of target )", {kMargin, y, 285, 16});
  y += 18;
  placeColumnHeading(this, "Target - Viewing direction", {kMargin, y, kRightColumn - kMargin - 4, 15});
  placeColumnHeading(this, "Sensor  Array", {kMargin, y + 14, kRightColumn - kMargin - 4, 15});
  placeColumnHeading(this, "Opposite direction", {kRightColumn, y, kWidth - kRightColumn - 4, 15});
  placeColumnHeading(this, "Sensor  Array", {kRightColumn, y + 14, kWidth - kRightColumn - 4, 15});
  y += 32;
  targetRadianceBox_ =
      placeCheckBox(this, "targetRadianceBox", "Target  radiance", true, {kMargin, y, 165, kRowHeight});
  oppositeRadianceBox_ = placeCheckBox(this, "oppositeRadianceBox", "add", false, {kRightColumn, y, 90, kRowHeight});
  y += kRowHeight;
  backgroundRadianceBox_ =
      placeCheckBox(this, "backgroundRadianceBox", "Background  radiance", true, {kMargin, y, 165, kRowHeight});
  y += kRowHeight;
  irradianceBox_ = placeCheckBox(this, "irradianceBox", "Irradiance", false, {kMargin, y, 165, kRowHeight});
  oppositeIrradianceBox_ = placeCheckBox(this, "oppositeIrradianceBox", "add", false, {kRightColumn, y, 90, kRowHeight});
  y += kStep + 2;

  placeLabel(this, kFirstDistanceLabel, {kMargin, y, 236, kRowHeight});
  firstDistanceField_ = placeField(this, "firstDistanceField", "1", {248, y, 40, kRowHeight});
  y += kStep + 2;

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(110, y, 80, 24);
  // Not auto-default, so pressing Enter in a line edit does not trigger OK.
  okButton_->setAutoDefault(false);
}

void EnvironmentSettingDialog::connectControls() {
  // The model index goes into the settings at once, before OK. Closing the dialog any other way
  // does not undo it.
  connect(modelChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    settings_.inRadType = index;
    showModelPanel(index);
  });
  // Zenith and cloud changes recompute the display immediately. An edited wavelength is picked up
  // only by the next such change or the next showing.
  connect(zenithChoice_, &QComboBox::currentIndexChanged, this, [this] { refreshIrradianceDisplay(); });
  connect(cloudChoice_, &QComboBox::currentIndexChanged, this, [this] { refreshIrradianceDisplay(); });
  // The atmosphere is fixed by the clear-sky model: the button does nothing.
  connect(infiniteBottomBox_, &QCheckBox::toggled, this, [this](bool infinite) { depthPanel_->setVisible(!infinite); });
  // Each radio converts only when it becomes selected. The unchecked signal from the other radio
  // in the group is ignored, so one switch converts the depth exactly once.
  connect(opticalDepthUnit_, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) convertDepthUnit(true);
  });
  connect(metreUnit_, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) convertDepthUnit(false);
  });
  // Only the Yes radio is watched. Choosing No unchecks Yes through the group, which fires this
  // handler with false.
  connect(targetYes_, &QRadioButton::toggled, this, [this](bool selected) { setTargetPresent(selected); });
  connect(okButton_, &QPushButton::clicked, this, &EnvironmentSettingDialog::applyAndClose);
}

void EnvironmentSettingDialog::showEvent(QShowEvent* event) {
  // Spontaneous shows keep unsaved edits, but the position is reset on every show.
  if (!event->spontaneous()) showSettings();
  move(kDialogScreenX, kDialogScreenY);
  QDialog::showEvent(event);
}

void EnvironmentSettingDialog::showSettings() {
  const orvel::Control& k = settings_;
  photonsField_->setText(QString::number(k.Nphoton));
  minWeightField_->setText(doubleText(k.minWeight));
  maxScatteringField_->setText(QString::number(k.maxScatEvents));
  sunHalfAngleField_->setText(doubleText(k.collimationTolerance));
  wavelengthField_->setText(QString::number(k.wavelength));
  selectNumber(zenithChoice_, k.solarZenithAngle);
  {
    // Blocked so that reloading does not run the handler that writes inRadType back. The panel is
    // switched by hand on the next line.
    const QSignalBlocker quiet(modelChoice_);
    modelChoice_->setCurrentIndex(k.inRadType);
  }
  showModelPanel(k.inRadType);
  selectNumber(cloudChoice_, k.cloudCover);
  // Uses the zenith and cloud just selected. Those selectNumber calls may already have triggered a
  // refresh through the connected signals.
  refreshIrradianceDisplay();
  simpleTotalField_->setText(doubleText(k.cardioidalTotalEd));
  simpleRatioField_->setText(doubleText(k.cardioidalSkyEdToTotalEd));
  cardioidCoeffField_->setText(doubleText(k.cardioidalCoeff));
  attenuationField_->setText(doubleText(k.c));
  albedoField_->setText(doubleText(k.w0));
  infiniteBottomBox_->setChecked(k.isBottomInfinite);
  depthPanel_->setVisible(!k.isBottomInfinite);
  {
    // Both radios are silenced so that resetting to metres does not convert the depth text, which
    // is then loaded in metres.
    const QSignalBlocker quiet(metreUnit_);
    const QSignalBlocker quietToo(opticalDepthUnit_);
    metreUnit_->setChecked(true);
  }
  depthField_->setText(doubleText(k.bottomDepth));
  bottomAlbedoField_->setText(doubleText(k.bottomAlbedo));
  {
    // Silenced so that loading an absent target does not run setTargetPresent, which would clear
    // the sensor flags in the settings.
    const QSignalBlocker quiet(targetYes_);
    const QSignalBlocker quietToo(targetNo_);
    (k.isTargetPresent ? targetYes_ : targetNo_)->setChecked(true);
  }
  targetRadianceBox_->setChecked(k.isTargetViewingRadianceSensor);
  oppositeRadianceBox_->setChecked(k.isOppositeTargetViewingRadianceSensor);
  backgroundRadianceBox_->setChecked(k.isBackGroundRadianceSensor);
  irradianceBox_->setChecked(k.isTargetViewingIrradianceSensor);
  oppositeIrradianceBox_->setChecked(k.isOppositeTargetViewingIrradianceSensor);
  // Only the two radiance boxes are hidden with the target; the irradiance boxes stay visible.
  targetRadianceBox_->setVisible(k.isTargetPresent);
  oppositeRadianceBox_->setVisible(k.isTargetPresent);
  firstDistanceField_->setText(doubleText(k.LT0distance));
  // Snapshot of the light inputs as loaded. applyIncidentLight compares the current inputs against
  // it to tell whether the light was edited.
  shownLight_ = lightInputs();
}

QStringList EnvironmentSettingDialog::lightInputs() const {
  // Compared as strings, so "550" and "550.0" count as different. An edit that is undone before OK
  // counts as no edit.
  return {QString::number(modelChoice_->currentIndex()), zenithChoice_->currentText(), cloudChoice_->currentText(),
          wavelengthField_->text(),  simpleTotalField_->text(),   simpleRatioField_->text()};
}

void EnvironmentSettingDialog::showModelPanel(int inRadType) {
  solarPanel_->setVisible(inRadType == 0);
  simplePanel_->setVisible(inRadType != 0);
}

void EnvironmentSettingDialog::refreshIrradianceDisplay() {
  // If any input fails to parse, the function returns without touching the display, which keeps
  // its previous values.
  const std::optional<int> wavelength = parseInt(wavelengthField_->text());
  if (!wavelength) return;
  const std::optional<double> zenith = parseNumber(zenithChoice_->currentText());
  const std::optional<double> cloud = parseNumber(cloudChoice_->currentText());
  if (!zenith || !cloud) return;
  clearSky_.initialize(*wavelength, *zenith, *cloud);
  try {
    clearSky_.computeGreggCarderDownwellingIrradiance();
  } catch (const orvel::WavelengthRangeError& error) {
    std::cerr << error.what() << '\n';  // the console line; the display keeps its values
    return;
  }
  // The ratio shown is diffuse over direct plus diffuse. For example, a direct 0.7 and a diffuse
  // 0.3 give a total of 1 and a ratio of 0.3.
  const double total = clearSky_.getDirectEd() + clearSky_.getDiffuseEd();
  edTotalDisplay_->setText(singleText(total));
  skyRatioDisplay_->setText(singleText(clearSky_.getDiffuseEd() / total));
}

void EnvironmentSettingDialog::convertDepthUnit(bool toOpticalDepth) {
  // Uses the attenuation as typed, not the stored one. If either text fails to parse, nothing is
  // converted.
  const std::optional<double> depth = parseNumber(depthField_->text());
  const std::optional<double> attenuation = parseNumber(attenuationField_->text());
  if (!depth || !attenuation) return;
  // Optical depth is metres times c: 20 m at c = 1.5 gives 30 o.d., and converting back divides 30
  // by 1.5.
  depthField_->setText(doubleText(toOpticalDepth ? *depth * *attenuation : *depth / *attenuation));
}

void EnvironmentSettingDialog::setTargetPresent(bool present) {
  // Clears the settings as well as the boxes, so removing the target drops its sensors even if the
  // dialog is then closed without OK.
  if (!present) {
    for (QCheckBox* box : {targetRadianceBox_, oppositeRadianceBox_, irradianceBox_, oppositeIrradianceBox_}) {
      box->setChecked(false);
    }
    settings_.isTargetViewingRadianceSensor = false;
    settings_.isOppositeTargetViewingRadianceSensor = false;
    settings_.isTargetViewingIrradianceSensor = false;
    settings_.isOppositeTargetViewingIrradianceSensor = false;
  }
  targetRadianceBox_->setVisible(present);
  oppositeRadianceBox_->setVisible(present);
}

void EnvironmentSettingDialog::applyAndClose() {
  // The steps stop at the first failure and leave the dialog open, with the earlier steps' values
  // already in the settings. The distance check runs before applyWater so it uses the old c.
  // applyBottom runs after applyWater so a depth in optical units is converted with the new c.
  if (!applyRunControls()) return;
  if (!applyIncidentLight()) return;
  applySensors();
  if (!applyFirstSensorDistance()) return;
  if (!applyWater()) return;
  if (!applyBottom()) return;
  accept();
}

bool EnvironmentSettingDialog::applyRunControls() {
  orvel::Control& k = settings_;
  if (!storeCountSetting(k, "Nphoton", photonsField_->text(), kPhotonsLabel, prompts_, this)) return false;
  if (!storeNumberSetting(k, "minWeight", minWeightField_->text(), kMinWeightLabel, prompts_, this)) return false;
  if (!storeCountSetting(k, "maxScatEvents", maxScatteringField_->text(), kMaxScatteringLabel, prompts_, this)) {
    return false;
  }
  // The zenith comes from the fixed list. One that does not parse leaves the setting unchanged.
  if (const std::optional<double> zenith = parseNumber(zenithChoice_->currentText())) k.solarZenithAngle = *zenith;
  if (!storeCountSetting(k, "wavelength", wavelengthField_->text(), kWavelengthLabel, prompts_, this)) return false;
  if (!storeNumberSetting(k, "collimationTolerance", sunHalfAngleField_->text(), kSunHalfAngleLabel, prompts_,
                          this)) {
    return false;
  }
  // Stored with the run controls, so the bottom albedo is kept even when the bottom is infinite.
  return storeNumberSetting(k, "bottomAlbedo", bottomAlbedoField_->text(), kBottomAlbedoLabel, prompts_, this);
}

bool EnvironmentSettingDialog::applyIncidentLight() {
  orvel::Control& k = settings_;
  double skyRatio = 0.0;
  // For the solar model, the cloud cover is stored and the sky ratio is read from the read-only
  // display. If that text does not parse, the step returns false without any prompt.
  if (modelChoice_->currentIndex() == 0) {
    if (const std::optional<double> cloud = parseNumber(cloudChoice_->currentText())) k.cloudCover = *cloud;
    const std::optional<double> shown = parseNumber(skyRatioDisplay_->text());
    if (!shown) return false;
    skyRatio = *shown;
  } else {
    // The three simple-model fields are stored in turn. The || chain stops at the first one
    // rejected, and the ones before it stay stored.
    if (!storeNumberSetting(k, "cardioidalCoeff", cardioidCoeffField_->text(), kCardioidCoeffLabel, prompts_, this) ||
        !storeNumberSetting(k, "cardioidalTotalEd", simpleTotalField_->text(), kSimpleTotalLabel, prompts_, this) ||
        !storeNumberSetting(k, "cardioidalSkyEdToTotalEd", simpleRatioField_->text(), kSimpleRatioLabel, prompts_,
                            this)) {
      return false;
    }
    skyRatio = k.cardioidalSkyEdToTotalEd;
  }
  // Both passes, unless the light is all sky (no sun pass) or all sun (no sky pass); the
  // passes in force stay when the light was not edited.
  if (lightInputs() == shownLight_) return true;
  k.isDiffuseMode = true;
  k.isCollimatedMode = true;
  // For example, a ratio of 1 - 5e-8 counts as all sky and drops the sun pass, while a ratio of
  // 0.25 keeps both passes.
  if (std::abs(skyRatio - 1.0) < kModeTolerance) k.isCollimatedMode = false;
  if (skyRatio < kModeTolerance) k.isDiffuseMode = false;
  return true;
}

void EnvironmentSettingDialog::applySensors() {
  orvel::Control& k = settings_;
  // Copied as the boxes stand. With no target, setTargetPresent has already cleared the target
  // boxes.
  k.isTargetPresent = targetYes_->isChecked();
  k.isTargetViewingRadianceSensor = targetRadianceBox_->isChecked();
  k.isOppositeTargetViewingRadianceSensor = oppositeRadianceBox_->isChecked();
  k.isBackGroundRadianceSensor = backgroundRadianceBox_->isChecked();
  k.isTargetViewingIrradianceSensor = irradianceBox_->isChecked();
  k.isOppositeTargetViewingIrradianceSensor = oppositeIrradianceBox_->isChecked();
}

bool EnvironmentSettingDialog::applyFirstSensorDistance() {
  orvel::Control& k = settings_;
  // The distance is stored before the check, so a refused value stays in the settings.
  if (!storeNumberSetting(k, "LT0distance", firstDistanceField_->text(), kFirstDistanceLabel, prompts_, this)) {
    return false;
  }
  // The first sensor must lie nearer than the spacing; the attenuation is the one in
  // force before this OK.
  if (k.LT0distance * 0.001 * k.c >= k.radSensorSpacing && k.NSensor > 1) {
    prompts_.warning(this, "L T0 sensor is too far away.", "must be closer than sensor spacing in [o.d].");
    return false;
  }
  return true;
}

bool EnvironmentSettingDialog::applyWater() {
  orvel::Control& k = settings_;
  const double previousAttenuation = k.c;
  // The comparison below is exact, so re-entering the same value gives no warning. The warnings
  // only inform, and the new c stays stored.
  if (!storeNumberSetting(k, "c", attenuationField_->text(), kAttenuationLabel, prompts_, this)) return false;
  if (k.c != previousAttenuation) {
    prompts_.warning(this, "Attenuation(c) was changed.   Geometrical integrity",
                     "must be checked by opening [Sensor-Target] window.");
    if (k.isWaterIncluded) {
      prompts_.warning(this, "Attenuation(c) was changed.   Total Phase Function",
                       "must be changed for Multiple-component case.");
    }
  }
  const double previousAlbedo = k.w0;
  if (!storeNumberSetting(k, "w0", albedoField_->text(), kAlbedoLabel, prompts_, this)) return false;
  if (k.w0 != previousAlbedo && k.isWaterIncluded) {
    prompts_.warning(this, "w0 = b/c  was changed.   Total Phase Function",
                     "must be changed for Multiple-component case.");
  }
  return true;
}

bool EnvironmentSettingDialog::applyBottom() {
  orvel::Control& k = settings_;
  k.isBottomInfinite = infiniteBottomBox_->isChecked();
  if (k.isBottomInfinite) return true;
  const std::optional<double> depth = parseNumber(depthField_->text());
  // A depth that does not parse returns false without a prompt and leaves bottomDepth unchanged.
  // isBottomInfinite has already been stored.
  if (!depth) return false;
  // Optical depth is divided by the c that applyWater has just stored. For example, 30 o.d. at c =
  // 1.5 gives 20 m.
  const double metres = opticalDepthUnit_->isChecked() ? *depth / k.c : *depth;
  return storeNumberSetting(k, "bottomDepth", metres, kDepthLabel, prompts_, this);
}

}  // namespace orvelui
