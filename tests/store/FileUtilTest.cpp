#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "StoreTestSupport.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/TableUtil.h"

namespace {

using storetest::FakePrompt;

void Touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

TEST(MaskTest, Cases) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"F900Y09U.DBF", "F900????.DBF", true},
        {"f900y09u.dbf", "F900????.DBF", true},
        {"F900TAVO.DBF", "F900????.DBF", true},
        {"F900Y09.DBF", "F900????.DBF", false},
        {"F900Y09UU.DBF", "F900????.DBF", false},
        {"$$ab12.tmp", "$$*.tmp", true},
        {"$$AB12.TMP", "$$*.tmp", true},
        {"$ab12.tmp", "$$*.tmp", false},
        {"_TMP.DBF", "_???.DBF", true},
        {"_QSQL12.DBF", "_QSQL*.DBF", true},
        {"anything", "*", true},
        {"", "*", true},
        {"a.b.c", "*.c", true},
        {"abcabd", "*abd", true},
        {"B9002020.DBF", "B900????.DBF", true},
        {"x.DBF", "*.CDX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(DeleteFilesTest, DeletesMatchingFilesOnly) {
    QTemporaryDir dir;
    const QString root = storetest::DirPath(dir);
    for (const char* name : {"F900Y09U.DBF", "f900y09p.dbf", "F900Y09U.CDX", "F901Y09U.DBF"})
        Touch(root + name);
    QDir().mkpath(root + "F900SUBD.DBF");  // a directory is no file
    const QString readOnly = root + "F900Y10U.DBF";
    Touch(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

    FakePrompt prompt;
    EXPECT_TRUE(tavo::DeleteFiles(root + "F900????.DBF", prompt).isEmpty());
    EXPECT_TRUE(prompt.errors.isEmpty());
    const QStringList left =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"F900SUBD.DBF", "F900Y09U.CDX", "F901Y09U.DBF"}));
}

TEST(DeleteFilesTest, ReportsFilesThatStay) {
    if (geteuid() == 0) GTEST_SKIP() << "root may delete everything";
    QTemporaryDir dir;
    const QString root = storetest::DirPath(dir);
    Touch(root + "A.DBF");
    Touch(root + "B.DBF");
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FakePrompt prompt;
    const QStringList failed = tavo::DeleteFiles(root + "*.DBF", prompt);
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(failed.size(), 2);
    ASSERT_EQ(prompt.errors.size(), 2);
    EXPECT_EQ(prompt.errors[0],
              QStringLiteral("Datei '%1A.DBF' konnte nicht gelöscht werden").arg(root));
}

TEST(DeleteFilesTest, ReportsFilesTheSystemKeeps) {
    // Not even root may delete the files of /proc.
    if (!QFileInfo::exists("/proc/self/comm")) GTEST_SKIP() << "no /proc";
    FakePrompt prompt;
    const QStringList failed = tavo::DeleteFiles("/proc/self/co?m", prompt);
    EXPECT_EQ(failed, QStringList({"/proc/self/comm"}));
    EXPECT_EQ(prompt.errors, QStringList({"Datei '/proc/self/comm' konnte nicht gelöscht werden"}));
    EXPECT_TRUE(QFileInfo::exists("/proc/self/comm"));
}

TEST(RemoveTest, FilesAndDirectories) {
    QTemporaryDir dir;
    const QString root = storetest::DirPath(dir);
    QDir().mkpath(root + "900/sub");
    Touch(root + "900/sub/F900Y09U.DBF");
    Touch(root + "file.txt");

    // A directory must be named with a trailing separator, a file without.
    EXPECT_FALSE(tavo::RemoveFileOrDirectory(root + "900", false));
    EXPECT_TRUE(QFileInfo::exists(root + "900"));
    EXPECT_FALSE(tavo::RemoveFileOrDirectory(root + "file.txt/", false));
    EXPECT_TRUE(QFileInfo::exists(root + "file.txt"));

    FakePrompt prompt;
    prompt.answers = {false};
    EXPECT_FALSE(tavo::RemoveFileOrDirectory(root + "900/", true, &prompt));
    EXPECT_TRUE(QFileInfo::exists(root + "900/sub/F900Y09U.DBF"));
    EXPECT_EQ(prompt.questions.size(), 1);

    EXPECT_TRUE(tavo::RemoveFileOrDirectory(root + "900/", false));
    EXPECT_FALSE(QFileInfo::exists(root + "900"));
    EXPECT_TRUE(tavo::RemoveFileOrDirectory(root + "FILE.TXT", false));
    EXPECT_FALSE(QFileInfo::exists(root + "file.txt"));
    EXPECT_TRUE(tavo::RemoveFileOrDirectory(root + "nothing.txt", false));
}

TEST(RemoveTest, EmptySubdirectories) {
    QTemporaryDir dir;
    const QString root = storetest::DirPath(dir);
    QDir().mkpath(root + "001");
    QDir().mkpath(root + "002");
    Touch(root + "002/F002Y20U.DBF");
    QDir().mkpath(root + "003/inner");
    Touch(root + "EAFSTAXY.DBF");
    EXPECT_FALSE(tavo::IsDirectoryEmpty(root));
    EXPECT_TRUE(tavo::IsDirectoryEmpty(root + "001/"));
    EXPECT_FALSE(tavo::IsDirectoryEmpty(root + "003"));

    tavo::RemoveEmptySubdirectories(root);
    EXPECT_FALSE(QFileInfo::exists(root + "001"));
    EXPECT_TRUE(QFileInfo::exists(root + "002/F002Y20U.DBF"));
    EXPECT_TRUE(QFileInfo::exists(root + "003/inner"));
    EXPECT_TRUE(QFileInfo::exists(root + "EAFSTAXY.DBF"));
}

TEST(FileDateTest, StampsAndSizes) {
    QTemporaryDir dir;
    const QString root = storetest::DirPath(dir);
    EXPECT_EQ(tavo::FileDateTime(root + "missing.dbf"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(tavo::FileDateText(root + "missing.dbf", "dd.MM.yyyy hh:mm"), "01.01.2000 00:00");
    EXPECT_EQ(tavo::FileDateText(root + "missing.dbf", "d. MMMM yyyy"), "1. Jänner 2000");

    Touch(root + "A.DBF", QByteArray(100, 'a'));
    Touch(root + "B.DBF", QByteArray(23, 'b'));
    Touch(root + "C.CDX", QByteArray(1000, 'c'));
    QFile f(root + "A.DBF");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime stamp(QDate(2019, 11, 6), QTime(10, 30));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(tavo::FileDateTime(root + "a.dbf"), stamp);
    EXPECT_EQ(tavo::SumFileSizes(root + "*.DBF"), 123);
    EXPECT_EQ(tavo::SumFileSizes(root + "*.xyz"), 0);
}

TEST(TempTableNameTest, UniqueNamesWithoutFiles) {
    QTemporaryDir dir;
    tavo::PathRec().TempDir = storetest::DirPath(dir);
    std::set<QString> names;
    for (int i = 0; i < 20; ++i) {
        const QString name = tavo::TempTableName();
        EXPECT_TRUE(name.startsWith("$$")) << name.toStdString();
        EXPECT_FALSE(name.contains('/'));
        EXPECT_TRUE(tavo::MatchesMask(name, "$$*.tmp"));
        EXPECT_FALSE(QFileInfo::exists(storetest::DirPath(dir) + name));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);
    tavo::PathRec().TempDir.clear();
}

}  // namespace
