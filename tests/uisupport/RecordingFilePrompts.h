#pragma once
// The file-chooser half of the window programs' test prompts: it records every request
// and answers from queues (an empty queue answers as a cancel). Each program's
// RecordingPrompts adds the recording of its message boxes.

#include <QString>

#include <concepts>
#include <deque>
#include <vector>

#include "shared/ui/FilePrompts.h"

namespace uisupport {

template <std::derived_from<sharedui::FilePrompts> Prompts>
class RecordingFilePrompts : public Prompts {
 public:
  struct FileRequest {
    QString title;
    QString directory;
    QString presetName;  // empty for open-file requests
    QWidget* parent = nullptr;
  };

  QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                       const QString& presetName) override {
    saveRequests.push_back({title, directory, presetName, parent});
    return next(saveAnswers);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& directory) override {
    openRequests.push_back({title, directory, QString(), parent});
    return next(openAnswers);
  }

  QString folderName(QWidget* parent, const QString& title, const QString& directory) override {
    folderRequests.push_back({title, directory, QString(), parent});
    return next(folderAnswers);
  }

  std::vector<FileRequest> saveRequests;
  std::vector<FileRequest> openRequests;
  std::vector<FileRequest> folderRequests;
  std::deque<QString> saveAnswers;    // answers of the next save choosers, in order
  std::deque<QString> openAnswers;    // answers of the next open choosers, in order
  std::deque<QString> folderAnswers;  // answers of the next folder choosers, in order

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace uisupport
