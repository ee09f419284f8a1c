/*
 * Edits the particle phase function part of the shared settings record in place: the scattering
 * type, its parameters, the display interval and the truncation. Each non-spontaneous show fills
 * the controls from the record. Picking a type stores it at once, and the file types test-read
 * their file. "Finish" copies the fields into the record, builds a preview, and shows its plot,
 * bb/b and percent-scattering angles. "O K" copies the fields again, requires a filled bb/b field,
 * stores bb/b and keeps a copy of the record in bbRatioOf_, so a later show knows whether that
 * bb/b still fits the phase function. "save SPF" writes the last successful preview.
 */
#include "orvel/ui/PhaseFunctionSettingDialog.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "orvel/engine/ParticlePhaseFunction.h"
#include "orvel/engine/PhasePreview.h"
#include "orvel/phase/SPFFile.h"
#include "orvel/ui/SettingFields.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/TextFile.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"
#include "shared/ui/PolarPlotWindow.h"

namespace orvelui {

using namespace sharedui;

namespace {

// The program's console: warnings of reading and previewing a phase function, and the
// reason an action ends without a message in the dialog.
void toConsole(std::string_view line) { std::cerr << line << '\n'; }

// These texts label the panel fields and also name those fields in the warnings of
// storeNumberSetting and the range checks.
const QString kGLabel = QStringLiteral("g ( 0, 1 ) :");
const QString kG1Label = QStringLiteral("g1 :");
const QString kG2Label = QStringLiteral("g2 :");
const QString kWeightLabel = QStringLiteral("weight [ w*HG1 + (1-w)*HG2 ] :");
const QString kJungeLabel = QStringLiteral("Slope  of  Junge  distribution :");
const QString kRealIndexLabel = QStringLiteral("Real index (relative to water) :");

// Type choice indices whose types read a phase function file: the Petzold table found through the
// phaseFunction lookup, and a file the user picks.
constexpr int kPetzoldType = 5;
constexpr int kFileType = 6;
const std::string kPetzoldFile = "petzold.txt";
const char* const kSPFFile = "SPF.txt";

// The display intervals [degree] and the number of display angles of each.
const QStringList kDisplayIntervals = {"0.1", "1", "2", "5", "10"};
// Paired with kDisplayIntervals by index; each count is 180 / interval + 1 angles, e.g. 1 degree
// gives 181 and 0.1 degree gives 1801.
constexpr std::array<int, 5> kDisplayAngles = {1801, 181, 91, 37, 19};

// The text picked here is parsed into initialForwardScat by copyParameters.
const QStringList kCutRatios = {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};

constexpr int kMargin = 10;
constexpr int kRowHeight = 20;

// The colour is set as the palette's WindowText role, which is the role a QLabel draws its text
// with.
QLabel* placeColouredLabel(QWidget* parent, const QString& text, const QColor& colour, const QRect& geometry) {
  QLabel* label = placeLabel(parent, text, geometry);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// The name the run reads a picked file by: the bare file name when the run's lookup in
// the "phaseFunction" folder finds this very file, else the file's full path.
std::string runFileName(const std::filesystem::path& picked) {
  const std::string bare = picked.filename().string();
  std::error_code error;
  // equivalent reports an error or false when either path does not exist, so a lookup that finds
  // nothing falls through to the full path.
  if (std::filesystem::equivalent(orvel::resolvePhaseFunctionFile(bare), picked, error) && !error) return bare;
  const std::filesystem::path absolute = std::filesystem::absolute(picked, error);
  // If the absolute path cannot be formed, the picked path is kept as given; for example, a
  // "foo.txt" outside the folder gives its normalized full path, not "foo.txt".
  return error ? picked.string() : absolute.lexically_normal().string();
}

// Whether two settings records describe the same particle phase function.
bool samePhaseFunction(const orvel::Control& a, const orvel::Control& b) {
  // Every field that selects or shapes the function is compared; display and truncation settings
  // are not, so changing them keeps the stored bb/b shown.
  return a.pfType == b.pfType && a.g == b.g && a.g1 == b.g1 && a.g2 == b.g2 && a.g12Weight == b.g12Weight &&
         a.JungeCoeff == b.JungeCoeff && a.realIndex == b.realIndex && a.userPFfile == b.userPFfile;
}

}  // namespace

PhaseFunctionSettingDialog::PhaseFunctionSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts)
    : QDialog(parent), settings_(settings), prompts_(prompts), bbRatioOf_(settings) {
  setUpSettingsDialog(*this, QStringLiteral("Phase  Function  Setting"), kWidth, kHeight);
  controls_.plot = new sharedui::PolarPlotWindow(this);
  controls_.plot->setObjectName("polarPlot");
  buildControls();
  connectControls();
}

void PhaseFunctionSettingDialog::buildControls() {
  constexpr int kRight = 290;  // right edge of every row
  int y = 6;
  waterBox_ = placeCheckBox(this, "waterBox", "Include  water  scattering", true, {kMargin, y, 280, kRowHeight});
  waterBox_->setEnabled(false);  // water is always included
  y += 22;
  QLabel* heading = placeHeading(this, "Scattering  function ", {kMargin, y, 150, kRowHeight});
  // The heading is shrunk to its text width so the parenthetical label starts right after it.
  const int headingWidth = heading->fontMetrics().horizontalAdvance(heading->text());
  heading->resize(headingWidth, kRowHeight);
  placeLabel(this, "( non - water  component )",
             {kMargin + headingWidth, y, kRight - kMargin - headingWidth, kRowHeight});
  y += 22;
  QStringList typeNames;
  // The item index is the pfType value itself: chooseType stores the activated index and
  // applyAndClose reads currentIndex.
  for (std::string_view name : orvel::Control::pfName) typeNames << textOf(name);
  controls_.typeChoice = placeChoice(this, "typeChoice", typeNames, typeNames.front(), {kMargin, y, 280, 22});
  y += 26;

  // The three parameter panels share one 276 x 52 place; types 3 to 6 show none.
  const QRect panelPlace{12, y, 276, 52};
  constexpr int kPanelField = 188;
  constexpr int kPanelFieldWidth = 88;
  // The three panels overlap in the same place, and showPanel makes at most one of them visible.
  controls_.oneTermPanel = placePanel(this, "oneTermPanel", panelPlace);
  placeLabel(controls_.oneTermPanel, kGLabel, {0, 2, 120, kRowHeight});
  controls_.gField = placeField(controls_.oneTermPanel, "gField", "0.925", {kPanelField, 2, kPanelFieldWidth, kRowHeight});

  controls_.twoTermPanel = placePanel(this, "twoTermPanel", panelPlace);
  placeLabel(controls_.twoTermPanel, kG1Label, {0, 2, 30, kRowHeight});
  controls_.g1Field = placeField(controls_.twoTermPanel, "g1Field", "0.9", {32, 2, 70, kRowHeight});
  placeLabel(controls_.twoTermPanel, kG2Label, {150, 2, 34, kRowHeight});
  controls_.g2Field = placeField(controls_.twoTermPanel, "g2Field", "-0.2", {kPanelField, 2, kPanelFieldWidth, kRowHeight});
  placeLabel(controls_.twoTermPanel, kWeightLabel, {0, 28, kPanelField - 2, kRowHeight});
  controls_.weightField = placeField(controls_.twoTermPanel, "weightField", "0.5", {kPanelField, 28, kPanelFieldWidth, kRowHeight});

  controls_.fournierForandPanel = placePanel(this, "fournierForandPanel", panelPlace);
  placeLabel(controls_.fournierForandPanel, kJungeLabel, {0, 2, kPanelField - 2, kRowHeight});
  controls_.jungeField = placeField(controls_.fournierForandPanel, "jungeField", "4.0", {kPanelField, 2, kPanelFieldWidth, kRowHeight});
  placeLabel(controls_.fournierForandPanel, kRealIndexLabel, {0, 28, kPanelField - 2, kRowHeight});
  controls_.realIndexField =
      placeField(controls_.fournierForandPanel, "realIndexField", "1.15", {kPanelField, 28, kPanelFieldWidth, kRowHeight});
  // Only a starting state; showSettings picks the panel of the stored type on each show.
  controls_.showPanel(0);
  y += 58;

  // Left column: the display interval, the finish button and bb/b; right column: the
  // percent-scattering angles.
  constexpr int kLeftWidth = 158;
  const int columnTop = y;
  placeLabel(this, "display angle  interval :", {kMargin, y, kLeftWidth, kRowHeight});
  y += 20;
  // The default "1" corresponds to 181 display angles; any change is written to nSPFdisplayAngles
  // at once by the connection in connectControls.
  intervalChoice_ = placeChoice(this, "intervalChoice", kDisplayIntervals, "1", {kMargin + 20, y, 70, kRowHeight});
  y += 30;
  finishButton_ = new QPushButton("Finish  PF setting", this);
  finishButton_->setObjectName("finishButton");
  finishButton_->setGeometry(kMargin, y, kLeftWidth, 28);
  // With autoDefault off, Enter in a field does not press this button.
  finishButton_->setAutoDefault(false);
  y += 36;
  placeLabel(this, "bb/b  :", {kMargin, y, kLeftWidth, kRowHeight});
  y += 18;
  // This text is replaced on every show, either by the stored bb/b or by an empty field.
  controls_.bbRatioField = placeField(this, "bbRatioField", "0.016748976535290592", {kMargin, y, kLeftWidth, kRowHeight});

  constexpr int kRightX = 174;
  constexpr int kPercentField = kRightX + 30;
  int right = columnTop;
  for (const char* line : {"Percent", "Scattering", "Angle", "[degree]"}) {
    placeHeading(this, line, {kRightX, right, kRight - kRightX, 15})->setAlignment(Qt::AlignHCenter);
    right += 15;
  }
  right += 4;
  // Five read-only fields for 10 % to 50 %, filled by index from the preview's percent-scattering
  // angles.
  for (int k = 0; k < 5; ++k) {
    placeLabel(this, QString::number(10 * (k + 1)) + " %", {kRightX, right, kPercentField - kRightX, kRowHeight});
    percentFields_[k] = placeField(this, QString("percentField%1").arg(10 * (k + 1)), "",
                                   {kPercentField, right, kRight - kPercentField, kRowHeight});
    percentFields_[k]->setReadOnly(true);
    right += 22;
  }
  // The next rows start below whichever column ends lower.
  y = std::max(y + kRowHeight, right) + 4;

  // The reminder to finish before OK, on one line, each part as wide as its text.
  int x = kMargin;
  for (const auto& [text, colour] : {std::pair{"Must  ", QColor(255, 0, 0)},
                                     std::pair{"click  above  button", QColor(255, 255, 255)},
                                     std::pair{"before  hit  OK  !", QColor(255, 255, 255)}}) {
    QLabel* part = placeColouredLabel(this, text, colour, {x, y, kRight - x, kRowHeight});
    // Each part is cut to its text width, but never past the right edge of the rows.
    part->resize(std::min(part->fontMetrics().horizontalAdvance(part->text()), kRight - x), kRowHeight);
    // The parts follow each other with one space width between them.
    x += part->width() + part->fontMetrics().horizontalAdvance(' ');
  }
  y += 24;

  truncationBox_ = placeCheckBox(this, "truncationBox", "PF  truncation", true, {kMargin, y, 125, kRowHeight});
  constexpr int kRatioWidth = 50;
  // The label fills the gap between the check box and the ratio choice, and it is right-aligned so
  // its text ends beside the choice.
  placeLabel(this, "Forward Cut Ratio:", {kMargin + 125, y, kRight - kRatioWidth - kMargin - 125 - 2, kRowHeight})
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cutRatioChoice_ = placeChoice(this, "cutRatioChoice", kCutRatios, "0.5", {kRight - kRatioWidth, y, kRatioWidth, kRowHeight});
  y += 28;

  saveButton_ = new QPushButton("save SPF", this);
  saveButton_->setObjectName("saveButton");
  saveButton_->setGeometry(kMargin, y, 120, 28);
  saveButton_->setAutoDefault(false);
  okButton_ = new QPushButton("O K", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(kRight - 120, y, 120, 28);
  okButton_->setAutoDefault(false);
}

void PhaseFunctionSettingDialog::connectControls() {
  connect(controls_.typeChoice, &QComboBox::activated, this, &PhaseFunctionSettingDialog::chooseType);
  connect(intervalChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // QComboBox reports -1 when it has no current item, so only real indices change the setting.
    if (index >= 0 && index < static_cast<int>(kDisplayAngles.size())) {
      settings_.nSPFdisplayAngles = kDisplayAngles[static_cast<std::size_t>(index)];
    }
  });
  // The cut ratio can be chosen only while truncation is on.
  connect(truncationBox_, &QCheckBox::toggled, cutRatioChoice_, &QWidget::setEnabled);
  connect(finishButton_, &QPushButton::clicked, this, &PhaseFunctionSettingDialog::finishSetting);
  connect(saveButton_, &QPushButton::clicked, this, &PhaseFunctionSettingDialog::saveSPF);
  connect(okButton_, &QPushButton::clicked, this, &PhaseFunctionSettingDialog::applyAndClose);
}

void PhaseFunctionSettingDialog::showEvent(QShowEvent* event) {
  // Only shows requested by the program reload the record; a window-system show, such as a restore
  // after minimizing, keeps the edits in progress.
  if (!event->spontaneous()) showSettings();
  move(kDialogScreenX, kDialogScreenY);
  QDialog::showEvent(event);
}

void PhaseFunctionSettingDialog::showSettings() {
  const orvel::Control& k = settings_;
  controls_.show(k.pfType, phaseFunctionParametersOf(k));
  const auto interval = std::find(kDisplayAngles.begin(), kDisplayAngles.end(), k.nSPFdisplayAngles);
  if (interval != kDisplayAngles.end()) {
    // The blocker stops this programmatic change from reaching the handler that writes
    // nSPFdisplayAngles; if the stored count is not in the table, the choice keeps its index.
    const QSignalBlocker quiet(intervalChoice_);
    intervalChoice_->setCurrentIndex(static_cast<int>(interval - kDisplayAngles.begin()));
  }
  truncationBox_->setChecked(k.isPFtruncated);
  cutRatioChoice_->setEnabled(k.isPFtruncated);
  selectNumber(cutRatioChoice_, k.initialForwardScat);
  // The stored bb/b is shown only for the phase function last accepted with OK; otherwise the
  // fields are emptied, so OK demands a new Finish.
  if (samePhaseFunction(k, bbRatioOf_)) {
    controls_.showBbRatio(k.bbRatio);
  } else {
    controls_.bbRatioField->clear();
    for (QLineEdit* field : percentFields_) field->clear();
  }
}

void PhaseFunctionSettingDialog::chooseType(int pfType) {
  // The type is written to the record immediately, before OK, and any earlier preview is cleared.
  controls_.clearPreview();
  settings_.pfType = pfType;
  controls_.showPanel(pfType);

  if (pfType == kPetzoldType) {
    // A Petzold table that fails to read is only warned about; pfType stays at the Petzold type.
    const std::filesystem::path petzold = orvel::resolvePhaseFunctionFile(kPetzoldFile);
    readPhaseFunctionFile(kPetzoldType, kPetzoldFile, QString::fromStdString(petzold.string()));
  } else if (pfType == kFileType) {
    const QString picked = prompts_.openFileName(this, "Load Phase Function File", ".");
    // Cancelling the file picker leaves pfType at the file type and userPFfile unchanged.
    if (picked.isEmpty()) return;
    userFile_ = picked;
    const std::filesystem::path path = picked.toStdString();
    if (!canOpenForReading(path)) return;  // a file that cannot be opened: nothing more
    const std::string runName = runFileName(path);
    // userPFfile changes only after a successful test read, and it is stored under the name the
    // run will look the file up by.
    if (readPhaseFunctionFile(kFileType, runName, picked)) settings_.userPFfile = runName;
  }
}

bool PhaseFunctionSettingDialog::readPhaseFunctionFile(int pfType, const std::string& fileName,
                                                       const QString& shownName) {
  // The read works on a copy, and the function it builds is discarded: it only tests that the file
  // can be made into a phase function.
  orvel::Control reading = settings_;
  reading.pfType = pfType;
  reading.userPFfile = fileName;
  try {
    orvel::makeParticlePhaseFunction(reading, toConsole);
  } catch (const std::exception& error) {
    toConsole(error.what());
    prompts_.warning(this, "Error in reading phase function file.", shownName);
    return false;
  }
  return true;
}

bool PhaseFunctionSettingDialog::copyParameters() {
  orvel::Control& k = settings_;
  // The checks stop at the first failure, and the values stored before that failure stay in the
  // record.
  if (!storeNumberSetting(k, "g", controls_.gField->text(), kGLabel, prompts_, this) ||
      !storeNumberSetting(k, "g1", controls_.g1Field->text(), kG1Label, prompts_, this) ||
      !storeNumberSetting(k, "g2", controls_.g2Field->text(), kG2Label, prompts_, this) ||
      !storeNumberSetting(k, "g12Weight", controls_.weightField->text(), kWeightLabel, prompts_, this)) {
    return false;
  }
  // The Fournier-Forand parameters, in order, each checked against its range in the
  // dialog's own words before it is stored.
  const auto storeChecked = [&](const char* key, QLineEdit* field, double orvel::Control::*member,
                                const QString& label) {
    const std::optional<double> value = parseNumber(field->text());
    // Text that does not parse ends the copy here with no warning of its own.
    if (!value) return false;
    // The candidate holds the new value together with the values already stored, so realIndex is
    // checked with the new Junge slope in place.
    orvel::Control candidate = k;
    candidate.*member = *value;
    if (const std::optional<orvel::PhasePreviewProblem> problem = orvel::checkPhasePreviewParameters(candidate)) {
      prompts_.warning(this, QString::fromStdString(problem->line1), QString::fromStdString(problem->line2));
      return false;
    }
    return storeNumberSetting(k, key, field->text(), label, prompts_, this);
  };
  if (!storeChecked("JungeCoeff", controls_.jungeField, &orvel::Control::JungeCoeff, kJungeLabel) ||
      !storeChecked("realIndex", controls_.realIndexField, &orvel::Control::realIndex, kRealIndexLabel)) {
    return false;
  }
  // Truncation and the cut ratio are stored only once every number has been accepted.
  k.isPFtruncated = truncationBox_->isChecked();
  const std::optional<double> cutRatio = parseNumber(cutRatioChoice_->currentText());
  if (!cutRatio) return false;
  k.initialForwardScat = *cutRatio;
  return true;
}

void PhaseFunctionSettingDialog::finishSetting() {
  // The angles are cleared first, so a failed Finish leaves them empty.
  for (QLineEdit* field : percentFields_) field->clear();
  if (!copyParameters()) return;
  // A local preview keeps preview_, and so "save SPF", on the last successful Finish when this
  // build fails.
  std::shared_ptr<const DualPhaseFunction> preview;
  std::optional<PercentScatteringAngles> percentAngles;
  std::vector<double> display;
  try {
    preview = orvel::makePhasePreview(settings_, toConsole);
    // The sample count is the one the interval choice set, e.g. 181 for 1 degree.
    display = preview->getSPFarrayForDisplay(settings_.nSPFdisplayAngles);
    percentAngles = preview->getPercentScatteringAngles();
  } catch (const std::exception& error) {
    toConsole(error.what());  // the action ends without a message in the dialog
    return;
  }
  preview_ = preview;
  controls_.showPreview(std::move(display), preview_->getBbRatio());
  // When the preview gives no percent angles, the fields stay empty.
  if (percentAngles) {
    for (std::size_t k = 0; k < percentAngles->size(); ++k) {
      percentFields_[k]->setText(singleText((*percentAngles)[k]));
      percentFields_[k]->setCursorPosition(0);
    }
  }
}

void PhaseFunctionSettingDialog::saveSPF() {
  // Nothing is saved before a successful Finish.
  if (!preview_) return;
  try {
    // The file is written in the working directory, and only write errors are caught and shown.
    writeTextFileAtomically(kSPFFile, formatSPFfile(*preview_));
  } catch (const FileWriteError& error) {
    prompts_.warning(this, QString("Error in writing ") + kSPFFile + ".", QString::fromStdString(error.what()));
  }
}

void PhaseFunctionSettingDialog::applyAndClose() {
  // The type is read from the choice, because chooseType runs only when the user activates an
  // item.
  settings_.pfType = controls_.typeChoice->currentIndex();
  if (!copyParameters()) return;
  // The field is empty when showSettings cleared it for a changed phase function and no Finish has
  // filled it since.
  if (controls_.bbRatioField->text().isEmpty()) {
    prompts_.warning(this, "Phase function is not set.", "You must click [Finish PF Setting] button.");
    return;
  }
  // A bb/b text that does not parse ends OK silently, keeping the dialog open.
  const std::optional<double> bbRatio = parseNumber(controls_.bbRatioField->text());
  if (!bbRatio) return;
  settings_.bbRatio = *bbRatio;
  // This copy records which phase function the stored bb/b belongs to, for the comparison in
  // showSettings.
  bbRatioOf_ = settings_;
  controls_.plot->close();
  accept();
}

}  // namespace orvelui
