/*
 * Fills small tables for one test, then drives FPrtTmplRee through its request codes. MakeDocument
 * builds the array the requests are made for, Register has the shared list filled, Walk binds one
 * array of that list and collects its names, and Release has the list emptied. Release sends
 * whatever document is current, so it has to run before MakeDocument puts another in its place.
 * Several rows are there only to be left out by a correct filter.
 */
#pragma once
// The print data of registers on each server: SPR_DOK with a type of every FORMAT, the tables
// the provider reads (goods section with duties and mark-ups, the simple goods section of a
// register NAKL, advance-report lines, contract stages, order lines) with rows of two
// documents, and the register table NAKL whose rows are the documents.

#include "accounting/doc_types_fixture.h"
#include "tableforms/places_fixture.h"

#include "documents/ree_print_data.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/field_actions.h"
#include "tableforms/prt_masob.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>

class ReePrintDataTest : public DocTypesTest {
public:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        TTblInfo spr;
        Info(spr, "SPR_DOK");
        AddField(spr, "TIP", 0, 0, 0, {}, 11);
        AddField(spr, "NAME_D", 1, 40);
        AddField(spr, "NAME_R", 1, 20);
        AddField(spr, "FORMAT", 1, 10);
        AddField(spr, "N_POS", 0, 0, 0, {}, 11);
        AddField(spr, "COPIES", 0, 0, 0, {}, 11);
        // Types 5 and 6 share NAKL in NAME_R and differ in FORMAT, so the arrays have to follow
        // FORMAT. Types 10 (a null FORMAT) and 11 must both register an empty list.
        MakeTable(spr, {{5, Q("Накладная"), Q("NAKL"), Q("MOVIES"), 0, 2},
                        {6, Q("Требование"), Q("NAKL"), Q("TEMP_M"), 0, 0},
                        {7, Q("Авансовый отчет"), Q("AVOT"), Q("AVOT_M"), 0, 0},
                        {8, Q("Договор"), Q("G_DOG"), Q("ET"), 0, 0},
                        {9, Q("Приказ"), Q("PRIK"), Q("PRIKAZ_M"), 0, 0},
                        {10, Q("Справка"), Q("SPR"), QVariant(), 0, 0},
                        {11, Q("Письмо"), Q("SPR"), Q("OTHER"), 0, 0}});

