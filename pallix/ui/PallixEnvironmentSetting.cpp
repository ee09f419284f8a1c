/*
 * A Monte Carlo environment dialog with three groups: run parameters, source and detector choices
 * with an estimator checkbox, and diffuser calibration distances, followed by an O K button. Each
 * program-requested showing refills every control from the settings. The two distribution lists
 * and the checkbox write their settings as soon as they change. The text fields are stored only on
 * O K, in a fixed order that stops at the first field that fails to read or is out of range.
 */
#include "pallix/ui/PallixEnvironmentSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>

#include "pallix/engine/DetectorEstimator.h"
#include "pallix/ui/DialogFields.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/Look.h"
#include "shared/ui/PlacedControls.h"

namespace pallixui {

using namespace sharedui;

namespace {

// Used for the window title and as the title of every range message.
const QString kTitle = QStringLiteral("MC Environment Setting");

// Labels, exactly as shown, with the setting each field writes.
const SettingField kPhotons{"Nphoton", QStringLiteral("Number  of  photon  tracing :")};
const SettingField kMinWeight{"minWeight", QStringLiteral("Minimum  photon  energy :")};
const SettingField kMaxScattering{"nMaxScat", QStringLiteral("Maximum multiple scattering :")};
const SettingField kAttenuation{"c", QStringLiteral("Atten.  coeff. ( c )  in [ 1/m ] :")};
const SettingField kAlbedo{"w0", QStringLiteral("Single  scattering  albedo :")};
const SettingField kTubeHeight{"aHeight", QStringLiteral("A-side Housing Height [ cm ] :")};
const SettingField kRadius{"pallixRadius", QStringLiteral("Diffuser  Radius [ cm ] :")};
const SettingField kDiffuserAlbedo{"diffuserAlbedo", QStringLiteral("Diffuser albedo :")};
const SettingField kBottomPlateAlbedo{"bottomPlateAlbedo", QStringLiteral("Bottom  plate  albedo :")};
const SettingField kBetaRepetition{"betaRepetition", QStringLiteral("# of repetition for beta :")};
const SettingField kStartDistance{"startDiffuser", QStringLiteral("Starting distance [cm]:")};
const SettingField kEndDistance{"endDiffuser", QStringLiteral("Ending distance [cm]:")};
const SettingField kInterval{"intervalDiffuser", QStringLiteral("Interval [cm]:")};

// Compared by text, so the list's second entry maps to type 1 and any other text maps to 0.
const QString kUniform = QStringLiteral("Uniform Distribution");
const QStringList kDistributions = {QStringLiteral("Gaussian Distribution"), kUniform};

// The bottom plate's label is drawn in a muted blue-grey.
const QColor kMutedBlueGrey(96, 112, 144);

// Inside a group: labels from its left edge, fields in a right-hand column.
constexpr int kGroupX = 8;
// The group width is the dialog width minus an 8-pixel margin on each side.
constexpr int kGroupWidth = PallixEnvironmentSetting::kWidth - 2 * kGroupX;
constexpr int kLabelX = 8;
constexpr int kFieldX = 198;
// The field column runs from x = 198 to 8 pixels short of the group's right edge.
constexpr int kFieldWidth = kGroupWidth - kFieldX - 8;
constexpr int kRowHeight = 21;
// Rows are 21 pixels high and step by 25, which leaves a 4-pixel gap.
constexpr int kStep = 25;

// A label and its field in row `y` of `group`.
QLineEdit* placeRow(QGroupBox* group, const SettingField& field, const QString& name, const QString& text, int y) {
  // The label stops 4 pixels before the field column.
  placeLabel(group, field.label, {kLabelX, y, kFieldX - kLabelX - 4, kRowHeight});
  return placeField(group, name, text, {kFieldX, y, kFieldWidth, kRowHeight});
}

// The setting a distribution list writes: 1 for "Uniform Distribution", else 0.
int distributionType(const QString& text) { return text == kUniform ? 1 : 0; }

}  // namespace

PallixEnvironmentSetting::PallixEnvironmentSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
  setUpSettingsDialog(*this, kTitle, kWidth, kHeight);
  buildControls();

