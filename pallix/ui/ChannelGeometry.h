#pragma once
// The geometry of the instrument's two channels as the sensor geometry editors show it:
// which settings hold each element's slant, centre, half angle and diameter, and the
// scaled side view (the lines each drawing is made of, computed without painting so
// that they can be checked).
//
// The side view looks across the instrument: the face along the bottom, the instrument
// axis vertical through the middle, the LED on the left and the detector on the right.
// The scale comes from the housing radius R and the tube height H [cm]: s = (w - 10) / H
// pixels per cm when the panel is at least as high as wide, otherwise (h - 10) / H; the
// housing is q * 2 R / H pixels wide (q the matching w - 10 or h - 10) and h - 10 high; a
// point x cm across and z cm up lies at (w/2 + s x, h/2 + housingHeight/2 - s z), each
// product truncated to whole pixels.

#include <QColor>
#include <QPoint>

#include <string_view>
#include <vector>

#include "pallix/engine/Control.h"

namespace pallixui {

// One slider-held setting of the settings record, with its slider's bounds.
struct SliderSetting {
  int pallix::Control::*value;
  int min;
  int max;
};

// The four settings of one element (LED or detector) of a channel.
struct ElementSettings {
  SliderSetting theta;     // slant angle [degree]
  SliderSetting center;    // distance of the centre from the axis [mm]
  SliderSetting fov;       // half angle [0.1 degree]
  SliderSetting diameter;  // [mm]
};

struct ChannelSettings {
  ElementSettings led;
  ElementSettings sensor;
};

#define PALLIXUI_SLIDER(name) \
  SliderSetting { &pallix::Control::name##SliderValue, pallix::Control::name##SliderMin, pallix::Control::name##SliderMax }
// The absorption channel's settings (A...).
inline const ChannelSettings kAChannel{
    {PALLIXUI_SLIDER(AthetaLED), PALLIXUI_SLIDER(AcenterLED), PALLIXUI_SLIDER(AfovLED), PALLIXUI_SLIDER(AdiameterLED)},
    {PALLIXUI_SLIDER(AthetaSensor), PALLIXUI_SLIDER(AcenterSensor), PALLIXUI_SLIDER(AfovSensor),
     PALLIXUI_SLIDER(AdiameterSensor)}};
// The beta channel's settings (B...).
inline const ChannelSettings kBetaChannel{
    {PALLIXUI_SLIDER(BthetaLED), PALLIXUI_SLIDER(BcenterLED), PALLIXUI_SLIDER(BfovLED), PALLIXUI_SLIDER(BdiameterLED)},
    {PALLIXUI_SLIDER(BthetaSensor), PALLIXUI_SLIDER(BcenterSensor), PALLIXUI_SLIDER(BfovSensor),
     PALLIXUI_SLIDER(BdiameterSensor)}};
#undef PALLIXUI_SLIDER

// An element as drawn: lengths in cm, angles in degrees.
struct ElementGeometry {
  double centre = 0.0;     // distance of the centre from the axis
  double halfWidth = 0.0;  // half the diameter
  double theta = 0.0;      // slant angle
  double phi = 0.0;        // half angle
};

ElementGeometry elementGeometry(const pallix::Control& settings, const ElementSettings& element);

// The scale and placement of a side view.
struct DrawingFrame {
  int width = 0;
  int height = 0;
  double scale = 0.0;  // pixels per cm
  int housingWidth = 0;
  int housingHeight = 0;

  // The pixel of the point x cm across and z cm up from the centre of the face.
  QPoint at(double x, double z) const;
};

// The frame of a w x h panel for housing radius R and tube height H [cm].
DrawingFrame drawingFrame(int width, int height, double radius, double tubeHeight);

enum class LineStyle { Wide, Fine, VeryFine, FineDashed };

struct DrawnLine {
  QPoint from;
  QPoint to;
  QColor colour;
  LineStyle style;
};

inline const QColor kLedColour{255, 255, 0};
inline const QColor kDetectorColour{0, 210, 0};

// The LED (left) and the detector (right) with the edges of the LED's beam and of the
// detector's view, up to the height H [cm]:
//   LED: a yellow wide line from (-c - r cos theta, 2 r sin theta) to (-c + r cos theta, 0);
//     fine dashed yellow edges from its upper end at 90 - theta + phi degrees from the
//     face and from its lower end at 90 - theta - phi;
//   detector: a green wide line from (c - r cos theta, 0) to (c + r cos theta, 2 r sin theta);
//     fine dashed green edges from its lower end at 90 + theta + phi and from its upper
//     end at 90 + theta - phi.
// An edge from (x, z) at angle alpha ends at (x + (H - z) / tan alpha, H); the edge that
// a slant equal to the half angle makes vertical is drawn exactly vertical. Edges first,
// then the elements over them.
std::vector<DrawnLine> elementLines(const DrawingFrame& frame, double tubeHeight, const ElementGeometry& led,
                                    const ElementGeometry& detector);

}  // namespace pallixui
