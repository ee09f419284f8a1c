#pragma once
// The test double of the window program's prompts: it records every warning (its two
// lines) and answers the file choosers from queues (an empty queue answers as a cancel).

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

#include "orvel/ui/UserPrompts.h"

namespace orvelui {

class RecordingPrompts : public UserPrompts {
 public:
  struct Warning {
    QString line1;
    QString line2;
    QWidget* parent = nullptr;
  };
  struct FileRequest {
    QString title;
    QString directory;
    QString presetName;  // empty for open-file requests
    QWidget* parent = nullptr;
  };

  void warning(QWidget* parent, const QString& line1, const QString& line2) override {
    warnings.push_back({line1, line2, parent});
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                       const QString& presetName) override {
    saveRequests.push_back({title, directory, presetName, parent});
    return next(saveAnswers);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& directory) override {
    openRequests.push_back({title, directory, QString(), parent});
    return next(openAnswers);
  }

  // The lines of every warning so far, as "line1 | line2".
  QStringList warningTexts() const {
    QStringList texts;
    for (const Warning& w : warnings) texts << w.line1 + " | " + w.line2;
    return texts;
  }

  std::vector<Warning> warnings;
  std::vector<FileRequest> saveRequests;
  std::vector<FileRequest> openRequests;
  std::deque<QString> saveAnswers;  // answers of the next save choosers, in order
  std::deque<QString> openAnswers;  // answers of the next open choosers, in order

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace orvelui
