#include <QDateTime>

#include "ShellTestSupport.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/ShellLocations.h"
#include "store/Locations.h"

using namespace tavo;
using shelltest::FakePrompt;
using shelltest::ReadAll;
using shelltest::WriteAll;

namespace {

const QString kKey = QStringLiteral("Software\\OrvoDATA\\Tavo\\");

class RegistryTest : public shelltest::ShellEnv {};
class SettingsFileTest : public shelltest::ShellEnv {};
class DataRootTest : public shelltest::ShellEnv {};

TEST_F(RegistryTest, ValuesComeBackWithTheTypeOfTheDefault) {
    const QDateTime stamp(QDate(2026, 7, 31), QTime(12, 30, 5));
    RegWrite(kKey, QStringLiteral("Path_Dat"), QStringLiteral("/daten/AFA/"));
    RegWrite(kKey, QStringLiteral("XPos"), 120);
    RegWrite(kKey, QStringLiteral("Flag"), true);
    RegWrite(kKey, QStringLiteral("Rate"), 12.5);
    RegWrite(kKey, QStringLiteral("Stamp"), stamp);

    const QVariant path = RegRead(kKey, QStringLiteral("Path_Dat"), QString());
    EXPECT_EQ(path.typeId(), QMetaType::QString);
    EXPECT_EQ(path.toString(), QStringLiteral("/daten/AFA/"));
    const QVariant xpos = RegRead(kKey, QStringLiteral("XPos"), 0);
    EXPECT_EQ(xpos.typeId(), QMetaType::Int);
    EXPECT_EQ(xpos.toInt(), 120);
    EXPECT_EQ(RegRead(kKey, QStringLiteral("Flag"), false), QVariant(true));
    EXPECT_DOUBLE_EQ(RegRead(kKey, QStringLiteral("Rate"), 0.0).toDouble(), 12.5);
    EXPECT_EQ(RegRead(kKey, QStringLiteral("Stamp"), QDateTime()).toDateTime(), stamp);
    // Read with another type: converted when it can be, else the default.
    EXPECT_EQ(RegRead(kKey, QStringLiteral("XPos"), QString()).toString(), QStringLiteral("120"));
    EXPECT_EQ(RegRead(kKey, QStringLiteral("Path_Dat"), 7).toInt(), 7);
}

TEST_F(RegistryTest, AbsentKeysAndValuesGiveTheDefault) {
    EXPECT_EQ(RegRead(kKey, QStringLiteral("use_Fnr"), QStringLiteral("0")).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(RegRead(QStringLiteral("Software\\Nowhere\\"), QStringLiteral("x"), 5).toInt(), 5);
    EXPECT_FALSE(RegKeyExists(QStringLiteral("Software\\Nowhere\\")));
    EXPECT_FALSE(RegValueExists(kKey, QStringLiteral("use_Fnr")));
}

TEST_F(RegistryTest, KeyPathsAreTheSameWithAnyBackslashes) {
    RegWrite(QStringLiteral("\\Software\\OrvoDATA\\Tavo\\Form_FmMainAFA"), QStringLiteral("XPos"),
             33);
    EXPECT_EQ(RegRead(QStringLiteral("Software\\OrvoDATA\\Tavo\\Form_FmMainAFA\\"),
                      QStringLiteral("XPos"), 0)
                  .toInt(),
              33);
    EXPECT_EQ(RegistryGroup(QStringLiteral("\\Software\\FormPos\\")),
              QStringLiteral("Software/FormPos"));
}

TEST_F(RegistryTest, DeleteSubKeyRemovesOnlyThatSubKey) {
    RegWrite(kKey + QStringLiteral("Form_FmNeuz"), QStringLiteral("XPos"), 1);
    RegWrite(kKey + QStringLiteral("Form_FmAltu"), QStringLiteral("XPos"), 2);
    RegWrite(kKey, QStringLiteral("use_Fnr"), QStringLiteral("005"));
    RegDeleteSubKey(kKey, QStringLiteral("Form_FmNeuz"));
    EXPECT_FALSE(RegKeyExists(kKey + QStringLiteral("Form_FmNeuz")));
    EXPECT_EQ(RegRead(kKey + QStringLiteral("Form_FmAltu"), QStringLiteral("XPos"), 0).toInt(), 2);
    EXPECT_EQ(RegRead(kKey, QStringLiteral("use_Fnr"), QString()).toString(),
              QStringLiteral("005"));
    // An empty sub-key never removes the key itself.
    RegDeleteSubKey(kKey, QString());
    EXPECT_TRUE(RegValueExists(kKey, QStringLiteral("use_Fnr")));
}

TEST_F(SettingsFileTest, KeysAreMatchedWithoutCaseAndOtherLinesStay) {
    const QString ini = PathRec().ParamDir + QStringLiteral("orvo.ini");
    WriteAll(ini,
             "; Einstellungen\r\n[EAR]\r\nSort_FNr=0\r\n\r\n[afa]\r\nsort_fnr=0\r\n"
             "Kommentar ohne Gleichheitszeichen\r\nTime_Disp=1\r\n");
    EXPECT_EQ(ParamIniRead(QStringLiteral("Sort_FNr"), true), QVariant(false));
    EXPECT_EQ(ParamIniRead(QStringLiteral("TIME_DISP"), false), QVariant(true));

    ParamIniWrite(QStringLiteral("Sort_FNr"), true);
    ParamIniWrite(QStringLiteral("Tool_Tip"), false);
    ParamIniWrite(QStringLiteral("FmExtra_rgPageSet"), 2);
    EXPECT_EQ(ReadAll(ini),
              QByteArray("; Einstellungen\r\n[EAR]\r\nSort_FNr=0\r\n\r\n[afa]\r\nsort_fnr=1\r\n"
                         "Kommentar ohne Gleichheitszeichen\r\nTime_Disp=1\r\nTool_Tip=0\r\n"
                         "FmExtra_rgPageSet=2\r\n"));
}

TEST_F(SettingsFileTest, EmptyEntriesFollowTheKeepEmptyRule) {
    WriteAll(OrvoIniPath(), "[AFA]\r\nPath_Dat=\r\nCount=\r\nBroken=12x\r\n");
    const QString def = QStringLiteral("/vorgabe/");
    struct Case {
        const char* name;
        bool keepEmpty;
        QVariant expected;
    } cases[] = {
        {"Path_Dat", true, QString()},  // present and empty, kept
        {"Path_Dat", false, def},       // present and empty, default
        {"Missing", true, def},         // absent: the default in any case
        {"Missing", false, def},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.keepEmpty ? " keep" : ""));
        const QVariant value =
            ParamIniRead(QLatin1String(c.name), def, QLatin1String(kOrvoIniName), c.keepEmpty);
        EXPECT_EQ(value.toString(), c.expected.toString());
    }
    EXPECT_EQ(ParamIniRead(QStringLiteral("Count"), 4).toInt(), 4);
    EXPECT_EQ(ParamIniRead(QStringLiteral("Broken"), 4).toInt(), 4);
    // IniRead keeps an empty string entry.
    EXPECT_EQ(IniRead(OrvoIniPath(), QStringLiteral("Path_Dat"), def).toString(), QString());
}

