// Our tables read by other xBase readers, and theirs read by us (Debian's python3-dbfread and
// python3-dbf; the private python3 on PATH lacks them, hence /usr/bin/python3).
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "xbase/DbfTable.h"

using namespace xbase;
using xbase::testing::RunCommand;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;
using xbase::testing::WriteFileBytes;

TEST(InteropTest, DbfreadReadsEveryValueWeWrite) {
    TempDir dir;
    const auto path = dir / "F900Y24U.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto t = DbfTable::Open(path);
        struct Row {
            const char* nr;
            const char* text;
            Value date;
            Value amount;
            Value year;
            Value flag;
        };
        const Row rows[] = {
            {"1", "Büromöbel Größe XL", Date{2024, 6, 30}, 1234.56, 2024, true},
            {"  2", "Ärzte, \"Zöllner\" & Söhne", Value(), -0.5, Value(), false},
            {"3", "gelöscht", Date{2024, 1, 1}, 99999999.99, 1980, Value()},
            {"ÄÖÜ", "ßàé", Date{1999, 12, 31}, 0.0, 0, true},
        };
        for (const Row& row : rows) {
            Record r = t->NewRecord();
            r.Set("INVENT_NR", row.nr);
            r.Set("BEZEICHNUN", row.text);
            r.Set("ZUG_DATUM", row.date);
            r.Set("ANSCH_WERT", row.amount);
            r.Set("A_JAHR", row.year);
            r.Set("FBIG", row.flag);
            t->Append(r);
        }
        t->Delete(3);
    }
    const std::string script = dir / "read.py";
    WriteFileBytes(script,
                   "import sys\n"
                   "from dbfread import DBF\n"
                   "t = DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')\n"
                   "print([f.name for f in t.fields])\n"
                   "for r in t:\n"
                   "    print(repr(list(r.values())))\n");
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + path.string(), &out), 0) << out;
    EXPECT_EQ(out,
              "['INVENT_NR', 'BEZEICHNUN', 'ZUG_DATUM', 'ANSCH_WERT', 'A_JAHR', 'FBIG']\n"
              "['1', 'Büromöbel Größe XL', datetime.date(2024, 6, 30), 1234.56, 2024, True]\n"
              "['  2', 'Ärzte, \"Zöllner\" & Söhne', None, -0.5, None, False]\n"
              "['ÄÖÜ', 'ßàé', datetime.date(1999, 12, 31), 0.0, 0, True]\n");
}

TEST(InteropTest, WeReadTablesWrittenByPythonDbf) {
    TempDir dir;
    const auto path = dir / "LUMO.DBF";
    const std::string script = dir / "write.py";
    WriteFileBytes(script,
                   "import sys, dbf\n"
                   "t = dbf.Table(sys.argv[1], 'KNR C(4); KBE C(40); KBR N(15,2); BDA D; KKU L',\n"
                   "              dbf_type='db3', codepage='cp850')\n"
                   "t.open(dbf.READ_WRITE)\n"
                   "t.append(('0600', 'Büro- und Geschäftsausstattung', 12345.67, dbf.Date(2024, "
                   "2, 29), True))\n"
                   "t.append(('2800', 'Kassa Ö', -0.01, None, False))\n"
                   "t.close()\n");
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + path.string(), &out), 0) << out;
    auto t = DbfTable::Open(path, {OpenMode::ReadOnly});
    EXPECT_EQ(t->Codec().Number(), 850);
    ASSERT_EQ(t->RecordCount(), 2u);
    const Record a = t->Read(1);
    EXPECT_EQ(a.Get("KNR"), Value("0600"));
    EXPECT_EQ(a.Get("KBE"), Value("Büro- und Geschäftsausstattung"));
    EXPECT_EQ(a.Get("KBR"), Value(12345.67));
    EXPECT_EQ(a.Get("BDA"), Value(Date{2024, 2, 29}));
    EXPECT_EQ(a.Get("KKU"), Value(true));
    const Record b = t->Read(2);
    EXPECT_EQ(b.Get("KBE"), Value("Kassa Ö"));
    EXPECT_EQ(b.Get("KBR"), Value(-0.01));
    EXPECT_TRUE(b.Get("BDA").IsNull());
    EXPECT_EQ(b.Get("KKU"), Value(false));
}

TEST(InteropTest, OtherReadersSeeOnlyTheTablesBesideAJournal) {
    TempDir dir;
    const auto path = dir / "F900Y24U.DBF";
    DbfTable::Create(path, SampleFields());
    auto writer = DbfTable::Open(path, {OpenMode::Exclusive});
    writer->CreateTag("INVENT_NR", "INVENT_NR");
    for (const char* nr : {"1", "2"}) {
        Record r = writer->NewRecord();
        r.Set("INVENT_NR", nr);
        writer->Append(r);
    }
    // The writer keeps its (empty) journal while the table is open.
    ASSERT_TRUE(std::filesystem::exists(dir / "F900Y24U.TJN"));
    const std::string script = dir / "list.py";
    WriteFileBytes(script,
                   "import sys, os, fnmatch\n"
                   "from dbfread import DBF\n"
                   "for name in sorted(os.listdir(sys.argv[1])):\n"
                   "    if fnmatch.fnmatch(name.upper(), 'F900????.DBF'):\n"
                   "        print(name, len(DBF(os.path.join(sys.argv[1], name)).records))\n");
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + dir.Path().string(), &out), 0) << out;
    EXPECT_EQ(out, "F900Y24U.DBF 2\n");
    writer.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "F900Y24U.TJN"));  // gone with the last writer
}
