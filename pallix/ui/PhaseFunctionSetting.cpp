/*
 * Runs the phase-function dialog. It builds the type list, the three parameter panels, the bb/b
 * field and the polar plot in one fixed pixel layout, and fills them from the shared settings
 * record each time the program shows it. Choosing type 5 or 6 reads a file table into fileTable_,
 * which the draw action later hands to the drawing routine. Drawing reads, checks and stores the
 * parameters in the settings and the medium, then draws at once or, for types 2, 5 and 6, passes
 * the work to startPreparation and shows the result when it ends. OK stores the type, parameters,
 * file and bb/b, and copies the settings into bbRatioOf_, which later showings compare against to
 * decide whether the stored bb/b still applies.
 */
#include "pallix/ui/PhaseFunctionSetting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include <exception>
#include <iostream>
#include <string_view>
#include <utility>

#include "pallix/ui/DialogFields.h"
#include "pallix/ui/PreparationProgress.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/TextFile.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"
#include "shared/ui/PolarPlotWindow.h"

namespace pallixui {

using namespace sharedui;

namespace {

// The program's console: the warnings of reading a phase-function file.
void toConsole(std::string_view line) { std::cerr << line << '\n'; }

// The window title, also used for every message box and for the busy window.
const QString kTitle = QStringLiteral("Phase FunctionSetting");

const SettingField kG{"g", QStringLiteral("g ( 0, 1 ) :")};
const SettingField kG1{"g1", QStringLiteral("g1 :")};
const SettingField kG2{"g2", QStringLiteral("g2 :")};
const SettingField kWeight{"g12Weight", QStringLiteral("weight [ w*HG1+(1-w)*HG2 ] :")};
const SettingField kJunge{"JungeCoeff", QStringLiteral("Slope  ( Junge  distribution ) :")};
const SettingField kRealIndex{"realIndex", QStringLiteral("Relative  real  ref.  index  :")};
const SettingField kForwardAngle{"forwardAngle", QStringLiteral("Starting forward angle (degree) :")};
const SettingField kBbRatio{"bbRatio", QStringLiteral("bb/b")};

const QString kNotSet = QStringLiteral("Phase function is not set.  You must click bb-ratio button.");
const QString kCannotOpen = QStringLiteral("I/O error in reading phase function!");
const QString kReadError = QStringLiteral("Error reading phase function file.");
const QString kPreparing = QStringLiteral("Building the sampling table of the phase function ...");

// Indices into the type list, which is filled from pallix::Control::pfName in order, so the list
// index is the pfType.
constexpr int kFournierForandType = 2;
constexpr int kPetzoldType = 5;
constexpr int kFileType = 6;

// The types whose sampling table takes a while to build (Romberg integrals up to every
// table angle).
bool isLongPreparation(int pfType) {
  return pfType == kFournierForandType || pfType == kPetzoldType || pfType == kFileType;
}

constexpr int kMargin = 10;
constexpr int kRowHeight = 20;

// Whether two settings records describe the same phase function.
bool samePhaseFunction(const pallix::Control& a, const pallix::Control& b) {
  // Compares each parameter and the user file exactly, but not bbRatio itself. Parameters the type
  // does not use also count, so changing g while a two-term type is chosen still makes the stored
  // bb/b stale.
  return a.pfType == b.pfType && a.g == b.g && a.g1 == b.g1 && a.g2 == b.g2 && a.g12Weight == b.g12Weight &&
         a.JungeCoeff == b.JungeCoeff && a.realIndex == b.realIndex && a.forwardAngle == b.forwardAngle &&
         a.userFile == b.userFile;
}

}  // namespace

// bbRatioOf_ starts as a copy of the settings, so the bb/b held at construction counts as
// belonging to the initial phase function.
PhaseFunctionSetting::PhaseFunctionSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts,
                                           pallix::HomogeneousWater& water)
    : QDialog(parent),
      settings_(settings),
      prompts_(prompts),
      water_(water),
      bbRatioOf_(settings),
      progressDelayMs_(kProgressDelayMs) {
  setUpSettingsDialog(*this, kTitle, kWidth, kHeight);
  controls_.plot = new sharedui::PolarPlotWindow(this);
  controls_.plot->setObjectName("polarPlot");
  buildControls();

  // activated fires on every pick by the user, even of the type already shown, so picking "Import
  // from  PF  file" again asks for a file anew.
  connect(controls_.typeChoice, &QComboBox::activated, this, &PhaseFunctionSetting::chooseType);
  connect(drawButton_, &QPushButton::clicked, this, &PhaseFunctionSetting::drawAndPrepare);
  connect(okButton_, &QPushButton::clicked, this, &PhaseFunctionSetting::applyAndClose);
}

