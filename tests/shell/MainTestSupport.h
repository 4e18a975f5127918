#pragma once

#include "shell/MainCommands.h"
#include "support/RecordingPrompt.h"

namespace shelltest {

// A prompt of the main window that records what it is told and answers from a queue (No and
// Cancel when the queue is empty). `questions` holds every question in order: Yes/No, OK/Cancel
// and the version question.
class RecordingPrompt : public tavotest::RecordingPrompt<tavo::MainPrompt> {
public:
    bool AskOkCancel(const QString& text) override { return NextAnswer(text); }
    bool AskNewVersion(const QString& text) override { return NextAnswer(text); }
};

}  // namespace shelltest
