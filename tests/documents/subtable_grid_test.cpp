// A document's sub-table on each server: the rows its key selects (rows not yet tied to a
// document adopted only when no other document has that number), the write-back of the local
// copy that deletes only the rows it loaded and runs inside the document's store transaction,
// and the basis rows read by bound id lists in chunks.

#include "documents/subtable_basis.h"
#include "documents/subtable_grid.h"
#include "mirrors_fixture.h"

#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "screenforms/save_table.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <memory>

namespace mirrors_test {
namespace {

class Subtable : public MirrorsTest {
protected:
    void SetUp() override
    {
        MirrorsTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        Describe(lines, "ADV_LINES");
        AddField(lines, "ID", 0, 0, 0, {}, 11);
        AddField(lines, "ID_D", 0, 0, 0, {}, 11);
        AddField(lines, "TIP_D", 0, 0, 0, {}, 11);
        AddField(lines, "NAME_D", 1, 10);
        AddField(lines, "N_PP", 1, 3);
        AddField(lines, "SUM_D", 0, 12, 2);
        TTblIndex* pk = lines.Indexes.Add();
        pk->Name = QStringLiteral("ADV_LINES_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        MakeTable(lines);
    }
    void Line(int id, const QVariant& doc, const QVariant& type, const QString& number, double sum)
    {
        Exec(QStringLiteral("INSERT INTO ADV_LINES (ID, ID_D, TIP_D, NAME_D, N_PP, SUM_D) VALUES (:A, :B, :C, :D, :E, :F)"),
             {id, doc, type, number, QStringLiteral("  1"), sum});
    }
    void Doc(int id, int type, const QString& number)
    {
        Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D, SUMMA, NOTE) VALUES (:A, :B, 0, :C)"), {id, type, number});
    }
    // "id:doc/type/number" of every line, by id.
    QStringList Lines()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID, ID_D, TIP_D, NAME_D FROM ADV_LINES ORDER BY ID");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.Fields()[0].AsString() + u':' + q.Fields()[1].AsString() + u'/' + q.Fields()[2].AsString() + u'/' +
                        q.Fields()[3].AsString().trimmed();
        return rows;
    }
    const TTblField& F(const char* name) { return *copy->TblInfo().FindFieldByName(QLatin1String(name)); }

    // The document's condition as the grid makes it.
    TSubCondition Condition(const QString& id, const QString& number)
    {
        if (!copy) {
            copy = std::make_unique<TXTable>();
            copy->SetTblAlias(QStringLiteral("ADV_LINES"));
        }
        TTblInfo docs;
        GetTblMan()->ReadTblInfo(QStringLiteral("DOCS"), docs);
        const bool adopt = !OtherDocumentOfNumber(docs, QStringLiteral("NOTE"), number, QStringLiteral("ID"), id);
        return TiedRowsCondition(copy->TblInfo(), F("ID_D"), id, F("TIP_D"), QStringLiteral("3"), F("NAME_D"), number, adopt);
    }
    // The local copy filled with the rows of the condition, re-keyed to the document.
    void Load(const TSubCondition& condition, const QString& id)
    {
        if (!copy) copy = std::make_unique<TXTable>();
        copy->Close();
        copy->SetTblAlias(QStringLiteral("ADV_LINES"));
        copy->SetUseTempCargo(true);
        copy->Open();
        std::unique_ptr<TQuery> rows(OpenSubtableRows(copy->TblInfo(), condition));
        loaded.SetTable(copy->TblInfo());
        loaded.TakeRows(*rows);
        copy->BatchMoveFrom(*rows, batAppend, 0);
        for (copy->First(); !copy->Eof(); copy->Next()) {
            copy->Edit();
            copy->FieldByName(QStringLiteral("ID_D")).SetAsString(id);
            copy->FieldByName(QStringLiteral("TIP_D")).SetAsInteger(3);
            copy->Post();
        }
    }

