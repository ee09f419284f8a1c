/*
 * Formats photon trace lines and passes each to the given sink; with an empty sink both writers
 * return without formatting anything.
 */
#include "orvel/engine/Control.h"

#include <string>

#include "shared/NumberText.h"

namespace orvel {

void Control::writePhotonEvent(const LineSink& trace, std::string_view text) {
  if (trace) trace(text);
}

void Control::writePhotonInfo(const LineSink& trace, std::string_view text, const Vec3& position) {
  if (!trace) return;
  // The whole line is built first, so the sink gets one call per event.
  std::string line(text);
  line += ' ';
  line += numtext::formatS(position[0]);
  line += '\t';
  line += numtext::formatS(position[1]);
  line += '\t';
  line += numtext::formatS(position[2]);
  trace(line);
}

}  // namespace orvel
