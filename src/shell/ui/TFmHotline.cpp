#include "shell/ui/TFmHotline.h"

#include <QFontMetrics>
#include <QUrl>

#include "shell/AboutInfo.h"
#include "shell/ui/WindowHelpers.h"
#include "ui_TFmHotline.h"

namespace tavo {

TFmHotline::TFmHotline(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmHotline>()) {
    m_ui->setupUi(this);
    m_ui->LbVersion->setText(AboutVersionLine());
    m_ui->LbSystem->setText(OperatingSystemLine());
    m_ui->LbMemory->setText(MemoryText(TotalPhysicalMemoryKb()));
    m_ui->LbUser->setText(LoginName());
    m_ui->LbMaker->setText(
        QStringList({QString::fromUtf8(kMakerName), QString::fromUtf8(kMakerStreet),
                     QString::fromUtf8(kMakerTown), QString::fromUtf8(kMakerPhone)})
            .join(QLatin1Char('\n')));
    m_ui->LbMail->setText(QStringLiteral("E-Mail: <a href=\"%1\">%2</a>")
                              .arg(SupportMailUrl().toString(), QLatin1String(kSupportMail)));
    connect(m_ui->LbMail, &QLabel::linkActivated, this,
            [](const QString&) { OpenUrl(SupportMailUrl()); });

    const QFontMetrics metrics(m_ui->MePaths->font());
    m_ui->MePaths->setTabStopDistance(metrics.horizontalAdvance(QLatin1Char('x')) * 18);
    m_ui->MePaths->setPlainText(PathLines().join(QLatin1Char('\n')));

    const auto rows = ExtraInfoRows();
    m_ui->grdExtra->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_ui->grdExtra->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        m_ui->grdExtra->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
    m_ui->grdExtra->resizeColumnToContents(0);
}

TFmHotline::~TFmHotline() = default;

QUrl TFmHotline::SupportMailUrl() {
    return QUrl(QStringLiteral("mailto:") + QLatin1String(kSupportMail));
}

}  // namespace tavo
