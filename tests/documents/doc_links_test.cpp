// Document links on each server: kinds saved with their properties, refused deletions, the
// checks of a pair of types by control level, force and ban, property formulas over both
// register rows, deleting a document's links in one transaction, and the link types read
// again after a failed first read.

#include "doc_links_fixture.h"

#include "documents/doc_link_books.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include "documents/doc_links_messages.h"
#include "documents/doc_save_info.h"
#include "documents/ree_delete.h"
#include "tableforms/places_fixture.h"
#include "documents/osn_params.h"
#include "tables/xtransaction.h"

#include <gtest/gtest.h>

using namespace doc_links_test;

namespace {


class DocLinks : public DocLinksTest {};

TEST_P(DocLinks, NewKindWithTwoPropertiesGetsItsIdFirstAndDeletionsAreRefusedWhileUsed)
{
    AddType(1, "Основание", 1, 2, 1);
    TDocLink kind;
    kind.LINK_ID = 1;
    kind.MASTER_TYPE = 3;
    kind.SLAVE_TYPE = 7;
    kind.AUTO_SAVE = true;
    kind.STATE = 0;
    kind.AddProperty().NAME = "SUM";
    kind.AddProperty().NAME = "NUM";
    kind.Save();
    EXPECT_EQ(kind.Id, 101);
    EXPECT_EQ(ids.asked, (QStringList{"DL_LINKS_SPR", "DL_PROPS_SPR", "DL_PROPS_SPR"}));
    EXPECT_EQ(Rows("SELECT ID, LINK_ID, MASTER_TYPE, SLAVE_TYPE, AUTO_SAVE, STATE FROM DL_LINKS_SPR"),
              QStringList{"101|1|3|7|1|0"});
    EXPECT_EQ(Rows("SELECT ID, LINK_ID_EX, NAME FROM DL_PROPS_SPR ORDER BY ID"), (QStringList{"102|101|SUM", "103|101|NUM"}));

    // Read back by the manager, with its properties.
    auto loaded = LinkMan().LoadDocLinkById(101);
    ASSERT_EQ(loaded->PropertyCount(), 2);
    EXPECT_EQ(loaded->Property(1).NAME, "NUM");
    EXPECT_TRUE(loaded->AUTO_SAVE);

    // A property with values, a kind and a type with fixed links stay.
    Exec("INSERT INTO DL_LINKS (ID, MASTER_DOC_ID, MASTER_TYP_D, LINK_ID, LINK_ID_EX, SLAVE_DOC_ID, SLAVE_TYP_D) "
         "VALUES (500, 1, 3, 1, 101, 11, 7)");
    Exec("INSERT INTO DL_PROP_VALUES (ID, ID_DOCS_LINKS, PROPERTY_ID, PVALUE) VALUES (600, 500, 102, 'x')");
    struct Case {
        const char* what;
        std::function<void()> act;
        QString message;
    } const cases[] = {
        {"property", [&] { loaded->DeleteProperty(0); },
         "Описание свойства 'SUM' удалять нельзя,\nтак как зафиксированы связи с этим свойством"},
        {"kind", [&] { loaded->Delete(true); }, "Вид связи удалять нельзя, так как\nзафиксированы связи этого вида"},
        {"type in kinds", [&] { LinkMan().GetLinkType(1).CheckDelete(); },
         "Тип связи 'Основание' удалять нельзя,\nтак как он использован в справочнике видов связей"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "not refused";
        } catch (const ELinks& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    Exec("DELETE FROM DL_LINKS_SPR");
    try {
        LinkMan().GetLinkType(1).CheckDelete();
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Тип связи 'Основание' удалять нельзя,\nтак как зафиксированы связи этого типа");
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DL_PROPS_SPR"), QStringList{"2"});

    // Without fixed links the kind goes with its properties; a clear flag or a new object does nothing.
    Exec("DELETE FROM DL_PROP_VALUES");
    Exec("DELETE FROM DL_LINKS");
    TDocLink fresh;
    fresh.Delete(true);
    loaded->Delete(false);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DL_PROPS_SPR"), QStringList{"2"});
    loaded->Delete(true);
    EXPECT_FALSE(loaded->Stored);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DL_PROPS_SPR"), QStringList{"0"});

    // Unknown rows.
    try {
        LinkMan().LoadDocLinkById(77);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Связь не найдена в БД");
    }
    EXPECT_EQ(LinkMan().FindLinkType(55), nullptr);
    try {
        LinkMan().GetLinkType(55);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "В справочнике типов связей между документами\nне найдено описание типа связи с кодом 55");
    }
}

TEST_P(DocLinks, FixingChecksThePairByControlLevelForceAndBan)
{
    // Types: 1 strict, 2 unchecked, 3 not kept; kinds of type 1: 3->7 allowed, 7->3 banned;
    // of type 3: 3->7 not kept.
    AddType(1, "Основание", 1, 2, 1);
    AddType(2, "Свободная", 2, 0, 1);
    AddType(3, "Ручная", 3, 2, 0);
    AddKind(20, 1, 3, 7, 1, 0);
    AddKind(21, 1, 7, 3, 1, 1);
    AddKind(22, 3, 3, 7, 0, 0);
    const QString notAllowed =
        "Связь вида 'Основание' не является разрешенной\nдля типов документов: 3 (основной) и 3 (подчиненный)";
    const QString banned = "Связь вида 'Основание' является запрещенной\nдля типов документов: 7 (основной) и 3 (подчиненный)";
    struct Case {
        const char* what;
        int type, master, masterType, slave, slaveType;
        bool force;
        QString refusal;  // empty: fixed or not, as `row` says
        QString row;      // the stored link, empty when none is stored
    } const cases[] = {
        {"allowed kind", 1, 1, 3, 11, 7, false, {}, "1|3|1|20|11|7|"},
        {"no kind, level 2", 1, 1, 3, 2, 3, false, notAllowed, {}},
        {"no kind, level 2, forced", 1, 1, 3, 2, 3, true, {}, "1|3|1|0|2|3|"},
        {"no kind, level 0", 2, 1, 3, 2, 3, false, {}, "1|3|2|0|2|3|"},
        {"banned kind", 1, 11, 7, 1, 3, false, banned, {}},
        {"banned kind, forced", 1, 11, 7, 1, 3, true, {}, "11|7|1|21|1|3|"},
        {"kind not kept", 3, 1, 3, 11, 7, true, {}, {}},
        {"type not kept", 3, 1, 3, 2, 3, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM DL_LINKS");
        const TLink& type = LinkMan().GetLinkType(c.type);
        try {
            auto link = NewFixDocLink(type, c.master, c.masterType, c.slave, c.slaveType, c.force);
            EXPECT_TRUE(c.refusal.isEmpty());
            EXPECT_EQ(link->Stored, !c.row.isEmpty());
        } catch (const EFixNotPosible& e) {
            EXPECT_EQ(e.Message(), c.refusal);
        }
        EXPECT_EQ(Links(), c.row.isEmpty() ? QStringList{} : QStringList{c.row});
    }
    // A stored link keeps SLAVE_DATE at the day 0.
    Exec("DELETE FROM DL_LINKS");
    NewFixDocLink(LinkMan().GetLinkType(1), 1, 3, 11, 7, false);
    EXPECT_EQ(Rows("SELECT SLAVE_DATE FROM DL_LINKS"), QStringList{"30.12.1899"});

    // The basis check of new documents: the refusal text by link-type code.
    try {
        LoadDocLink(3, 3, 1, true);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), notAllowed);
    }
    try {
        LoadDocLink(3, 7, 9, true);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Связь с кодом типа 9 не является разрешенной\nдля типов документов: 3 (основной) и 7 (подчиненный)");
    }
    EXPECT_EQ(LoadDocLink(7, 3, 1, false)->Id, 21);
    InstallDocLinks();
    EXPECT_EQ(OsnParamsSteps().LinkTypeMode(1), std::optional<int>(2));
    EXPECT_EQ(OsnParamsSteps().LinkTypeMode(9), std::nullopt);
    EXPECT_EQ(OsnParamsSteps().LoadDocLink(3, 7, 1), QString());
    EXPECT_EQ(OsnParamsSteps().LoadDocLink(7, 3, 1), banned);
    // An installation without link types asks nothing and warns of nothing.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem("DL_TYPES_SPR"));
    LinkMan().Reset();
    ResetDocLinkTables();
    EXPECT_EQ(OsnParamsSteps().LinkTypeMode(1), std::nullopt);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    OsnParamsSteps() = {};
}

TEST_P(DocLinks, PropertyFormulasReadBothRegisterRowsAndAFailingOneLeavesNoLink)
{
    AddType(1, "Основание", 1, 2, 1);
    AddKind(20, 1, 3, 7, 1, 0);
    AddProperty(30, 20, "Остаток", "MASTER.SUMMA - SLAVE.SUMMA");
    AddProperty(31, 20, "Пусто", "");
    auto link = NewFixDocLink(LinkMan().GetLinkType(1), 1, 3, 11, 7, false);
    ASSERT_TRUE(link->Stored);
    EXPECT_EQ(Links(), QStringList{"1|3|1|20|11|7|"});
    EXPECT_EQ(Values(), (QStringList{QString::number(link->Id) + "|30|50.5", QString::number(link->Id) + "|31|"}));

    // Read back, the values come too; a link without a kind comes without them.
    TFixDocLink again;
    again.Id = link->Id;
    again.Load();
    ASSERT_EQ(again.PropertyCount(), 2);
    EXPECT_EQ(again.Property(0).PROP_VALUE, "50.5");

    Exec("DELETE FROM DL_PROP_VALUES");
    Exec("DELETE FROM DL_LINKS");
    Exec("UPDATE DL_PROPS_SPR SET FORMULA = 'MASTER.NO_SUCH_FIELD + 1' WHERE ID = 30");
    try {
        NewFixDocLink(LinkMan().GetLinkType(1), 1, 3, 11, 7, false);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_TRUE(e.Message().startsWith("Ошибка вычисления значения для свойства Остаток:\n")) << e.Message().toStdString();
    }
    EXPECT_EQ(Links(), QStringList{});
    EXPECT_EQ(Values(), QStringList{});

    // A document of a type kept in no register has no row to read.
    try {
        OpenDocRecord(1, 9);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Справка в реестрах не хранится");
    }
    try {
        OpenDocRecord(1, 44);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Тип 44 отсутствует в справочнике типов документов");
    }
}

TEST_P(DocLinks, DeletingADocumentRemovesItsLinksBothWaysInOneTransaction)
{
    AddType(1, "Основание", 1, 0, 1);
    AddKind(20, 1, 3, 7, 1, 0);
    AddKind(23, 1, 7, 3, 1, 0);
    AddProperty(30, 20, "Сумма", "MASTER.SUMMA");
    AddProperty(32, 23, "Сумма", "SLAVE.SUMMA");
    const TLink& type = LinkMan().GetLinkType(1);
    NewFixDocLink(type, 1, 3, 11, 7, false);  // document 11 is the slave
    NewFixDocLink(type, 11, 7, 2, 3, false);  // and the master
    NewFixDocLink(type, 2, 3, 12, 7, false);  // a link of others
    ASSERT_EQ(Links().size(), 3);
    ASSERT_EQ(Values().size(), 3);

    // A failure inside the caller's transaction leaves every row.
    {
        TXTransaction outer(QStringLiteral("TRAMIN"));
        outer.Start();
        DeleteDocLinks(11, 7);
        EXPECT_EQ(Links().size(), 1);
        outer.Rollback();
    }
    EXPECT_EQ(Links().size(), 3);
    EXPECT_EQ(Values().size(), 3);
    // A link that the server refuses to delete (the one where 11 is the master) keeps the
    // other one and every value too, and the error names the deletion.
    const bool fb = IsFirebird(GetParam());
    Exec(fb ? QStringLiteral("CREATE TRIGGER DL_STOP FOR DL_LINKS BEFORE DELETE AS DECLARE VARIABLE X INTEGER; BEGIN "
                             "IF (OLD.MASTER_DOC_ID = 11) THEN X = 1 / 0; END")
            : QStringLiteral("CREATE TRIGGER DL_STOP BEFORE DELETE ON DL_LINKS WHEN OLD.MASTER_DOC_ID = 11 BEGIN "
                             "SELECT RAISE(ABORT, 'stop'); END"));
    try {
        DeleteDocLinks(11, 7);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_TRUE(e.Message().startsWith("Ошибка удаления связей для документа:\n")) << e.Message().toStdString();
    }
    Exec(QStringLiteral("DROP TRIGGER DL_STOP"));
    EXPECT_EQ(Links().size(), 3);
    EXPECT_EQ(Values().size(), 3);

    DeleteDocLinks(11, 7);
    EXPECT_EQ(Links(), QStringList{"2|3|1|20|12|7|"});
    EXPECT_EQ(Values().size(), 1);

    // The slave's links of a type code only.
    DeleteSlaveDocLinks(2, 12, 7);
    EXPECT_EQ(Links().size(), 1);
    DeleteSlaveDocLinks(1, 12, 7);
    EXPECT_EQ(Links(), QStringList{});
    EXPECT_EQ(Values(), QStringList{});
}

TEST_P(DocLinks, LinkTypesAreReadAgainAfterAFailedFirstRead)
{
    AddType(1, "Основание", 1, 2, 1);
    TTblInfo info;
    ASSERT_TRUE(GetTblMan()->GetTblInfo("DL_TYPES_SPR", info));
    info.PhysicalName = "DL_NO_TYPES";
    GetTblMan()->SaveTblInfo(info, false);
    ResetDocLinkTables();
    prompts.Answer(mrOk, "Ошибка при загрузке справочника");
    EXPECT_EQ(LinkMan().FindLinkType(1), nullptr);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].startsWith("Ошибка при загрузке справочника\nтипов связей между документами:\n"));
    EXPECT_TRUE(prompts.Texts()[0].endsWith("\n\nСвязи документов не фиксируются"));
    EXPECT_FALSE(LinkMan().Loaded());

