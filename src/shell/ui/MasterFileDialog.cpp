#include "shell/ui/MasterFileDialog.h"

#include "shell/MainCommands.h"
#include "shell/ui/WindowHelpers.h"

namespace tavo {

namespace {

const char* const kMasterFile = "EAFSTAXY.DBF";

}  // namespace

MasterFileDialog::MasterFileDialog(QWidget* parent, const QString& startDir)
    : QFileDialog(parent, QStringLiteral("Stammdatei wählen"), startDir,
                  QStringLiteral("Stammdatei (%1)").arg(QLatin1String(kMasterFile))) {
    setObjectName(QStringLiteral("MasterFileDialog"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(QStringLiteral("DBF"));
    setFilter(filter() & ~QDir::CaseSensitive);
    selectFile(QLatin1String(kMasterFile));
    showError = [this](const QString& text) { ErrorBox(text, this); };
}

void MasterFileDialog::accept() {
    const QStringList files = selectedFiles();
    const QString file = files.isEmpty() ? QString() : files.first();
    const QString error = MasterFileChoiceError(file);
    if (!error.isEmpty()) {
        if (showError) showError(error);
        return;
    }
    QFileDialog::accept();
}

}  // namespace tavo
