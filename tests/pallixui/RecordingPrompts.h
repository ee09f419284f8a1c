#pragma once
// The test double of the window program's prompts: it records every message box and
// question, answers the questions from a queue (an empty queue answers `defaultAnswer`),
// and answers the file choosers from queues (an empty queue answers as a cancel).

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

#include "pallix/ui/UserPrompts.h"

namespace pallixui {

class RecordingPrompts : public UserPrompts {
 public:
  struct Message {
    QString title;
    QString text;
    QWidget* parent = nullptr;
  };
  struct FileRequest {
    QString title;
    QString directory;
    QString presetName;  // empty for open-file requests
    QWidget* parent = nullptr;
  };

  void message(QWidget* parent, const QString& title, const QString& text) override {
    messages.push_back({title, text, parent});
    if (onMessage) onMessage(messages.back());
  }
  bool question(QWidget* parent, const QString& title, const QString& text) override {
    questions.push_back({title, text, parent});
    if (questionAnswers.empty()) return defaultAnswer;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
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

  // The texts of every message box so far, in order.
  QStringList messageTexts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }

  std::vector<Message> messages;
  std::vector<Message> questions;
  std::vector<FileRequest> saveRequests;
  std::vector<FileRequest> openRequests;
  std::deque<bool> questionAnswers;  // answers of the next questions, in order
  bool defaultAnswer = false;        // the answer when the queue is empty
  std::deque<QString> saveAnswers;   // answers of the next save choosers, in order
  std::deque<QString> openAnswers;   // answers of the next open choosers, in order
  // Called after each message box is recorded (for example to act while it "is open").
  std::function<void(const Message&)> onMessage;

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace pallixui
