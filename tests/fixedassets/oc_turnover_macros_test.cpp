// The macro values the turnover statement's context record hands to the templates' queries:
// by template, with no selection, each condition alone and the ticked groupings; the fixed
// texts of the amortisation filters; names and sort fields that are no identifiers refused.

#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_context.h"
#include "fixedassets/oc_report_info.h"
#include "platform/base/exception.h"
#include "queries/query_info.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so that the Russian messages expected below compare as text.
QString S(const char* text) { return QString::fromUtf8(text); }

// An engine forming a template of that alias from a query, without a template store.
class TestReport : public TXReport {
public:
    // Fills by hand the description a stored template would supply. Groups has to exist, though
    // empty, because the tests add template groups through it before the query is prepared.
    explicit TestReport(const QString& alias)
    {
        repAlias_ = alias;
        Info = std::make_shared<TXRInfo>();
        Info->Alias = alias;
        Info->SourceKind = 1;
        Info->Groups = std::make_unique<TXRGroups>();
    }
};

// Collects the macro texts in the order the report holds them, so a value in the wrong place fails
// a comparison just as a wrong text does. A value that is not acceptable is reported but still
// listed.
QStringList Texts(const TXReport& report)
{
    QStringList out;
    for (const TMacroValue& v : *report.MacroValues) {
        EXPECT_TRUE(v.Acceptable()) << v.Text().toStdString();
        out << v.Text();
    }
    return out;
}

// Runs one preparation as the engine would: a fresh record is bound to a fresh report, the working
// table is named, and the report's OnQueryInit event calls back into the record. Both objects are
// local, so nothing carries over between cases.
QStringList MacrosOf(const QString& alias, const QString& workTable, const TSqlCondition& group, const TSqlCondition& otdel,
                const TSqlCondition& mol, const TSqlCondition& amort, TReportInfo* info = nullptr)
{
    TestReport report(alias);
    TInwOborReport record;
    record.Info = info;
    const TSqlCondition none = TOCMacroBuilder::None();
    // The four empty conditions stand between the person and the amortisation filter. The
    // conditions share one type, so a swapped pair would compile and show up only in the values.
    EXPECT_TRUE(record.Bind(&report, group, otdel, mol, none, none, none, none, amort));
    record.WorkTable = workTable;
    report.OnQueryInit(&report);
    return Texts(report);
}

