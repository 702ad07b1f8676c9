// The report descriptions: a template's groupings joined with its query, their sort fields,
// refilling, and the groups and ORDER BY they give the template a report forms; also over
// the shipped turnover statement and its query.

#include "config/config_base.h"
#include "fixedassets/oc_report_info.h"
#include "queries/query_info.h"
#include "reports/xr_info.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct TGroupSpec {
    const char* id;
    const char* name;
    const char* expression;
    bool fixed = false;
};

void AddGroups(TXRInfo& report, const std::vector<TGroupSpec>& groups)
{
    for (const TGroupSpec& g : groups) {
        TXRGroup* x = report.Groups->Add();
        x->Id = QString::fromUtf8(g.id);
        x->Name = QString::fromUtf8(g.name);
        x->Expression = QString::fromUtf8(g.expression);
        x->TotalsCondition = x->Id + QStringLiteral("_COND");
        x->NoDelete = g.fixed ? 1 : 0;
    }
}

void AddFields(TQueryInfo& query, const std::vector<const char*>& fields)
{
    for (const char* f : fields) query.Fields.Add()->Name = QString::fromLatin1(f);
}

QStringList Ids(const TXRInfo& report)
{
    QStringList ids;
    for (int i = 0; i < report.Groups->Count(); ++i) ids << report.Groups->Items(i)->Id;
    return ids;
}

QStringList SortFields(const TReportInfo& info)
{
    QStringList fields;
    for (const TReportInfo::TEntry& e : info.Groups) fields << e.Info->SortField;
    return fields;
}

TEST(OCReportInfo, AssignTakesTheTemplatesGroupsAndResolvesTheirSortFields)
{
    TXRInfo report;
    report.Alias = QStringLiteral("OC_OBOR");
    AddGroups(report, {{"OTDEL", "По подразделениям", "OC_OBOR.OTDEL"},
                       {"SUBCOD", "По группам", "SUBCOD", true},
                       {"MOL", "По МОЛ", "OC_OBOR.MOL_NAME"},
                       {"ODD", "С пробелами", "A.  otdel "},
                       {"TWO", "Две точки", "A.B.OTDEL"}});
    TQueryInfo query;
    query.Group = QStringLiteral("Для отчетов ОС");
    query.Name = QStringLiteral("OC_OBOR");
    query.SQL = QStringLiteral("SELECT ... WHERE 1=1 %s");
    AddFields(query, {"COD", "OTDEL", "SUBCOD", "MOL"});

    TReportInfo info;
    info.Assign(report, query);
    EXPECT_EQ(info.Name, QStringLiteral("OC_OBOR"));
    EXPECT_EQ(info.QueryName, QStringLiteral("Для отчетов ОС.OC_OBOR"));
    EXPECT_EQ(info.SQL, query.SQL);
    EXPECT_EQ(info.Query, &query);
    EXPECT_TRUE(info.Sorts.empty());
    ASSERT_EQ(info.Groups.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const TReportInfo::TEntry& e = info.Groups[size_t(i)];
        SCOPED_TRACE(e.Text.toStdString());
        EXPECT_EQ(e.Text, e.Info->Name);
        EXPECT_TRUE(e.Info->Active);
        EXPECT_EQ(e.Info->Index, i);
        EXPECT_EQ(e.Info->ID, report.Groups->Items(i)->Id);
        EXPECT_EQ(e.Info->Expression, report.Groups->Items(i)->Expression);
    }
    EXPECT_FALSE(info.Groups[0].Info->Fixed);
    EXPECT_TRUE(info.Groups[1].Info->Fixed);
    // After the first point, matched without case and outer blanks; a name the query lacks
    // gives none, and a second point stays in the name.
    EXPECT_EQ(SortFields(info), (QStringList{"OTDEL", "SUBCOD", "", "  otdel ", ""}));
    EXPECT_TRUE(info.IsQueryField(QStringLiteral(" subcod ")));
    EXPECT_FALSE(info.IsQueryField(QStringLiteral("MOL_NAME")));

    // Refilled from another template: nothing of the first stays, every group active again.
    info.Groups[0].Info->Active = false;
    TXRInfo other;
    other.Alias = QStringLiteral("OC_INW");
    AddGroups(other, {{"MOL", "По МОЛ", "OC_INW.MOL"}});
    info.Reassign(other, query);
    ASSERT_EQ(info.Groups.size(), 1u);
    EXPECT_EQ(info.Name, QStringLiteral("OC_INW"));
    EXPECT_TRUE(info.Groups[0].Info->Active);
    EXPECT_EQ(info.Groups[0].Info->SortField, QStringLiteral("MOL"));

    // A template without groups gives an empty list.
    TXRInfo empty;
    info.Reassign(empty, query);
    EXPECT_TRUE(info.Groups.empty());
    info.Clear();
    EXPECT_TRUE(info.Groups.empty());
}