        TTblInfo docs;
        Info(docs, "NAKLADNA");
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11);
        AddField(docs, "NOM_D", 1, 20);
        // Document 12 has no goods, duties or mark-ups, which lets a test go from a full document
        // to an empty one.
        MakeTable(docs, {{10, 5, Q("Н-1")}, {11, 5, Q("Н-2")}, {12, 5, Q("Н-3")}});

        // The row (10, 6, 1) has the id of document 10 but another type: a filter on DOK_ID alone
        // would show three names for that document instead of two.
        Goods("MOVIES", "DOK_ID", {{10, 5, 1, Q("гвозди")}, {10, 5, 2, Q("шурупы")}, {10, 6, 1, Q("чужой тип")},
                                   {11, 5, 1, Q("краска")}});
        Goods("DOC_CUST", "DOC_ID", {{10, 5, 1, Q("ввозная")}});
        Goods("DOC_UD", "DOC_ID", {{11, 5, 1, Q("скидка")}});

        TTblInfo temp;
        Info(temp, "NAKL_M");
        AddField(temp, "NAME_D", 1, 12);
        AddField(temp, "N_PP", 0, 0, 0, {}, 11);
        AddField(temp, "NAME", 1, 40);
        // The expected filters take what follows the sixth character of TOV@NAME_D, padded to six:
        // ABCDEF000042 finds 000042, while 000042 has nothing left and finds the six blanks.
        MakeTable(temp, {{Q("      "), 1, Q("шесть пробелов")}, {Q("000042"), 1, Q("ключ 42")}, {Q("AB'C"), 1, Q("кавычка")}});

        TTblInfo avot;
        Info(avot, "AVOT_M");
        AddField(avot, "NAME_D", 1, 20);
        AddField(avot, "TIP_D", 0, 0, 0, {}, 11);
        AddField(avot, "ID_D", 0, 0, 0, {}, 11);
        AddField(avot, "NAME", 1, 40);
        // For АО-1, type 7 and id 30 the first two rows belong: the document's own and the one
        // with null type and id. The third drops out by id, the fourth by number. Without DOC@ID
        // the number decides alone and the third comes back in.
        MakeTable(avot, {{Q("АО-1"), 7, 30, Q("свой")}, {Q("АО-1"), QVariant(), QVariant(), Q("ничей")},
                         {Q("АО-1"), 7, 31, Q("другой документ")}, {Q("АО-2"), 7, 30, Q("другой номер")},
                         {Q("О'Нил"), 7, 32, Q("с кавычкой")}});

        TTblInfo et;
        Info(et, "ET");
        AddField(et, "N_DOG_M", 1, 20);
        AddField(et, "TIP_D", 0, 0, 0, {}, 11);
        AddField(et, "ID_D", 0, 0, 0, {}, 11);
        AddField(et, "NAME", 1, 40);
        MakeTable(et, {{Q("Д-1"), 8, 40, Q("этап 1")}, {Q("Д-1"), QVariant(), QVariant(), Q("общий этап")},
                       {Q("Д-1"), 8, 41, Q("чужой этап")}});

        TTblInfo prikaz;
        Info(prikaz, "PRIKAZ_M");
        AddField(prikaz, "TIP_D", 0, 0, 0, {}, 11);
        AddField(prikaz, "ID_D", 0, 0, 0, {}, 11);
        AddField(prikaz, "NAME", 1, 40);
        // There is no number column, so type and id decide. The row of order 51 stands between the
        // two of order 50, and a walk of 50 has to pass over it.
        MakeTable(prikaz, {{9, 50, Q("Иванов")}, {9, 51, Q("Петров")}, {9, 50, Q("Сидоров")}});

        // The table forms: the duties' own form over DOC_CUST.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        // The only form in the store: because of it the array CUST is expected with a form alias
        // and UD with an empty one.
        TTfInfo form;
        form.TfAlias = form.TblAlias = QStringLiteral("DOC_CUST");
        form.Title = Q("Пошлины");
        form.Save(store, -1, false);
        store.Close();
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // The manager is shared between tests; clearing the flag keeps it from going on with a
        // list read from another store.
        GetTfMan()->ListLoaded = false;
    }
    void TearDown() override
    {
        // The provider gets the document once more here, so the release comes first. The document
        // then goes before docTable, to which it is bound by a bare pointer.
        ASSERT_NO_FATAL_FAILURE(Release());
        document.reset();
        docTable.reset();
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }

    static QString Q(const char* text) { return QString::fromUtf8(text); }

    void Info(TTblInfo& info, const char* alias)
    {
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    // A goods table keyed by (document, type, line) with a NAME.
    void Goods(const char* alias, const char* idField, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Info(info, alias);
        AddField(info, QLatin1String(idField), 0, 0, 0, {}, 11);
        AddField(info, "TYP_D", 0, 0, 0, {}, 11);
        AddField(info, "N_PP", 0, 0, 0, {}, 11);
        AddField(info, "NAME", 1, 40);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QLatin1String(alias) + QStringLiteral("_PK");
        // For MOVIES this gives DOK_ID;TYP_D;N_PP. The values of each row have to follow the order
        // in which the fields are added.
        pk->Key = QLatin1String(idField) + QStringLiteral(";TYP_D;N_PP");
        pk->Primary = pk->Unique = true;
        MakeTable(info, rows);
    }

    // The document's array: over the row `id` of NAKLADNA (0: the row 10), with the
    // places given as (name, value).
    void MakeDocument(int id, const std::vector<std::pair<const char*, TMValue>>& places)
    {
        document = std::make_unique<TMasOb>();
        if (!id) id = 10;
        {
            // Opened once and afterwards only moved to another row, while the document is built
            // anew on each call.
            if (!docTable) {
                docTable = std::make_unique<TXTable>();
                docTable->SetTblAlias(QStringLiteral("NAKLADNA"));
                docTable->Open();
            }
            ASSERT_TRUE(docTable->Locate(QStringLiteral("ID"), Variant(id)));
            document->SetDataSet(docTable.get());
        }
        for (const auto& [name, value] : places) {
            const QString full = QString::fromUtf8(name);
            // DOC@TYP_D splits into DOC and TYP_D. Without an @ indexOf gives -1 and both parts
            // become the whole name.
            const qsizetype at = full.indexOf(u'@');
            document->AddMesto(MakePlace(full.left(at), full.mid(at + 1), value, full.mid(at + 1)));
        }
    }

    // What argument points to depends on the code: the list for register and release, one array
    // for build and open, null for the cursor requests, which take the bound array in the place of
    // the document.
    qintptr Request(int code, TMasOb* array, void* argument)
    {
        const TFieldActionEnv env = InitFieldActionEnv();
        return FPrtTmplRee(&env, code, array, argument);
    }
    void Register()
    {
        ASSERT_NO_FATAL_FAILURE(Release());
        EXPECT_EQ(Request(ddrServes, document.get(), nullptr), 1);
        EXPECT_EQ(Request(ddrRegister, document.get(), &list), 1);
        registered = true;
    }
    void Release()
    {
        // Lets Register and TearDown call this whether or not the test has released already.
        if (!registered) return;
        EXPECT_EQ(Request(ddrRelease, document.get(), &list), 1);
        EXPECT_EQ(list.Count(), 0);
        registered = false;
    }
    // "name caption table form kind" per array, in list order.
    QStringList Arrays() const
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            const TPrtMasob* a = list[i];
            out << QStringList{a->PrtAlias, a->Caption, a->TableAlias, a->FormAlias, a->FunctionText}.join(u'|');
        }
        return out;
    }
    // Binds the array (request 4) and walks it as the printing side does: the NAME of each row.
    QStringList Walk(TPrtMasob& array)
    {
        // Bound anew on each walk, so moving docTable beforehand is enough to get another
        // document's rows.
        EXPECT_EQ(Request(ddrOpen, document.get(), &array), 1);
        QStringList names;
        EXPECT_EQ(Request(ddrFirst, &array, nullptr), 1);
        // The guard ends the loop after 100 rows should the end never be reported; a longer table
        // would be cut there.
        for (int guard = 0; Request(ddrEof, &array, nullptr) == 0 && guard < 100; ++guard) {
            EXPECT_EQ(Request(ddrLoad, &array, nullptr), 1);
            TMesto* name = array.FindByField(QStringLiteral("NAME"));
            names << (name ? name->Value.AsText().trimmed() : QStringLiteral("?"));
            EXPECT_EQ(Request(ddrNext, &array, nullptr), 1);
        }
        return names;
    }

    std::unique_ptr<TXTable> docTable;
    std::unique_ptr<TMasOb> document;
    TTovsList list;
    bool registered = false;
};