TEST(TurnoverMacros, EachTemplateGetsItsValuesInOrder)
{
    const TSqlCondition none = TOCMacroBuilder::None();
    const TSqlCondition mol = OCMolMacroCondition(QStringLiteral("7"), QStringLiteral("AMORT"), QStringLiteral("MOL"));
    const TSqlCondition code = OCValueMacroCondition(QStringLiteral("5"), QStringLiteral("AMORT"), QStringLiteral("SUBCOD"));
    const QString m = mol.Text(), c = code.Text();
    // The fixed texts carry their own outer blanks, so the finished macro has two blanks after
    // AND. The comparison is exact, blanks included.
    const QString charged = S(" AMORT.SAM>0 AND AMORT.CTOIM<>AMORT.S_IZNOC ");
    const QString worn = S(" (AMORT.SAM=0 OR AMORT.SAM IS NULL ) AND AMORT.CTOIM=AMORT.S_IZNOC ");
    // For OC_OBOR the values run: a leading part, department, group, person, amortisation filter,
    // order. A condition not chosen leaves a single blank, a chosen one is joined by AND. OC_OBOR2
    // begins with the working table and adds " 1=1 ", a true condition that later AND parts can
    // follow.
    struct Case {
        const char* name;
        const char* alias;
        const char* workTable;
        TSqlCondition group, otdel, mol, amort;
        QStringList expected;
    } cases[] = {
        {"OC_OBOR2, no selection", "OC_OBOR2", "ZZX1", none, none, none, none,
         {S("ZZX1 AMORT "), S(" 1=1 "), S(" "), S(" "), S(" "), S(" "), QString()}},
        {"OC_OBOR, no selection", "OC_OBOR", "", none, none, none, none,
         {S("  "), S(" "), S(" "), S(" "), S(" "), QString()}},
        {"OC_OBOR, department", "OC_OBOR", "", none, code, none, none,
         {S("  "), S(" AND ") + c, S(" "), S(" "), S(" "), QString()}},
        {"OC_OBOR, group", "OC_OBOR", "", code, none, none, none,
         {S("  "), S(" "), S(" AND ") + c, S(" "), S(" "), QString()}},
        {"OC_OBOR, person", "OC_OBOR", "", none, none, mol, none,
         {S("  "), S(" "), S(" "), S("AND ") + m, S(" "), QString()}},
        {"OC_OBOR, charged", "OC_OBOR", "", none, none, none, TOCMacroBuilder::AmortFilter(2),
         {S("  "), S(" "), S(" "), S(" "), S("AND ") + charged, QString()}},
        {"OC_OBOR, worn", "OC_OBOR", "", none, none, none, TOCMacroBuilder::AmortFilter(3),
         {S("  "), S(" "), S(" "), S(" "), S("AND ") + worn, QString()}},
        {"OC_OBOR, all objects' item", "OC_OBOR", "", none, none, none, TOCMacroBuilder::AmortFilter(1),
         {S("  "), S(" "), S(" "), S(" "), S(" "), QString()}},
        // The register's own query is restricted by the selection too, then ordered.
        {"OC_INW, the selection and the order", "OC_INW", "", code, code, mol, none,
         {S("  AND ") + c + S(" AND ") + c + S(" AND ") + m + S(" "), QString()}},
        {"OC_DR_INV8A, the order alone", "OC_DR_INV8A", "", code, code, mol, none, {QString()}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(MacrosOf(S(k.alias), S(k.workTable), k.group, k.otdel, k.mol, k.amort), k.expected);
    }
}

// The ticked groupings order the rows and become the report's groups; untouched and hostile
// sort fields never reach the statement.
TEST(TurnoverMacros, TheTickedGroupingsGiveTheOrder)
{
    // These are the fields a sort may name; PROD_NAME further down is refused because it is
    // missing here. The report descriptions hold only the address, so the query must outlive them.
    TQueryInfo query;
    for (const char* f : {"OTDEL", "SUBCOD"}) query.Fields.Add()->Name = S(f);
    auto make = [&](std::initializer_list<std::tuple<const char*, bool, const char*>> groups) {
        auto info = std::make_unique<TReportInfo>();
        info->Query = &query;
        for (const auto& [id, active, field] : groups) {
            auto g = std::make_unique<TGroupInfo>();
            g->ID = S(id);
            g->Name = S(id);
            g->Active = active;
            g->SortField = S(field);
            info->Groups.push_back({S(id), std::move(g)});
        }
        return info;
    };
    const TSqlCondition none = TOCMacroBuilder::None();
    // The template gets both groups, and the result pairs the last macro, the order, with the
    // number of groups left after the preparation. A group that is not ticked must be gone from
    // the report as well as from the order.
    auto withGroups = [&](TReportInfo& info) {
        TestReport report(S("OC_OBOR"));
        for (const char* id : {"G_OTDEL", "G_SUBCOD"}) report.Info->Groups->Add()->Id = S(id);
        TInwOborReport record;
        record.Info = &info;
        record.Bind(&report, none, none, none, none, none, none, none, none);
        report.OnQueryInit(&report);
        return std::make_pair(Texts(report).last(), report.Info->Groups->Count());
    };
    // The order follows the user's list, not the template's, where G_OTDEL comes first. The
    // lower-case g_subcod still finds G_SUBCOD, as both groups stay.
    auto both = make({{"g_subcod", true, "SUBCOD"}, {"G_OTDEL", true, "OTDEL"}});
    EXPECT_EQ(withGroups(*both), std::make_pair(S("ORDER BY SUBCOD,OTDEL"), 2));
    auto one = make({{"G_OTDEL", false, "OTDEL"}, {"G_SUBCOD", true, "SUBCOD"}});
    EXPECT_EQ(withGroups(*one), std::make_pair(S("ORDER BY SUBCOD"), 1));
    // With nothing ticked the macro is empty altogether; a bare ORDER BY would break the
    // statement.
    auto noneTicked = make({{"G_OTDEL", false, "OTDEL"}, {"G_SUBCOD", false, "SUBCOD"}});
    EXPECT_EQ(withGroups(*noneTicked), std::make_pair(QString(), 0));

    // A sort field that is no identifier, or no field of the query, is refused.
    for (const char* bad : {"OTDEL;DELETE FROM OC_NOM", "PROD_NAME"}) {
        SCOPED_TRACE(bad);
        auto hostile = make({{"G_OTDEL", true, bad}});
        TestReport report(S("OC_OBOR"));
        report.Info->Groups->Add()->Id = S("G_OTDEL");
        TInwOborReport record;
        record.Info = hostile.get();
        record.Bind(&report, none, none, none, none, none, none, none, none);
        try {
            report.OnQueryInit(&report);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            // Only the start is compared, up to the line break; the rest of the message is left
            // open.
            EXPECT_TRUE(e.Message().startsWith(S("Ошибка при построении отчета\n"))) << e.Message().toStdString();
        }
    }
}

// A working table's name that is no identifier, and a sender that is not the bound engine.
TEST(TurnoverMacros, ForeignSendersAndNamesAreRefused)
{
    const TSqlCondition none = TOCMacroBuilder::None();
    TestReport report(S("OC_OBOR2"));
    TInwOborReport record;
    record.Bind(&report, none, none, none, none, none, none, none, none);
    record.WorkTable = S("OC_OBOR; DROP TABLE OC_NOM");
    EXPECT_THROW(report.OnQueryInit(&report), Exception);
    TestReport other(S("OC_OBOR2"));
    // The name is a proper identifier now, so the exception can come only from the check of the
    // sender. QueryInit is called directly because the record was never bound to the other report.
    record.WorkTable = S("ZZX1");
    try {
        record.QueryInit(&other);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Ошибка при построении отчета"));
    }
    EXPECT_THROW(record.QueryInit(nullptr), Exception);
}

}  // namespace
