// The conversion run on each server over small books written to .xlsx and read back: both
// modes from one table of cases (links, fills, markers, values as the cells store them,
// required fields, repeated keys, text in a number field), the run mark added and indexed by
// an administrator and refused to anyone else, two runs of one period leaving the second's
// rows, and a failure inside the rows leaving the table and the scheme as they were.

#include "modules/excel_import/import_run.h"

#include "configdb/config_db_fixture.h"
#include "modules/excel_import/import_period.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/sheet/workbook_io.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The tests run RunImport against a real table on each driver and compare the table, read back as
// text, with the expected rows. A test stores a table description with Describe and the field
// links with Link, sends a small book through an .xlsx file, turns it into rows with Rows and
// hands them to Run. The links and the record of the last run share one scheme store, and the
// period is shared state set in SetUp. The answer to an expected dialog has to be queued in
// prompts before the run that shows it.
const QString kAlias = QStringLiteral("SKLAD1");

// A value left out stays an invalid QVariant and its cell is not written, so {7.0, "Март"} makes a
// row with an empty sum and date.
struct TBookRow {
    QVariant kod, name, sum, date;
};

class ImportRun : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        schemeFile = dir.File(QStringLiteral("SCHEME.DAT"));
        // The store is created and closed first, because the TCBExt below opens the same file by
        // its path.
        TConfigBase store;
        ASSERT_TRUE(store.Create(schemeFile));
        store.Close();
        work = std::make_unique<TCBExt>(schemeFile, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
        // The hook is shared by the whole program, so the earlier one is kept for TearDown to put
        // back.
        previousRestruct = TblRestructSteps().RestructTable;
        // The structure change as the administration tools make it: the table brought to its
        // description, the new or longer mark column.
        TblRestructSteps().RestructTable = [this](TTblInfo& info, bool, bool, int) {
            // Counted before the refusal, so a refused change counts as a call too.
            ++restructured;
            if (!restructure) return false;
            TQuery probe;
            probe.DatabaseName = QStringLiteral("TRAMIN");
            // The column length comes from the description the run passes in, so the table gets
            // whatever length the run decided on.
            const TTblField* mark = info.Fields.FindByName(QStringLiteral("GM_TRAN"));
            bool has = true;
            try {
                // The condition selects no rows; the statement fails only if the column cannot be
                // named, which is how its absence is detected on both servers.
                db->Execute(QStringLiteral("SELECT GM_TRAN FROM IMP_T WHERE 1=2"));
            } catch (const std::exception&) {
                has = false;
            }
            if (!has) db->Execute(QStringLiteral("ALTER TABLE IMP_T ADD GM_TRAN VARCHAR(%1)").arg(mark->Length));
            return true;
        };
        // Six characters make a month rather than a quarter. Tests that set no period of their own
        // get 200402 in their marks from here.
        SetImportPeriod(QStringLiteral("200402"));
    }
    void TearDown() override
    {
        // The replaced hook captures this fixture, so it must not outlive it.
        TblRestructSteps().RestructTable = previousRestruct;
        work.reset();
        ConfigDBTest::TearDown();
    }

    // IMP_T: a key, a name whose alias is not its name, a sum, a date, a store text and a
    // period; with the run mark or without.
    void Describe(bool withMark, bool nameNotNull = false, bool physical = true)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("IMP_T");
        info.Caption = QStringLiteral("Остатки");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(IsFirebird(GetParam()) ? 4 : 0);
        AddField(info, QStringLiteral("KOD"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
        TTblField* name = AddField(info, QStringLiteral("NAME_F"), TblKind::Character, 40);
        // Link and the SELECT in Table both use NAME_F, so a run that looked the field up by its
        // alias would not pass the comparisons.
        name->Alias = QStringLiteral("NAIM");
        name->NotNull = nameNotNull;
        AddField(info, QStringLiteral("SUMMA"), TblKind::Number, 15, 2);
        AddField(info, QStringLiteral("DATA"), TblKind::Date);
        AddField(info, QStringLiteral("SKLAD"), TblKind::Character, 10);
        AddField(info, QStringLiteral("NOTE"), TblKind::Character, 10);
        AddField(info, QStringLiteral("PERIOD"), TblKind::Character, 6);
        // Twelve characters are just enough for the longest mark used here: ESKLAD (6) plus 200402
        // (6).
        if (withMark) AddField(info, QStringLiteral("GM_TRAN"), TblKind::Character, 12);
        TTblIndex* key = info.Indexes.Add();
        key->Name = QStringLiteral("IMP_T_PK");
        key->Key = QStringLiteral("KOD");
        key->Primary = key->Unique = true;
        // Without this step only the description is saved, and the run itself has to make the
        // table.
        if (physical) {
            TTable t;
            t.DatabaseName = info.Database;
            t.TableName = info.PhysicalName;
            info.FillFieldDefs(t.FieldDefs());
            t.CreateTable();
        }
        GetTblMan()->SaveTblInfo(info, false);
    }
    // Stores one field's settings as numbered values: 1 the sheet column, 2 the fill text, 4
    // whether a value is required. A second call for the same field overwrites the first, which
    // lets a test relink a field between runs.
    void Link(const QString& field, const QString& link, const QString& fill = {}, int required = 0)
    {
        const QString path = QStringLiteral("CONVERTATION\\") + field + u'\\';
        work->SetString(path, 1, link);
        work->SetString(path, 2, fill);
        work->SetString(path, 3, QString());
        work->SetLong(path, 4, required);
    }
    // The book through a real .xlsx: a heading row, then the rows.
    std::unique_ptr<TWorkbook> Book(const std::vector<TBookRow>& rows)
    {
        TWorkbook book;
        TWorksheet& s = book.AddSheet(QStringLiteral("Лист1"));
        const QStringList heads{QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Сумма"), QStringLiteral("Дата")};
        for (int c = 0; c < heads.size(); ++c) s.SetText(1, c + 1, heads[c]);
        // Row 1 holds the headings, so data starts in row 2.
        int r = 2;
        for (const TBookRow& row : rows) {
            const QVariant values[] = {row.kod, row.name, row.sum, row.date};
            for (int c = 0; c < 4; ++c) {
                const QVariant& v = values[c];
                // Only a double becomes a number cell and only a QDate a date cell; another valid
                // value is stored as text. That is how "много" gets into the sum column as text.
                if (v.typeId() == QMetaType::Double) s.SetNumber(r, c + 1, v.toDouble());
                else if (v.typeId() == QMetaType::QDate) s.SetDate(r, c + 1, FromQDate(v.toDate()));
                else if (v.isValid()) s.SetText(r, c + 1, v.toString());
            }
            ++r;
        }
        // The counter gives each book of a test its own file name.
        const QString file = dir.File(QStringLiteral("book%1.xlsx").arg(++books));
        WriteXlsx(book, file);
        return ReadXlsx(file);
    }
    // The rows as the mode reads them: the workbook window's rows by the header, or the area
    // below the heading by the column letters.
    TImportRows Rows(const TWorkbook& book, bool allVersions)
    {
        const TWorksheet& sheet = book.Sheet(0);
        if (allVersions) {
            const TSheetRows read = ReadSheetRows(sheet);
            TImportRows rows;
            for (const TSheetColumn& c : read.Columns) rows.Columns << c.Name;
            rows.Rows = read.Rows;
            // The first data row is sheet row 2, so index 0 maps to 2. The run quotes these
            // numbers when a row fails.
            for (size_t i = 0; i < read.Rows.size(); ++i) rows.SheetRows.push_back(int(i) + 2);
            return rows;
        }
        TImportAreaDefs defs;
        // The row matched by the begin definition is itself left out of the area, so matching
        // "Код" in A1 makes the data start at row 2.
        defs.BeginRow.Row = 1;
        defs.BeginRow.Column = 1;
        defs.BeginRow.Text = QStringLiteral("Код");
        defs.BeginRow.Criteria = TParameters::CompareText;
        for (int c = 1; c <= 4; ++c) {
            TParameters p;
            p.Column = c;
            // The titles are the padded letters " A" to " D", and links in this mode must be
            // spelled the same way, space included.
            p.Title = ExcelImport::ColumnLetters(c);
            p.Criteria = TParameters::FixedPosition;
            defs.Columns.push_back(p);
        }
        return ImportRowsOfArea(sheet, ComputeImportArea(sheet, defs));
    }
    // Returns each table row as one string with fields joined by a bar, so a whole table can be
    // compared with a list. Sorting by KOD keeps the result independent of the order in which the
    // server returns rows.
    QStringList Table(const QString& where = QStringLiteral("1=1"))
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT KOD, NAME_F, SUMMA, DATA, SKLAD, NOTE, PERIOD, GM_TRAN FROM IMP_T WHERE ") + where +
                     QStringLiteral(" ORDER BY KOD");
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // A null shows as a dash, which keeps it apart from an empty string.
                if (f.IsNull()) row << QStringLiteral("-");
                else if (i == 2) row << QString::number(f.AsFloat(), 'f', 2);
                else if (i == 3) row << ToQDate(f.AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
                else row << f.AsString().trimmed();
            }
            out << row.join(u'|');
        }
        return out;
    }
    // Runs the import with the shared scheme store. The mark prefix comes from the scheme alias:
    // SKLAD1 gives ESKLAD.
    TImportOutcome Run(const TImportRows& rows, TCBExt* saved = nullptr, const QString& alias = kAlias)
    {
        TImportSettings settings;
        settings.SchemeAlias = alias;
        settings.TableAlias = QStringLiteral("IMP_T");
        return RunImport(*work, saved, settings, rows);
    }
    // Reads what a run noted about itself: number 20 is the run mark and number 40 the period.
    QString Recorded(int number)
    {
        QString text;
        work->GetString(QStringLiteral("PROPERTY\\"), number, text);
        return text;
    }

    QString schemeFile;
    std::unique_ptr<TCBExt> work;
    std::function<bool(TTblInfo&, bool, bool, int)> previousRestruct;
    int restructured = 0;
    // Setting this to false makes the hook report that the structure was not changed.
    bool restructure = true;
    int books = 0;
};