void PhaseFunctionSetting::buildControls() {
  // Full-width rows run from kMargin to kRight, giving x 10 and width 280 in the 300-pixel dialog.
  constexpr int kRight = kWidth - kMargin;
  placeLabel(this, QStringLiteral("Scattering  phase  function"), {kMargin, 6, kRight - kMargin, 18});
  QStringList typeNames;
  for (std::string_view name : pallix::Control::pfName) typeNames << textOf(name);
  controls_.typeChoice = placeChoice(this, "typeChoice", typeNames, {kMargin, 26, kRight - kMargin, 22});

  // The three parameter panels share one 276 x 52 place; types 3 to 6 show none.
  const QRect panelPlace{12, 52, 276, 52};
  // Field column at x 200 in the 276-wide panel leaves the fields 76 pixels; labels stop 4 pixels
  // short of it.
  constexpr int kPanelField = 200;
  constexpr int kPanelFieldWidth = 276 - kPanelField;
  controls_.oneTermPanel = placePanel(this, "oneTermPanel", panelPlace);
  placeLabel(controls_.oneTermPanel, kG.label, {0, 16, kPanelField - 4, kRowHeight});
  controls_.gField = placeField(controls_.oneTermPanel, "gField", "0.925", {kPanelField, 16, kPanelFieldWidth, kRowHeight});

  controls_.twoTermPanel = placePanel(this, "twoTermPanel", panelPlace);
  placeLabel(controls_.twoTermPanel, kG1.label, {0, 3, 30, kRowHeight});
  // g1 and g2 share the first row at y 3; the weight takes the second row at y 29.
  controls_.g1Field = placeField(controls_.twoTermPanel, "g1Field", "0.9", {32, 3, 70, kRowHeight});
  placeLabel(controls_.twoTermPanel, kG2.label, {kPanelField - 36, 3, 34, kRowHeight});
  controls_.g2Field = placeField(controls_.twoTermPanel, "g2Field", "-0.2", {kPanelField, 3, kPanelFieldWidth, kRowHeight});
  placeLabel(controls_.twoTermPanel, kWeight.label, {0, 29, kPanelField - 4, kRowHeight});
  controls_.weightField = placeField(controls_.twoTermPanel, "weightField", "0.5", {kPanelField, 29, kPanelFieldWidth, kRowHeight});

  // Three rows in 52 pixels.
  constexpr int kTightRow = 17;
  controls_.fournierForandPanel = placePanel(this, "fournierForandPanel", panelPlace);
  // Rows start at y 0, 18 and 36: each 17 high with a 1-pixel gap.
  placeLabel(controls_.fournierForandPanel, kJunge.label, {0, 0, kPanelField - 4, kTightRow});
  controls_.jungeField = placeField(controls_.fournierForandPanel, "jungeField", "4.0", {kPanelField, 0, kPanelFieldWidth, kTightRow});
  placeLabel(controls_.fournierForandPanel, kRealIndex.label, {0, kTightRow + 1, kPanelField - 4, kTightRow});
  controls_.realIndexField = placeField(controls_.fournierForandPanel, "realIndexField", "1.15",
                               {kPanelField, kTightRow + 1, kPanelFieldWidth, kTightRow});
  placeLabel(controls_.fournierForandPanel, kForwardAngle.label, {0, 2 * kTightRow + 2, kPanelField - 4, kTightRow});
  controls_.forwardAngleField = placeField(controls_.fournierForandPanel, "forwardAngleField", "0.01",
                                  {kPanelField, 2 * kTightRow + 2, kPanelFieldWidth, kTightRow});
  // Starts on the panel of type 0; showSettings switches to the settings' type when the dialog is
  // shown.
  controls_.showPanel(0);

  // "&&": a single "&" on a button would mark the next character as its mnemonic.
  drawButton_ = placeButton(this, "drawButton", QStringLiteral("Get  bb/b  &&  draw  p.f."),
                            {kMargin, 112, kRight - kMargin, 28});
  placeLabel(this, kBbRatio.label, {kMargin, 150, 40, 22});
  controls_.bbRatioField = placeField(this, "bbRatioField", "0.016748976535290592", {kMargin + 44, 150, kRight - kMargin - 44, 22});
  // Read-only: bb/b is filled only by a drawing or from the settings, never typed.
  controls_.bbRatioField->setReadOnly(true);
  // Shows the start of the long number when the text is wider than the field.
  controls_.bbRatioField->setCursorPosition(0);
  // Centred: (300 - 100) / 2 = 100.
  okButton_ = placeButton(this, "okButton", QStringLiteral("O K"), {(kWidth - 100) / 2, 190, 100, 28});
}

