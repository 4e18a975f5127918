#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tavotest {

namespace {

// One line of the console's CSV: fields separated by commas, a field in double quotes may hold
// commas and doubled quotes.
QStringList SplitCsv(const QString& line) {
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted && ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            cell += u'"';
            ++i;
        } else if (ch == u'"') {
            quoted = !quoted;
        } else if (!quoted && ch == u',') {
            cells << cell;
            cell.clear();
        } else {
            cell += ch;
        }
    }
    cells << cell;
    return cells;
}

}  // namespace

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

int RunDbTool(const QStringList& args, QString* output) {
    QProcess process;
    process.start(QStringLiteral(TAVO_DB_TOOL), args);
    if (!process.waitForFinished(60000)) return -1;
    if (output)
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::map<QString, QString>> DumpTable(const QString& path) {
    std::vector<std::map<QString, QString>> records;
    QString out;
    const int code = RunDbTool({QStringLiteral("dump"), path}, &out);
    EXPECT_EQ(code, 0) << out.toStdString();
    if (code != 0) return records;
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) return records;
    const QStringList names = SplitCsv(lines[0]);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = SplitCsv(lines[i]);
        std::map<QString, QString> record;
        for (qsizetype k = 0; k < names.size() && k < cells.size(); ++k)
            record[names[k]] = cells[k];
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace tavotest
