// The query-init and working-table handlers of the fixed-asset reports' context records.

#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_context.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_runners.h"
#include "reports/xreport.h"
#include "common/rounding.h"
#include "fixedassets/oc_report_info.h"
#include "reports/xr_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QDate>

namespace {

// Converts from Latin-1, so it suits the ASCII names and SQL fragments; Cyrillic text in these
// handlers goes through QStringLiteral instead.
QString L(const char* text) { return QString::fromLatin1(text); }

// The physical name of a described field; refused when the description lacks it.
QString FieldOf(const TTblInfo& info, const char* alias)
{
    // A blank name is refused with the table's and the field's alias in the message. The name
    // found also passes CheckIdentifier, because the callers splice it into SQL text.
    const QString name = info.FieldNameByAlias(L(alias));
    if (name.trimmed().isEmpty()) throw Exception(OCMacroNameRefusedText() + info.Alias + u'.' + L(alias));
    TOCMacroBuilder::CheckIdentifier(name);
    return name;
}

// Fills info in place. A missing table manager and a failed lookup end in the same exception, so
// callers use info without testing it.
void ReadDescription(const QString& alias, TTblInfo& info)
{
    TTblMan* man = GetTblMan();
    if (!man || !man->GetTblInfo(alias, info)) throw Exception(QStringLiteral("Нет описания таблицы ") + alias);
}

QDate QDateOf(const TMDate& date)
{
    // A null date becomes a null QDate and is not passed to ToQDate.
    return date.IsNull() ? QDate() : ToQDate(date.DateTime());
}

// The order text of the record's description applied to the engine's template; empty when
// the record has none.
TMacroValue OrderOf(TXReport& report, TReportInfo* info)
{
    // An empty value is returned rather than none, so the list the callers build has an entry for
    // the order in either case.
    if (!info || !report.Info) return TMacroValue(QString());
    return TOCMacroBuilder::OrderBy(*report.Info, *info);
}

void CheckSender(TXReport* sender, TXReport* bound, const QString& errorText)
{
    // Both QueryInit methods go on to dereference sender, its Info and its MacroValues without
    // further tests, so this must run first. A null bound engine is refused too, since a non-null
    // sender cannot equal it.
    if (!sender || sender != bound || !sender->Info || sender->Info->SourceKind != 1 || !sender->MacroValues)
        throw Exception(errorText);
}

}  // namespace


// With a null report the conditions are still stored, but no handler is installed and the result
// is false.
bool TInwOborReport::Bind(TXReport* report, const TSqlCondition& group, const TSqlCondition& otdel,
                          const TSqlCondition& mol, const TSqlCondition& mesto, const TSqlCondition& arend,
                          const TSqlCondition& proizv, const TSqlCondition& expIn, const TSqlCondition& amort)
{
    Report = report;
    GroupCond = group.Text();
    OtdelCond = otdel.Text();
    MolCond = mol.Text();
    MestoCond = mesto.Text();
    ArendCond = arend.Text();
    ProizvCond = proizv.Text();
    ExpInCond = expIn.Text();
    AmortCond = amort.Text();
    ErrorText = ReportBuildErrorText();
    // The handler captures this record's address, so the record must stay alive for as long as the
    // engine may call it.
    if (report) report->OnQueryInit = [this](TXReport* sender) { QueryInit(sender); };
    return report != nullptr;
}