    TTblInfo lines;
    std::unique_ptr<TXTable> copy;
    TLoadedRows loaded;
};

// The cases of the key: the document's rows, the untied ones by number when nobody else has
// that number, never another document's; the write-back leaves alone a row another user added
// meanwhile and every row it did not load.
TEST_P(Subtable, TheKeySelectsTheDocumentsRowsAndTheWriteBackTouchesOnlyThem)
{
    struct Case {
        const char* what;
        bool otherOfNumber;  // another document has the number 5
        QString number;
        int loadedRows;
        QStringList after;
    };
    const Case cases[] = {
        {"untied rows adopted", false, QStringLiteral("5"), 2,
         {"1:17/3/5", "2:17/3/5", "3:18/3/6", "4:17/3/5", "5:17/3/5"}},
        {"untied rows are another document's too", true, QStringLiteral("5"), 1,
         {"1:17/3/5", "2://5", "3:18/3/6", "4:17/3/5", "5:17/3/5"}},
        {"a number with a quote is a value", false, QStringLiteral("5' OR 1=1"), 1,
         {"1:17/3/5", "2://5", "3:18/3/6", "4:17/3/5", "5:17/3/5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM ADV_LINES"));
        Exec(QStringLiteral("DELETE FROM DOCS"));
        Doc(17, 3, c.number);
        if (c.otherOfNumber) Doc(19, 3, QStringLiteral("5"));
        Line(1, 17, 3, QStringLiteral("5"), 10);
        Line(2, QVariant(), QVariant(), QStringLiteral("5"), 20);
        Line(3, 18, 3, QStringLiteral("6"), 30);
        const TSubCondition condition = Condition(QStringLiteral("17"), c.number);
        Load(condition, QStringLiteral("17"));
        EXPECT_EQ(copy->RecordCount(), c.loadedRows);
        EXPECT_EQ(loaded.Count(), c.loadedRows);
        // Another user adds a line to the document meanwhile; the grid adds one of its own.
        Line(4, 17, 3, QStringLiteral("5"), 40);
        copy->Append();
        copy->FieldByName(QStringLiteral("ID")).SetAsInteger(5);
        copy->FieldByName(QStringLiteral("ID_D")).SetAsInteger(17);
        copy->FieldByName(QStringLiteral("TIP_D")).SetAsInteger(3);
        copy->FieldByName(QStringLiteral("NAME_D")).SetAsString(QStringLiteral("5"));
        copy->Post();
        WriteBackSubtable(*copy, Condition(QStringLiteral("17"), c.number), loaded);
        EXPECT_EQ(Lines(), c.after);
        EXPECT_FALSE(db->InTransaction());
        // The rows the document has now are the loaded ones of the next write-back.
        EXPECT_EQ(loaded.Count(), c.loadedRows + 2);
        copy.reset();
    }
}

// Inside the store of the document: a scheme that fails after the record was written takes
// the sub-table's write-back back with it; a failing write-back of its own changes nothing.
TEST_P(Subtable, AFailedStoreLeavesTheRowsAsTheyWere)
{
    Doc(17, 3, QStringLiteral("5"));
    Line(1, 17, 3, QStringLiteral("5"), 10);
    Line(2, 17, 3, QStringLiteral("5"), 20);
    const QStringList before = Lines();
    Load(Condition(QStringLiteral("17"), QStringLiteral("5")), QStringLiteral("17"));
    copy->First();
    copy->Delete();
    Scheme(QStringLiteral("S2"), QStringLiteral("Сбой"), QStringLiteral("BE"), 2);
    Method(QStringLiteral("S2M"), QStringLiteral("S2"), 1, QStringLiteral("InTran2"), 2, QStringLiteral("TMirrorTestAbort"));
    bool wrote = false;
    const QString error = SaveDocument(30, 3, [&] {
        WriteBackSubtable(*copy, Condition(QStringLiteral("17"), QStringLiteral("5")), loaded);
        wrote = true;
    });
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(error.endsWith(QStringLiteral("Операция прервана"))) << error.toStdString();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Lines(), before);