    // Mended, the next request reads the book.
    info.PhysicalName = "DL_TYPES_SPR";
    GetTblMan()->SaveTblInfo(info, false);
    const TLink* type = LinkMan().FindLinkType(1);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->NAME, "Основание");
    EXPECT_EQ(type->CONTROL_LEVEL, 2);
    EXPECT_TRUE(LinkMan().Loaded());
}

TEST_P(DocLinks, ATableWithoutTheIdAliasIsRefused)
{
    TTblInfo info;
    ASSERT_TRUE(GetTblMan()->GetTblInfo("DL_LINKS", info));
    info.Fields.GetItem(0)->Alias = "NUM";
    GetTblMan()->SaveTblInfo(info, false);
    ResetDocLinkTables();
    try {
        DeleteDocLinks(1, 3);
        ADD_FAILURE();
    } catch (const ELinks& e) {
        EXPECT_EQ(e.Message(), "Ошибка удаления связей для документа:\nТаблицы связей между документами\nдолжны иметь поле с псевдонимом ID");
    }
}

// A store fixes the links from the document's bases under the link type's control: the basis
// place for a changed basis, every basis of a new document made from bases; mode 1 asks
// whether to fix a refused pair (one Yes for every basis that follows), mode 2 drops it
// silently; a changed basis takes the document's links to the old basis away.
TEST_P(DocLinks, AStoreFixesTheLinksFromItsBasesUnderTheTypesControl)
{
    AddType(1, "Основание", 1, 1, 1);
    AddType(2, "Аванс", 2, 2, 1);
    AddKind(20, 1, 3, 7, 1, 0);
    AddProperty(30, 20, "Сумма основания", "MASTER.SUMMA");
    InstallDocLinks();
    TDocLinkServices& services = GetDocLinkServices();
    const auto document = [](int osnId, int osnType) {
        auto a = std::make_unique<TMasOb>();
        a->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(7)));
        a->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(11)));
        a->AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("ID"), TMValue(osnId)));
        a->AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("T_OSN"), TMValue(osnType)));
        return a;
    };
    const QString ask = "Связь вида 'Основание' не является разрешенной\nдля типов документов: 7 (основной) и 7 (подчиненный)"
                        ".\n\nВы хотите зафиксировать связь между документами?";
    struct Case {
        const char* what;
        int osnId, osnType;
        bool changed, fromBases;
        int linkKind, basisType;
        std::vector<int> bases;
        int answer;  // 0: nothing asked
        int asked;   // how many times
        QStringList links;
    } const cases[] = {
        {"basis changed, allowed kind", 1, 3, true, false, 0, 0, {}, 0, 0, {"1|3|1|20|11|7|"}},
        {"basis changed, no kind, No", 12, 7, true, false, 0, 0, {}, mrNo, 1, {}},
        {"basis changed, no kind, Yes", 12, 7, true, false, 0, 0, {}, mrYes, 1, {"12|7|1|0|11|7|"}},
        {"basis cleared", 0, 0, true, false, 0, 0, {}, 0, 0, {}},
        {"new from two bases", 0, 3, false, true, olBasis, 3, {1, 2}, 0, 0, {"1|3|1|20|11|7|", "2|3|1|20|11|7|"}},
        {"new from two bases of a kind not allowed, one Yes", 0, 7, false, true, olBasis, 7, {12, 13}, mrYes, 1,
         {"12|7|1|0|11|7|", "13|7|1|0|11|7|"}},
        {"new, the basis place fixed the link already", 1, 3, true, true, olBasis, 3, {1}, 0, 0, {"1|3|1|20|11|7|"}},
        {"new, advance of a strict type: refused silently", 0, 3, false, true, olAdvance, 3, {1}, 0, 0, {}},
        {"new, no bases remembered", 0, 3, false, true, olNone, 3, {1}, 0, 0, {}},
        {"the document named as its own basis", 11, 7, true, false, 0, 0, {}, 0, 0, {}},
        {"new, the document itself among its bases", 0, 7, false, true, olBasis, 7, {11, 12}, mrYes, 1, {"12|7|1|0|11|7|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM DL_PROP_VALUES");
        Exec("DELETE FROM DL_LINKS");
        auto array = document(c.osnId, c.osnType);
        TOsnParams params;
        params.LinkKind = quint8(c.linkKind);
        params.BasisType = c.basisType;
        for (int id : c.bases) params.Ids.Add(QString::number(id));
        if (c.fromBases) array->Basis = &params;
        const size_t before = prompts.shown().size();
        for (int i = 0; i < c.asked; ++i) prompts.Answer(c.answer, ask);
        services.FixOsnLinks(*array, c.changed, c.fromBases);
        array->Basis = nullptr;
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().size() - before, size_t(c.asked));
        EXPECT_EQ(Links(), c.links);
    }
    // A changed basis: the slave's links of the basis type go with the store (and stay when
    // the store rolls back), a link of another type stays, and the new basis is linked with its
    // value.
    Exec("DELETE FROM DL_PROP_VALUES");
    Exec("DELETE FROM DL_LINKS");
    services.FixOsnLinks(*document(1, 3), true, false);
    NewFixDocLink(LinkMan().GetLinkType(2), 2, 3, 11, 7, true);
    ASSERT_EQ(Links(), (QStringList{"1|3|1|20|11|7|", "2|3|2|0|11|7|"}));
    {
        TXTransaction store(QStringLiteral("TRAMIN"));
        store.Start();
        services.UpdateSlaveDocLinks(1, 11, 7);
        EXPECT_EQ(Links(), QStringList{"2|3|2|0|11|7|"});
        store.Rollback();
    }
    EXPECT_EQ(Links().size(), 2);
    EXPECT_EQ(Values().size(), 1);
    services.UpdateSlaveDocLinks(1, 11, 7);
    services.FixOsnLinks(*document(2, 3), true, false);
    EXPECT_EQ(Links(), (QStringList{"2|3|2|0|11|7|", "2|3|1|20|11|7|"}));
    ASSERT_EQ(Values().size(), 1);
    EXPECT_EQ(Values().value(0).section('|', 1), "30|20");
    // An installation that describes no links fixes nothing and asks nothing.
    Exec("DELETE FROM DL_PROP_VALUES");
    Exec("DELETE FROM DL_LINKS");
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem("DL_TYPES_SPR"));
    LinkMan().Reset();
    ResetDocLinkTables();
    const size_t before = prompts.shown().size();
    services.FixOsnLinks(*document(12, 7), true, false);
    EXPECT_EQ(Links(), QStringList{});
    EXPECT_EQ(prompts.shown().size(), before);
    OsnParamsSteps() = {};
    RegisterDeleteSeams() = {};
    SetDocLinkServices(nullptr);
}