// The values are pushed without names, so their order has to match the template's query. OC_OBOR
// gets six: start, department, group, person, amortisation, order. OC_OBOR2 gets one more in front
// for the work table, OC_INW_1 and OC_INW_1a get three, OC_INW and OC_DR_INV8A two. Another alias,
// or a work table form without WorkTbl, gets the order alone.
void TInwOborReport::QueryInit(TXReport* sender)
{
    CheckSender(sender, Report, ErrorText);
    try {
        using B = TOCMacroBuilder;
        // Collected apart from the sender, so an exception while building leaves the macro values
        // it already had in place.
        TMacroValues values;
        const QString alias = sender->RepAlias();
        const bool obor2 = alias == L("OC_OBOR2");
        if (obor2) values.push_back(B::WorkTableAmort(WorkTable));
        if (obor2 || alias == L("OC_OBOR")) {
            values.push_back(B::StartCondition(!WorkTable.trimmed().isEmpty()));
            values.push_back(B::AndCondition(B::Kept(OtdelCond)));
            values.push_back(B::AndCondition(B::Kept(GroupCond)));
            values.push_back(B::AndConditionTight(B::Kept(MolCond)));
            values.push_back(B::AndConditionTight(B::Kept(AmortCond)));
        } else if ((alias == L("OC_INW_1") || alias == L("OC_INW_1a")) && WorkTbl) {
            // These two templates select the work table's first described field under the name
            // COD, whatever its physical name is.
            const TTblInfo& info = WorkTbl->TblInfo();
            const QString first = info.Fields.Count() > 0 ? info.Fields.GetItem(0)->FieldName : QString();
            B::CheckIdentifier(first);
            values.push_back(B::Kept(u'(' + first + QStringLiteral(") as COD ")));
            values.push_back(B::WorkTableName(WorkTable));
        } else if (alias == L("OC_INW")) {
            // The register's query restricts by the selection as well as ordering by it: its
            // group, department and person reached only its headings before.
            values.push_back(B::Kept(InventoryConditionText()));
        } else if (alias == L("OC_DR_INV8A") && WorkTbl) {
            // The form reads the working table it filled, which is this run's own copy.
            values.push_back(B::WorkTableName(WorkTable));
        }
        // Pushed after the branches, so the order is the last value for each alias.
        values.push_back(OrderOf(*sender, Info));
        *sender->MacroValues = std::move(values);
        sender->ApplyInfo();
    } catch (const std::exception& e) {
        throw Exception(ErrorText + u'\n' + QString::fromUtf8(e.what()));
    }
}

// Lets each movement overwrite the state of the one before, so the last one not after DateEnd
// remains. FillTurnoverTable must have set DateEnd and the Move names first; the moves query
// itself bounds the dates only from below.
bool TInwOborReport::UpdateTurnoverRow(int cod, TQuery& moves, TQuery& update)
{
    // The same query serves one card after another, so a result still open is closed before its
    // parameter changes.
    if (moves.Active()) moves.Close();
    moves.ParamByName(L("NomCod")).SetAsInteger(cod);
    moves.Open();
    const QDate end = QDateOf(TMDate(DateEnd));
    bool walked = false;
    double value = 0, wear = 0;
    QVariant otdel, mol;
    for (; !moves.Eof(); moves.Next()) {
        TField& date = moves.FieldByName(MoveOperDate);
        // The rows come sorted by date, so the first one past the end stops the walk. In a March
        // period, movements of 5 March, 20 March and 3 April leave the state of 20 March.
        if (!date.IsNull() && ToQDate(date.AsDateTime()) > end) break;
        walked = true;
        // A card written off by the period's end is no longer on the books: it leaves no
        // value and no wear, whatever its disposal row keeps of the card's last state.
        const bool retired = moves.FieldByName(MoveOperType).AsString().trimmed() == QStringLiteral("ВЫБ");
        value = retired ? 0.0 : RoundTo(moves.FieldByName(MoveECtoim).AsFloat(), 2);
        wear = retired ? 0.0 : RoundTo(moves.FieldByName(MoveEIznoc).AsFloat(), 2);
        // The disposal row keeps the card's department and person in their former fields.
        otdel = moves.FieldByName(retired ? FieldOf(MoveDesc, "OTD_OLD") : MoveOtdel).Value();
        mol = moves.FieldByName(retired ? FieldOf(MoveDesc, "MOL_OLD") : MoveMol).Value();
    }
    moves.Close();
    // A card whose movements since the period's start all lie after its end keeps the row the
    // filling query wrote: writing the empty start state would lose its value and department.
    if (!walked) return false;
    update.ParamByName(L("CTOIM")).SetAsFloat(value);
    update.ParamByName(L("E_IZNOC")).SetAsFloat(wear);
    // Rounded again because the difference of two rounded doubles can carry a binary remainder:
    // 1000.10 less 250.55 is to be stored as 749.55.
    update.ParamByName(L("OSTCTOIM")).SetAsFloat(RoundTo(value - wear, 2));
    // A NULL department or person is written as an empty string, not as NULL.
    update.ParamByName(L("OTDEL")).SetValue(otdel.isNull() ? QVariant(QString()) : otdel);
    update.ParamByName(L("MOL")).SetValue(mol.isNull() ? QVariant(QString()) : mol);
    update.ParamByName(L("COD")).SetAsInteger(cod);
    update.ExecSQL();
    return true;
}