void PhaseFunctionSetting::showEvent(QShowEvent* event) {
  // Only non-spontaneous shows (show() or exec(), not the window system restoring the window)
  // reload the settings and move the dialog, so un-minimising keeps unsaved edits and the user's
  // position.
  if (!event->spontaneous()) {
    showSettings();
    move(kScreenX, kScreenY);
  }
  QDialog::showEvent(event);
}

void PhaseFunctionSetting::showSettings() {
  const pallix::Control& k = settings_;
  controls_.show(k.pfType, pallix::PhaseParameters::fromControl(k));
  if (k.pfType == kPetzoldType || k.pfType == kFileType) {
    // The table of the file in force, read quietly; a file that does not read leaves the
    // draw action refused until one is picked.
    const std::string wanted = k.pfType == kPetzoldType ? pallix::petzoldFileName() : k.userFile;
    // Rereads only when no table is held or the held one came from another file, so repeated
    // showings do not read the same file again.
    if (!fileTable_ || fileTable_->file != wanted) {
      fileTable_.reset();
      try {
        if (!wanted.empty())
          fileTable_ = pallix::readInstrumentPFfile(wanted, k.pfType == kPetzoldType, toConsole);
      } catch (const std::exception&) {
      }
    }
  }
  // bb/b stays only while the settings' function equals the one last accepted (or the initial
  // one); otherwise the field is cleared and OK refuses until the user draws again.
  if (samePhaseFunction(k, bbRatioOf_)) {
    controls_.showBbRatio(k.bbRatio);
  } else {
    controls_.clearPreview();
  }
}

void PhaseFunctionSetting::showMessage(const QString& text) { prompts_.message(this, kTitle, text); }

void PhaseFunctionSetting::chooseType(int pfType) {
  // Clears the preview and the held table first, so a cancelled or failed pick leaves no stale
  // table or bb/b behind.
  controls_.clearPreview();
  fileTable_.reset();
  controls_.showPanel(pfType);
  if (pfType == kPetzoldType) {
    readFile(QString::fromStdString(pallix::petzoldFileName()), pfType);
  } else if (pfType == kFileType) {
    const QString picked = prompts_.openFileName(this, QStringLiteral("Load Phase Function File"), ".");
    // A cancelled picker leaves fileTable_ empty, so the draw action gets no table.
    if (picked.isEmpty()) return;
    // Recorded even when the file then cannot be opened; settings_.userFile changes only in
    // applyAndClose, from a table that read.
    userFile_ = picked;
    if (!canOpenForReading(picked.toStdString())) {
      showMessage(kCannotOpen);
      return;
    }
    readFile(picked, pfType);
  }
}

// On a PhaseSettingError fileTable_ stays empty, as chooseType left it, and the user sees the
// specific reason and then the general read error.
void PhaseFunctionSetting::readFile(const QString& fileName, int pfType) {
  try {
    // With the run's warnings: the Petzold table is not warned about its forward end.
    fileTable_ = pallix::readInstrumentPFfile(fileName.toStdString(), pfType == kPetzoldType, toConsole);
  } catch (const pallix::PhaseSettingError& error) {
    showMessage(QString::fromStdString(error.what()));
    showMessage(kReadError);
  }
}

std::optional<pallix::PhaseParameters> PhaseFunctionSetting::readParameters() const {
  const std::optional<PhaseFunctionParameters> v = controls_.read();
  if (!v) return std::nullopt;
  // Converts the shared controls' record to the engine's parameter type.
  return pallix::PhaseParameters{*v};
}

bool PhaseFunctionSetting::checkParameters(const pallix::PhaseParameters& p) {
  try {
    pallix::checkDrawParameters(p);
  } catch (const pallix::PhaseSettingError& refusal) {
    showMessage(QString::fromStdString(refusal.what()));
    return false;
  }
  return true;
}

