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
#include "uisupport/RecordingFilePrompts.h"

namespace pallixui {

class RecordingPrompts : public uisupport::RecordingFilePrompts<UserPrompts> {
 public:
  struct Message {
    QString title;
    QString text;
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

  // The texts of every message box so far, in order.
  QStringList messageTexts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }

  std::vector<Message> messages;
  std::vector<Message> questions;
  std::deque<bool> questionAnswers;  // answers of the next questions, in order
  bool defaultAnswer = false;        // the answer when the queue is empty
  // Called after each message box is recorded (for example to act while it "is open").
  std::function<void(const Message&)> onMessage;
};

}  // namespace pallixui
