#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/ProfileIni.h"
#include "store/UserError.h"

namespace {

using tavo::ProfileIni;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ProfileIniTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ProfileIniTest, MissingFileIsEmptyAndReadingDoesNotCreateIt) {
    const QString path = PathOf("ORVO.INI");
    ProfileIni ini(path);
    EXPECT_TRUE(ini.Sections().isEmpty());
    EXPECT_FALSE(ini.Value("AFA", "Path_Dat").has_value());
    EXPECT_EQ(ini.ReadString("AFA", "Path_Dat", "C:\\AFA\\"), "C:\\AFA\\");
    EXPECT_TRUE(ini.ReadBool("AFA", "Sort_FNr", true));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ProfileIniTest, SectionsAndKeysMatchWithoutRegardToCase) {
    const QString path = PathOf("DAT900.INI");
    WriteBytes(path,
               "[afa]\r\nFmAswAFA_ckbSingle=1\r\nPATH_DAT = C:\\Daten\\ \r\n"
               "[Größe]\r\nÄnderung=ja\r\n");
    ProfileIni ini(path);
    EXPECT_EQ(ini.ReadString("AFA", "fmaswafa_CKBSINGLE"), "1");
    EXPECT_TRUE(ini.ReadBool("Afa", "FmAswAFA_ckbSingle", false));
    EXPECT_EQ(ini.ReadString("AFA", "path_dat"), "C:\\Daten\\");
    EXPECT_EQ(ini.ReadString("GRÖSSE", "änderung", "nein"), "nein");  // ß is not SS
    EXPECT_EQ(ini.ReadString("größe", "ÄNDERUNG"), "ja");

    ini.WriteString("afa", "path_dat", "D:\\AFA\\");
    EXPECT_EQ(ini.Keys("AFA"), (QStringList{"FmAswAFA_ckbSingle", "PATH_DAT"}));
    EXPECT_EQ(ini.Sections(), (QStringList{"afa", "Größe"}));
    EXPECT_EQ(ini.ReadString("AFA", "Path_Dat"), "D:\\AFA\\");
}

TEST_F(ProfileIniTest, WritingKeepsForeignLinesCommentsAndOrder) {
    const QString path = PathOf("ORVO.INI");
    const QByteArray original =
        "; Einstellungen der Programme\r\n"
        "loose line before any section\r\n"
        "[EAR]\r\n"
        "Sort_FNr=0\r\n"
        "\r\n"
        "[AFA]\r\n"
        "; Datenpfad\r\n"
        "Path_Dat=C:\\DATEN\\AFA\\\r\n"
        "Tool_Tip=1\r\n"
        "no equals sign here\r\n"
        "\r\n"
        "[Other]\r\n"
        "Tool_Tip=7\r\n";
    WriteBytes(path, original);

    ProfileIni ini(path);
    ini.WriteBool("AFA", "Tool_Tip", false);      // replaced in place
    ini.WriteBool("AFA", "Time_Disp", true);      // added after the last key of [AFA]
    ini.WriteInt("Neu", "FmExtra_rgPageSet", 2);  // new section at the end
    ini.Save();

    const QByteArray expected =
        "; Einstellungen der Programme\r\n"
        "loose line before any section\r\n"
        "[EAR]\r\n"
        "Sort_FNr=0\r\n"
        "\r\n"
        "[AFA]\r\n"
        "; Datenpfad\r\n"
        "Path_Dat=C:\\DATEN\\AFA\\\r\n"
        "Tool_Tip=0\r\n"
        "Time_Disp=1\r\n"
        "no equals sign here\r\n"
        "\r\n"
        "[Other]\r\n"
        "Tool_Tip=7\r\n"
        "[Neu]\r\n"
        "FmExtra_rgPageSet=2\r\n";
    EXPECT_EQ(ReadBytes(path), expected);

    // A comment line is no key, even when it holds an equals sign.
    EXPECT_FALSE(ProfileIni(path).Contains("AFA", "; Datenpfad"));
    EXPECT_EQ(ProfileIni(path).ReadInt("Other", "Tool_Tip", 0), 7);
}

