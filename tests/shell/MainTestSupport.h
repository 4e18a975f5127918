#pragma once

#include <QStringList>
#include <deque>

#include "shell/MainCommands.h"

namespace shelltest {

// A prompt of the main window that records what it is told and answers from a queue (No and
// Cancel when the queue is empty). `asked` holds every question in order: Yes/No, OK/Cancel and
// the version question.
class RecordingPrompt : public tavo::MainPrompt {
public:
    std::deque<bool> answers;
    QStringList asked;
    QStringList errors;
    QStringList warnings;
    QStringList infos;

    bool AskYesNo(const QString& text, const QString& = QString()) override { return Next(text); }
    bool AskOkCancel(const QString& text) override { return Next(text); }
    bool AskNewVersion(const QString& text) override { return Next(text); }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }

private:
    bool Next(const QString& text) {
        asked << text;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace shelltest