// A link fixed by the store names its slave by number and date; the documents standing on a
// master are those still in their registers, named as the registers hold them now, or by the
// link's own marks where the type is kept in no register.
TEST_P(DocLinks, ALinkNamesItsSlaveAndTheMastersDependantsAreTheSlavesStillThere)
{
    AddType(1, "Основание", 1, 0, 1);
    AddKind(20, 1, 3, 7, 1, 0);
    InstallDocLinks();
    TMasOb array;
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(7)));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(11)));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOM_D"), TMValue(QStringLiteral("Н-11 "))));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("DATA_D"), TMValue(EncodeDate(2026, 12, 3))));
    array.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("ID"), TMValue(1)));
    array.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("T_OSN"), TMValue(3)));
    GetDocLinkServices().FixOsnLinks(array, true, false);
    EXPECT_EQ(Links(), QStringList{"1|3|1|20|11|7|Н-11"});
    const QStringList dated = Rows("SELECT SLAVE_DATE FROM DL_LINKS");
    ASSERT_EQ(dated.size(), 1);
    EXPECT_TRUE(dated[0].startsWith("2026-12-03") || dated[0].startsWith("03.12.2026")) << dated[0].toStdString();

    // The register's number wins over what the link remembered.
    Exec("UPDATE NAKL SET NOM_D = 'Н-11А' WHERE ID = 11");
    const auto link = [&](int id, int master, int masterType, int slave, int slaveType, const char* num) {
        Exec(QStringLiteral("INSERT INTO DL_LINKS (ID, MASTER_DOC_ID, MASTER_TYP_D, LINK_ID, LINK_ID_EX, SLAVE_DOC_ID, "
                            "SLAVE_TYP_D, SLAVE_NUM, SLAVE_DATE) VALUES (%1, %2, %3, 1, 0, %4, %5, '%6', '2026-12-05')")
                 .arg(id).arg(master).arg(masterType).arg(slave).arg(slaveType).arg(QString::fromUtf8(num)));
    };
    link(900, 1, 3, 13, 7, "Н-13");   // a slave that is gone
    link(901, 1, 3, 5, 9, "СП-5");    // a slave of a type kept in no register
    link(902, 1, 3, 1, 3, "С-1");     // the document itself
    link(903, 2, 3, 1, 3, "С-1");     // the document as a slave
    link(904, 11, 7, 12, 7, "Н-12");  // another master's
    EXPECT_EQ(DocDependants(1, 3), (QStringList{"Накладная № Н-11А от 03.12.2026", "Справка № СП-5 от 05.12.2026"}));
    EXPECT_EQ(DocDependants(2, 3), QStringList{"Счет № С-1 от 05.12.2026"});
    EXPECT_EQ(DocDependants(12, 7), QStringList{});
    // The deletion asks the links for them; a store without the link tables has none.
    ASSERT_TRUE(RegisterDeleteSeams().Dependants);
    EXPECT_EQ(RegisterDeleteSeams().Dependants(11, 7), QStringList{"Накладная № Н-12 от 05.12.2026"});
    OsnParamsSteps() = {};
    RegisterDeleteSeams() = {};
    SetDocLinkServices(nullptr);
}