TEST_F(ProfileIniTest, DeleteKeyAndSection) {
    const QString path = PathOf("x.ini");
    WriteBytes(path, "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk=3\r\n; note\r\n[C]\r\nk=4\r\n");
    ProfileIni ini(path);
    EXPECT_TRUE(ini.DeleteKey("a", "K1"));
    EXPECT_FALSE(ini.DeleteKey("A", "k1"));
    EXPECT_TRUE(ini.DeleteSection("b"));
    EXPECT_FALSE(ini.DeleteSection("B"));
    EXPECT_EQ(ini.Text(), "[A]\r\nk2=2\r\n[C]\r\nk=4\r\n");
    EXPECT_TRUE(ini.Keys("B").isEmpty());
}

TEST_F(ProfileIniTest, WritesWindows1252WithCrLfAndReadsItBack) {
    const QString path = PathOf("sub/dir/F900TAVO.DBF");  // directory is created on save
    ProfileIni ini(path);
    ini.WriteString("EAFSTAXY.900", "FIRMA", "Müller & Söhne GmbH – Straße €");
    ini.WriteString("EAFSTAXY.900", "ORT", "Wien");
    ini.Save();

    QByteArray expected =
        "[EAFSTAXY.900]\r\nFIRMA=M\xFCller & S\xF6hne GmbH \x96 Stra\xDF"
        "e \x80\r\nORT=Wien\r\n";
    EXPECT_EQ(ReadBytes(path), expected);

    ProfileIni again(path);
    EXPECT_EQ(again.ReadString("eafstaxy.900", "firma"), "Müller & Söhne GmbH – Straße €");
}

TEST_F(ProfileIniTest, ReadsUtf8FileAndWritesItAsWindows1252) {
    const QString path = PathOf("Tavo.INI");
    WriteBytes(path,
               "\xEF\xBB\xBF[AFA]\nBEZ=Gr\xC3\xB6\xC3\x9F"
               "e \xE2\x82\xAC 5\nBEW_CODE1=15\n");
    ProfileIni ini(path);
    EXPECT_EQ(ini.ReadString("AFA", "BEZ"), "Größe € 5");
    ini.Save();
    EXPECT_EQ(ReadBytes(path), QByteArray("[AFA]\r\nBEZ=Gr\xF6\xDF"
                                          "e \x80 5\r\nBEW_CODE1=15\r\n"));
}

TEST_F(ProfileIniTest, CharacterOutsideWindows1252IsAnError) {
    const QString path = PathOf("a.ini");
    ProfileIni ini(path);
    ini.WriteString("AFA", "Name", "ok");
    try {
        ini.WriteString("AFA", "Name", "Pfeil →");
        FAIL() << "no error";
    } catch (const tavo::UserError& e) {
        EXPECT_TRUE(e.Message().contains("U+2192")) << e.Message().toStdString();
    }
    EXPECT_EQ(ini.ReadString("AFA", "Name"), "ok");  // nothing changed

    // A foreign line read from a UTF-8 file that Windows-1252 cannot hold stops the save
    // instead of turning into '?'.
    WriteBytes(path, "[AFA]\r\n; \xE2\x86\x92 Hinweis\r\nk=1\r\n");
    ProfileIni withArrow(path);
    withArrow.WriteString("AFA", "k", "2");
    EXPECT_THROW(withArrow.Save(), tavo::UserError);
    EXPECT_EQ(ReadBytes(path), QByteArray("[AFA]\r\n; \xE2\x86\x92 Hinweis\r\nk=1\r\n"));
}

