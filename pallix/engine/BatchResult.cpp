/*
 * Turns a sweep's points into tab-separated text, with one block per swept channel, and hands that
 * text to writeTextFileAtomically. Each block is a header line followed by one line per point with
 * c, w0 and the value that block's callable picks from the point.
 */
#include "pallix/engine/BatchResult.h"

#include "shared/NumberText.h"
#include "shared/TextFile.h"

namespace pallix {
namespace {

// Value is any callable that maps a SweepPoint to a number. Every row repeats the sweep's single
// c.
template <class Value>
void appendBlock(std::string& text, const char* head, const SweepResult& sweep, const Value& value) {
  text += head;
  text += '\n';
  for (const SweepPoint& p : sweep.points)
    text +=
        numtext::formatS(sweep.c) + "\t" + numtext::formatS(p.w0) + "\t" + numtext::formatS(value(p)) + "\n";
}

}  // namespace

std::string formatBatchResult(const SweepResult& sweep) {
  std::string text;
  // The a block is appended before the beta block, so the a block comes first whenever both
  // channels were swept.
  if (sweep.hasA) appendBlock(text, "c\tw0\tK", sweep, [](const SweepPoint& p) { return p.K.value; });
  if (sweep.hasBeta)
    appendBlock(text, "c\tw0\tbeta", sweep, [](const SweepPoint& p) { return p.beta.value; });
  return text;
}

void saveBatchResult(const std::filesystem::path& file, const SweepResult& sweep) {
  writeTextFileAtomically(file, formatBatchResult(sweep));
}

}  // namespace pallix
