// The print data of registers on each server: the arrays of each FORMAT, each kind bound to
// the current document and walked, the filters the kinds set, and the requests outside the
// protocol.

#include "ree_print_data_fixture.h"

#include "documents/doc_type_of_array.h"
#include "support/error_text.h"

#include <algorithm>
#include <functional>

namespace {

using Places = std::vector<std::pair<const char*, TMValue>>;

TEST_P(ReePrintDataTest, RegisteringGivesTheArraysOfTheTypesFormatInTheirOrder)
{
    const struct {
        const char* what;
        int type;
        QStringList arrays;
    } cases[] = {
        {"goods with duties and mark-ups",
         5,
         {Q("MOVIES|Товарный раздел|MOVIES||MOVIES"), Q("CUST|Пошлины|DOC_CUST|DOC_CUST|MOVIES"),
          Q("UD|Наценки|DOC_UD||MOVIES")}},
        {"the simple goods section is named by the register's first four letters",
         6,
         {Q("NAKL_M|Товарный раздел|NAKL_M||TEMP_M")}},
        {"advance report", 7, {Q("AVOT_M|Таблица в авансовом отчете|AVOT_M||AVOT_M")}},
        {"contract stages", 8, {Q("ET|Перечень этапов договора|ET||ET")}},
        {"order lines", 9, {Q("PRIKAZ_M|Таблица с перечнем работников|PRIKAZ_M||PRIKAZ_M")}},
        {"no FORMAT", 10, {}},
        {"a FORMAT of no table", 11, {}},
        {"a type without a row", 99, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(MakeDocument(10, {{"DOC@TYP_D", TMValue(c.type)}}));
        ASSERT_NO_FATAL_FAILURE(Register());
        EXPECT_EQ(Arrays(), c.arrays);
        // Request 3 builds the places of each array from its table without opening it.
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(Request(ddrBuild, document.get(), list[i]), 1);
            EXPECT_TRUE(list[i]->FindByField(QStringLiteral("NAME"))) << list[i]->PrtAlias.toStdString();
            EXPECT_FALSE(list[i]->Table());
        }
        ASSERT_NO_FATAL_FAILURE(Release());
    }

    // A register of three letters names the array by them; the type comes from the
    // register's SPR_DOK row when the array has no DOC@TYP_D.
    TTblInfo nak;
    Info(nak, "NAK");
    AddField(nak, "ID", 0, 0, 0, {}, 11);
    MakeTable(nak, {{1}});
    TXTable table;
    table.SetTblAlias(QStringLiteral("NAK"));
    table.Open();
    document = std::make_unique<TMasOb>();
    document->SetDataSet(&table);
    document->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(6), QStringLiteral("TYP_D")));
    ASSERT_NO_FATAL_FAILURE(Register());
    EXPECT_EQ(Arrays(), QStringList{Q("NAK_M|Товарный раздел|NAK_M||TEMP_M")});
    ASSERT_NO_FATAL_FAILURE(Release());
    document.reset();
}

