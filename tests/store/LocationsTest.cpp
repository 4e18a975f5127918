#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/Locations.h"

namespace {

TEST(LocationsTest, PathsBelowTheProgramDirectory) {
    QTemporaryDir dir;
    const QString program = storetest::DirPath(dir);
    QDir().mkpath(program + "Help");  // an existing folder keeps its spelling
    tavo::FillLocations(dir.path());
    const tavo::TPathRec p = tavo::PathRec();
    EXPECT_EQ(p.ProgramDir, program);
    EXPECT_EQ(p.ProgramDrive, "/");
    EXPECT_EQ(p.ParamDir, program + "PARAM/");
    EXPECT_EQ(p.TempDir, program + "TEMP/");
    EXPECT_EQ(p.ListDir, program + "LIST/");
    EXPECT_EQ(p.DllDir, program + "DLL/");
    EXPECT_EQ(p.AcroDir, program + "ACRO/");
    EXPECT_EQ(p.AcroUvaDir, program + "ACRO/UVA/");
    EXPECT_EQ(p.FinanzOnlineDir, program + "FinanzOnline/");
    EXPECT_EQ(p.HelpFile, program + "Help/Tavo.CHM");
    EXPECT_EQ(p.HelpDeskIni, program + "PARAM/HelpDesk.INI");
    for (const QString& d : {p.ParamDir, p.TempDir, p.AcroUvaDir})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // Only these three are created.
    EXPECT_FALSE(QFileInfo::exists(p.ListDir));

    const tavo::TSysRec& s = tavo::SysRec();
    EXPECT_EQ(s.KindCode, "AFA");
    EXPECT_EQ(s.KindLetter, QLatin1Char('F'));
    EXPECT_EQ(s.TableNameFormat, "F%s%s%.2d%s.DBF");
    EXPECT_TRUE(s.NewVersion);
    tavo::PathRec() = tavo::TPathRec();
}

TEST(LocationsTest, ReadOnlyProgramDirectoryUsesTheUserDirectory) {
    // /proc/self takes no new directory, not even from root; elsewhere a read-only directory.
    QTemporaryDir readOnly;
    QString program = QStringLiteral("/proc/self");
    if (!QFileInfo(program).isDir()) {
        if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
        program = readOnly.path();
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QTemporaryDir user;
    tavo::FillLocations(program, user.path());
    QFile::setPermissions(readOnly.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString base = storetest::DirPath(user);
    const tavo::TPathRec p = tavo::PathRec();
    tavo::PathRec() = tavo::TPathRec();
    EXPECT_EQ(p.ParamDir, base + "PARAM/");
    EXPECT_EQ(p.TempDir, base + "TEMP/");
    EXPECT_EQ(p.AcroUvaDir, base + "ACRO/UVA/");
    EXPECT_EQ(p.HelpDeskIni, base + "PARAM/HelpDesk.INI");
    EXPECT_EQ(p.ListDir, program + "/LIST/");
    EXPECT_TRUE(QFileInfo(p.TempDir).isDir());
    EXPECT_TRUE(QFileInfo(p.ParamDir).isDir());
}

TEST(LocationsTest, VersionAndKeys) {
    const QString version = tavo::ProductVersionText();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
        << version.toStdString();
    EXPECT_EQ(tavo::ShortVersionText(), version.left(6));
    EXPECT_EQ(tavo::ProgramRegKey(), "Software\\OrvoDATA\\Tavo\\");
    EXPECT_TRUE(tavo::ProgramRegKeyFull().startsWith("Software\\OrvoDATA\\"));
    EXPECT_EQ(tavo::WithTrailingSlash("/daten"), "/daten/");
    EXPECT_EQ(tavo::WithTrailingSlash("/x/"), "/x/");
    EXPECT_EQ(tavo::WithTrailingSlash(""), "");
}

}  // namespace