TEST_F(SettingsFileTest, IniWriteCreatesTheDirectoryAndReadingCreatesNothing) {
    const QString file = Tmp() + QStringLiteral("daten/005/DAT005.INI");
    EXPECT_EQ(IniRead(file, QStringLiteral("FmAswAFA_ckbSingle"), true), QVariant(true));
    EXPECT_FALSE(QFileInfo::exists(Tmp() + QStringLiteral("daten")));

    IniWrite(file, QStringLiteral("FmAswAFA_ckbSingle"), false);
    IniWrite(file, QStringLiteral("PASSW_Hint"), QStringLiteral("Text"), QStringLiteral("Extra"));
    IniWrite(file, QStringLiteral("Zeitpunkt"), QDateTime::currentDateTime());  // not for INI
    EXPECT_EQ(ReadAll(file),
              QByteArray("[AFA]\r\nFmAswAFA_ckbSingle=0\r\n[Extra]\r\nPASSW_Hint=Text\r\n"));
    EXPECT_EQ(IniRead(file, QStringLiteral("fmaswafa_ckbsingle"), true), QVariant(false));
}

TEST(AfaRuleTest, PathsWithoutAfaGetTheirAfaDirectory) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\SAFARI\\", "C:\\SAFARI\\"},     // "AFA" inside a word counts
        {"C:\\DATEN", "C:\\DATEN\\AFA\\"},    // separator and AFA appended
        {"C:\\DATEN\\", "C:\\DATEN\\AFA\\"},  // separator present
        {"C:\\ORVO\\afa", "C:\\ORVO\\afa"},   // any case
        {"/srv/daten", "/srv/daten/AFA/"},
        {"/srv/daten/", "/srv/daten/AFA/"},
        {"", ""},  // no data root stays no data root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ApplyAfaRule(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST_F(DataRootTest, RegistryComesFirstThenOrvoIni) {
    const QString fromIni = MakeDir(QStringLiteral("ini/AFA"));
    const QString fromReg = MakeDir(QStringLiteral("reg/afa-daten"));
    WriteAll(OrvoIniPath(), ("[AFA]\r\nPath_Dat=" + fromIni + "\r\n").toUtf8());
    EXPECT_EQ(ResolveDataRoot(), fromIni);

    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), fromReg);
    EXPECT_EQ(ResolveDataRoot(), fromReg);

    // An empty registry value falls back to ORVO.INI.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), QString());
    EXPECT_EQ(ResolveDataRoot(), fromIni);
}