    // A row the server refuses (a second row of key 2) fails the write-back alone: its own
    // transaction goes back and the loaded rows stay on the server.
    Load(Condition(QStringLiteral("17"), QStringLiteral("5")), QStringLiteral("17"));
    Exec(QStringLiteral("INSERT INTO ADV_LINES (ID, ID_D, TIP_D, NAME_D) VALUES (9, 18, 3, '6')"));
    copy->Append();
    copy->FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    copy->Post();
    EXPECT_ANY_THROW(WriteBackSubtable(*copy, Condition(QStringLiteral("17"), QStringLiteral("5")), loaded));
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Lines(), (QStringList{"1:17/3/5", "2:17/3/5", "9:18/3/6"}));
}

// The basis rows of many documents: one bound statement per chunk of ids, the rows merged;
// for the numbered kinds the untied rows of the basis numbers come with them.
TEST_P(Subtable, BasisRowsComeByChunksOfBoundIds)
{
    struct Case {
        int documents;
        int expected;
    };
    // Each document's row, the untied rows of the basis numbers N0 (and N1).
    for (const Case c : {Case{1, 2}, Case{2, 4}, Case{1203, 1205}}) {
        SCOPED_TRACE(c.documents);
        Exec(QStringLiteral("DELETE FROM ADV_LINES"));
        TBasisCopy basis;
        basis.IdField = QStringLiteral("ID_D");
        basis.TypeField = QStringLiteral("TIP_D");
        basis.NumberField = QStringLiteral("NAME_D");
        basis.BasisType = 3;
        for (int d = 0; d < c.documents; ++d) {
            basis.Ids << QString::number(100 + d);
            basis.Numbers << QStringLiteral("N%1").arg(d);
            Line(1000 + d, 100 + d, 3, QStringLiteral("N%1").arg(d), 1);
        }
        Line(1, 100, 4, QStringLiteral("N0"), 1);                         // another type: not copied
        Line(2, QVariant(), QVariant(), QStringLiteral("N0"), 1);         // untied, basis number: copied
        Line(3, QVariant(), QVariant(), QStringLiteral("X"), 1);          // untied, another number
        if (c.documents > 1) Line(4, QVariant(), QVariant(), QStringLiteral("N1"), 1);
        copy = std::make_unique<TXTable>();
        copy->SetTblAlias(QStringLiteral("ADV_LINES"));
        copy->SetUseTempCargo(true);
        copy->Open();
        const int moved = CopyBasisRows(*copy, copy->TblInfo(), basis);
        EXPECT_EQ(moved, c.expected);
        EXPECT_EQ(copy->RecordCount(), moved);
        copy.reset();
        // Plain id lists over more than a chunk.
        TXTable into;
        into.SetTblAlias(QStringLiteral("ADV_LINES"));
        into.SetUseTempCargo(true);
        into.Open();
        EXPECT_EQ(AppendRowsByIds(into, into.TblInfo(), QStringLiteral("ID_D"), basis.Ids, {}), c.documents + 1);
    }
}