// The steps depend on each other: the script fills the table, the codes of its rows with IS_AMCALC
// = 0 are collected, and those rows are then rewritten from OC_MOVE. WorkTable, set on the way, is
// what QueryInit later passes to the turnover templates.
void TInwOborReport::FillTurnoverTable(TDataSet& dataSet)
{
    ErrorText = ReportBuildErrorText();
    try {
        auto* table = dynamic_cast<TXTable*>(&dataSet);
        if (!table) throw Exception(ErrorText);
        const TTblInfo& obor = table->TblInfo();
        WorkTable = obor.PhysicalName;
        using B = TOCMacroBuilder;
        // The amortisation filter is not among these conditions; QueryInit gives it to the
        // report's own query instead.
        const TMacroValues macros{B::WorkTableName(WorkTable),
                                  B::AllConditions({B::Kept(OtdelCond), B::Kept(GroupCond), B::Kept(MolCond)})};
        const TOCPeriod& period = GetOCPeriod();
        const TMDate first = period.FirstDay(Period);
        const TMDate last = period.LastDay(Period);
        // Checked before the dates are used: for 202402 they are 1 and 29 February 2024, and a
        // period that yields no date is refused with its text.
        if (first.IsNull() || last.IsNull()) throw Exception(QStringLiteral("Недопустимый период: ") + Period);
        DateBeg = first.AsText();
        DateEnd = last.AsText();

        // The movement columns are resolved before the script runs, so a description lacking one
        // of them stops the work before a row is filled.
        ReadDescription(QStringLiteral("OC_MOVE"), MoveDesc);
        MoveOtdel = FieldOf(MoveDesc, "OTDEL");
        MoveMol = FieldOf(MoveDesc, "MOL");
        MoveCtoim = FieldOf(MoveDesc, "CTOIM");
        MoveECtoim = FieldOf(MoveDesc, "E_CTOIM");
        MoveSIznoc = FieldOf(MoveDesc, "S_IZNOC");
        MoveEIznoc = FieldOf(MoveDesc, "E_IZNOC");
        MoveOperDate = FieldOf(MoveDesc, "OPER_DATE");
        MoveOperType = FieldOf(MoveDesc, "OPER_TYPE");
        const QString moveCod = FieldOf(MoveDesc, "COD");
        B::CheckIdentifier(MoveDesc.PhysicalName);

        // The parameters go in the order period, last day, first day; the end stands before the
        // beginning.
        ExecScriptByAlias(QStringLiteral("Для отчетов ОС.OC_INS_OBOR"), macros, nullptr, {Period, DateEnd, DateBeg});

        // Prepared once for all cards: BeginDate is bound here and stays, while UpdateTurnoverRow
        // sets NomCod for each card and applies the upper date limit itself.
        TQuery moves;
        moves.DatabaseName = MoveDesc.Database;
        moves.SQL << L("SELECT * FROM ") + MoveDesc.PhysicalName
                  << L("WHERE ") + moveCod + L("= :NomCod AND ") + MoveOperDate + L(">= :BeginDate")
                  << L("ORDER BY ") + MoveOperDate;
        moves.ParamByName(L("BeginDate")).SetAsDate(QDateOf(first));
        moves.Prepare();

        const QString cod = FieldOf(obor, "COD");
        QStringList set;
        // Each parameter is named by the field's alias even where the column's physical name
        // differs; UpdateTurnoverRow binds by these same names, so the two lists must change
        // together.
        for (const char* f : {"CTOIM", "E_IZNOC", "OSTCTOIM", "OTDEL", "MOL"}) set << FieldOf(obor, f) + L("=:") + L(f);
        TQuery update;
        update.DatabaseName = obor.Database;
        update.SQL << L("UPDATE ") + WorkTable << L("SET ") + set.join(u',') << L("WHERE ") + cod + L("=:COD");

        // The codes first: the rows are written while no cursor of the table stays open.
        std::vector<int> codes;
        {
            TQuery rows;
            rows.DatabaseName = obor.Database;
            rows.SQL << L("SELECT ") + cod + L(" FROM ") + WorkTable + L(" WHERE ") + FieldOf(obor, "IS_AMCALC") +
                            L(" = 0 ");
            rows.Open();
            for (; !rows.Eof(); rows.Next()) codes.push_back(rows.Fields()[0].AsInteger());
            rows.Close();
        }
        // Commit is reached only after the last card has been handled; an exception from one of
        // them leaves the block before it.
        TXTransaction tr(obor.Database);
        tr.Start();
        for (int c : codes) UpdateTurnoverRow(c, moves, update);
        tr.Commit();
    } catch (const EAbort&) {
        // An abort passes on as it is, without the error heading. Handlers are tried in order, so
        // this one has to stand before the general one.
        throw;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        // The failed table cast above throws the heading itself as its message; rethrowing it
        // avoids printing the heading twice.
        if (message == ErrorText) throw;
        throw Exception(ErrorText + u'\n' + message);
    }
}

