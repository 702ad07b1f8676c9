#pragma once
// The sample typical operations of the default installation applied to a posting line of the
// installation the program stands on, on whichever server holds its journal: the lines and
// analytics each forms.

#include "accounting/anal_bases.h"
#include "accounting/gx_class.h"
#include "accounting/typical_oper.h"
#include "common/field_access.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QMap>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

inline QStringList SampleColumn(const QString& sql)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{sql};
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
    return out;
}

// A new operation on the journal dated `date` with one line carrying the given fields.
inline std::unique_ptr<TGX_Class> SampleOperation(const QDate& date, const QMap<QString, TMValue>& fields)
{
    // The operation borrows the journal's description: it stays while the operation lives.
    static TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    auto op = std::make_unique<TGX_Class>(gx, nullptr);
    op->Date = TMDate(FromQDate(date), false);
    EXPECT_EQ(op->Start(true), 0);
    TXTable& lines = op->GetTable(false);
    if (!lines.Active()) lines.Open();
    TXTable& anal = op->GetTable(true);
    if (!anal.Active()) anal.Open();
    op->Lines = &lines;
    op->DbtAnalit = op->KrtAnalit = &anal;
    op->AddLine(false);
    for (auto it = fields.begin(); it != fields.end(); ++it) SetFieldValue(lines.FieldByAlias(it.key()), it.value(), true);
    lines.Post();
    lines.First();
    return op;
}
// The lines as "debit/credit sum department", in line order.
inline QStringList SampleLines(TGX_Class& op)
{
    QStringList out;
    TXTable& t = *op.Lines;
    for (t.First(); !t.Eof(); t.Next())
        out << QStringLiteral("%1/%2 %3 %4")
                   .arg(t.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed(),
                        t.FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed(),
                        QString::number(t.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 'f', 2),
                        t.FieldByAlias(QStringLiteral("OTD")).AsString().trimmed());
    return out;
}
// The analytics rows of one side as "code sum", in their order.
inline QStringList SampleAnalytics(TGX_Class& op, const char* side)
{
    QStringList out;
    TXTable& a = *op.AnalitTable;
    for (a.First(); !a.Eof(); a.Next())
        if (a.FieldByAlias(QStringLiteral("SIDE")).AsString() == QLatin1String(side))
            out << a.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString().trimmed() + u' ' +
                       QString::number(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 'f', 2);
    return out;
}

inline void CheckSampleTypicalOperations(ScriptedPrompts& prompts)
{
    const QDate day(2026, 12, 31);
    const QStringList chart = SampleColumn(QStringLiteral("SELECT CH FROM PLAN_CH"));
    struct TCase {
        const char* code;
        QMap<QString, TMValue> line;
        QStringList lines;
        QStringList debitCodes;
    };
    const std::vector<TCase> cases = {
        {"1", {{QStringLiteral("S_SUM"), TMValue(150000.0)}, {QStringLiteral("OTD"), TMValue(QStringLiteral("01"))}},
         {QStringLiteral("01/08 150000.00 01")}, {QStringLiteral("01 150000.00")}},
        // The debit department is the line's by the row's code formula.
        {"2", {{QStringLiteral("S_SUM"), TMValue(50000.0)}, {QStringLiteral("OTD"), TMValue(QStringLiteral("03"))}},
         {QStringLiteral("01/01 50000.00 03")}, {QStringLiteral("03 50000.00")}},
        // Card 01004: the wear accumulated by its last amortisation, the rest of the cost to 91.
        {"3", {{QStringLiteral("S_SUM"), TMValue(300000.0)}, {QStringLiteral("NOM_D"), TMValue(QStringLiteral("01004"))}},
         {QStringLiteral("02/01 105000.00 "), QStringLiteral("91/01 195000.00 ")}, {}},
        // December's amortisation by cost account and department.
        {"4", {}, {QStringLiteral("20/02 61666.67 "), QStringLiteral("25/02 14058.34 "), QStringLiteral("26/02 47924.85 "),
                   QStringLiteral("26/02 588.54 ")},
         {QStringLiteral("04 61666.67"), QStringLiteral("021 14058.34"), QStringLiteral("01 47924.85"), QStringLiteral("03 588.54")}},
        // A payment received from a buyer.
        {"5", {{QStringLiteral("S_SUM"), TMValue(15000.0)}}, {QStringLiteral("51/62 15000.00 ")}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<TGX_Class> op = SampleOperation(day, c.line);
        ASSERT_EQ(CalcTypicalOper(*op, *op->Lines, QString::fromLatin1(c.code), nullptr, nullptr, false, nullptr), 1)
            << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(SampleLines(*op), c.lines);
        if (!c.debitCodes.isEmpty()) {
            EXPECT_EQ(SampleAnalytics(*op, "D"), c.debitCodes);
        }
        for (const QString& line : SampleLines(*op)) {
            const QStringList accounts = line.section(u' ', 0, 0).split(u'/');
            for (const QString& account : accounts)
                EXPECT_TRUE(chart.contains(account)) << account.toStdString();
        }
        CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
    }
    // Each operation's first line carries the header and the row text.
    std::unique_ptr<TGX_Class> op = SampleOperation(day, {{QStringLiteral("S_SUM"), TMValue(10.0)}});
    ASSERT_EQ(CalcTypicalOper(*op, *op->Lines, QStringLiteral("1"), nullptr, nullptr, false, nullptr), 1);
    op->Lines->First();
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NAME")).AsString(), QStringLiteral("ОС: поступление Ввод объекта в эксплуатацию"));
    CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
}
