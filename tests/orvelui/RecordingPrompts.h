#pragma once
// The test double of the window program's prompts: it records every warning (its two
// lines) and answers the file choosers from queues (an empty queue answers as a cancel).

#include <QString>
#include <QStringList>

#include <vector>

#include "orvel/ui/UserPrompts.h"
#include "uisupport/RecordingFilePrompts.h"

namespace orvelui {

class RecordingPrompts : public uisupport::RecordingFilePrompts<UserPrompts> {
 public:
  struct Warning {
    QString line1;
    QString line2;
    QWidget* parent = nullptr;
  };

  void warning(QWidget* parent, const QString& line1, const QString& line2) override {
    warnings.push_back({line1, line2, parent});
  }

  // The lines of every warning so far, as "line1 | line2".
  QStringList warningTexts() const {
    QStringList texts;
    for (const Warning& w : warnings) texts << w.line1 + " | " + w.line2;
    return texts;
  }

  std::vector<Warning> warnings;
};

}  // namespace orvelui
