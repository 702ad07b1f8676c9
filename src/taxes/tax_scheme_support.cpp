/*
 * Lets a tax scheme table build, check and complete its taxes. Formula building and formula
 * checking each fill an evaluator with placeholder constants, for the scheme's taxes and for the
 * sums, tables and codes its type allows, so a formula is judged by its names and types and no
 * real amounts are needed. The builder reads the other taxes of the scheme from the database,
 * while the check takes their aliases from the caller. Separately, the reverse percents are
 * derived from the main percents of the whole scheme, because each depends on the sum of them all.
 * Nothing is kept between calls.
 */
#include "taxes/tax_scheme_support.h"

#include "common/config_params.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "taxes/nalog.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <vector>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }

QString Ident(const TXTable& table, const QString& fieldName)
{
    return SqlIdentifier(fieldName, table.TblInfo().ServerKind);
}

const TTblField& Desc(const TXTable& table, const char* alias)
{
    // The reference points into the table's own description, so it must not be used after the
    // table is gone.
    if (const TTblField* f = table.TblInfo().FindField(QLatin1String(alias))) return *f;
    // The table layer's own error for a missing alias.
    (void)table.FieldByAlias(QLatin1String(alias));
    // Reached only if the call above returns; it gives the function an end on the path that has no
    // field to return.
    throw Exception(QLatin1String(alias));
}

QString TableName(const TXTable& table)
{
    return SqlIdentifier(table.TblInfo().PhysicalName, table.TblInfo().ServerKind, true);
}

// The rows of a described table by alias, read whole: the two fields' texts.
std::vector<std::pair<QString, QString>> ReadPairs(const char* alias, const char* a, const char* b)
{
    std::vector<std::pair<QString, QString>> rows;
    TTblMan* man = GetTblMan();
    // A table that is not described, or lacks either alias, gives an empty list instead of an
    // error, so callers simply offer fewer names.
    if (!man->FindItem(QLatin1String(alias))) return rows;
    std::shared_ptr<const TTblInfo> info = man->SharedTblInfo(QLatin1String(alias));
    const TTblField* fa = info->FindField(QLatin1String(a));
    const TTblField* fb = info->FindField(QLatin1String(b));
    if (!fa || !fb) return rows;
    TQuery q;
    q.DatabaseName = info->Database;
    // The column order matters: the first field of the result becomes the pair's first text and
    // the second its second, whatever their order in the table.
    q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(fa->FieldName, info->ServerKind) + QLatin1Char(',') +
                 SqlIdentifier(fb->FieldName, info->ServerKind) + QStringLiteral(" FROM ") +
                 SqlIdentifier(info->PhysicalName, info->ServerKind, true);
    q.Open();
    for (; !q.Eof(); q.Next()) rows.emplace_back(q.Fields()[0].AsString(), q.Fields()[1].AsString());
    q.Close();
    return rows;
}

}  // namespace

// The identifiers of the scheme's type: the row's own constants go into `row`, the tables and
// constants of the type into sets of their own.
static void AddSchemeTypeIds(TEvaluate& ev, TEvIdsBF& row, const QString& schemeType)
{
    // Types are matched by their exact text after trimming; any other type adds nothing, leaving
    // only the names the caller put in.
    const QString type = schemeType.trimmed();
    if (type == QStringLiteral("на тов.раздел")) {
        const TEvGroup group(4, QStringLiteral("Налоги"), 1);
        row.AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithoutTax), Number_Value(0.0),
                                               QStringLiteral("Цена или сумма без налога"), group));
        row.AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithTax), Number_Value(0.0),
                                               QStringLiteral("Цена или сумма с налогом"), group));
        // The value is assigned first and then marked as logical, so that formulas see a yes/no
        // constant and not a number.
        Number_Value yes;
        yes = true;
        yes.Type = evtLogical;
        row.AddId(std::make_unique<TEvIdConst>(QString(), QStringLiteral("отсуммы"), yes,
                                               QStringLiteral("Расчет налога от суммы"), group));
    }
    // Tables that are not described are left out one by one; the set is added even if it ends up
    // empty.
    const auto dbSet = [&](std::initializer_list<const char*> aliases) {
        auto* db = new TEvIdsDB(QString());
        for (const char* a : aliases)
            if (GetTblMan()->FindItem(QLatin1String(a))) db->AddAlias(TEvSId(QLatin1String(a)));
        ev.AddIds(db, true, true);
    };
    // Turns each row of a reference table into a constant: its alias is the name used in formulas,
    // its name the text shown to the user, and 1 merely stands in for a value.
    const auto constants = [&](const char* alias2, const char* nameField, const char* aliasField, const char* caption) {
        auto* set = new TEvIdsBF(QString(), QString());
        for (const auto& [n, a] : ReadPairs(alias2, nameField, aliasField))
            set->AddId(std::make_unique<TEvIdConst>(a.trimmed(), QString(), Number_Value(1.0), n.trimmed(),
                                                    TEvGroup(1, QString::fromUtf8(caption), 1)));
        ev.AddIds(set, true, true);
    };
    if (type == QStringLiteral("на тов.раздел")) {
        dbSet({"SPR_NOM", "MOVIES"});
    } else if (type == QStringLiteral("на пошлины")) {
        dbSet({"DOC_CUST"});
        constants("SPR_CUST", "CUST_NAME", "CUST_ALIAS", "Пошлины");
    } else if (type == QStringLiteral("на наценки")) {
        dbSet({"DOC_UD"});
        constants("UPDOWN", "UD_NAME", "UD_ALIAS", "Наценки");
    }
}

