#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "store/UserPrompt.h"

namespace storetest {

// A prompt that records every message and answers questions from a queue (No when empty).
class FakePrompt : public tavo::UserPrompt {
public:
    std::deque<bool> answers;
    QStringList questions;
    QStringList errors;
    QStringList infos;
    QStringList warnings;

    bool AskYesNo(const QString& text, const QString& = QString()) override {
        questions << text;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }
};

// A fresh directory as a path ending with "/".
inline QString DirPath(const QTemporaryDir& dir) {
    return dir.path() + QLatin1Char('/');
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// Runs the xBase console; returns its exit code and fills its output.
inline int RunDbTool(const QStringList& args, QString* output = nullptr) {
    QProcess process;
    process.start(QStringLiteral(TAVO_DB_TOOL), args);
    if (!process.waitForFinished(60000)) return -1;
    if (output)
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace storetest