TEST_F(ProfileIniTest, LineBreaksAndBadNamesAreRefused) {
    ProfileIni ini(PathOf("b.ini"));
    EXPECT_THROW(ini.WriteString("AFA", "Path_Dat", "C:\\\r\n[Evil]\r\nx=1"), tavo::UserError);
    EXPECT_THROW(ini.WriteString("AFA", "a=b", "1"), tavo::UserError);
    EXPECT_THROW(ini.WriteString("AFA", "", "1"), tavo::UserError);
    EXPECT_THROW(ini.WriteString("A]B", "k", "1"), tavo::UserError);
    EXPECT_THROW(ini.WriteString("AFA", "[k", "1"), tavo::UserError);
    EXPECT_TRUE(ini.Sections().isEmpty());
}

TEST_F(ProfileIniTest, TypedReadsFallBackToTheDefault) {
    const QString path = PathOf("c.ini");
    WriteBytes(path,
               "[AFA]\r\nb1=1\r\nb0=0\r\nbx=ja\r\nempty=\r\ni=42\r\ni2=-7\r\nix=4x\r\n"
               "d1=15,5\r\nd2=95.25\r\ndx=abc\r\nq=\"  quoted  \"\r\n");
    const ProfileIni ini(path);
    EXPECT_TRUE(ini.ReadBool("AFA", "b1", false));
    EXPECT_FALSE(ini.ReadBool("AFA", "b0", true));
    EXPECT_TRUE(ini.ReadBool("AFA", "bx", true));
    EXPECT_FALSE(ini.ReadBool("AFA", "bx", false));
    EXPECT_EQ(ini.ReadInt("AFA", "i", 0), 42);
    EXPECT_EQ(ini.ReadInt("AFA", "i2", 0), -7);
    EXPECT_EQ(ini.ReadInt("AFA", "ix", 3), 3);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("AFA", "d1", 0), 15.5);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("AFA", "d2", 0), 95.25);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("AFA", "dx", 80), 80);
    // An existing but empty entry is there and empty; the caller decides what that means.
    ASSERT_TRUE(ini.Value("AFA", "empty").has_value());
    EXPECT_TRUE(ini.Value("AFA", "empty")->isEmpty());
    EXPECT_EQ(ini.ReadString("AFA", "q"), "  quoted  ");
}

TEST_F(ProfileIniTest, RoundTripOfAllTypes) {
    const QString path = PathOf("d.ini");
    {
        ProfileIni ini(path);
        ini.WriteString("AFA", "s", "Grüße, Ölfeld; ÄÖÜäöüß");
        ini.WriteInt("AFA", "i", -123456);
        ini.WriteBool("AFA", "t", true);
        ini.WriteBool("AFA", "f", false);
        ini.WriteDouble("AFA", "d", 12.5);
        ini.WriteString("AFA", "e", "");
        ini.Save();
    }
    const ProfileIni ini(path);
    EXPECT_EQ(ini.ReadString("AFA", "s"), "Grüße, Ölfeld; ÄÖÜäöüß");
    EXPECT_EQ(ini.ReadInt("AFA", "i", 0), -123456);
    EXPECT_TRUE(ini.ReadBool("AFA", "t", false));
    EXPECT_FALSE(ini.ReadBool("AFA", "f", true));
    EXPECT_EQ(ini.ReadString("AFA", "d"), "12,5");
    EXPECT_DOUBLE_EQ(ini.ReadDouble("AFA", "d", 0), 12.5);
    EXPECT_EQ(ini.ReadString("AFA", "e", "x"), "");
    EXPECT_EQ(ini.Keys("AFA"), (QStringList{"s", "i", "t", "f", "d", "e"}));
}

TEST_F(ProfileIniTest, Windows1252CodecCoversEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString text = ProfileIni::DecodeWindows1252(all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE4), QChar(0x00E4));
    EXPECT_EQ(ProfileIni::EncodeWindows1252(text), all);
}

TEST_F(ProfileIniTest, UnreadableFileIsAUserError) {
    const QString path = PathOf("dir.ini");
    ASSERT_TRUE(QDir().mkpath(path));  // a directory in place of the file
    EXPECT_THROW(ProfileIni{path}, tavo::UserError);
}

}  // namespace