// Fills the table by the form's own script, removes the cards that do not belong to the inventory
// on the last day, then closes the gaps in the running numbers.
void TInwOborReport::FillInventoryTable(TDataSet& dataSet)
{
    ErrorText = ReportBuildErrorText();
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) throw Exception(ErrorText);
    WorkTable = table->TblInfo().PhysicalName;
    const TMDate first = GetOCPeriod().FirstDay(Period);
    if (first.IsNull()) throw Exception(ErrorText + u'\n' + QStringLiteral("Недопустимый период: ") + Period);
    using B = TOCMacroBuilder;
    const QString condition = InventoryConditionText();
    // The sort fields of the ticked groupings the form's template has; its groups stay.
    QStringList fields;
    // Without an engine template or its groups no sort field is collected, and the rows are filled
    // without an ORDER BY.
    const TXRInfo* report = ReportObj && ReportObj->Info ? ReportObj->Info.get() : nullptr;
    if (Info && report && report->Groups) {
        for (const TReportInfo::TEntry& entry : Info->Groups) {
            const TGroupInfo* g = entry.Info.get();
            if (!g || !g->Active || g->SortField.trimmed().isEmpty()) continue;
            bool found = false;
            // Groups are matched by identifier regardless of case; a ticked grouping the template
            // lacks adds nothing to the order.
            for (int i = 0; i < report->Groups->Count() && !found; ++i)
                found = report->Groups->Items(i)->Id.compare(g->ID, Qt::CaseInsensitive) == 0;
            if (!found) continue;
            // The field goes into the ORDER BY as text, so it must be both a valid identifier and
            // a field of the report's query.
            B::CheckIdentifier(g->SortField);
            if (!Info->IsQueryField(g->SortField)) throw Exception(ErrorText + u'\n' + OCMacroNameRefusedText() + g->SortField);
            fields << g->SortField.trimmed();
        }
    }
    // The position counts from 1, and 0 means the text is absent, since indexOf then gives -1. A
    // first condition starting with DPRIH follows a blank and " AND ", six characters, so it gives
    // 7.
    const int dprih = condition.indexOf(QStringLiteral("DPRIH")) + 1;
    // Four values by position: table, condition, order, DPRIH position. Sort fields A and B give "
    // ORDER BY A,B"; with none a single blank keeps the third place filled.
    const TMacroValues macros{B::WorkTableName(WorkTable), B::Kept(condition),
                              B::Kept(fields.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" ORDER BY ") + fields.join(u',')),
                              TMacroValue(QString::number(dprih))};
    // The filling queries stand in the fixed-asset reports' group of the query library.
    const QString query = InsertQuery.contains(u'.') ? InsertQuery : QStringLiteral("Для отчетов ОС.") + InsertQuery;
    // A name without a dot has been given the group in front, as in "Для отчетов
    // ОС.OC_INS_INW_PF1"; one with a dot is used as it is.
    ExecScriptByAlias(query, macros, nullptr, {first.AsText()});

    // The inventory is taken on the period's last day, the date its forms print: a card not yet
    // received by then, or written off by then, is no part of it; one written off later is.
    TTblInfo nom;
    ReadDescription(QStringLiteral("OC_NOM"), nom);
    const QString dpost = FieldOf(nom, "DPOST"), dspis = FieldOf(nom, "DSPIS");
    B::CheckIdentifier(nom.PhysicalName);
    TQuery off;
    // The statement names both the working table and OC_NOM's table, so both must be reachable
    // through the working table's database.
    off.DatabaseName = table->TblInfo().Database;
    // With 31 March as the day, a card received on 2 April or written off on 31 March goes, and
    // one written off on 1 April stays. A NULL DSPIS compares as unknown, so it does not remove a
    // card.
    off.SQL << L("DELETE FROM ") + WorkTable
            << L("WHERE ") + FieldOf(table->TblInfo(), "COD") + L(" IN (SELECT ") + FieldOf(nom, "COD") + L(" FROM ") +
                   nom.PhysicalName + L(" WHERE ") + dpost + L(" IS NULL OR ") + dpost + L(" > :Day OR ") + dspis +
                   L(" <= :Day)");
    off.ParamByName(L("Day")).SetAsDate(QDateOf(GetOCPeriod().LastDay(Period)));
    off.ExecSQL();
    // With nothing deleted the numbers have no new gaps, so the renumbering is skipped.
    if (off.RowsAffected() <= 0) return;
    // The rows keep their running numbers from 1: renumbered upwards, so that each number is
    // free when a row takes it.
    const QString id = FieldOf(table->TblInfo(), "ID");
    // The numbers are read in full, and the reading query goes out of scope, before the first row
    // is rewritten.
    std::vector<int> ids;
    {
        TQuery rows;
        rows.DatabaseName = off.DatabaseName;
        rows.SQL << L("SELECT ") + id + L(" FROM ") + WorkTable + L(" ORDER BY ") + id;
        rows.Open();
        for (; !rows.Eof(); rows.Next()) ids.push_back(rows.Fields()[0].AsInteger());
    }
    TQuery renumber;
    renumber.DatabaseName = off.DatabaseName;
    renumber.SQL << L("UPDATE ") + WorkTable + L(" SET ") + id + L(" = :NewId WHERE ") + id + L(" = :OldId");
    // Numbers 1, 3, 4 become 1, 2, 3: the first is already right and is skipped, then 3 takes 2
    // and 4 takes the freed 3.
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == int(i + 1)) continue;
        renumber.ParamByName(L("NewId")).SetAsInteger(int(i + 1));
        renumber.ParamByName(L("OldId")).SetAsInteger(ids[i]);
        renumber.ExecSQL();
    }
}

