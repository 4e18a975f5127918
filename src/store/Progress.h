#pragma once

#include <QString>

namespace tavo {

// Progress of a long operation and the user's cancel request, polled between records or files.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetRange(int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetText(const QString& text) = 0;
    virtual bool CancelRequested() = 0;
};

}  // namespace tavo
