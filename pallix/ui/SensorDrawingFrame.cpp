/*
 * Builds the shared body of a sensor geometry editor from a Layout: the derived channel's drawing
 * centred at the top, an LED group and a detector group stacked below it, and a centred OK button
 * that hides the window. placeRows creates the four GeometrySliderRow objects of a group, each
 * bound to one field of the element's settings in the shared Control. Every row's changed signal
 * repaints the drawing. showEvent brings all rows to the settings in force and moves the window to
 * its fixed screen position, but only for shows the program asks for.
 */
#include "pallix/ui/SensorDrawingFrame.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>

#include "pallix/ui/SensorPanel.h"
#include "shared/ui/Look.h"
#include "shared/ui/PlacedControls.h"

namespace pallixui {

using namespace sharedui;

namespace {

constexpr int kGroupX = 10;
constexpr int kGroupWidth = SensorDrawingFrame::kWidth - 2 * kGroupX;

// A group holds a heading band, its rows and a bottom margin: with four rows it is 22 + 4 *
// kHeight + 6 pixels, and the detector group adds extraSensorRows.
int groupHeight(int rows) { return 22 + rows * GeometrySliderRow::kHeight + 6; }

}  // namespace

SensorDrawingFrame::SensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts,
                                       const Layout& layout)
    : QWidget(parent, Qt::Window), settings_(settings), prompts_(prompts) {
  setWindowTitle(layout.title);
  setFixedSize(kWidth, kHeight);
  paintLightGrey(this);

  drawing_ = layout.makeDrawing(this);
  drawing_->setObjectName("drawing");
  // Centred horizontally, 10 pixels from the top; its size comes from the derived drawing.
  drawing_->move((kWidth - drawing_->width()) / 2, 10);

  // Each group starts below what precedes it: 12 pixels below the drawing, then 8 below the LED
  // group.
  int top = drawing_->geometry().bottom() + 12;
  QGroupBox* ledGroup = placeGroup(this, "ledGroup", QStringLiteral("L  E  D"), {kGroupX, top, kGroupWidth, groupHeight(4)});
  // The LED rows start at row 0 and only their centre may run reversed; the LED's slant row is
  // always direct.
  ledRows_ = placeRows(ledGroup, "led", layout.channel->led, QStringLiteral("Slant  angle"), layout.ledCentreReversed,
                       false, 0);
  top += ledGroup->height() + 8;
  sensorGroup_ = placeGroup(this, "sensorGroup", layout.sensorHeading,
                            {kGroupX, top, kGroupWidth, groupHeight(4 + layout.extraSensorRows)});
  // The detector rows start after extraSensorRows free rows, and only their slant may run
  // reversed.
  sensorRows_ = placeRows(sensorGroup_, "sensor", layout.channel->sensor, layout.sensorSlantLabel, false,
                          layout.sensorSlantReversed, layout.extraSensorRows);

  okButton_ = placeButton(this, "okButton", QStringLiteral("O K"), {(kWidth - 100) / 2, kHeight - 42, 100, 28});
  connect(okButton_, &QPushButton::clicked, this, &QWidget::hide);
  // Redrawing on every change keeps the side view in step, since SensorPanel reads the elements
  // from the settings at each paint.
  for (GeometrySliderRow* row : ledRows_) connect(row, &GeometrySliderRow::changed, drawing_, qOverload<>(&QWidget::update));
  for (GeometrySliderRow* row : sensorRows_) {
    connect(row, &GeometrySliderRow::changed, drawing_, qOverload<>(&QWidget::update));
  }
}

std::array<GeometrySliderRow*, 4> SensorDrawingFrame::placeRows(QGroupBox* group, const QString& element,
                                                                const ElementSettings& settings,
                                                                const QString& slantLabel, bool centreReversed,
                                                                bool slantReversed, int firstRow) {
  using Direction = GeometrySliderRow::Direction;
  using Shown = GeometrySliderRow::Shown;
  const auto direction = [](bool reversed) { return reversed ? Direction::Reversed : Direction::Direct; };
  // Row tops are kFirstRowY + (firstRow + row) * kHeight, so with one extra row the diameter row
  // sits at kFirstRowY + 4 * kHeight.
  const auto y = [firstRow](int row) { return kFirstRowY + (firstRow + row) * GeometrySliderRow::kHeight; };
  // The rows bind the element's theta, center, fov and diameter; only the half angle shows tenths,
  // and the half angle and diameter always run direct.
  return {new GeometrySliderRow(group, element + "Slant", slantLabel, y(Slant), kGroupWidth, settings_, settings.theta,
                                direction(slantReversed), Shown::Whole),
          new GeometrySliderRow(group, element + "Centre", QStringLiteral("Center [mm]"), y(Centre), kGroupWidth,
                                settings_, settings.center, direction(centreReversed), Shown::Whole),
          new GeometrySliderRow(group, element + "HalfAngle", QStringLiteral("Half  angle"), y(HalfAngle), kGroupWidth,
                                settings_, settings.fov, Direction::Direct, Shown::Tenths),
          new GeometrySliderRow(group, element + "Diameter", QStringLiteral("Diameter [mm]"), y(Diameter), kGroupWidth,
                                settings_, settings.diameter, Direction::Direct, Shown::Whole)};
}

void SensorDrawingFrame::showEvent(QShowEvent* event) {
  // Spontaneous shows, such as those sent by the window system, leave the sliders and the position
  // alone.
  if (!event->spontaneous()) {
    // The geometry in force, also one a settings file set.
    for (GeometrySliderRow* row : ledRows_) row->showSettingInForce();
    for (GeometrySliderRow* row : sensorRows_) row->showSettingInForce();
    move(kScreenX, kScreenY);
  }
  QWidget::showEvent(event);
}

}  // namespace pallixui