// The groups each case leaves active, in the order the user gave, and what they give.
TEST(OCReportInfo, ApplyReportGroupsGivesTheActiveGroupsInOrderAndTheirOrderBy)
{
    struct Case {
        const char* what;
        std::vector<int> order;   // the template's groups in the user's order
        std::vector<int> active;  // positions in that order left ticked
        QStringList groups;
        QString orderBy;
    } cases[] = {
        {"both in the template's order", {0, 1}, {0, 1}, {"OTDEL", "SUBCOD"}, "ORDER BY OTDEL,SUBCOD"},
        {"both moved", {1, 0}, {0, 1}, {"SUBCOD", "OTDEL"}, "ORDER BY SUBCOD,OTDEL"},
        {"one off", {0, 1}, {1}, {"SUBCOD"}, "ORDER BY SUBCOD"},
        {"none on", {0, 1}, {}, {}, ""},
        {"A then none", {0, 2}, {0, 1}, {"OTDEL", "NAME"}, "ORDER BY OTDEL"},
        {"none then B", {2, 1}, {0, 1}, {"NAME", "SUBCOD"}, "ORDER BY SUBCOD"},
        {"only one without a field", {2}, {0}, {"NAME"}, ""},
        {"an ID in other letters", {3}, {0}, {"otdel"}, "ORDER BY OTDEL"},
        {"an ID the template lacks", {4, 1}, {0, 1}, {"SUBCOD"}, "ORDER BY SUBCOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXRInfo source;
        source.Alias = QStringLiteral("OC_OBOR");
        AddGroups(source, {{"OTDEL", "Отдел", "OC_OBOR.OTDEL"},
                           {"SUBCOD", "Группа", "SUBCOD"},
                           {"NAME", "Без поля", "OC_OBOR.GR_NAME"},
                           {"otdel", "Отдел в других буквах", "OTDEL"},
                           {"GONE", "Нет в шаблоне", "OTDEL"}});
        TQueryInfo query;
        AddFields(query, {"OTDEL", "SUBCOD"});
        TReportInfo info;
        info.Assign(source, query);
        std::vector<TReportInfo::TEntry> ordered;
        for (int i : c.order) ordered.push_back(std::move(info.Groups[size_t(i)]));
        for (size_t i = 0; i < ordered.size(); ++i)
            ordered[i].Info->Active = std::find(c.active.begin(), c.active.end(), int(i)) != c.active.end();
        info.Groups = std::move(ordered);

        // The template the engine forms: the same groups, but one the user's list names the
        // template has lost, and the ID "otdel" found as OTDEL.
        TXRInfo formed;
        AddGroups(formed, {{"OTDEL", "Отдел", "OC_OBOR.OTDEL"},
                           {"SUBCOD", "Группа", "SUBCOD", true},
                           {"NAME", "Без поля", "OC_OBOR.GR_NAME"}});
        QStringList expected = c.groups;
        expected.replaceInStrings(QStringLiteral("otdel"), QStringLiteral("OTDEL"));
        EXPECT_EQ(ApplyReportGroups(formed, info), c.orderBy);
        EXPECT_EQ(Ids(formed), expected);
        // Each group a whole copy of the template's.
        for (int i = 0; i < formed.Groups->Count(); ++i) {
            const TXRGroup& g = *formed.Groups->Items(i);
            EXPECT_EQ(g.TotalsCondition, g.Id + QStringLiteral("_COND"));
            EXPECT_EQ(g.NoDelete, g.Id == u"SUBCOD" ? 1 : 0);
        }
    }
}

TEST(OCReportInfo, TheShippedTurnoverStatementGroupsByDepartmentAndGroup)
{
    TempFolder dir;
    const auto store = [&](const char* name, const char* kind, const char* text, TConfigBase& base) {
        const QString file = dir.File(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QLatin1String(text), file + QStringLiteral(".TXT")));
        ASSERT_TRUE(base.Create(file));
        base.SetSign(2, QLatin1String(kind));
        base.ImportText(file + QStringLiteral(".TXT"));
    };
    TConfigBase reports, queries;
    store("REPMAN.DAT", "RE", ":/default/REPMAN.TXT", reports);
    store("queries.dat", "QR", ":/default/QUERIES.TXT", queries);
    TXRInfo report;
    ASSERT_TRUE(report.Read(reports, -1, QStringLiteral("OC_OBOR")));
    ASSERT_EQ(report.SourceKind, 1);
    TQueryInfo query;
    query.Load(queries, report.QueryAlias);
    TReportInfo info;
    info.Assign(report, query);
    EXPECT_EQ(info.QueryName, QStringLiteral("Для отчетов ОС.OC_OBOR"));
    EXPECT_EQ(SortFields(info), (QStringList{"OTDEL", "SUBCOD"}));
    EXPECT_EQ(ApplyReportGroups(report, info), QStringLiteral("ORDER BY OTDEL,SUBCOD"));
    EXPECT_EQ(Ids(report), (QStringList{"OTDEL", "SUBCOD"}));
    // Switched off, the department leaves the report and its order.
    info.Groups[0].Info->Active = false;
    EXPECT_EQ(ApplyReportGroups(report, info), QStringLiteral("ORDER BY SUBCOD"));
    EXPECT_EQ(Ids(report), QStringList{"SUBCOD"});
    reports.Close();
    queries.Close();
}

}  // namespace
