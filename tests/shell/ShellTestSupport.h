#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserPrompt.h"
#include "xbase/sql/Connection.h"

namespace shelltest {

// A prompt that records every message and answers questions from a queue (No when empty).
class FakePrompt : public tavo::UserPrompt {
public:
    std::deque<bool> answers;
    QStringList questions;
    QStringList captions;
    QStringList errors;
    QStringList infos;
    QStringList warnings;

    bool AskYesNo(const QString& text, const QString& caption = QString()) override {
        questions << text;
        captions << caption;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }
};

// A run of its own: a program directory, a per-user directory and a registry file in a fresh
// temporary directory, with the locations filled for them.
class ShellEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        programDir = m_tmp.path() + QStringLiteral("/prog/");
        userDir = m_tmp.path() + QStringLiteral("/user/");
        QDir().mkpath(programDir);
        tavo::SetRegistryFile(m_tmp.path() + QStringLiteral("/registry.ini"));
        tavo::InitLocations(programDir, userDir);
    }
    void TearDown() override { tavo::SetRegistryFile(QString()); }

    QString Tmp() const { return m_tmp.path() + QLatin1Char('/'); }
    // A new directory below the temporary directory, ending with "/".
    QString MakeDir(const QString& relative) const {
        const QString dir = Tmp() + relative + QLatin1Char('/');
        QDir().mkpath(dir);
        return dir;
    }

    QString programDir;
    QString userDir;

private:
    QTemporaryDir m_tmp;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Creates the client master of a data root.
inline QString MakeMaster(const QString& root) {
    const QString path = root + QStringLiteral("EAFSTAXY.DBF");
    EXPECT_TRUE(tavo::CreateTableIfMissing(path, tavo::kClientMasterCreate, false));
    return path;
}

// Adds a client record: "(fields) VALUES (values)" built from pairs of field and value.
inline void AddClient(const QString& root, const QString& fnr, const QString& firma,
                      const QString& extraColumns = QString(),
                      const QString& extraValues = QString()) {
    QString columns = QStringLiteral("fnr, firma");
    QString values = tavo::SqlFormat("'%s', '%s'", {fnr, firma});
    if (!extraColumns.isEmpty()) {
        columns += QStringLiteral(", ") + extraColumns;
        values += QStringLiteral(", ") + extraValues;
    }
    xbase::sql::Connection connection(root.toStdString());
    connection.Execute(QStringLiteral("INSERT INTO \"EAFSTAXY.DBF\" (%1) VALUES (%2)")
                           .arg(columns, values)
                           .toStdString());
}

// A directory the program cannot write to, or an empty string when the test runs with
// rights that ignore permissions and the system offers none.
inline QString ReadOnlyDirectory(const QString& candidate) {
    QDir().mkpath(candidate);
    QFile::setPermissions(candidate, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    if (!QFileInfo(candidate).isWritable()) return candidate;
    if (QFileInfo(QStringLiteral("/proc/sys")).isDir() &&
        !QFileInfo(QStringLiteral("/proc/sys")).isWritable())
        return QStringLiteral("/proc/sys/");
    return QString();
}

}  // namespace shelltest
