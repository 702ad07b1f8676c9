// The import of the address classifier on both servers from small dBase files written here by
// shapelib: the region list, all regions or the marked ones (one pass per region), streets,
// the code pages, one region failing with the earlier ones kept, the files left unchanged,
// and the bounds of the reader.

#include "commondb/commondb_fixture.h"
#include "support/scripted_prompts.h"

#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "refbooks/dbf_reader.h"
#include "refbooks/kladr_import.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

// One record as plain literals. The order of the members is not that of the file's fields, where
// CODE comes third. Code and index are written without conversion and must stay ASCII.
struct TDbfRow {
    const char* code;
    const char* name;  // UTF-8, written in the file's code page
    const char* socr;
    const char* index;
};

// Texts in the code page: the ASCII letters and the Cyrillic А..я, anything else "?".
QByteArray ToCodePage(const char* utf8, const char* codec)
{
    // Each UTF-16 unit becomes one byte, so a text takes as many bytes in the file as it has
    // characters. The conversion is written out here and does not use the reader's decoder, so a
    // mistake there cannot cancel itself out in the tests.
    QByteArray out;
    for (QChar c : QString::fromUtf8(utf8)) {
        const ushort u = c.unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u >= 0x410 && u <= 0x44F) {
            // In CP1251 the 64 letters are one run from 0xC0. In CP866 they are split: the first
            // 48 start at 0x80, the last 16 at 0xE0. So "М" has k = 12 and becomes 0xCC or 0x8C,
            // while "с" has k = 49 and becomes 0xF1 or 0xE1. "Ё" lies outside the range and turns
            // into "?".
            const int k = u - 0x410;  // А..я
            if (QByteArray(codec) == "CP1251") out += char(0xC0 + k);
            else out += char(k < 48 ? 0x80 + k : 0xE0 + (k - 48));
        } else {
            out += '?';
        }
    }
    return out;
}

// A dBase file of the classifier's fields written by shapelib in the code page of the mark.
void WriteKladrDbf(const QString& path, const std::vector<TDbfRow>& rows, quint8 mark, int codeLength = 13)
{
    QFile::remove(path);
    // An "LDID/n" code page makes shapelib store n as the language mark in the header, which is
    // what the reader looks at. Any mark other than 38 is written as 87.
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), mark == 38 ? "LDID/38" : "LDID/87");
    // In a helper this ASSERT ends only the helper; the calling test records the failure and
    // carries on.
    ASSERT_NE(dbf, nullptr);
    // The order of these calls fixes the field numbers 0 to 3 used for the attributes below. CODE
    // is 13 wide for the regions and places and 17 for the streets.
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    DBFAddField(dbf, "SOCR", FTString, 10, 0);
    DBFAddField(dbf, "CODE", FTString, codeLength, 0);
    DBFAddField(dbf, "INDEX", FTString, 6, 0);
    const char* codec = mark == 38 ? "CP866" : "CP1251";
    int i = 0;
    for (const TDbfRow& r : rows) {
        const QByteArray n = ToCodePage(r.name, codec), s = ToCodePage(r.socr, codec);
        DBFWriteStringAttribute(dbf, i, 0, n.constData());
        DBFWriteStringAttribute(dbf, i, 1, s.constData());
        DBFWriteStringAttribute(dbf, i, 2, r.code);
        DBFWriteStringAttribute(dbf, i, 3, r.index);
        ++i;
    }
    DBFClose(dbf);
    // Without a .cpg file beside the table, the mark in its header is the only sign of the code
    // page. Removing a file that is not there does no harm.
    QFile::remove(QString(path).replace(QStringLiteral(".dbf"), QStringLiteral(".cpg")));
}

