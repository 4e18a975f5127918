#pragma once

#include <QFileDialog>
#include <functional>

class QLineEdit;

namespace tavo {

// The file dialog of "Pfad für Stammdatei...": it closes only on a client master in a directory
// named for this program's data. What the user types into the name field counts: the full path
// of a client master (in any case), or a folder, which the dialog then shows.
class MasterFileDialog : public QFileDialog {
    Q_OBJECT
public:
    MasterFileDialog(QWidget* parent, const QString& startDir);

    // The client master chosen (after the dialog was accepted).
    const QString& ChosenFile() const { return m_chosen; }
    // The name field of the dialog.
    QLineEdit* NameEdit() const;

    // Shows why a choice is refused (an error box by default).
    std::function<void(const QString&)> showError;

    void accept() override;

private:
    QString m_chosen;
};

}  // namespace tavo