bool EditTaxFormula(TXTable& table, QString& formula, const QString& schemeType)
{
    TWaitBox wait(QStringLiteral("Вызов конструктора формул..."));
    TEvaluate ev;
    ev.SetText(formula);
    const TTblField& sx = Desc(table, "SX_COD");
    const TTblField& cod = Desc(table, "COD");
    const TTblField& alias = Desc(table, "NAL_ALIAS");
    const QString current = table.FieldByAlias(QStringLiteral("COD")).AsString();
    // The taxes of the same scheme, the scheme's code bound.
    auto* ids = new TEvIdsBF(QString(), QString());
    {
        std::map<QString, QString> names;
        // Codes are trimmed here and again at the lookup, so padding that differs between the two
        // tables does not hide a tax's name.
        for (const auto& [c, n] : ReadPairs("VID_NAL", "COD", "N_NAME")) names[c.trimmed()] = n.trimmed();
        TQuery q;
        q.DatabaseName = table.TblInfo().Database;
        q.SQL << QStringLiteral("SELECT ") + Ident(table, sx.FieldName) + QLatin1Char(',') + Ident(table, cod.FieldName) +
                     QLatin1Char(',') + Ident(table, alias.FieldName) + QStringLiteral(" FROM ") + TableName(table) +
                     QStringLiteral(" WHERE (") + Ident(table, sx.FieldName) + QStringLiteral(" = :SX)");
        // Only trailing spaces are removed before the code is bound as a parameter; leading ones
        // stay part of it.
        QString scheme = table.FieldByAlias(QStringLiteral("SX_COD")).AsString();
        while (scheme.endsWith(QLatin1Char(' '))) scheme.chop(1);
        q.ParamByName(QStringLiteral("SX")).SetValue(scheme);
        q.Open();
        const TEvGroup group(4, QStringLiteral("Налоги"), 1);
        for (; !q.Eof(); q.Next()) {
            const QString c = q.Fields()[1].AsString();
            // The tax being edited is not offered as a name, since its formula would then refer to
            // itself.
            if (c == current) continue;
            const auto it = names.find(c.trimmed());
            // A tax without an entry in VID_NAL is still offered, captioned by its code.
            const QString caption = it != names.end() ? it->second : QStringLiteral("Налог с кодом ") + c.trimmed();
            ids->AddId(std::make_unique<TEvIdConst>(q.Fields()[2].AsString().trimmed(), QString(), Number_Value(1.0),
                                                    caption, group));
        }
        q.Close();
    }
    ev.AddIds(ids, true, true);
    // The set already belongs to the evaluator's list and is still filled through the reference,
    // so it must not be released or replaced in between.
    AddSchemeTypeIds(ev, *ids, schemeType);
    // The wait box has to go before the builder opens, or it would stay up while the user works in
    // the dialog.
    wait.PopAll();
    // On a cancelled dialog the caller's formula keeps its old text.
    if (!ShowExprBuilder(ev, 7, QString())) return false;
    formula = ev.GetText();
    return true;
}

QString TaxFormulaError(const QString& formula, const QStringList& taxAliases, const QString& schemeType)
{
    // An empty result means no error, and a blank formula counts as correct because a tax may be
    // given by percent alone.
    if (formula.trimmed().isEmpty()) return {};
    TEvaluate ev;
    ev.SetUseTabTran(true);
    // Compiled only: the names and the types, never a value of the placeholders.
    ev.Flags |= TEvaluate::efSyntaxOnly;
    auto* row = new TEvIdsBF(QString(), QString());
    for (const QString& alias : taxAliases)
        if (!alias.trimmed().isEmpty())
            row->AddId(std::make_unique<TEvIdConst>(alias.trimmed(), alias.trimmed(), Number_Value(1.0), QString(),
                                                    TEvGroup(4)));
    // The sums of the row, which the calculation gives every scheme.
    const TEvGroup group(4);
    row->AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithoutTax), Number_Value(1.0), QString(), group));
    row->AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithTax), Number_Value(1.0), QString(), group));
    ev.AddIds(row, true, true);
    AddSchemeTypeIds(ev, *row, schemeType);
    // The same trimmed text is compiled and reported, so the error position fits the formula shown
    // in the message.
    const QString text = formula.trimmed();
    try {
        ev.CalcText(text);
    } catch (const EEvExcept& e) {
        // Only formula errors become text; any other exception goes on to the caller.
        return TaxFormulaErrorText(text, e);
    }
    return {};
}