TEST_F(DataRootTest, MissingEntryMeansTheAfaDirectoryOfTheProgram) {
    EXPECT_EQ(ConfiguredDataRoot(), programDir + QStringLiteral("AFA/"));
    EXPECT_EQ(ResolveDataRoot(), QString());  // not there yet
    QDir().mkpath(programDir + QStringLiteral("afa"));
    EXPECT_EQ(ResolveDataRoot(), programDir + QStringLiteral("afa/"));  // as spelled on disk
}

TEST_F(DataRootTest, EmptyEntryMeansNoDataRoot) {
    QDir().mkpath(programDir + QStringLiteral("AFA"));
    WriteAll(OrvoIniPath(), "[AFA]\r\nPath_Dat=\r\n");
    EXPECT_EQ(ConfiguredDataRoot(), QString());
    EXPECT_EQ(ResolveDataRoot(), QString());
}

TEST_F(DataRootTest, PathWithoutAfaIsExtended) {
    const QString base = MakeDir(QStringLiteral("daten"));
    QString plain = base;
    plain.chop(1);
    WriteAll(OrvoIniPath(), ("[AFA]\r\nPath_Dat=" + plain + "\r\n").toUtf8());
    EXPECT_EQ(ConfiguredDataRoot(), base + QStringLiteral("AFA/"));
    EXPECT_EQ(ResolveDataRoot(), QString());
    QDir().mkpath(base + QStringLiteral("AFA"));
    EXPECT_EQ(ResolveDataRoot(), base + QStringLiteral("AFA/"));
}

