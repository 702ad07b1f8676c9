// The rows a table form shows copied into dBASE files, on each server: the names and sizes
// of a new file, the file's bytes against the dBASE layout, the rows read back by shapelib and
// by LibreOffice against plain SQL, whatever filter shows them; an existing file appended to
// or emptied first, and the rows that do not fit counted and named.

#include "platform/base/cp1251.h"
#include "platform/office/dbf_writer.h"
#include "support/office_program.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_export_dbf.h"
#include "tables/cond_group.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

// The members stand in the order in which the cases list them; the subtype comes last and is 0
// where a field has none.
struct TFieldCase {
    const char* name;
    int kind, length, decimals, subtype;
};

// Builds a table description in memory and asks for its layout, so these tests need neither a
// server nor a file.
TNewDbfLayout LayoutOf(const std::vector<TFieldCase>& fields)
{
    TTblInfo info;
    for (const TFieldCase& f : fields) AddField(info, QString::fromUtf8(f.name), f.kind, f.length, f.decimals, {}, f.subtype);
    return NewDbfLayout(info);
}

QStringList Names(const TNewDbfLayout& layout)
{
    QStringList names;
    for (const TDbfColumn& c : layout.Columns) names << c.Name;
    return names;
}

// A dBASE name has room for ten characters. A longer one is cut to ten, and if the result is
// taken, its tail gives way to a number: "INVENTORY_" becomes "INVENTORY1". The number takes as
// many places as it needs, so the eleventh name of the long case is "ABCDEFGH10", with eight
// letters left. Names that fit are reserved first wherever they stand, which is why INVENTORY_DATE
// gets 2 when a later field is itself called INVENTORY1.
TEST(DbfLayout, LongNamesAreShortenedAgainstEveryFinalName)
{
    struct Case {
        const char* what;
        std::vector<const char*> fields;
        QStringList names;
        QStringList changed;  // the protocol's lines after its two header lines
    } cases[] = {
        {"15 characters, then the same first 10", {"INVENTORY_NUMBER", "INVENTORY_DATE", "INVENTORY_SUM"},
         {"INVENTORY_", "INVENTORY1", "INVENTORY2"},
         {"INVENTORY_\tвместо\tINVENTORY_NUMBER", "INVENTORY1\tвместо\tINVENTORY_DATE", "INVENTORY2\tвместо\tINVENTORY_SUM"}},
        // A name of exactly 10 characters stays, and a shortened one never takes it, before or after it.
        {"exactly 10 after", {"INVENTORY_NUMBER", "INVENTORY_DATE", "INVENTORY1"},
         {"INVENTORY_", "INVENTORY2", "INVENTORY1"},
         {"INVENTORY_\tвместо\tINVENTORY_NUMBER", "INVENTORY2\tвместо\tINVENTORY_DATE"}},
        {"exactly 10 before", {"INVENTORY_", "INVENTORY_NUMBER"}, {"INVENTORY_", "INVENTORY1"},
         {"INVENTORY1\tвместо\tINVENTORY_NUMBER"}},
        {"ten and more numbers", {"ABCDEFGHIJ1", "ABCDEFGHIJ2", "ABCDEFGHIJ3", "ABCDEFGHIJ4", "ABCDEFGHIJ5", "ABCDEFGHIJ6",
                                  "ABCDEFGHIJ7", "ABCDEFGHIJ8", "ABCDEFGHIJ9", "ABCDEFGHIJ10", "ABCDEFGHIJ11"},
         {"ABCDEFGHIJ", "ABCDEFGHI1", "ABCDEFGHI2", "ABCDEFGHI3", "ABCDEFGHI4", "ABCDEFGHI5", "ABCDEFGHI6", "ABCDEFGHI7",
          "ABCDEFGHI8", "ABCDEFGHI9", "ABCDEFGH10"},
         {}},
        // Cyrillic letters are one byte each in the file: ten of them fit.
        {"Cyrillic", {"НАИМЕНОВАНИЕ_ОС", "ИНВЕНТАРНЫЙ", "СЧЁТ_ДЕБЕТ"}, {"НАИМЕНОВАН", "ИНВЕНТАРНЫ", "СЧЁТ_ДЕБЕТ"},
         {"НАИМЕНОВАН\tвместо\tНАИМЕНОВАНИЕ_ОС", "ИНВЕНТАРНЫ\tвместо\tИНВЕНТАРНЫЙ"}},
        {"no long name", {"ID", "NAIM"}, {"ID", "NAIM"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TFieldCase> fields;
        for (const char* name : c.fields) fields.push_back({name, TblKind::Character, 10, 0, 0});
        const TNewDbfLayout layout = LayoutOf(fields);
        EXPECT_EQ(Names(layout), c.names);
        QStringList sources;
        for (const char* name : c.fields) sources << QString::fromUtf8(name);
        // Sources keeps the full names in the order of the columns; the export finds the table's
        // fields by it after the names in the file have changed.
        EXPECT_EQ(layout.Sources, sources);
        if (std::string(c.what) == "ten and more numbers") {
            // Each of the eleven names has more than ten characters, so each gets a line after the
            // two header lines, the first one included, which was only cut.
            EXPECT_EQ(layout.Protocol.size(), 2 + 11);
            continue;
        }
        if (c.changed.isEmpty()) {
            // Without a change there are no header lines either, so an empty protocol means that
            // there is nothing to tell the user.
            EXPECT_TRUE(layout.Protocol.isEmpty());
            continue;
        }
        EXPECT_EQ(layout.Protocol, QStringList({"Некоторые имена полей имеют длину более 10 символов.",
                                                "В dbf-файле имена будут укорочены следующим образом:"}) +
                                       c.changed);
    }
    // A character the code page lacks becomes "_", and the protocol names the field.
    const TNewDbfLayout odd = LayoutOf({{"ДОЛЯ½", TblKind::Number, 5, 2, 0}});
    EXPECT_EQ(Names(odd), QStringList{"ДОЛЯ_"});
    // The name has only five characters, so it is listed for the replaced character and not for
    // its length.
    EXPECT_TRUE(odd.Protocol.contains("ДОЛЯ_\tвместо\tДОЛЯ½"));
    EXPECT_TRUE(odd.Protocol.contains(u"В имени поля ДОЛЯ½ символы, которых нет в кодировке Windows-1251, заменены на \"_\""));
}

TEST(DbfLayout, TypesAndSizesAreThoseDbaseTakes)
{
    // Zero lengths leave the size to the subtype, while a declared length wins: SIZED keeps 12 and
    // 3 although its subtype alone gives 17 and 2. Decimals without a length are not used, so
    // FLOAT gets 2 and not its 4. A text of 300 is held to the 254 a character field can take.
    const TNewDbfLayout layout = LayoutOf({
        {"TEXT300", TblKind::Character, 300, 0, 0},
        {"TEXT254", TblKind::Character, 254, 0, 0},
        {"MONEY", TblKind::Number, 0, 0, TblSubtype::Money},
        {"FLOAT", TblKind::Number, 0, 4, TblSubtype::Float},
        {"LONGINT", TblKind::Number, 0, 0, TblSubtype::LongInt},
        {"BYTE", TblKind::Number, 0, 0, TblSubtype::Byte},
        {"DEFAULT", TblKind::Number, 0, 0, 0},
        {"SIZED", TblKind::Number, 12, 3, TblSubtype::Money},
        {"AUTOID", TblKind::Number, 0, 0, TblSubtype::AutoIncId},
        {"DATE", TblKind::Date, 0, 0, 0},
        {"FLAG", TblKind::Logical, 0, 0, 0},
        {"NOTES", TblKind::Special, 0, 0, TblSubtype::Text},
        {"PICTURE", TblKind::Special, 0, 0, TblSubtype::Image},
    });
    struct Want {
        const char* name;
        char type;
        int width, decimals;
    } want[] = {{"TEXT300", 'C', 254, 0}, {"TEXT254", 'C', 254, 0}, {"MONEY", 'N', 17, 2},  {"FLOAT", 'N', 17, 2},
                {"LONGINT", 'N', 10, 0},  {"BYTE", 'N', 3, 0},      {"DEFAULT", 'N', 4, 0}, {"SIZED", 'N', 12, 3},
                // Size 0 stays for this subtype; the file takes the usual width for it.
                {"AUTOID", 'N', 10, 0},   {"DATE", 'D', 0, 0},      {"FLAG", 'L', 0, 0},    {"NOTES", 'C', 254, 0}};
    // Thirteen fields go in and twelve columns come out, since the picture has no place in the
    // file. The test stops here on a difference because the loop below reads both lists by one
    // index.
    ASSERT_EQ(layout.Columns.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(layout.Columns[i].Name, want[i].name);
        EXPECT_EQ(layout.Columns[i].Type, want[i].type);
        // Dates and flags have a fixed size in dBASE, so the zeros in their rows are not compared;
        // the bytes of a real file show 8 and 1 in a later test.
        if (want[i].type == 'C' || want[i].type == 'N') {
            EXPECT_EQ(layout.Columns[i].Width, want[i].width);
            EXPECT_EQ(layout.Columns[i].Decimals, want[i].decimals);
        }
    }
    EXPECT_TRUE(layout.Protocol.contains(u"Поле PICTURE (двоичные данные) в dbf-файл не переносится"));
}

TEST(DbfLayout, FileNames)
{
    const std::pair<const char*, const char*> ext[] = {
        {"/tmp/oc", "/tmp/oc.dbf"}, {"/tmp/oc.DBF", "/tmp/oc.DBF"}, {"/tmp/oc.txt", "/tmp/oc.txt"}, {"/tmp/a.b/oc", "/tmp/a.b/oc.dbf"}};
    // An extension already there is kept, whatever it is and in whatever case. A dot in a folder's
    // name is not one: "/tmp/a.b/oc" still gets ".dbf".
    for (const auto& [name, want] : ext) EXPECT_EQ(WithDbfExt(name), want) << name;
    // A path ending in a slash names a folder and no file. The other refused names hold a
    // character that is not allowed in a file name; the last one contains a single backslash.
    for (const char* bad : {"", "  ", "/tmp/", "/tmp/o<c", "/tmp/o|c.dbf", "/tmp/o\"c", "/tmp/o[c]", "/tmp/o\\c"})
        EXPECT_FALSE(IsValidDbfFileName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"/tmp/oc", "/tmp/oc.dbf", "реестр.dbf"}) EXPECT_TRUE(IsValidDbfFileName(QString::fromUtf8(good))) << good;
}

class DbfExport : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before a table is made on a connection that may be missing.
        if (HasFailure()) return;
        TTblInfo info;
        DescribeCards(info);
        // This field breaks two limits of dBASE at once: its name is cut to INVENTORY_ and its 300
        // characters to 254.
        AddField(info, "INVENTORY_NUMBER", 1, 300);
        MakeTable(info, {{1, "Станок токарный", 100.5, QDate(2024, 1, 31), true, "A", "Ёлка-1"},
                         {2, "Здание", 2000.0, QDate(2023, 6, 1), false, "B", "Z-2"},
                         {3, "Авто", 30.25, QVariant(), true, QVariant(), QVariant()},
                         {4, "Склад", -7.0, QDate(1850, 3, 4), false, "Q", "S-4"}});
        table.SetTblAlias("CARDS");
    }
    void TearDown() override
    {
        // The table is closed while the connection it reads from still exists; the base fixture
        // goes after it.
        table.Close();
        XTableTest::TearDown();
    }
    // The rows of the table other than "Здание", by a plain query: ID|NAIM|SUMMA|DATA|OK|KOD|INV.
    QStringList ExpectedRows()
    {
        // The expected rows come from SQL and not through TXTable, so a mistake in the table class
        // cannot hide in both sides of the comparison.
        QSqlQuery q(db->Handle());
        EXPECT_TRUE(q.exec("SELECT ID, NAIM, SUMMA, DATA, OK, KOD, INVENTORY_NUMBER FROM CARDS WHERE NAIM <> 'Здание' ORDER BY ID"));
        QStringList rows;
        while (q.next()) {
            QDate date = q.value(3).toDate();
            // A driver may hand the date over as text that toDate() does not take. Then the first
            // ten characters are read as an ISO date, while a null stays an empty field.
            if (!date.isValid() && !q.value(3).isNull()) date = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
            // The values are written as the file holds them: two decimals, the date as eight
            // digits, the flag as T or F and nulls blank.
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble(), 'f', 2),
                                date.isValid() ? date.toString("yyyyMMdd") : QString(),
                                q.value(4).isNull() ? QString() : q.value(4).toDouble() != 0 ? "T" : "F",
                                q.value(5).toString().trimmed(), q.value(6).toString().trimmed()}
                        .join(u'|');
        }
        return rows;
    }
    // The records as shapelib reads them, each field's text trimmed.
    static QStringList ReadBack(const QString& path)
    {
        DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        // A file that cannot be opened gives one telling row, so the comparison in the test fails
        // with a readable text.
        if (!h) return {"cannot open"};
        QStringList rows;
        for (int r = 0; r < DBFGetRecordCount(h); ++r) {
            QStringList fields;
            for (int f = 0; f < DBFGetFieldCount(h); ++f) {
                // The text belongs to shapelib and lasts only until the next read from this
                // handle, so it is converted at once.
                const char* text = DBFReadStringAttribute(h, r, f);
                fields << FromCp1251(QByteArray(text)).trimmed();
            }
            rows << fields.join(u'|');
        }
        DBFClose(h);
        return rows;
    }
    // A new file of the table's rows.
    static TDbfExportResult ExportNew(TXTable& table, const QString& path, TNewDbfLayout* seen = nullptr)
    {
        // The same layout supplies the columns of the file and the sources of the rows, so the two
        // lists match by position.
        TNewDbfLayout layout = NewDbfLayout(table.TblInfo());
        if (seen) *seen = layout;
        TDbfOut out = TDbfOut::Create(path, layout.Columns);
        TDbfExportResult r = ExportShownRows(table, out, layout.Sources);
        // The target gets its new content only here; an object destroyed before Commit leaves the
        // old file as it was.
        out.Commit();
        return r;
    }

    ScriptedPrompts prompts;
    TXTable table;
    TempFolder folder;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DbfExport, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(DbfExport, ANewFileHoldsTheShownRowsInTheDbaseLayout)
{
    // Whichever filter shows the rows, the same ones go: conditions and a filter text are said
    // to the server, a handler's rows are walked.
    struct Case {
        // The filters are functions because they work on an open table: each is applied after
        // Open() and before the first row is read.
        const char* what;
        std::function<void(TXTable&)> filter;
    } cases[] = {
        {"conditions", [](TXTable& t) {
             TCondItem& c = t.Conds.Filter.Add();
             c.ID = 1;
             c.FieldNames = "NAIM";
             c.Op = quint8(coNotEqual);
             SetCondValueText(c.Value1, "Здание");
             // The condition names its field by text and is bound to the table's fields before the
             // filter is switched on.
             t.Conds.Filter.BindFields(t);
             t.SetTableFilter(false);
         }},
        {"filter text", [](TXTable& t) {
             t.SetFilter("NAIM <> 'Здание'");
             t.SetFiltered(true);
         }},
        {"handler", [](TXTable& t) {
             t.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("NAIM").AsString() != "Здание"; };
             t.SetFiltered(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round opens a table of its own, so the filter of one way cannot help the next.
        TXTable shown;
        shown.SetTblAlias("CARDS");
        shown.Open();
        c.filter(shown);
        // The table is moved to its second shown row. A first row would prove little, since an
        // export that simply went back to the start would look right as well.
        shown.First();
        shown.Next();
        const QString before = shown.FieldByName("ID").AsString();
        const QString path = folder.File(QStringLiteral("cards.dbf"));
        TNewDbfLayout layout;
        const TDbfExportResult r = ExportNew(shown, path, &layout);
        EXPECT_EQ(r.Written, 3);
        EXPECT_EQ(r.Skipped, 0);
        // INVENTORY_NUMBER shrinks to 254 characters in the layout, but no value is that long, so
        // no text is counted as cut.
        EXPECT_EQ(r.Cut, 0);
        EXPECT_EQ(ExportDoneText(r), "Экспорт завершён успешно!");
        EXPECT_EQ(shown.FieldByName("ID").AsString(), before);  // the table stays where it stood
        EXPECT_EQ(ReadBack(path), ExpectedRows());
        EXPECT_EQ(Names(layout), QStringList({"ID", "NAIM", "SUMMA", "DATA", "OK", "KOD", "INVENTORY_"}));
    }

    // A form sorted by the name: the file's rows come in that order, as a plain query sorts them.
    {
        TXTable sorted;
        sorted.SetTblAlias("CARDS");
        sorted.SetIndexFieldNames("NAIM");
        sorted.Open();
        ExportNew(sorted, folder.File(QStringLiteral("sorted.dbf")));
        QStringList got, want;
        for (const QString& row : ReadBack(folder.File(QStringLiteral("sorted.dbf")))) got << row.section(u'|', 0, 0);
        // The same server sorts the expected rows, because the order of Cyrillic text may depend
        // on the server.
        QSqlQuery q(db->Handle());
        ASSERT_TRUE(q.exec("SELECT ID FROM CARDS ORDER BY NAIM"));
        while (q.next()) want << q.value(0).toString();
        EXPECT_EQ(got, want);
        // By the alphabet the names give 3, 2, 4, 1. If the order were that of the keys, the
        // comparison above would pass for an export that ignored the sorting.
        EXPECT_NE(want, QStringList({"1", "2", "3", "4"}));  // not merely the order of the rows' keys
    }

    // The bytes of the last file: dBASE III with the Windows Cyrillic mark and three records.
    QFile file(folder.File(QStringLiteral("cards.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header and seven field descriptors take 32 * 8 = 256 bytes, so the fixed offsets read
    // below lie inside the file.
    ASSERT_GT(bytes.size(), 32 * 8);
    EXPECT_EQ(quint8(bytes[0]), 0x03);
    // The count is a little-endian number of four bytes; the lower two are enough for three
    // records.
    EXPECT_EQ(quint8(bytes[4]) | quint8(bytes[5]) << 8, 3);  // records
    const int header = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int record = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    // The main header, 32 bytes for each of the seven fields and one closing byte make 257.
    EXPECT_EQ(header, 32 + 7 * 32 + 1);
    EXPECT_EQ(quint8(bytes[29]), 87);
    struct Field {
        const char* name;
        char type;
        int width, decimals;
    } fields[] = {{"ID", 'N', 10, 0}, {"NAIM", 'C', 20, 0}, {"SUMMA", 'N', 12, 2}, {"DATA", 'D', 8, 0},
                  {"OK", 'L', 1, 0},  {"KOD", 'C', 10, 0},  {"INVENTORY_", 'C', 254, 0}};
    int width = 1;  // the deletion mark
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(fields[i].name);
        // A descriptor holds the name in 11 bytes filled up with zeros, the type at offset 11, the
        // width at 16 and the decimals at 17.
        const QByteArray d = bytes.mid(32 + 32 * i, 32);
        EXPECT_EQ(d.left(11), QByteArray(fields[i].name).leftJustified(11, '\0'));
        EXPECT_EQ(d[11], fields[i].type);
        EXPECT_EQ(quint8(d[16]), fields[i].width);
        EXPECT_EQ(quint8(d[17]), fields[i].decimals);
        width += fields[i].width;
    }
    EXPECT_EQ(quint8(bytes[header - 1]), 0x0D);
    // The widths add up to 1 + 10 + 20 + 12 + 8 + 1 + 10 + 254 = 316.
    EXPECT_EQ(record, width);
    // With 257 for the header, three records of 316 and the end mark the file has 1206 bytes, so
    // there is no room for stray ones.
    EXPECT_EQ(bytes.size(), header + 3 * record + 1);
    EXPECT_EQ(quint8(bytes.back()), 0x1A);
    // The first record: not deleted, the number right-aligned, the text in the code page.
    const QByteArray first = bytes.mid(header, record);
    EXPECT_EQ(first.left(1), " ");
    // The offsets follow from the widths: ID at 1, NAIM at 11, SUMMA at 31, DATA at 43, OK at 51,
    // KOD at 52. A changed width moves those after it.
    EXPECT_EQ(first.mid(1, 10), "         1");
    EXPECT_EQ(first.mid(11, 20), ToCp1251("Станок токарный").leftJustified(20, ' '));
    EXPECT_EQ(first.mid(31, 12), "      100.50");
    EXPECT_EQ(first.mid(43, 8), "20240131");
    EXPECT_EQ(first.mid(51, 1), "T");
    // The second record (ID 3): nulls blank; the third (ID 4): a date before 1900 as it is.
    const QByteArray second = bytes.mid(header + record, record);
    // An empty date is eight blanks, not zeros, and an empty text fills its whole width with
    // blanks as well.
    EXPECT_EQ(second.mid(43, 8), "        ");
    EXPECT_EQ(second.mid(52, 10), "          ");
    EXPECT_EQ(bytes.mid(header + 2 * record + 43, 8), "18500304");
}

TEST_P(DbfExport, LibreOfficeReadsTheFileAsTheTableHoldsIt)
{
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    table.Open();
    table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("NAIM").AsString() != "Здание"; };
    table.SetFiltered(true);
    const QString path = folder.File(QStringLiteral("cards.dbf"));
    ExportNew(table, path);
    // The parsing below splits at "|", strips quotation marks and reads UTF-8, so it has to be
    // changed together with this filter string.
    const QString csv = Convert(path, QStringLiteral("csv:Text - txt - csv (StarCalc):124,34,76"), folder);
    QFile file(csv);
    // Calc opens dBASE files through the database drivers of LibreOffice Base.
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "LibreOffice here opens no dBASE file (libreoffice-base-drivers)";
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One line of headings and three rows; the filtered row must not appear.
    ASSERT_EQ(lines.size(), 4);
    QStringList names;
    // A heading may carry the field's type and size after a comma, so only the part before it is
    // the name.
    for (const QString& head : lines[0].trimmed().split(u'|')) names << head.section(u',', 0, 0).remove(u'"');
    EXPECT_EQ(names, QStringList({"ID", "NAIM", "SUMMA", "DATA", "OK", "KOD", "INVENTORY_"}));
    const QStringList want = ExpectedRows();
    ASSERT_EQ(want.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList w = want[i].split(u'|');
        QStringList got = lines[i + 1].trimmed().split(u'|');
        for (QString& g : got) g.remove(u'"');
        ASSERT_EQ(got.size(), 7);
        EXPECT_EQ(got[0], w[0]);
        EXPECT_EQ(got[1], w[1]);
        // Compared as numbers, because 100.50 may come back as 100.5.
        EXPECT_DOUBLE_EQ(got[2].toDouble(), w[2].toDouble());
        EXPECT_EQ(got[5], w[5]);
        EXPECT_EQ(got[6], w[6]);
    }
}

TEST_P(DbfExport, AnExistingFileIsAppendedToOrEmptiedFirstAndWhatDoesNotFitIsCounted)
{
    // The existing file: a short name field, a narrow sum and a date given as text.
    const QString path = folder.File(QStringLiteral("old.DBF"));
    {
        // SUMMA has five places, one of them after the point, so 100.5 fits exactly and 2000.0
        // does not. EXTRA has no counterpart in CARDS.
        TDbfOut make = TDbfOut::Create(path, {{"NAIM", 'C', 6, 0}, {"SUMMA", 'N', 5, 1}, {"DATA", 'C', 10, 0}, {"EXTRA", 'L', 1, 0}});
        std::vector<TDbfOut::TPutResult> put;
        // Add returns whether the record went in and fills put with the outcome of its values.
        ASSERT_TRUE(make.Add({QString("Старое"), 1.5, QString("x"), true}, put));
        make.Commit();
    }
    int records = 0;
    const std::vector<TDbfColumn> fields = ReadDbfFields(path, &records);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].Name, "SUMMA");
    EXPECT_EQ(fields[1].Type, 'N');
    EXPECT_EQ(fields[1].Width, 5);
    EXPECT_EQ(fields[1].Decimals, 1);
    EXPECT_EQ(records, 1);

    table.Open();
    // One source for each field of the file, in the file's order; the empty name leaves EXTRA
    // blank in the new records.
    const QStringList sources{"NAIM", "SUMMA", "DATA", ""};
    struct Case {
        bool empty;
        QStringList rows;
    } cases[] = {
        {false, {"Старое|1.5|x|T", "Станок|100.5|31.01.2024|", "Авто|30.3||", "Склад|-7.0|04.03.1850|"}},
        {true, {"Станок|100.5|31.01.2024|", "Авто|30.3||", "Склад|-7.0|04.03.1850|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empty ? "emptied" : "appended");
        if (c.empty) {
            // The first run's rows are there before the second one empties the file.
            ASSERT_EQ(ReadDbfFields(path, &records).size(), 4u);
            // One old record and the three of the first run. The cases share the file, so their
            // order matters: emptying is shown only if there was something to remove.
            EXPECT_EQ(records, 4);
        }
        TDbfOut out = TDbfOut::Append(path, c.empty);
        // The table is unfiltered here, so four rows are offered: three are written, and the one
        // whose sum is too wide is left out whole.
        const TDbfExportResult r = ExportShownRows(table, out, sources);
        out.Commit();
        EXPECT_EQ(r.Written, 3);
        EXPECT_EQ(r.Skipped, 1);  // 2000.0 needs six places
        EXPECT_EQ(r.Cut, 2);      // "Станок токарный" in six letters, 30.25 with one decimal
        // The numbers in the messages count the rows of the source, a skipped one included, so the
        // row after it is still number 3.
        EXPECT_EQ(r.Problems, QStringList({"Запись 1: значение поля NAIM укорочено до 6 символов",
                                           "Запись 2 пропущена: число 2000.0 не помещается в поле SUMMA (5 знаков)",
                                           "Запись 3: значение 30.25 поля SUMMA округлено до 1 знаков после точки"}));
        EXPECT_EQ(ExportDoneText(r), "Экспорт завершён: перенесено 3 записей, пропущено 1, изменено при преобразовании 2");
        EXPECT_EQ(ReadBack(path), c.rows);
    }
    // The source table never changes.
    QSqlQuery q(db->Handle());
    ASSERT_TRUE(q.exec("SELECT COUNT(*), SUM(SUMMA) FROM CARDS"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    // 100.5 + 2000 + 30.25 - 7 = 2123.75, so neither the rounding nor the shortening done for the
    // file reached the table.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2123.75);
}

TEST_P(DbfExport, AFailureLeavesTheTargetAsItWasAndAnEmptyTableGivesAnEmptyFile)
{
    table.Open();
    // A folder that cannot be written: the creation says so, naming the file.
    try {
        // Ordinary files cannot be created in /proc even by the superuser, so the error comes
        // whatever account runs the test.
        TDbfOut::Create("/proc/cards.dbf", {{"ID", 'N', 5, 0}});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(ExceptionText(e), "Не удалось записать файл /proc/cards.dbf");
    }
    // A copy never committed leaves the old file whole and no temporary file behind.
    const QString path = folder.File(QStringLiteral("cards.dbf"));
    ExportNew(table, path);
    const QStringList before = ReadBack(path);
    {
        TDbfOut out = TDbfOut::Append(path, true);
        std::vector<TDbfOut::TPutResult> put;
        // The object was told to empty the file and is destroyed at the end of the block without
        // Commit, so neither the emptying nor the new record may reach the target.
        out.Add({}, put);
    }
    EXPECT_EQ(ReadBack(path), before);
    // Hidden files are listed too, since a temporary file could have a name beginning with a dot.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cards.dbf"});

    // No row shown: an empty file and the counts.
    table.SetFilter("ID = 99");
    table.SetFiltered(true);
    const TDbfExportResult r = ExportNew(table, path);
    EXPECT_EQ(r.Written, 0);
    // No row written is not reported as a success, though nothing was skipped; the part about
    // changed values is left out when there are none.
    EXPECT_EQ(ExportDoneText(r), "Экспорт завершён: перенесено 0 записей, пропущено 0");
    EXPECT_TRUE(ReadBack(path).isEmpty());
    // The new file replaces the old one with its rows but keeps the full set of seven fields, so
    // it can be opened and appended to.
    EXPECT_EQ(ReadDbfFields(path).size(), 7u);
}

}  // namespace
