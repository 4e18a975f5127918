#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

namespace tavotest {

// A run of its own: a program directory, a per-user directory and a registry file in a fresh
// temporary directory, with the program's locations filled for them. Nothing reaches the
// registry or the settings of the user who runs the tests.
class IsolatedRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary directory, ending with "/".
    QString Tmp() const { return m_tmp.path() + QLatin1Char('/'); }
    // A new directory below the temporary directory, ending with "/".
    QString MakeDir(const QString& relative) const;

    QString programDir;  // Tmp() + "prog/"
    QString userDir;     // Tmp() + "user/"

private:
    QTemporaryDir m_tmp;
};

}  // namespace tavotest
