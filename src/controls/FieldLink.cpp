#include "FieldLink.h"

namespace tavo {

bool FieldLink::CommitPendingInput(QString* error) {
    // A commit may move the focus and so make another control write: work on a copy.
    const QList<Input> inputs = m_inputs;
    for (const Input& input : inputs) {
        if (!input.control) continue;
        QString message;
        if (!input.commit(message)) {
            if (error) *error = message;
            return false;
        }
    }
    return true;
}

bool FieldLink::CommitPendingInput(const QList<FieldLink*>& links, QString* error) {
    for (FieldLink* link : links) {
        if (link && !link->CommitPendingInput(error)) return false;
    }
    return true;
}

void FieldLink::AttachInput(QObject* control, PendingInput commit) {
    DetachInput(control);
    m_inputs.append(Input{control, std::move(commit)});
}

void FieldLink::DetachInput(QObject* control) {
    m_inputs.removeIf(
        [control](const Input& input) { return !input.control || input.control == control; });
}

}  // namespace tavo
