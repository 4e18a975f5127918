#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTest>

#include "ShellTestSupport.h"
#include "shell/ProgramEnvironment.h"

using namespace tavo;

namespace {

// Runs a test without XDG_RUNTIME_DIR and puts it back afterwards.
class RuntimeDirectoryTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        ShellEnv::SetUp();
        m_had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_value = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        runUser = MakeDir(QStringLiteral("run/user")).chopped(1);
        temp = MakeDir(QStringLiteral("tmp")).chopped(1);
        fallback = temp + QStringLiteral("/runtime-") + UserName();
    }
    void TearDown() override {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_value);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        ShellEnv::TearDown();
    }
    static QString UserName() {
        const QString dir = UserRuntimeDirectory(QStringLiteral("/nonexistent"), QDir::tempPath());
        return dir.section(QStringLiteral("/runtime-"), 1);
    }
    static int Mode(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    QString runUser;
    QString temp;
    QString fallback;

private:
    bool m_had = false;
    QByteArray m_value;
};

TEST_F(RuntimeDirectoryTest, TheUsersOwnRuntimeDirectoryIsFoundOrMade) {
    // Nothing there yet: the fallback below the temporary directory is made, closed to others.
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), fallback);
    EXPECT_EQ(Mode(fallback), 0700);
    // One that others may enter is closed first.
    ::chmod(QFile::encodeName(fallback).constData(), 0777);
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), fallback);
    EXPECT_EQ(Mode(fallback), 0700);
    // The system's directory of the user comes first.
    const QString system = runUser + QLatin1Char('/') + QString::number(::geteuid());
    ASSERT_EQ(::mkdir(QFile::encodeName(system).constData(), 0700), 0);
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), system);
    // A set variable is taken as it is, and EnsureRuntimeDirectory leaves it alone.
    qputenv("XDG_RUNTIME_DIR", "/somewhere/else");
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), QStringLiteral("/somewhere/else"));
    EnsureRuntimeDirectory();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/somewhere/else"));
}

TEST_F(RuntimeDirectoryTest, AFallbackThatIsNotTheUsersOwnIsNotTaken) {
    // A link to a directory of the user's own.
    const QString target = MakeDir(QStringLiteral("elsewhere")).chopped(1);
    ::chmod(QFile::encodeName(target).constData(), 0700);
    ASSERT_TRUE(QFile::link(target, fallback));
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), QString());
    QFile::remove(fallback);
    // A directory of somebody else (only root can make one for the test).
    if (::geteuid() != 0) GTEST_SKIP() << "cannot give a directory to another user";
    ASSERT_EQ(::mkdir(QFile::encodeName(fallback).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
    EXPECT_EQ(UserRuntimeDirectory(runUser, temp), QString());
}

TEST(ProgramLocale, FileDialogsShowGermanDatesAndSizes) {
    // The test program starts as the program does (main.cpp).
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("de_AT"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_AT"));
    EXPECT_NE(qgetenv("LC_ALL"), QByteArray("de_AT.UTF-8"));

    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/EAFSTAXY.DBF");
    shelltest::WriteAll(file, QByteArray(3030, 'x'));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime stamp(QDate(2026, 7, 31), QTime(14, 5));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();

    QFileDialog dialog(nullptr, QStringLiteral("Stammdatei wählen"), tmp.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex index = model->index(file);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model->data(index.siblingAtColumn(3)).toString().isEmpty(); }, 10000));
    EXPECT_EQ(model->data(index.siblingAtColumn(3)).toString(), QStringLiteral("31.07.26 14:05"));
    EXPECT_EQ(model->data(index.siblingAtColumn(1)).toString(), QStringLiteral("2,96 KiB"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Änderungsdatum"));

    // Applying and restoring again gives the environment back as it was.
    const QByteArray before = qgetenv("LC_ALL");
    {
        GermanProgramLocale german;
        EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("de_AT.UTF-8"));
    }
    EXPECT_EQ(qgetenv("LC_ALL"), before);
}

}  // namespace