class KladrImport : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        // The five tables share their fields, and STREET alone has CODE_ULI for the street's part
        // of the code. CODE is made 17 wide everywhere, enough for the 17 characters of a street
        // and the 13 of the others.
        for (const char* alias : {"KLAD_", "KLAD_R", "KLAD_G", "KLAD_N", "STREET"}) {
            TTblInfo info;
            Describe(info, QLatin1String(alias));
            AddField(info, "CODE", 1, 17);
            for (const char* f : {"CODE_REG", "CODE_RAI", "CODE_GOR", "CODE_NSP"}) AddField(info, QLatin1String(f), 1, 3);
            if (QLatin1String(alias) == QLatin1String("STREET")) AddField(info, "CODE_ULI", 1, 4);
            AddField(info, "NAME", 1, 40);
            AddField(info, "SOCR", 1, 10);
            AddField(info, "POSTINDEX", 1, 6);
            AddField(info, "ACTUAL", 1, 2);
            MakeTable(info, {});
        }
    }
    // A dBase file of the classifier's fields in the code page of the mark, in the test's folder.
    QString WriteDbf(const char* name, const std::vector<TDbfRow>& rows, quint8 mark, int codeLength = 13)
    {
        // The same name gives the same path, so a test that writes a file again with another mark
        // replaces the earlier one.
        const QString path = dir.File(QLatin1String(name));
        WriteKladrDbf(path, rows, mark, codeLength);
        return path;
    }
    QStringList Rows(const char* table)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        // Sorted by code, so the expected lists do not depend on the order of the rows in the file
        // or on the server. The blanks of padded columns are trimmed, and the outer trim drops the
        // gap left by an empty index.
        q.SQL << QStringLiteral("SELECT CODE, NAME, POSTINDEX FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY CODE");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << (q.Fields()[0].AsString().trimmed() + u' ' + q.Fields()[1].AsString().trimmed() + u' ' +
                       q.Fields()[2].AsString().trimmed())
                       .trimmed();
        return out;
    }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        // Returned untrimmed, so callers trim text columns before they compare. No row gives an
        // empty string.
        return q.Eof() ? QString() : q.Fields()[0].AsString();
    }
    static QByteArray Digest(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Covers all bytes of the file, so even a changed update date in the header would show.
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    template <class F>
    static QString Outcome(F&& call)
    {
        // Turns a thrown error into its text, and an empty string means that nothing was thrown.
        // It serves the imports that fail with an exception; those that are refused with a message
        // return false instead.
        try {
            call();
            return {};
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    ScriptedPrompts prompts;
};

// One or two rows for each level. The 13 digits are region 2, district 3, city 3, settlement 3 and
// actuality 2: 5001000100000 reads 50-010-001-000-00, a city, and 5001000000200 reads
// 50-010-000-002-00, a settlement. Region 77 stands before 50 so that file order and code order
// differ.
const std::vector<TDbfRow> kKladr = {
    {"7700000000000", "Москва", "г", "101000"},
    {"5000000000000", "Московская", "обл", ""},
    {"5001000000000", "Истринский", "р-н", "143500"},
    {"5001000100000", "Истра", "г", "143500"},
    {"5001000000200", "Павловская Слобода", "с", "143581"},
};
// A street code has four more digits before the last two: 77000000000000100 reads
// 77-000-000-000-0001-00. The second row lies in the city 010-001 of region 50 and has no index.
const std::vector<TDbfRow> kStreets = {
    {"77000000000000100", "Тверская", "ул", "125009"},
    {"50010001000000200", "Ленина", "ул", ""},
};

// The seeds of the dBase reader's fuzz target are the files shapelib writes here: a kladr.dbf in
// CP866, a street.dbf in CP1251 and a kladr.dbf cut inside its field descriptors. They are
// compared with the stored seeds apart from the date of the last update (bytes 1 to 3);
// TRAMIN_WRITE_FUZZ_SEEDS=1 writes them into the source tree.
TEST(KladrFiles, TheFuzzSeedsAreTheFilesShapelibWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kladr = dir.filePath(QStringLiteral("kladr.dbf")), street = dir.filePath(QStringLiteral("street.dbf"));
    WriteKladrDbf(kladr, {kKladr[0], kKladr[2], kKladr[4]}, 38);
    WriteKladrDbf(street, kStreets, 87, 17);
    QByteArray cut;
    {
        QFile f(kladr);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file header takes 32 bytes and each field descriptor another 32, so 40 bytes end 8
        // bytes into the first descriptor.
        cut = f.read(40);
    }
    {
        QFile f(dir.filePath(QStringLiteral("truncated.dbf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut);
    }
    const QDir seeds(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/fuzz/seeds/dbf_reader"));
    // Only the presence of the variable counts, so setting it to 0 writes the seeds too.
    const bool write = qEnvironmentVariableIsSet("TRAMIN_WRITE_FUZZ_SEEDS");
    // Takes its bytes by value, so the arrays passed in stay whole. The size check lets it work on
    // a file shorter than the date.
    const auto undated = [](QByteArray bytes) {
        for (int i = 1; i <= 3 && i < bytes.size(); ++i) bytes[i] = 0;
        return bytes;
    };
    for (const char* name : {"kladr.dbf", "street.dbf", "truncated.dbf"}) {
        QFile made(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = made.readAll();
        QFile seed(seeds.filePath(QLatin1String(name)));
        if (write) {
            ASSERT_TRUE(seed.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
            seed.write(bytes);
            // A run that writes the seeds compares nothing; the next run without the variable does
            // the check.
            continue;
        }
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(undated(seed.readAll()), undated(bytes)) << name << ": the seed is not the file shapelib writes";
    }
}

TEST(KladrFiles, TheExtensionIsAddedOnlyToANameWithoutOne)
{
    EXPECT_EQ(AddDbfExtension(QStringLiteral("/tmp/kladr")), QStringLiteral("/tmp/kladr.dbf"));
    EXPECT_EQ(AddDbfExtension(QStringLiteral("/tmp/kladr.DBF")), QStringLiteral("/tmp/kladr.DBF"));
    // A blank name comes back as it is and does not turn into a file called ".dbf".
    EXPECT_EQ(AddDbfExtension(QStringLiteral("  ")), QStringLiteral("  "));
    // A file that cannot be opened gives the mark 0 and no exception.
    EXPECT_EQ(ReadDbfCodePageMark(QStringLiteral("/nonexistent/kladr.dbf")), 0);
    // One counter goes through all the decodings: still 0 after the two clean texts, then 1 after
    // the bad byte.
    int bad = 0;
    EXPECT_EQ(DecodeDbfText(QByteArray("\x8c\xae\xe1\xaa\xa2\xa0"), kDbfMarkCp866, bad), QStringLiteral("Москва"));
    EXPECT_EQ(DecodeDbfText(QByteArray("\xcc\xee\xf1\xea\xe2\xe0"), kDbfMarkCp1251, bad), QStringLiteral("Москва"));
    EXPECT_EQ(bad, 0);
    // 0x98 is no character of CP1251: replaced and counted.
    EXPECT_EQ(DecodeDbfText(QByteArray("A\x98" "B"), kDbfMarkCp1251, bad), QStringLiteral("A\uFFFDB"));
    EXPECT_EQ(bad, 1);
}

TEST_P(KladrImport, TheRegionListAndTheImportOfAllRegionsOrTheMarkedOnes)
{
    // The second round imports into tables the first one filled and expects the same lists, so it
    // also shows that a full import replaces the rows and does not double them.
    for (const quint8 mark : {quint8(38), quint8(87)}) {
        SCOPED_TRACE(int(mark));
        const QString kladr = WriteDbf("kladr.dbf", kKladr, mark);
        const QString street = WriteDbf("street.dbf", kStreets, mark, 17);
        const QByteArray before = Digest(kladr);
        EXPECT_EQ(ReadDbfCodePageMark(kladr), mark);
        QStringList codes, lines;
        // With 0 for the mark the names come out right in both rounds, so the code page is taken
        // from the file itself. Of the five rows only the two regions are listed, in file order.
        LoadKladrRegions(kladr, 0, &codes, &lines);
        EXPECT_EQ(codes, (QStringList{QStringLiteral("77"), QStringLiteral("50")}));
        EXPECT_EQ(lines, (QStringList{QStringLiteral("77 Москва г"), QStringLiteral("50 Московская обл")}));
        // All regions, both files.
        ASSERT_TRUE(ImportKladr(kladr, mark, street, mark, {}, {}, true, true));
        EXPECT_EQ(Rows("KLAD_"), (QStringList{QStringLiteral("5000000000000 Московская"), QStringLiteral("7700000000000 Москва 101000")}));
        EXPECT_EQ(Rows("KLAD_R"), QStringList{QStringLiteral("5001000000000 Истринский 143500")});
        EXPECT_EQ(Rows("KLAD_G"), QStringList{QStringLiteral("5001000100000 Истра 143500")});
        EXPECT_EQ(Rows("KLAD_N"), QStringList{QStringLiteral("5001000000200 Павловская Слобода 143581")});
        EXPECT_EQ(Rows("STREET"), (QStringList{QStringLiteral("50010001000000200 Ленина"), QStringLiteral("77000000000000100 Тверская 125009")}));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CODE_ULI FROM STREET WHERE CODE_REG = '77'")).trimmed(), QStringLiteral("0001"));
        // The last two digits of the code land in ACTUAL.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ACTUAL FROM KLAD_ WHERE CODE_REG = '77'")).trimmed(), QStringLiteral("00"));
        // The input is never written.
        EXPECT_EQ(Digest(kladr), before);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST_P(KladrImport, OneRegionIsReplacedAloneAndAFailingRegionKeepsItsRowsAndTheEarlierOnes)
{
    const QString kladr = WriteDbf("kladr.dbf", kKladr, 38);
    ASSERT_TRUE(ImportKladr(kladr, 38, QString(), 0, {}, {}, true, true));
    // The word "старое" marks rows: where it is still found after an import, the row was left
    // alone or rolled back; where the real name is back, the row was written again.
    db->Execute(QStringLiteral("UPDATE KLAD_ SET NAME = 'старое' WHERE CODE_REG = '77'"));
    db->Execute(QStringLiteral("UPDATE KLAD_R SET NAME = 'старое'"));
    // Only region 77 again: region 50 keeps its changed row.
    ASSERT_TRUE(ImportKladr(kladr, 38, QString(), 0, {QStringLiteral("77")}, {}, false, false));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_ WHERE CODE_REG = '77'")).trimmed(), QStringLiteral("Москва"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_R")).trimmed(), QStringLiteral("старое"));
    // A row of region 50 with a short code: 77 goes in, 50 stays as it was, the error names it.
    std::vector<TDbfRow> broken = kKladr;
    // Nine characters where the field has 13: the code still starts with 50, so the row belongs to
    // that region and only that region's pass meets it.
    broken.push_back({"500100000", "Обрывок", "р-н", ""});
    const QString bad = WriteDbf("bad.dbf", broken, 38);
    db->Execute(QStringLiteral("UPDATE KLAD_ SET NAME = 'старое'"));
    // Region 77 is listed first on purpose, so its pass is finished when region 50 fails. In the
    // opposite order the test could not show that earlier regions are kept.
    const QString error = Outcome([&] { ImportKladr(bad, 38, QString(), 0, {QStringLiteral("77"), QStringLiteral("50")}, {}, false, false); });
    EXPECT_TRUE(error.contains(QStringLiteral("500100000"))) << error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_ WHERE CODE_REG = '77'")).trimmed(), QStringLiteral("Москва"));
    // Had the pass for region 50 kept part of its work, the marked row would be gone or carry its
    // real name.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_ WHERE CODE_REG = '50'")).trimmed(), QStringLiteral("старое"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_R")).trimmed(), QStringLiteral("старое"));
    // A database error rolls the region back and is reported with its diagnostics.
    db->Execute(QStringLiteral("DROP TABLE KLAD_N"));
    // With KLAD_N dropped, the step that clears it fails, and the message names that step. The
    // check after it shows that the region's row in KLAD_ still has the marked name from before
    // the call.
    const QString failed = Outcome([&] { ImportKladr(kladr, 38, QString(), 0, {QStringLiteral("50")}, {}, false, false); });
    EXPECT_TRUE(failed.startsWith(QStringLiteral("Ошибка при выполнении запроа Импорт КЛАДР.KLAD_N_DEL\nДиагностика: ")))
        << failed.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM KLAD_ WHERE CODE_REG = '50'")).trimmed(), QStringLiteral("старое"));
}

TEST_P(KladrImport, NothingMarkedMissingFilesAndBadHeadersSaySoAndWriteNothing)
{
    const QString kladr = WriteDbf("kladr.dbf", kKladr, 87);
    const QString street = WriteDbf("street.dbf", kStreets, 87, 17);
    // Regions marked without streets: the kladr part goes in, the streets are refused.
    prompts.Answer(mrOk, QStringLiteral("Нет данных для загрузки улиц"));
    // False does not mean that nothing was written: region 77 is in the database, and only the
    // streets, with no region of their own marked, are refused.
    EXPECT_FALSE(ImportKladr(kladr, 87, street, 87, {QStringLiteral("77")}, {}, false, false));
    EXPECT_EQ(Rows("KLAD_").size(), 1);
    EXPECT_TRUE(Rows("STREET").isEmpty());
    prompts.Answer(mrOk, QStringLiteral("Нет данных для загрузки регоинов, районов,городов и населенных пунктов"));
    EXPECT_FALSE(ImportKladr(kladr, 87, QString(), 0, {}, {}, false, false));
    const QString absent = dir.File(QStringLiteral("none.dbf"));
    prompts.Answer(mrOk, QStringLiteral("Файл ") + absent + QStringLiteral(" не найден"));
    EXPECT_FALSE(ImportKladr(absent, 0, QString(), 0, {}, {}, true, true));
    EXPECT_TRUE(prompts.AllAnswered());
    // Headers that do not fit the file.
    const auto patched = [&](const char* name, int offset, QByteArray bytes) {
        // Copies the good file whole, overwrites a few bytes at the offset and saves the result
        // under another name, so every case differs from a readable file in one header value only.
        QFile in(kladr);
        in.open(QIODevice::ReadOnly);
        QByteArray all = in.readAll();
        all.replace(offset, bytes.size(), bytes);
        const QString path = dir.File(QLatin1String(name));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(all);
        return path;
    };
    // The header's numbers are little-endian. The bytes ff ff 00 00 at 4 claim 65535 records where
    // there are five; a1 0f at 10 is a record length of 4001, while the fields add up to 69 and
    // the deletion flag makes 70; ff ff at 8 is a header of 65535 bytes, room for over two
    // thousand descriptors where the real one is 161 bytes long with four.
    const struct {
        const char* name;
        int offset;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"count.dbf", 4, QByteArray("\xff\xff\x00\x00", 4), "число записей"},
        {"record.dbf", 10, QByteArray("\xa1\x0f", 2), "длина записи"},
        {"fields.dbf", 8, QByteArray("\xff\xff", 2), "255 полей"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = patched(c.name, c.offset, c.bytes);
        const QString error = Outcome([&] { ImportKladr(path, 0, QString(), 0, {}, {}, true, true); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(path));
    }
    // The one row is region 77 from the first call. The broken files were given with all regions
    // asked for, so they were turned down before any table was cleared.
    EXPECT_EQ(Rows("KLAD_").size(), 1);
}

// Runs each KladrImport test once per server; the KladrFiles tests need no database and stay
// outside.
INSTANTIATE_TEST_SUITE_P(Servers, KladrImport, kBothServers, XTableDriverName);

}  // namespace