// The books of types, kinds and properties as their table forms work them: a row in use is
// refused with its message and stays, a free kind goes with its property descriptions in one
// transaction, a new row takes the identifier service's number, and a changed type is read
// again before the next link.
TEST_P(DocLinks, TheLinkBooksRefuseRowsInUseAndAKindTakesItsProperties)
{
    AddType(1, "Основание", 1, 1, 1);
    AddType(2, "Аванс", 2, 2, 1);
    AddKind(20, 1, 3, 7, 1, 0);
    AddKind(21, 1, 7, 3, 1, 0);
    AddProperty(30, 20, "Сумма", "MASTER.SUMMA");
    AddProperty(31, 21, "Сумма", "MASTER.SUMMA");
    AddProperty(32, 21, "Номер", "");
    NewFixDocLink(LinkMan().GetLinkType(1), 1, 3, 11, 7, false);
    ASSERT_EQ(Values().size(), 1);
    RegisterDocLinkBooks();
    const auto rowsOf = [&](const QString& table) { return Rows(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table)); };
    struct Case {
        const char* form;
        int id;
        const char* refusal;  // null: deleted
    } const cases[] = {
        {"DL_TYPES_SPR", 1, "Тип связи 'Основание' удалять нельзя,\nтак как он использован в справочнике видов связей"},
        {"DL_LINKS_SPR", 20, "Вид связи удалять нельзя, так как\nзафиксированы связи этого вида"},
        {"DL_PROPS_SPR", 30, "Описание свойства 'Сумма' удалять нельзя,\nтак как зафиксированы связи с этим свойством"},
        {"DL_LINKS_SPR", 21, nullptr},
        {"DL_TYPES_SPR", 2, nullptr},
    };
    ASSERT_NE(LinkMan().FindLinkType(2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form + std::to_string(c.id));
        TXTable table;
        table.LoadTblAlias(QLatin1String(c.form));
        TTfCom* com = DocLinkBookCom(c.form);
        ASSERT_NE(com, nullptr);
        com->HookTable(table);
        table.Open();
        table.First();
        while (!table.Eof() && table.FieldByAlias(QStringLiteral("ID")).AsInteger() != c.id) table.Next();
        ASSERT_EQ(table.FieldByAlias(QStringLiteral("ID")).AsInteger(), c.id);
        const QStringList before = rowsOf(table.TblInfo().PhysicalName);
        QString refused;
        try {
            table.Delete();
        } catch (const ELinks& e) {
            refused = e.Message();
        }
        table.Close();
        if (c.refusal) {
            EXPECT_EQ(refused, QString::fromUtf8(c.refusal));
            EXPECT_EQ(rowsOf(table.TblInfo().PhysicalName), before);
        } else {
            EXPECT_EQ(refused, QString());
            EXPECT_EQ(rowsOf(table.TblInfo().PhysicalName).size(), before.size() - 1);
        }
    }
    EXPECT_EQ(rowsOf("DL_PROPS_SPR"), QStringList{"30"});
    EXPECT_EQ(rowsOf("DL_LINKS_SPR"), QStringList{"20"});
    // The deleted type is gone for the next link too.
    EXPECT_EQ(LinkMan().FindLinkType(2), nullptr);

    TXTable types;
    types.LoadTblAlias(QStringLiteral("DL_TYPES_SPR"));
    DocLinkBookCom("DL_TYPES_SPR")->HookTable(types);
    types.Open();
    types.Append();
    EXPECT_EQ(types.FieldByAlias(QStringLiteral("ID")).AsInteger(), int(ids.next));
    types.FieldByAlias(QStringLiteral("NAME")).SetValue(QStringLiteral("Возврат"));
    types.FieldByAlias(QStringLiteral("LINK_TYPE")).SetValue(3);
    types.FieldByAlias(QStringLiteral("CONTROL_LEVEL")).SetValue(0);
    types.Post();
    types.Close();
    const TLink* added = LinkMan().FindLinkType(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ID, int(ids.next));
    EXPECT_EQ(added->CONTROL_LEVEL, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocLinks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
