#pragma once

#include "shell/MainCommands.h"
#include "support/RecordingPrompt.h"

namespace tavotest {

// The main window's prompt that records what it is told and answers from a queue (No and
// Cancel when the queue is empty). `questions` holds every question in order: Yes/No,
// OK/Cancel and the version question.
class RecordingMainPrompt : public RecordingPrompt<tavo::MainPrompt> {
public:
    bool AskOkCancel(const QString& text) override { return NextAnswer(text); }
    bool AskNewVersion(const QString& text) override { return NextAnswer(text); }
};

}  // namespace tavotest
