#include "shell/ui/MasterFileDialog.h"

#include <QLineEdit>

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
    // Every name may be confirmed: accept() says what is wrong with it.
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(QStringLiteral("DBF"));
    setFilter(filter() & ~QDir::CaseSensitive);
    selectFile(QLatin1String(kMasterFile));
    showError = [this](const QString& text) { ErrorBox(text, this); };
}

QLineEdit* MasterFileDialog::NameEdit() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void MasterFileDialog::accept() {
    const QLineEdit* edit = NameEdit();
    const QString typed = edit ? edit->text() : selectedFiles().value(0);
    const MasterFileInput input = InterpretMasterFileInput(directory().absolutePath(), typed);
    switch (input.kind) {
        case MasterFileInput::Kind::OpenFolder:
            setDirectory(input.path);
            selectFile(QLatin1String(kMasterFile));
            return;
        case MasterFileInput::Kind::Refuse:
            if (showError) showError(input.error);
            return;
        case MasterFileInput::Kind::Take:
            m_chosen = input.path;
            QDialog::accept();
            return;
    }
}

}  // namespace tavo