double CalcReversePercents(TXTable& table, bool wholeScheme)
{
    const TTblField& sx = Desc(table, "SX_COD");
    const TTblField& cod = Desc(table, "COD");
    TField& proc1 = table.FieldByName(QStringLiteral("PROC1"));
    TField& proc2 = table.FieldByName(QStringLiteral("PROC2"));
    (void)proc2;
    const QString current = table.FieldByAlias(QStringLiteral("COD")).AsString();
    QString scheme = table.FieldByAlias(QStringLiteral("SX_COD")).AsString();
    while (scheme.endsWith(QLatin1Char(' '))) scheme.chop(1);
    struct TPart {
        QString Code;
        double P;
    };
    // Every tax of the scheme takes part.
    std::vector<TPart> parts;
    double s = 0;
    if (!wholeScheme) {
        // The current tax takes its percent from the table's field, which may hold an edit not yet
        // posted; its stored row is skipped below so that it is not counted twice.
        parts.push_back({current, FieldAsDouble(proc1)});
        s = parts.back().P;
    }
    {
        TQuery q;
        q.DatabaseName = table.TblInfo().Database;
        q.SQL << QStringLiteral("SELECT ") + Ident(table, sx.FieldName) + QLatin1Char(',') + Ident(table, cod.FieldName) +
                     QLatin1Char(',') + Ident(table, proc1.FieldName()) + QStringLiteral(" FROM ") + TableName(table) +
                     QStringLiteral(" WHERE (") + Ident(table, sx.FieldName) + QStringLiteral(" = :SX)");
        q.ParamByName(QStringLiteral("SX")).SetValue(scheme);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString c = q.Fields()[1].AsString();
            if (!wholeScheme && c == current) continue;
            // An empty percent counts as 0, and the tax still takes part, so its PROC2 can be
            // cleared below.
            const double p = q.Fields()[2].IsNull() ? 0 : q.Fields()[2].AsFloat();
            parts.push_back({c, p});
            s += p;
        }
        q.Close();
    }
    double result = 0;
    // With a sum of 0 or less nothing is written and 0 is returned; this also keeps the divisor
    // above 100.
    if (s > 0) {
        // Rows are written only for a whole scheme of at least two taxes. In that mode the return
        // value stays 0; for a single tax it is the percent and the table is left alone.
        const bool write = wholeScheme && parts.size() > 1;
        int digits = 2;
        try {
            // A parameter that is absent or cannot be read leaves two decimals.
            if (auto v = ReadIntegerParam(QStringLiteral("kfg_okr_ns"))) digits = *v;
        } catch (const std::exception&) {
        }
        TBookmark mark;
        if (write) {
            // Locate moves the table's own cursor, so the position is kept and the controls are
            // held still until both are restored, on success and on failure alike.
            mark = table.GetBookmark();
            table.DisableControls();
        }
        try {
            for (const TPart& part : parts) {
                // The share of the tax in a sum that already contains all taxes. Percents of 20
                // and 5 give 20 * 100 / 125 = 16 and 5 * 100 / 125 = 4; a lone 20 gives 16.67.
                const double r = RoundTo(part.P * 100 / (s + 100), digits);
                if (!wholeScheme && part.Code == current) result = r;
                if (!write) continue;
                if (!table.Locate(sx.FieldName + QLatin1Char(';') + cod.FieldName,
                                  std::vector<Variant>{Variant(scheme), Variant(part.Code.trimmed())}))
                    continue;
                table.Edit();
                // A result of 0 or less is stored as an empty value, not as a zero.
                SetFieldValue(table.FieldByName(QStringLiteral("PROC2")), r > 0 ? TMValue(r) : TMValue(), true);
                table.Post();
            }
        } catch (...) {
            // Rows posted before the failure are not undone here; only the cursor and the controls
            // are put back.
            if (write) {
                table.GotoBookmark(mark);
                table.EnableControls();
            }
            throw;
        }
        if (write) {
            table.GotoBookmark(mark);
            table.EnableControls();
            table.Refresh();
        }
    }
    return result;
}
