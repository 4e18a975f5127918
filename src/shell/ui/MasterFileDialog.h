#pragma once

#include <QFileDialog>
#include <functional>

namespace tavo {

// The file dialog of "Pfad für Stammdatei...": it closes only on a client master in a directory
// named for this program's data.
class MasterFileDialog : public QFileDialog {
    Q_OBJECT
public:
    MasterFileDialog(QWidget* parent, const QString& startDir);

    // Shows why a choice is refused (an error box by default).
    std::function<void(const QString&)> showError;

    void accept() override;
};

}  // namespace tavo