// The rows of several basis documents, each numbered from 1, are numbered anew in the order
// read, so the new document's rows keep a unique key; one basis keeps its own numbers.
TEST_P(Subtable, TheRowsOfSeveralBasesAreNumberedAnew)
{
    GetSaveTable().NumberedTables << QStringLiteral("ADV_LINES=N_PP");
    struct Case {
        QStringList ids;
        QStringList numbers;
    };
    for (const Case& c : {Case{{"100"}, {"  1", "  2"}}, Case{{"100", "101"}, {"  1", "  2", "  3"}}}) {
        SCOPED_TRACE(c.ids.join(u',').toStdString());
        Exec(QStringLiteral("DELETE FROM ADV_LINES"));
        Exec(QStringLiteral("INSERT INTO ADV_LINES (ID, ID_D, TIP_D, NAME_D, N_PP, SUM_D) VALUES (1, 100, 3, 'N0', '  1', 5)"));
        Exec(QStringLiteral("INSERT INTO ADV_LINES (ID, ID_D, TIP_D, NAME_D, N_PP, SUM_D) VALUES (2, 100, 3, 'N0', '  2', 6)"));
        Exec(QStringLiteral("INSERT INTO ADV_LINES (ID, ID_D, TIP_D, NAME_D, N_PP, SUM_D) VALUES (3, 101, 3, 'N1', '  1', 7)"));
        TBasisCopy basis;
        basis.IdField = QStringLiteral("ID_D");
        basis.TypeField = QStringLiteral("TIP_D");
        basis.BasisType = 3;
        basis.Ids = c.ids;
        copy = std::make_unique<TXTable>();
        copy->SetTblAlias(QStringLiteral("ADV_LINES"));
        copy->SetUseTempCargo(true);
        copy->Open();
        ASSERT_EQ(CopyBasisRows(*copy, copy->TblInfo(), basis), c.numbers.size());
        QStringList numbers;
        for (copy->First(); !copy->Eof(); copy->Next()) numbers << copy->FieldByName(QStringLiteral("N_PP")).AsString();
        numbers.sort();
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(copy->State(), dsBrowse);
        copy.reset();
    }
    GetSaveTable().NumberedTables.removeAll(QStringLiteral("ADV_LINES=N_PP"));
}

// Amounts of a basis row scaled by its coefficients: KOL, SUM and NDS fields, the currency
// ones by the currency coefficient, at least two decimals, halves away from zero.
TEST_P(Subtable, BasisAmountsAreScaled)
{
    TTblInfo info;
    Describe(info, "SCALED");
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "KOL", 0, 12, 3);
    AddField(info, "SUM_D", 0, 12, 2);
    AddField(info, "SUM_VAL", 0, 12, 2);
    AddField(info, "NAME_SUM", 1, 10);
    AddField(info, "CENA", 0, 12, 2);
    MakeTable(info);
    Exec(QStringLiteral("INSERT INTO SCALED (ID, KOL, SUM_D, SUM_VAL, NAME_SUM, CENA) VALUES (1, 3, 10.02, 7, '8', 5)"));
    TXTable t;
    t.SetTblAlias(QStringLiteral("SCALED"));
    t.Open();
    t.Edit();
    ScaleRowAmounts(t, t.TblInfo(), 0.5, 2);
    t.Post();
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("KOL")).AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUM_D")).AsFloat(), 5.01);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUM_VAL")).AsFloat(), 14);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAME_SUM")).AsString().trimmed(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("CENA")).AsFloat(), 5);
}