// Each condition is added with " AND " in front, so the text has to follow a condition already
// standing in the query. A group condition (G=5) alone gives two blanks, "AND (G=5)" and a closing
// blank.
QString TInwOborReport::InventoryConditionText() const
{
    QString condition = QStringLiteral(" ");
    for (const QString* c : {&OtdelCond, &GroupCond, &MolCond, &MestoCond, &ArendCond, &ProizvCond, &ExpInCond})
        if (!c->trimmed().isEmpty()) condition += QStringLiteral(" AND ") + *c;
    condition += AmortCond.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AND ") + AmortCond;
    return condition;
}

bool TOCReport::Bind(TXReport* report, const TSqlCondition& condition)
{
    Report = report;
    Condition = condition.Text();
    ErrorText = ReportBuildErrorText();
    // As in the other record, the handler holds this object's address and must not be called after
    // its end.
    if (report) report->OnQueryInit = [this](TXReport* sender) { QueryInit(sender); };
    return report != nullptr;
}

void TOCReport::QueryInit(TXReport* sender)
{
    CheckSender(sender, Report, ErrorText);
    try {
        // The condition comes first and the order second, with no branching by the template's
        // alias.
        TMacroValues values{TOCMacroBuilder::Kept(Condition), OrderOf(*sender, Info)};
        *sender->MacroValues = std::move(values);
        sender->ApplyInfo();
    } catch (const std::exception& e) {
        throw Exception(ErrorText + u'\n' + QString::fromUtf8(e.what()));
    }
}