  // These three controls write their settings immediately, unlike the text fields, so a change
  // here stays even when the dialog is then closed with the close box.
  connect(sourceChoice_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { settings_.sourceType = distributionType(text); });
  connect(detectorChoice_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { settings_.detectorType = distributionType(text); });
  connect(localEstimateBox_, &QCheckBox::toggled, this, [this](bool checked) {
    settings_.estimatorType = checked ? pallix::kLocalEstimate : pallix::kAnalogDetector;
  });
  // Only O K stores the text fields.
  connect(okButton_, &QPushButton::clicked, this, &PallixEnvironmentSetting::applyAndClose);
}

void PallixEnvironmentSetting::buildControls() {
  // `top` is where the next group starts inside the dialog; `y` is the row inside the current
  // group.
  int top = 6;
  int y = 12;
  // The height 12 + 10 * 25 = 262 holds ten rows from y = 12 down to 237 + 21 = 258.
  QGroupBox* run = placeGroup(this, "runGroup", QString(), {kGroupX, top, kGroupWidth, 12 + 10 * kStep});
  // These initial texts are replaced by showSettings whenever the program shows the dialog.
  photonsField_ = placeRow(run, kPhotons, "photonsField", "1000000", y);
  // `y += kStep` is evaluated in the call, so the rows fall at 37, 62, 87 and onward.
  minWeightField_ = placeRow(run, kMinWeight, "minWeightField", "1.0E-7", y += kStep);
  maxScatteringField_ = placeRow(run, kMaxScattering, "maxScatteringField", "5", y += kStep);
  attenuationField_ = placeRow(run, kAttenuation, "attenuationField", "1", y += kStep);
  albedoField_ = placeRow(run, kAlbedo, "albedoField", "0.7", y += kStep);
  heightField_ = placeRow(run, kTubeHeight, "heightField", "15", y += kStep);
  radiusField_ = placeRow(run, kRadius, "radiusField", "5", y += kStep);
  diffuserAlbedoField_ = placeRow(run, kDiffuserAlbedo, "diffuserAlbedoField", "1", y += kStep);
  bottomPlateAlbedoField_ = placeRow(run, kBottomPlateAlbedo, "bottomPlateAlbedoField", "0.0", y += kStep);
  // placeRow does not return its label, so the bottom plate's label is found by its text, which
  // comes from the same kBottomPlateAlbedo.
  for (QLabel* label : run->findChildren<QLabel*>()) {
    if (label->text() == kBottomPlateAlbedo.label) setTextColour(label, kMutedBlueGrey);
  }
  betaRepetitionField_ = placeRow(run, kBetaRepetition, "betaRepetitionField", "10", y += kStep);
  // An 8-pixel gap separates groups.
  top += run->height() + 8;

  QGroupBox* devices = placeGroup(this, "sourceDetectorGroup", QStringLiteral("Source - Detector  Characteristics"),
                                  {kGroupX, top, kGroupWidth, 104});
  // The choice lists start at x = 100, which is narrower than the field column.
  constexpr int kChoiceX = 100;
  placeLabel(devices, QStringLiteral("LED  Source"), {kLabelX, 24, kChoiceX - kLabelX - 4, 22});
  sourceChoice_ = placeChoice(devices, "sourceChoice", kDistributions, {kChoiceX, 24, kGroupWidth - kChoiceX - 8, 22});
  placeLabel(devices, QStringLiteral("Detector"), {kLabelX, 52, kChoiceX - kLabelX - 4, 22});
  detectorChoice_ =
      placeChoice(devices, "detectorChoice", kDistributions, {kChoiceX, 52, kGroupWidth - kChoiceX - 8, 22});
  localEstimateBox_ = new QCheckBox(QStringLiteral("Local estimate at the beta detector"), devices);
  localEstimateBox_->setObjectName(QStringLiteral("localEstimateBox"));
  localEstimateBox_->setGeometry(kLabelX, 78, kGroupWidth - 2 * kLabelX, 20);
  // buildControls runs before the constructor connects `toggled`, so setting the check here writes
  // nothing.
  localEstimateBox_->setChecked(settings_.estimatorType == pallix::kLocalEstimate);
  localEstimateBox_->setToolTip(
      QStringLiteral("Checked: every scattering adds its expected share toward the beta detector (a few percent "
                     "error at 10^6 photons). Unchecked: only photons that cross the detector count (analog)."));
  top += devices->height() + 8;

  QGroupBox* calibration =
      placeGroup(this, "calibrationGroup", QStringLiteral("Beta - Calibration  ( Labmertion  diffuser )"),
                 {kGroupX, top, kGroupWidth, 24 + 3 * kStep + 4});
  // This titled group starts its rows at 24, below the title; the untitled run group starts at 12.
  y = 24;
  startDistanceField_ = placeRow(calibration, kStartDistance, "startDistanceField", "3", y);
  endDistanceField_ = placeRow(calibration, kEndDistance, "endDistanceField", "14", y += kStep);
  intervalField_ = placeRow(calibration, kInterval, "intervalField", "0.5", y += kStep);
  // A 14-pixel gap sits above the O K button.
  top += calibration->height() + 14;

  // Centred: (kWidth - 100) / 2.
  okButton_ = placeButton(this, "okButton", QStringLiteral("O K"), {(kWidth - 100) / 2, top, 100, 28});
}