// Advance-report lines made from basis documents of another table: numbered 1, 2, 3 in the
// order read, each carrying its basis document's number, id and date and the basis type; the
// advance holder is the first basis row's personnel number.
TEST_P(Subtable, AdvanceLinesAreMadeFromAnotherTablesRows)
{
    // The places of the document, of its payer and of the referenced document.
    const QString content = dir.File(QStringLiteral("content"));
    ASSERT_TRUE(QDir().mkpath(content));
    {
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(R"(base name=ID type=integer caption="Идентификатор"
base name=NOM type=string caption="Номер"
base name=DATE type=date caption="Дата"
base name=TAB_N type=string caption="Табельный номер"
group code=PLAT caption="Плательщик"
group code=DOCUM caption="Документ"
place group=DOC name=ID base=ID field=ID caption="Идентификатор"
place group=DOC name=NOM_D base=NOM field=NOM_D caption="Номер"
place group=DOC name=DATA_D base=DATE field=DATA_D caption="Дата"
place group=PLAT name=TAB_N base=TAB_N field=TAB_N caption="Табельный номер"
place group=DOCUM name=DOC_NOM base=NOM field=DOC_NOM caption="Номер документа"
place group=DOCUM name=DOC_ID base=ID field=DOC_ID caption="Идентификатор документа"
place group=DOCUM name=DOC_DATE base=DATE field=DOC_DATE caption="Дата документа"
place group=DOCUM name=DOC_TYPE base=ID field=DOC_TYPE caption="Тип документа"
)");
    }
    WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
    TMBases bases(dir.File(QStringLiteral("MASOB.DAT")));
    TMBases* previousBases = SetMBases(&bases);
    struct Restore {
        TMBases* previous;
        ~Restore() { SetMBases(previous); }
    } restore{previousBases};

    TTblInfo adv;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("AVOT_M"), adv));
    adv.ServerKind = static_cast<quint8>(Kind());
    adv.Database = QStringLiteral("TRAMIN");
    const auto documentField = [](TTblInfo& info, const char* name, int kind, int length, const char* place) {
        AddField(info, name, kind, length)->ElementName = QLatin1String(place);
    };
    documentField(adv, "DOC_NOM", 1, 10, "DOCUM@DOC_NOM");
    documentField(adv, "DOC_ID", 0, 0, "DOCUM@DOC_ID");
    documentField(adv, "DOC_DATE", 2, 0, "DOCUM@DOC_DATE");
    documentField(adv, "DOC_TYPE", 0, 0, "DOCUM@DOC_TYPE");
    GetTblMan()->SaveTblInfo(adv, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("AVOT_M"));
        t.CreateTable(false, true);
    }
    TTblInfo basis;
    Describe(basis, "BASIS_L");
    documentField(basis, "ID", 0, 0, "DOC@ID");
    documentField(basis, "NOM_D", 1, 10, "DOC@NOM_D");
    documentField(basis, "DATA_D", 2, 0, "DOC@DATA_D");
    documentField(basis, "TAB_N", 1, 10, "PLAT@TAB_N");
    documentField(basis, "DOC_NOM", 1, 10, "DOCUM@DOC_NOM");
    documentField(basis, "DOC_ID", 0, 0, "DOCUM@DOC_ID");
    documentField(basis, "DOC_DATE", 2, 0, "DOCUM@DOC_DATE");
    MakeTable(basis);
    Exec(QStringLiteral("INSERT INTO BASIS_L (ID, NOM_D, DATA_D, TAB_N) VALUES (17, '5', :A, NULL)"), {QDate(2024, 3, 1)});
    Exec(QStringLiteral("INSERT INTO BASIS_L (ID, NOM_D, DATA_D, TAB_N) VALUES (17, '5', :A, '007')"), {QDate(2024, 3, 1)});
    Exec(QStringLiteral("INSERT INTO BASIS_L (ID, NOM_D, DATA_D, TAB_N) VALUES (18, '6', :A, '009')"), {QDate(2024, 3, 2)});
    Exec(QStringLiteral("INSERT INTO BASIS_L (ID, NOM_D, DATA_D, TAB_N) VALUES (19, '7', :A, '011')"), {QDate(2024, 3, 3)});

    TXTable lines;
    lines.SetTblAlias(QStringLiteral("AVOT_M"));
    lines.SetUseTempCargo(true);
    lines.Open();
    QString holder;
    EXPECT_EQ(ConvertAdvanceRows(lines, QStringLiteral("BASIS_L"), {QStringLiteral("17"), QStringLiteral("18")}, 7, &holder), 3);
    EXPECT_EQ(holder, QStringLiteral("007"));
    QStringList made;
    for (lines.First(); !lines.Eof(); lines.Next())
        made << lines.FieldByName("N_PP").AsString().trimmed() + u':' + lines.FieldByName("DOC_NOM").AsString().trimmed() + u'/' +
                    lines.FieldByName("DOC_ID").AsString() + u'/' + lines.FieldByName("DOC_DATE").AsString().left(10) + u'/' +
                    lines.FieldByName("DOC_TYPE").AsString();
    made.sort();
    EXPECT_EQ(made, (QStringList{"1:5/17/01.03.2024/7", "2:5/17/01.03.2024/7", "3:6/18/02.03.2024/7"}));
    // A basis table without a description is the table layer's error.
    EXPECT_ANY_THROW(ConvertAdvanceRows(lines, QStringLiteral("NO_SUCH"), {QStringLiteral("17")}, 7, &holder));
}

INSTANTIATE_TEST_SUITE_P(Servers, Subtable, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
}  // namespace mirrors_test
