#pragma once

#include <QString>

#include "store/Progress.h"
#include "store/UserPrompt.h"

namespace tavo {

// The answers to a question that is asked once per record: besides Yes and No the user may
// answer for every record still to come, or stop the whole run (Esc).
enum class YesNoAll { Yes, No, YesToAll, NoToAll, Cancel };

// Thrown by RepeatedQuestion when the user stops the run at the question.
struct RunCancelledAtQuestion {};

// The questions of the year management. A window answers them with message boxes, a batch run
// with a fixed policy, a test from a list.
class YearPrompt : public UserPrompt {
public:
    // A Yes/No question with "Ja, alle" and "Nein, alle" besides.
    virtual YesNoAll AskYesNoAll(const QString& text, const QString& caption = QString()) = 0;
    // A Yes/No question whose default answer (Enter) is Yes; AskYesNo defaults to No.
    virtual bool AskYesNoDefaultYes(const QString& text, const QString& caption = QString()) {
        return AskYesNo(text, caption);
    }
};

// Progress that nobody watches and that is never cancelled (batch runs, benchmarks).
class SilentProgress : public Progress {
public:
    void SetRange(int) override {}
    void SetValue(int) override {}
    void SetText(const QString&) override {}
    bool CancelRequested() override { return false; }
};

// Remembers "Ja, alle" and "Nein, alle" of a question asked per record.
class RepeatedQuestion {
public:
    // True for Yes. Asks only until the user answered for all records; throws
    // RunCancelledAtQuestion when the user stops the run instead.
    bool Ask(YearPrompt& prompt, const QString& text, const QString& caption = QString()) {
        if (m_all == 1) return true;
        if (m_all == 2) return false;
        switch (prompt.AskYesNoAll(text, caption)) {
            case YesNoAll::YesToAll:
                m_all = 1;
                return true;
            case YesNoAll::NoToAll:
                m_all = 2;
                return false;
            case YesNoAll::Yes:
                return true;
            case YesNoAll::No:
                break;
            case YesNoAll::Cancel:
                throw RunCancelledAtQuestion{};
        }
        return false;
    }

private:
    int m_all = 0;  // 0 ask, 1 always Yes, 2 always No
};

}  // namespace tavo
