#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "store/UserPrompt.h"

namespace tavotest {

// A prompt that records every message and answers the Yes/No questions from a queue (No when
// it is empty). `Prompt` is UserPrompt or one of its extensions; a fake of an extension adds
// its own questions and lets them answer through NextAnswer.
template <class Prompt = tavo::UserPrompt>
class RecordingPrompt : public Prompt {
public:
    std::deque<bool> answers;
    QStringList questions;  // every question in the order asked
    QStringList captions;   // the caption of each question (empty: the program's)
    QStringList errors;
    QStringList infos;
    QStringList warnings;

    bool AskYesNo(const QString& text, const QString& caption = QString()) override {
        return NextAnswer(text, caption);
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }

protected:
    // Records the question and takes the next answer of the queue.
    bool NextAnswer(const QString& text, const QString& caption = QString()) {
        Record(text, caption);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Records a question that answers otherwise.
    void Record(const QString& text, const QString& caption) {
        questions << text;
        captions << caption;
    }
};

}  // namespace tavotest