const QDate kFeb(2004, 2, 1);

}  // namespace

// The same five-row book goes through both ways of reading a sheet, and both must leave the same
// two rows. Only the names used in the links differ.
TEST_P(ImportRun, BothModesConvertTheRowsByLinksFillsAndMarkers)
{
    UserKindScope admin(ukAdministrator);
    Describe(true);
    // The key may not be empty; the store is a fixed text (its "к" is no pattern letter
    // here); the note is today's date, the period the marker's.
    Link(QStringLiteral("KOD"), QString(), QString(), 1);
    Link(QStringLiteral("NAME_F"), QString());
    Link(QStringLiteral("SUMMA"), QString());
    Link(QStringLiteral("DATA"), QString());
    Link(QStringLiteral("SKLAD"), QString(), QStringLiteral("Склад"));
    Link(QStringLiteral("NOTE"), QString(), QStringLiteral("<ДАТА>"));
    // Only the first and last rows can be written. When key 1 comes up again the earlier row
    // stays, so "Стеллаж" is kept and "Повтор" is skipped.
    const auto book = Book({{1.0, QStringLiteral("Стеллаж"), 12500.0, kFeb},
                            {2.0, QStringLiteral("Шкаф"), QStringLiteral("много"), kFeb},
                            {1.0, QStringLiteral("Повтор"), 100.0, kFeb},
                            {QVariant(), QStringLiteral("Без кода"), 5.0, kFeb},
                            {3.0, QStringLiteral("Кресло"), 4750.5, QDate(2004, 2, 29)}});
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        const char* name;
        bool allVersions;
        QStringList links;
    };
    const Case cases[] = {
        {"all versions: links by the header's names", true,
         {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Сумма"), QStringLiteral("Дата")}},
        {"Excel 4.0: links by the column titles", false,
         {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C"), QStringLiteral(" D")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the second mode cannot pass on rows the first one left.
        db->Execute(QStringLiteral("DELETE FROM IMP_T"));
        Link(QStringLiteral("KOD"), c.links[0], QString(), 1);
        Link(QStringLiteral("NAME_F"), c.links[1]);
        Link(QStringLiteral("SUMMA"), c.links[2]);
        Link(QStringLiteral("DATA"), c.links[3]);
        const TImportOutcome out = Run(Rows(*book, c.allVersions));
        EXPECT_TRUE(out.Done);
        // PERIOD has no link in this test, so the period goes into the mark itself: E, then SKLAD,
        // then 200402.
        EXPECT_EQ(out.RunMark, QStringLiteral("ESKLAD200402"));
        EXPECT_EQ(out.Written, 2);
        // Text in the sum, the repeated key and the empty key.
        EXPECT_EQ(out.Skipped, 3);
        EXPECT_EQ(Table(), (QStringList{
                               QStringLiteral("1|Стеллаж|12500.00|01.02.2004|Склад|%1|-|ESKLAD200402").arg(today),
                               QStringLiteral("3|Кресло|4750.50|29.02.2004|Склад|%1|-|ESKLAD200402").arg(today),
                           }));
        EXPECT_EQ(Recorded(20), QStringLiteral("ESKLAD200402"));
        EXPECT_EQ(Recorded(40), QStringLiteral("200402"));
    }
    // The description already has a mark field of sufficient length, so no structure change is
    // due.
    EXPECT_EQ(restructured, 0);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ImportRun, TheMarkIsAddedAndIndexedAndTwoRunsOfAPeriodLeaveTheSecondsRows)
{
    UserKindScope admin(ukAdministrator);
    Describe(false);
    {
        // As the shipped descriptions are: of the local kind, whatever server the table is on.
        TTblInfo shipped;
        // The description is read back, changed and saved again, so the run starts from kind 0 on
        // both drivers.
        GetTblMan()->ReadTblInfo(QStringLiteral("IMP_T"), shipped);
        shipped.ServerKind = 0;
        GetTblMan()->SaveTblInfo(shipped, false);
    }
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    Link(QStringLiteral("NAME_F"), QStringLiteral("Наименование"));
    // Filling PERIOD from the marker moves the period out of the mark and into its own column, so
    // later checks expect the shorter ESKLAD.
    Link(QStringLiteral("PERIOD"), QString(), QStringLiteral("<ПЕРИОД>"));
    // The answer is queued before the run because the run asks the question while it works.
    prompts.Answer(mrYes, QStringLiteral("Для корректной работы конвертора в таблице должно быть поле 'GM_TRAN'.\nВ таблице IMP_T это поле "
                                         "отсутствует или длина поля менее 6 символов."));
    // This row belongs to March, so the two February runs below must leave it in place.
    SetImportPeriod(QStringLiteral("200403"));
    EXPECT_TRUE(Run(Rows(*Book({{7.0, QStringLiteral("Март")}}), true)).Done);
    EXPECT_EQ(restructured, 1);
    TTblInfo grown;
    GetTblMan()->ReadTblInfo(QStringLiteral("IMP_T"), grown);
    ASSERT_NE(grown.Fields.FindByName(QStringLiteral("GM_TRAN")), nullptr);
    // Six is the length of ESKLAD; the period is in its own field and needs no room here.
    EXPECT_EQ(grown.Fields.FindByName(QStringLiteral("GM_TRAN"))->Length, 6);
    EXPECT_EQ(grown.Fields.FindByName(QStringLiteral("GM_TRAN"))->Caption, QStringLiteral("Код этапа транспорта"));
    // The name is two letters of the table name, then GM_ and three letters of the period field:
    // IM, GM_, PER.
    const TTblIndex* index = grown.Indexes.FindByName(QStringLiteral("IMGM_PER"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Caption, QStringLiteral("Индекс по полям PERIOD, GM_TRAN"));
    EXPECT_EQ(index->Key, QStringLiteral("PERIOD;GM_TRAN"));
    EXPECT_TRUE(GetTblMan()->TableExists(grown));
    {
        // The index is in the table: an extended table opened over it finds it.
        grown.ServerKind = static_cast<quint8>(IsFirebird(GetParam()) ? 4 : 0);
        // The real server kind goes back into the saved description before the table is opened by
        // its alias.
        GetTblMan()->SaveTblInfo(grown, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("IMP_T"));
        t.Open();
        const TTblIndex* present = t.TblInfo().Indexes.FindByName(QStringLiteral("IMGM_PER"));
        ASSERT_NE(present, nullptr);
        // A description alone would not set this; it shows that the index was found in the opened
        // table.
        EXPECT_TRUE(present->Present);
        t.Close();
    }

    SetImportPeriod(QStringLiteral("200402"));
    EXPECT_TRUE(Run(Rows(*Book({{1.0, QStringLiteral("Первый")}, {2.0, QStringLiteral("Второй")}}), true)).Done);
    // The second February run replaces the first: key 1 disappears, key 2 takes the new name and
    // key 5 is added. March key 7 has the same mark but another PERIOD, so it stays.
    const TImportOutcome second = Run(Rows(*Book({{2.0, QStringLiteral("Второй снова")}, {5.0, QStringLiteral("Пятый")}}), true));
    EXPECT_TRUE(second.Done);
    EXPECT_EQ(second.RowMark, QStringLiteral("ESKLAD"));
    EXPECT_EQ(Table(), (QStringList{QStringLiteral("2|Второй снова|-|-|-|-|200402|ESKLAD"), QStringLiteral("5|Пятый|-|-|-|-|200402|ESKLAD"),
                                    QStringLiteral("7|Март|-|-|-|-|200403|ESKLAD")}));
    // No second question: the mark and its index are there.
    EXPECT_EQ(restructured, 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

// A run that fails partway must undo both its removal of the previous rows and the rows it had
// already inserted.
TEST_P(ImportRun, AFailureInsideTheRowsLeavesTheTableAndTheSchemeAsTheyWere)
{
    UserKindScope admin(ukAdministrator);
    // The second flag makes NAME_F not null, which provides the failure further down.
    Describe(true, true);
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    Link(QStringLiteral("NAME_F"), QStringLiteral("Наименование"));
    // A successful run first, so there is a row and a recorded run that the failure could damage.
    ASSERT_TRUE(Run(Rows(*Book({{1.0, QStringLiteral("Было")}}), true)).Done);
    const QStringList before = Table();
    // The recorded number is kept as text with eight decimals, so the later comparison is exact at
    // that precision.
    const QString when = [&] {
        double at = 0;
        work->GetFloat(QStringLiteral("PROPERTY\\"), 30, at);
        return QString::number(at, 'f', 8);
    }();
    // The third sheet row has no name, which the table refuses.
    prompts.Answer(mrOk, QStringLiteral("Импорт не выполнен, таблица оставлена без изменений. Ошибка в строке 3"));
    // The first row is valid and goes in before the second one fails, so the rollback has
    // something to undo.
    TImportRows rows = Rows(*Book({{2.0, QStringLiteral("Новый")}, {3.0, QVariant()}}), true);
    rows.SheetRows = {2, 3};
    const TImportOutcome failed = Run(rows);
    EXPECT_FALSE(failed.Done);
    // The failed run has the same mark as the first one, so "Было" survives only if its removal is
    // rolled back too.
    EXPECT_EQ(Table(), before);
    double at = 0;
    work->GetFloat(QStringLiteral("PROPERTY\\"), 30, at);
    EXPECT_EQ(QString::number(at, 'f', 8), when);
    // A sheet without rows deletes nothing.
    prompts.Answer(mrOk, QStringLiteral("В листе нет строк для импорта: таблица оставлена без изменений"));
    // With no rows, the run has to stop before it clears the rows of the previous one.
    EXPECT_FALSE(Run(TImportRows{}).Done);
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ImportRun, OnlyAnAdministratorChangesTheTablesStructure)
{
    UserKindScope user(ukAdministrator);
    Describe(false);
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    // The table is described under administrator rights, and the kind is lowered only for the run
    // being tested.
    user.kind = ukOrdinary;
    try {
        Run(Rows(*Book({{1.0, QStringLiteral("Один")}}), true));
        // Reached only if no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "an ordinary user changed the structure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Команда доступна только администратору"));
    }
    // The refusal has to come before the hook is called, before the description changes, before a
    // row is written and before a question is shown.
    EXPECT_EQ(restructured, 0);
    TTblInfo kept;
    GetTblMan()->ReadTblInfo(QStringLiteral("IMP_T"), kept);
    EXPECT_EQ(kept.Fields.FindByName(QStringLiteral("GM_TRAN")), nullptr);
    TQuery count;
    count.DatabaseName = QStringLiteral("TRAMIN");
    count.SQL << QStringLiteral("SELECT COUNT(*) FROM IMP_T");
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

// The user agrees to the change but the hook reports failure. The description must then still lack
// the mark, or it would name a column the table does not have.
TEST_P(ImportRun, ARefusedStructureChangeKeepsTheDescriptionAsTheTable)
{
    UserKindScope admin(ukAdministrator);
    Describe(false);
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    restructure = false;
    // Only a fragment of the question is given here; the full wording is checked in the earlier
    // test that adds the mark.
    prompts.Answer(mrYes, QStringLiteral("'GM_TRAN'"));
    EXPECT_FALSE(Run(Rows(*Book({{1.0, QStringLiteral("Один")}}), true)).Done);
    TTblInfo kept;
    GetTblMan()->ReadTblInfo(QStringLiteral("IMP_T"), kept);
    EXPECT_EQ(kept.Fields.FindByName(QStringLiteral("GM_TRAN")), nullptr);
    // A run that stopped must not record a mark as if it had finished.
    EXPECT_TRUE(Recorded(20).isEmpty());
}

TEST_P(ImportRun, AMissingTableIsMadeAndAColumnTheSheetLostIsTold)
{
    UserKindScope admin(ukAdministrator);
    // The last flag saves the description without creating the table.
    Describe(true, false, false);
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    // No heading in the book has this name, so the run has to stop and name the missing column.
    Link(QStringLiteral("NAME_F"), QStringLiteral("Пропавшая"));
    const auto book = Book({{1.0, QStringLiteral("Один")}});
    prompts.Answer(mrOk, QStringLiteral("В листе нет колонки 'Пропавшая', связанной с полем таблицы"));
    EXPECT_FALSE(Run(Rows(*book, true)).Done);
    // The table was made for the run; nothing is in it.
    EXPECT_TRUE(Table().isEmpty());
    // Relinking overwrites the stored name, and the same book then imports into the table left by
    // the stopped run.
    Link(QStringLiteral("NAME_F"), QStringLiteral("Наименование"));
    EXPECT_TRUE(Run(Rows(*book, true)).Done);
    EXPECT_EQ(Table(), QStringList{QStringLiteral("1|Один|-|-|-|-|-|ESKLAD200402")});
    EXPECT_TRUE(prompts.AllAnswered());
}

// A field the dictionary numbers itself ("Автоинкремент") is never written, whatever its link.
TEST_P(ImportRun, AnAutoIncrementFieldIsNeverAssigned)
{
    UserKindScope admin(ukAdministrator);
    Describe(true);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("IMP_T"), info);
    // Changed after the table was created, so the column is still an ordinary number and only the
    // description marks it as self-numbering.
    info.Fields.FindByName(QStringLiteral("SUMMA"))->SubType = TblSubtype::AutoInc;
    GetTblMan()->SaveTblInfo(info, false);
    Link(QStringLiteral("KOD"), QStringLiteral("Код"), QString(), 1);
    Link(QStringLiteral("SUMMA"), QStringLiteral("Сумма"));
    EXPECT_TRUE(Run(Rows(*Book({{4.0, QStringLiteral("Четыре"), 40.0}}), true)).Done);
    // The sum stays null although the sheet holds 40 and the field is linked to it. The name is
    // null for another reason: it has no link.
    EXPECT_EQ(Table(), QStringList{QStringLiteral("4|-|-|-|-|-|-|ESKLAD200402")});
}

// Each TEST_P above runs once for SQLite and once for Firebird, so the expected rows must hold for
// both.
INSTANTIATE_TEST_SUITE_P(Drivers, ImportRun, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

TEST(ImportRunNames, PrefixesIndexNamesAndKeys)
{
    EXPECT_EQ(ImportSchemePrefix(QStringLiteral("ABC")), QStringLiteral("EABC"));
    EXPECT_EQ(ImportSchemePrefix(QStringLiteral("SKLAD_2")), QStringLiteral("ESKLAD"));
    // With a period field, two letters of the table name are followed by GM_ and PER. Without one,
    // five letters are followed by GM_, short names are padded with underscores and an owner
    // prefix such as "dbo." is dropped. These examples all come to eight characters.
    EXPECT_EQ(ImportIndexName(QStringLiteral("OC_NOM"), QStringLiteral("PERIOD")), QStringLiteral("OCGM_PER"));
    EXPECT_EQ(ImportIndexName(QStringLiteral("OS"), QString()), QStringLiteral("OS___GM_"));
    EXPECT_EQ(ImportIndexName(QStringLiteral("dbo.OSNOVNYE"), QString()), QStringLiteral("OSNOVGM_"));
    TTblInfo info;
    info.PhysicalName = QStringLiteral("T");
    // Returns either the field name or the text of the exception, so the accepted and refused
    // cases are compared in the same way. It captures info by reference and so sees each later
    // change to the index.
    const auto message = [&] {
        try {
            return ImportPrimaryField(info);
        } catch (const Exception& e) {
            return e.Message();
        }
    };
    EXPECT_EQ(message(), QStringLiteral("У таблицы 'T' отсутствует первичный индекс"));
    TTblIndex* x = info.Indexes.Add();
    x->Primary = true;
    // A semicolon separates the fields of a key, so this index has two fields and is refused as a
    // source for a single key field.
    x->Key = QStringLiteral("A;B");
    EXPECT_EQ(message(), QStringLiteral("У таблицы 'T' составной первичный индекс"));
    x->Key = QStringLiteral("A");
    EXPECT_EQ(message(), QStringLiteral("A"));
}