TEST_P(ReePrintDataTest, EachKindShowsTheRowsOfTheCurrentDocument)
{
    const struct {
        const char* what;
        int type;
        int row;  // of NAKLADNA, 0 for none
        Places places;
        const char* array;
        QString filter;
        QStringList rows;
    } cases[] = {
        {"goods of the document and its type only", 5, 10, {}, "MOVIES", Q("DOK_ID=10 AND TYP_D=5"),
         {Q("гвозди"), Q("шурупы")}},
        {"duties through DOC_ID", 5, 10, {}, "CUST", Q("DOC_ID=10 AND TYP_D=5"), {Q("ввозная")}},
        {"mark-ups of a document without duties", 5, 11, {}, "UD", Q("DOC_ID=11 AND TYP_D=5"), {Q("скидка")}},
        {"a six-digit key compares six blanks", 6, 0, {{"TOV@NAME_D", TMValue(Q("000042"))}}, "NAKL_M",
         Q("NAME_D='      '"), {Q("шесть пробелов")}},
        {"a twelve-character key takes its last six", 6, 0, {{"TOV@NAME_D", TMValue(Q("ABCDEF000042"))}}, "NAKL_M",
         Q("NAME_D='000042'"), {Q("ключ 42")}},
        {"a quote inside the key", 6, 0, {{"TOV@NAME_D", TMValue(Q("123456AB'C"))}}, "NAKL_M",
         Q("NAME_D='AB''C  '"), {}},
        {"the report's own rows and those of no document",
         7,
         0,
         {{"DOC@NOM_D", TMValue(Q("АО-1  "))}, {"DOC@TYP_D", TMValue(7)}, {"DOC@ID", TMValue(30)}},
         "AVOT_M",
         Q("NAME_D='АО-1' AND (TIP_D=7 AND ID_D=30 OR TIP_D=NULL AND ID_D=NULL)"),
         {Q("свой"), Q("ничей")}},
        {"without DOC@ID the number alone", 7, 0, {{"DOC@NOM_D", TMValue(Q("АО-1"))}, {"DOC@TYP_D", TMValue(7)}},
         "AVOT_M", Q("NAME_D='АО-1'"), {Q("свой"), Q("ничей"), Q("другой документ")}},
        {"a quote inside the number",
         7,
         0,
         {{"DOC@NOM_D", TMValue(Q("О'Нил"))}, {"DOC@TYP_D", TMValue(7)}, {"DOC@ID", TMValue(32)}},
         "AVOT_M",
         Q("NAME_D='О''Нил' AND (TIP_D=7 AND ID_D=32 OR TIP_D=NULL AND ID_D=NULL)"),
         {Q("с кавычкой")}},
        {"the contract's stages and the common ones",
         8,
         0,
         {{"DOC@NOM_D", TMValue(Q("Д-1"))}, {"DOC@TYP_D", TMValue(8)}, {"DOC@ID", TMValue(40)}},
         "ET",
         Q("N_DOG_M='Д-1' AND (TIP_D=8 AND ID_D=40 OR TIP_D=NULL AND ID_D=NULL)"),
         {Q("этап 1"), Q("общий этап")}},
        {"the order's employees", 9, 0, {{"DOC@TYP_D", TMValue(9)}, {"DOC@ID", TMValue(50)}}, "PRIKAZ_M",
         Q("TIP_D=9 AND ID_D=50"), {Q("Иванов"), Q("Сидоров")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Places places = c.places;
        if (!places.empty() && std::none_of(places.begin(), places.end(), [](const auto& p) { return QByteArray(p.first) == "DOC@TYP_D"; }))
            places.push_back({"DOC@TYP_D", TMValue(c.type)});
        if (places.empty()) places.push_back({"DOC@TYP_D", TMValue(c.type)});
        ASSERT_NO_FATAL_FAILURE(MakeDocument(c.row, places));
        ASSERT_NO_FATAL_FAILURE(Register());
        TPrtMasob* array = FindPrtMasob(list, QString::fromUtf8(c.array));
        ASSERT_TRUE(array);
        EXPECT_EQ(Walk(*array), c.rows);
        ASSERT_TRUE(array->Table());
        EXPECT_EQ(array->Table()->Filter(), c.filter);
        EXPECT_TRUE(array->Table()->Filtered());
        ASSERT_NO_FATAL_FAILURE(Release());
    }
}

// The goods section stays open from one document to the next: a document without goods shows
// none, and the next one shows its own, never the previous document's.
TEST_P(ReePrintDataTest, TheGoodsSectionFollowsTheDocumentEvenAfterAnEmptyOne)
{
    // The free places take their types from the base places of numbers and texts.
    TestBases bases;
    bases.bases["PLTEXT"].ValueType = vtString;
    bases.bases["PLNUM"].ValueType = vtNumber;
    ASSERT_NO_FATAL_FAILURE(MakeDocument(12, {{"DOC@TYP_D", TMValue(5)}}));
    ASSERT_NO_FATAL_FAILURE(Register());
    TPrtMasob* goods = FindPrtMasob(list, QStringLiteral("MOVIES"));
    ASSERT_TRUE(goods);
    // The places stay from one document to the next: a document without goods leaves each
    // of them reading as a place built anew over the table, whatever the previous document's
    // rows or the printing side put into it.
    const auto readsAsNew = [&] {
        TMasOb fresh;
        fresh.LoadSmart(goods->Table(), TMasOb::mbNoLoad);
        ASSERT_GT(fresh.Count(), 0);
        ASSERT_EQ(goods->Count(), fresh.Count());
        fresh.First(QString());
        while (TMesto* place = fresh.Next(QString())) {
            SCOPED_TRACE(place->FullName().toStdString());
            EXPECT_NE(place->Value.Type(), vtOther);
            TMesto* own = goods->FindMesto(place->FullName());
            ASSERT_TRUE(own);
            EXPECT_EQ(own->Value.Type(), place->Value.Type());
            EXPECT_EQ(own->Value.Filled(), place->Value.Filled());
            EXPECT_EQ(own->Value.Value(), place->Value.Value());
            // Read as text alike: the same text, or the same refusal of a place without a type.
            const auto text = [](const TMValue& v) {
                try {
                    return v.AsText();
                } catch (const std::exception& e) {
                    return QStringLiteral("!") + QString::fromUtf8(e.what());
                }
            };
            EXPECT_EQ(text(own->Value), text(place->Value));
        }
    };
    for (const auto& [row, rows] : std::vector<std::pair<int, QStringList>>{
             {12, {}}, {10, {Q("гвозди"), Q("шурупы")}}, {12, {}}, {11, {Q("краска")}}, {12, {}}}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(docTable->Locate(QStringLiteral("ID"), Variant(row)));
        EXPECT_EQ(Walk(*goods), rows);
        // The places show the document's last row read.
        if (!rows.isEmpty()) {
            TMesto* name = goods->FindByField(QStringLiteral("NAME"));
            ASSERT_TRUE(name);
            EXPECT_EQ(name->Value.AsText().trimmed(), rows.last());
            // What the printing side puts into a place goes with the document too.
            name->Value = TMValue();
            if (TMesto* line = goods->FindByField(QStringLiteral("N_PP"))) line->Value = TMValue(Q("текст"));
        } else {
            ASSERT_NO_FATAL_FAILURE(readsAsNew());
        }
    }
    // Without a document row the id and type are 0.
    document->SetDataSet(nullptr);
    EXPECT_EQ(Walk(*goods), QStringList{});
    EXPECT_EQ(goods->Table()->Filter(), Q("DOK_ID=0 AND TYP_D=0"));
}

// The goods section's statement stays prepared from one document to the next: what it gives
// follows the document, rows written to the table meanwhile, and a column added to it.
TEST_P(ReePrintDataTest, TheKeptGoodsStatementFollowsTheDocumentAndTheTable)
{
    ASSERT_NO_FATAL_FAILURE(MakeDocument(10, {{"DOC@TYP_D", TMValue(5)}}));
    ASSERT_NO_FATAL_FAILURE(Register());
    TPrtMasob* goods = FindPrtMasob(list, QStringLiteral("MOVIES"));
    ASSERT_TRUE(goods);
    const QStringList ten{Q("гвозди"), Q("шурупы")};
    const auto at = [&](int id) {
        EXPECT_TRUE(docTable->Locate(QStringLiteral("ID"), Variant(id)));
        return Walk(*goods);
    };
    EXPECT_EQ(at(10), ten);
    EXPECT_EQ(at(11), QStringList{Q("краска")});
    EXPECT_EQ(at(10), ten);
    db->Execute(QStringLiteral("INSERT INTO MOVIES (DOK_ID, TYP_D, N_PP, NAME) VALUES (11, 5, 2, 'lak')"));
    db->Execute(QStringLiteral("DELETE FROM MOVIES WHERE DOK_ID = 10 AND N_PP = 1"));
    EXPECT_EQ(at(11), (QStringList{Q("краска"), Q("lak")}));
    EXPECT_EQ(at(10), QStringList{Q("шурупы")});
    db->Execute(QStringLiteral("UPDATE MOVIES SET NAME = 'gvozdi' WHERE DOK_ID = 10 AND N_PP = 2"));
    EXPECT_EQ(at(10), QStringList{Q("gvozdi")});
    // Rows written in a transaction are seen in it, and after its end.
    db->StartTransaction();
    db->Execute(QStringLiteral("INSERT INTO MOVIES (DOK_ID, TYP_D, N_PP, NAME) VALUES (10, 5, 3, 'klei')"));
    EXPECT_EQ(at(10), (QStringList{Q("gvozdi"), Q("klei")}));
    EXPECT_EQ(at(11), (QStringList{Q("краска"), Q("lak")}));
    db->Commit();
    EXPECT_EQ(at(10), (QStringList{Q("gvozdi"), Q("klei")}));
    // A column added to the table: the statement is made anew over it.
    db->Execute(QStringLiteral("ALTER TABLE MOVIES ADD EXTRA INTEGER"));
    EXPECT_EQ(at(11), (QStringList{Q("краска"), Q("lak")}));
    EXPECT_EQ(at(10), (QStringList{Q("gvozdi"), Q("klei")}));
}

TEST_P(ReePrintDataTest, MissingPlacesStopTheBindingAndCodesOutsideTheProtocolDoNothing)
{
    const struct {
        const char* what;
        int type;
        Places places;
        const char* array;
    } cases[] = {
        {"simple goods without TOV@NAME_D", 6, {}, "NAKL_M"},
        {"advance report without DOC@NOM_D", 7, {{"DOC@ID", TMValue(30)}}, "AVOT_M"},
        {"stages without DOC@NOM_D", 8, {}, "ET"},
        {"order without DOC@ID", 9, {}, "PRIKAZ_M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Places places = c.places;
        places.push_back({"DOC@TYP_D", TMValue(c.type)});
        ASSERT_NO_FATAL_FAILURE(MakeDocument(0, places));
        ASSERT_NO_FATAL_FAILURE(Register());
        TPrtMasob* array = FindPrtMasob(list, QString::fromUtf8(c.array));
        ASSERT_TRUE(array);
        EXPECT_FALSE(ErrorOf([&] { Request(ddrOpen, document.get(), array); }).isEmpty());
        EXPECT_FALSE(array->HasPlaces());
        ASSERT_NO_FATAL_FAILURE(Release());
    }

    ASSERT_NO_FATAL_FAILURE(MakeDocument(10, {{"DOC@TYP_D", TMValue(5)}}));
    ASSERT_NO_FATAL_FAILURE(Register());
    for (const int code : {9, -1, 127, -128}) {
        EXPECT_EQ(Request(code, document.get(), &list), 0) << code;
        EXPECT_EQ(Request(code, document.get(), nullptr), 0) << code;
    }
    EXPECT_EQ(list.Count(), 3);
}

TEST_P(ReePrintDataTest, TheTypeOfAnArrayAndAColumnOfItsType)
{
    ASSERT_NO_FATAL_FAILURE(MakeDocument(10, {{"DOC@TYP_D", TMValue(7)}}));
    EXPECT_EQ(DocTypeOfArray(*document), 7);
    ASSERT_NO_FATAL_FAILURE(MakeDocument(10, {{"DOC@TYP_D", TMValue(0)}}));
    EXPECT_EQ(DocTypeOfArray(*document), 0);
    // The key restriction of the bound table.
    docTable->RestrictInfo.KeyField[0] = QStringLiteral("TYP_D");
    docTable->RestrictInfo.KeyVal[0] = QStringLiteral("5");
    docTable->RestrictInfo.NumKeyFields = docTable->RestrictInfo.NumKeyVals = 1;
    EXPECT_EQ(DocTypeOfArray(*document), 5);

    EXPECT_EQ(DocTypeColumnText(5, QStringLiteral("FORMAT")).trimmed(), Q("MOVIES"));
    EXPECT_EQ(DocTypeColumnText(10, QStringLiteral("FORMAT")), QString());
    EXPECT_EQ(DocTypeColumnText(99, QStringLiteral("FORMAT")), QString());
    EXPECT_EQ(DocTypeColumnText(5, QStringLiteral("NO_SUCH")), QString());
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_DOK")));
    EXPECT_NE(ErrorOf([] { DocTypeColumnText(5, QStringLiteral("FORMAT")); }).indexOf(Q("Не задан псевдоним таблицы")), -1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReePrintDataTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