TEST_F(DataRootTest, ReadOnlyProgramDirectoryKeepsWritableDirectoriesWithTheUser) {
    const QString readOnly = shelltest::ReadOnlyDirectory(Tmp() + QStringLiteral("ro/"));
    if (readOnly.isEmpty()) GTEST_SKIP() << "no directory is read-only for this user";
    InitLocations(readOnly, userDir);
    EXPECT_EQ(PathRec().ParamDir, userDir + QStringLiteral("PARAM/"));
    EXPECT_EQ(PathRec().TempDir, userDir + QStringLiteral("TEMP/"));
    EXPECT_EQ(PathRec().AcroUvaDir, userDir + QStringLiteral("ACRO/UVA/"));
    EXPECT_EQ(DefaultDataBase(), userDir);
    EXPECT_EQ(ConfiguredDataRoot(), userDir + QStringLiteral("AFA/"));
    QFile::setPermissions(Tmp() + QStringLiteral("ro"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DataRootTest, NewVersionOnlyWhenAnotherVersionWasStored) {
    EXPECT_FALSE(DetectNewVersion());  // first run: nothing stored
    EXPECT_FALSE(SysRec().NewVersion);
    RegWrite(ProgramRegKey(), QStringLiteral("vers_Tavo"), ShortVersionText());
    EXPECT_FALSE(DetectNewVersion());
    RegWrite(ProgramRegKey(), QStringLiteral("vers_Tavo"), QStringLiteral("0.0.9."));
    EXPECT_TRUE(DetectNewVersion());
    EXPECT_TRUE(SysRec().NewVersion);
}

TEST_F(DataRootTest, GlobalSettingsKnowSortFieldAndHelpFile) {
    GlobalSettings ty;
    EXPECT_EQ(ty.SortField(), QStringLiteral("FNR"));
    EXPECT_EQ(ty.SortCaption(), QStringLiteral("Mandantennummer"));
    ty.SetSortField(QStringLiteral("firma"));
    EXPECT_EQ(ty.SortField(), QStringLiteral("FIRMA"));
    EXPECT_EQ(ty.SortCaption(), QStringLiteral("Mandantenname"));
    ty.SetSortField(QStringLiteral("FNR"));
    EXPECT_EQ(ty.SortCaption(), QStringLiteral("Mandantennummer"));

    FakePrompt prompt;
    ty.InstallHelp(prompt);
    EXPECT_FALSE(ty.HasHelp());
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_EQ(prompt.errors[0], QStringLiteral("Hilfedatei \"%1\" nicht gefunden")
                                    .arg(QDir::toNativeSeparators(PathRec().HelpFile)));

    WriteAll(programDir + QStringLiteral("help/tavo.chm"), "ITSF");
    InitLocations(programDir, userDir);
    FakePrompt quiet;
    ty.InstallHelp(quiet);
    EXPECT_TRUE(ty.HasHelp());
    EXPECT_TRUE(quiet.errors.isEmpty());
}

}  // namespace

namespace {

TEST_F(DataRootTest, GlobalSettingsCleanUpAndReadPercentages) {
    WriteAll(programDir + QStringLiteral("_QSQL0001.DBF"), "x");
    WriteAll(programDir + QStringLiteral("_qsql0002.dbf"), "x");
    WriteAll(programDir + QStringLiteral("QSQL.DBF"), "x");
    WriteAll(programDir + QStringLiteral("EAFSTAXY.DBF"), "x");
    GlobalSettings ty;
    FakePrompt prompt;
    ty.DeleteSqlWorkFiles(prompt);
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("_QSQL0001.DBF")));
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("_qsql0002.dbf")));
    EXPECT_TRUE(QFileInfo::exists(programDir + QStringLiteral("QSQL.DBF")));
    EXPECT_TRUE(QFileInfo::exists(programDir + QStringLiteral("EAFSTAXY.DBF")));

    const QString root = MakeDir(QStringLiteral("AFA"));
    WriteAll(root + QStringLiteral("tavo.ini"), "[AFA]\r\nBEW_CODE1=12,5\r\n");
    ty.ReadValuationPercents(root);
    EXPECT_DOUBLE_EQ(ty.Valuation().ValuationPercent(1), 12.5);
    EXPECT_DOUBLE_EQ(ty.Valuation().ValuationPercent(2), 95);
}

}  // namespace