// Copies only the seven parameters; pfType, userFile and bbRatio are set only by applyAndClose, so
// drawing alone never changes the stored type.
void PhaseFunctionSetting::storeParameters(const pallix::PhaseParameters& p) {
  settings_.g = p.g;
  settings_.g1 = p.g1;
  settings_.g2 = p.g2;
  settings_.g12Weight = p.g12Weight;
  settings_.JungeCoeff = p.JungeCoeff;
  settings_.realIndex = p.realIndex;
  settings_.forwardAngle = p.forwardAngle;
}

void PhaseFunctionSetting::drawAndPrepare() {
  // Refuses a second run while one is going, even when this is called directly rather than through
  // the disabled button.
  if (preparing_) return;
  const std::optional<pallix::PhaseParameters> p = readParameters();
  if (!p || !checkParameters(*p)) return;
  // The parameters reach the settings and the medium as soon as the checks pass, before drawing
  // starts.
  storeParameters(*p);
  water_.setPhaseFunctionParameters(p->g, p->g1, p->g2, p->g12Weight, p->JungeCoeff, p->realIndex, p->forwardAngle);

  // The type comes from the list, not the settings, so a type chosen but not yet accepted is the
  // one drawn.
  const int pfType = controls_.typeChoice->currentIndex();
  if (!isLongPreparation(pfType)) {
    pallix::PhaseFunctionDrawing drawing;
    try {
      // The table pointer is null when no file has been read.
      drawing = pallix::drawPhaseFunction(pfType, *p, fileTable_ ? &*fileTable_ : nullptr);
    } catch (const std::exception& refusal) {
      showMessage(QString::fromStdString(refusal.what()));
      return;
    }
    showDrawing(std::move(drawing));
    return;
  }
  // A long preparation on a worker thread, with its own copies of what it reads; the
  // dialog takes no input until it has ended.
  auto drawing = std::make_shared<pallix::PhaseFunctionDrawing>();
  preparing_ = true;
  setEnabled(false);
  startPreparation(
      this, kTitle, kPreparing,
      [drawing, pfType, parameters = *p, file = fileTable_] {
        *drawing = pallix::drawPhaseFunction(pfType, parameters, file ? &*file : nullptr);
      },
      [this, drawing](std::exception_ptr failure) {
        // Cleared and re-enabled before anything else, so the dialog comes back both on success
        // and on failure.
        preparing_ = false;
        setEnabled(true);
        if (failure) {
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& refusal) {
            showMessage(QString::fromStdString(refusal.what()));
          }
          return;
        }
        showDrawing(std::move(*drawing));
      },
      progressDelayMs_);
}

void PhaseFunctionSetting::showDrawing(pallix::PhaseFunctionDrawing drawing) {
  // A drawing that had to be normalised reports its integral first. The medium's table is replaced
  // only when the drawing produced one; otherwise the old table stays.
  if (drawing.normalised) showMessage(QString::fromStdString(pallix::normalizationMessage(drawing.totalIntegral)));
  if (drawing.table) water_.setPhaseTable(drawing.table);

  // Fills bb/b, which applyAndClose requires to be non-empty.
  controls_.showPreview(std::move(drawing.plot), drawing.bbRatio);
}

void PhaseFunctionSetting::applyAndClose() {
  if (preparing_) return;
  // The parameters are read and checked again, so edits made after drawing are checked too; bb/b
  // is not recomputed and stays as drawn.
  const std::optional<pallix::PhaseParameters> p = readParameters();
  if (!p || !checkParameters(*p)) return;
  if (controls_.bbRatioField->text().isEmpty()) {
    showMessage(kNotSet);
    return;
  }
  const std::optional<double> bbRatio = parseNumber(controls_.bbRatioField->text());
  if (!bbRatio || !acceptInRange(kBbRatio, *bbRatio, prompts_, this, kTitle)) return;

  settings_.pfType = controls_.typeChoice->currentIndex();
  storeParameters(*p);
  // Only a table that read changes userFile; with type 6 and no table the previous file name
  // stays.
  if (settings_.pfType == kFileType && fileTable_) settings_.userFile = fileTable_->file;
  settings_.bbRatio = *bbRatio;
  // Marks the accepted function as the one bb/b belongs to, so the next showing keeps bb/b in the
  // field.
  bbRatioOf_ = settings_;
  controls_.plot->close();
  accept();
}

}  // namespace pallixui
