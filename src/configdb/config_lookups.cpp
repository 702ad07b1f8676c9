/*
 * Answers currency and tax scheme questions for the shared look-up slots. ConfigLookups builds one
 * table on its first call and returns that same object by reference, so a routine stored in it
 * later is seen by every later caller. The routines first look for their reference table in the
 * dictionary: without it the checks accept the code as typed, while the chooser warns and returns
 * false. Table and field names come from the dictionary, and codes travel as query parameters.
 */
#include "configdb/config_lookups.h"

#include "common/message_boxes.h"
#include "common/prompts.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_messages.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// The reference table's description, or none when the dictionary has no such table.
bool Described(const QString& alias, TTblInfo& info)
{
    TTblMan* man = GetTblMan();
    // The order matters: a null manager stops the chain, and `info` may be relied on only after
    // true.
    return man && man->FindItem(alias) && man->GetTblInfo(alias, info);
}

// The currencies: the SPR_COD rows of kind "ВАЛ", code and name.
QList<std::pair<QString, QString>> Currencies(const TTblInfo& info, const QString& code = {})
{
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :tip")
                 .arg(info.FieldNameByAlias(QStringLiteral("COD")), info.FieldNameByAlias(QStringLiteral("NAIM")),
                      CfgTableSql(info.Database, info.PhysicalName), info.FieldNameByAlias(QStringLiteral("TIP")));
    // A null code leaves the filter out. The same test guards the parameter below, because :cod
    // exists only when this condition was added.
    if (!code.isNull()) q.SQL << QStringLiteral("AND %1 = :cod").arg(info.FieldNameByAlias(QStringLiteral("COD")));
    q.SQL << QStringLiteral("ORDER BY 1");
    q.ParamByName(QStringLiteral("tip")).SetAsString(Msg(ConfigPageText::CurrencyKind));
    if (!code.isNull()) q.ParamByName(QStringLiteral("cod")).SetAsString(code);
    q.Open();
    QList<std::pair<QString, QString>> out;
    for (; !q.Eof(); q.Next()) out.append({q.Fields()[0].AsString().trimmed(), q.Fields()[1].AsString().trimmed()});
    return out;
}

// Silent test; `code` changes only when a row is found, to its trimmed stored form.
bool FindCurrency(QString& code)
{
    TTblInfo info;
    if (!Described(QStringLiteral("SPR_COD"), info)) return true;
    const QList<std::pair<QString, QString>> found = Currencies(info, code.trimmed());
    if (found.isEmpty()) return false;
    code = found.first().first;
    return true;
}

bool CheckCurrency(QString& code, QString*)
{
    if (FindCurrency(code)) return true;
    ShowError(Msg(ConfigPageText::BadCurrency) + code.trimmed());
    return false;
}

bool ChooseCurrency(QString& code)
{
    TTblInfo info;
    if (!Described(QStringLiteral("SPR_COD"), info)) {
        ShowWarning(Msg(ConfigPageText::NoRefBook));
        return false;
    }
    const QList<std::pair<QString, QString>> all = Currencies(info);
    QStringList lines;
    // Lines follow the order of `all`, so the chosen index serves both lists.
    for (const auto& [cod, name] : all) lines << cod + u'\t' + name;
    const int chosen = GetPrompts().Choose(Msg(ConfigPageText::CurrencyChoice), Msg(ConfigPageText::CurrencyHeader), lines, -1);
    if (chosen < 0 || chosen >= all.size()) return false;
    code = all[chosen].first;
    return true;
}

// The default tax scheme by the code field of SPR_NAL, tried again padded on the left with
// blanks to the field's length; the found form is kept.
bool CheckTaxScheme(QString& code, QString*)
{
    TTblInfo info;
    if (!Described(QStringLiteral("SPR_NAL"), info)) return true;
    const TTblField* field = info.FindField(QStringLiteral("COD"));
    // Without a code field there is nothing to compare, so the code passes.
    if (!field) return true;
    auto exists = [&](const QString& text) {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :cod")
                     .arg(CfgTableSql(info.Database, info.PhysicalName), SqlIdentifier(field->FieldName, info.EffectiveServerKind()));
        q.ParamByName(QStringLiteral("cod")).SetAsString(text);
        q.Open();
        // COUNT(*) yields a row even when nothing matches, so no Eof test is needed.
        return q.Fields()[0].AsInteger() > 0;
    };
    if (exists(code)) return true;
    // With Length 5, "12" becomes three blanks and "12"; a longer code is not cut.
    const QString padded = code.trimmed().rightJustified(field->Length, u' ');
    if (field->Length > 0 && exists(padded)) {
        code = padded;
        return true;
    }
    InfoBox(Msg(ConfigDlgText::Caption), Msg(ConfigPageText::NoTaxScheme).arg(code.trimmed()));
    return false;
}

}  // namespace

TConfigLookups& ConfigLookups()
{
    static TConfigLookups lookups = [] {
        TConfigLookups l;
        // Slots left unset hold empty functions, and calling one throws std::bad_function_call, so
        // callers must test first.
        l.Ref(TConfigRef::Currency) = {CheckCurrency, ChooseCurrency, FindCurrency};
        l.Ref(TConfigRef::TaxScheme).Check = CheckTaxScheme;
        return l;
    }();
    return lookups;
}
