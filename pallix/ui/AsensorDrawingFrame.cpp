/*
 * Builds the absorption channel's geometry editor by handing SensorDrawingFrame its titles, the a
 * channel, a reversed LED-centre and sensor-slant slider, no extra sensor rows, and a factory that
 * makes an AsensorPanel on the frame; the factory holds settings by reference.
 */
#include "pallix/ui/AsensorDrawingFrame.h"

#include "pallix/ui/AsensorPanel.h"

namespace pallixui {

AsensorDrawingFrame::AsensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts)
    : SensorDrawingFrame(parent, settings, prompts,
                         {QStringLiteral("a - sensor  setting"), QStringLiteral("a  -  sensor"),
                          QStringLiteral("Slant  angle"), &kAChannel, /*ledCentreReversed=*/true,
                          /*sensorSlantReversed=*/true, /*extraSensorRows=*/0,
                          [&settings](QWidget* frame) { return new AsensorPanel(frame, settings); }}) {}

}  // namespace pallixui