void PallixEnvironmentSetting::showEvent(QShowEvent* event) {
  // Spontaneous showings, such as the window system restoring the window, keep unsaved edits; only
  // showings the program asks for refill the fields.
  if (!event->spontaneous()) showSettings();
  QDialog::showEvent(event);
}

void PallixEnvironmentSetting::showSettings() {
  const pallix::Control& k = settings_;
  photonsField_->setText(QString::number(k.Nphoton));
  minWeightField_->setText(doubleText(k.minWeight));
  maxScatteringField_->setText(QString::number(k.nMaxScat));
  attenuationField_->setText(doubleText(k.c));
  albedoField_->setText(doubleText(k.w0));
  heightField_->setText(doubleText(k.aHeight));
  radiusField_->setText(doubleText(k.pallixRadius));
  diffuserAlbedoField_->setText(doubleText(k.diffuserAlbedo));
  bottomPlateAlbedoField_->setText(doubleText(k.bottomPlateAlbedo));
  betaRepetitionField_->setText(QString::number(k.betaRepetition));
  {
    // The blockers keep the three handlers from writing the settings back while the controls are
    // being set.
    const QSignalBlocker quiet(sourceChoice_);
    const QSignalBlocker quietToo(detectorChoice_);
    const QSignalBlocker quietAlso(localEstimateBox_);
    // Any type other than 1 shows Gaussian.
    sourceChoice_->setCurrentIndex(k.sourceType == 1 ? 1 : 0);
    detectorChoice_->setCurrentIndex(k.detectorType == 1 ? 1 : 0);
    localEstimateBox_->setChecked(k.estimatorType == pallix::kLocalEstimate);
  }
  startDistanceField_->setText(doubleText(k.startDiffuser));
  endDistanceField_->setText(doubleText(k.endDiffuser));
  intervalField_->setText(doubleText(k.intervalDiffuser));
}

void PallixEnvironmentSetting::applyAndClose() {
  pallix::Control& k = settings_;
  // The generic lambda picks the storeSetting overload from the target's type: int, int64 or
  // double.
  const auto store = [this](auto& target, const SettingField& field, const QLineEdit* text) {
    return storeSetting(target, field, text->text(), prompts_, this, kTitle);
  };
  // The || short-circuits, so fields after the first failure are not read while earlier ones keep
  // their new values. The order differs from the screen: for example, if the radius does not read,
  // Nphoton, minWeight, w0 and c are already stored.
  if (!store(k.Nphoton, kPhotons, photonsField_) || !store(k.minWeight, kMinWeight, minWeightField_) ||
      !store(k.w0, kAlbedo, albedoField_) || !store(k.c, kAttenuation, attenuationField_) ||
      !store(k.pallixRadius, kRadius, radiusField_) || !store(k.aHeight, kTubeHeight, heightField_) ||
      !store(k.startDiffuser, kStartDistance, startDistanceField_) ||
      !store(k.diffuserAlbedo, kDiffuserAlbedo, diffuserAlbedoField_) ||
      !store(k.bottomPlateAlbedo, kBottomPlateAlbedo, bottomPlateAlbedoField_) ||
      !store(k.endDiffuser, kEndDistance, endDistanceField_) || !store(k.intervalDiffuser, kInterval, intervalField_) ||
      !store(k.betaRepetition, kBetaRepetition, betaRepetitionField_) ||
      !store(k.nMaxScat, kMaxScattering, maxScatteringField_)) {
    // The dialog stays open so the failing field can be corrected.
    return;
  }
  // accept closes the dialog with the result Accepted, after every field has been stored.
  accept();
}

}  // namespace pallixui
