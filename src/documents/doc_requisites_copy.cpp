/*
 * Fills the parts of a new document that do not come from its own form: own partner, accounts,
 * kept references and the advance part. FillDocRequisites is reached through the new-document seam
 * and branches on its mode, then writes the accounts in a fixed order. CopyAvotRequisites takes
 * either one source's places or the settlement records in TOsnParams, which CollectOplataRows
 * fills in act mode from the marked journal rows. The partner functions build one condition in two
 * forms, as SQL text and as a record filter. Dialogs are reached through installed steps, so this
 * code runs without windows.
 */
#include "documents/doc_requisites_copy.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "documents/doc_new.h"
#include "documents/osn_params.h"
#include "documents/partner_check.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/code_filters.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <memory>
#include <set>

namespace {

// A text parameter of the parameter database; empty when it cannot be read.
QString ParamText(const char* code, const char* caption)
{
    // A missing database, an undeclared parameter and a failed read all end as an empty text.
    // Callers cannot tell these from a blank setting.
    try {
        TConfigDB* db = GetConfigDB();
        if (!db) return {};
        TDescript* d = DeclaredDescript(QLatin1String(code), QString::fromUtf8(caption), ckString, QString());
        QString value;
        if (d && db->ReadStr(*d, value)) return value;
    } catch (const std::exception&) {
    }
    return {};
}

QString KassaAccount() { return ParamText("kfg_kassa", "Счет учета наличности в кассе"); }
QString PotchAccount() { return ParamText("kfg_potch", "Счет учета расчетов с подотчетными лицами"); }

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The place of an account setting: the debit side for the setting's own letter, else credit.
QString AccountPlace(const QString& setting, const QString& debitMark)
{
    return setting == debitMark ? QStringLiteral("DOC@V_DBT") : QStringLiteral("DOC@C_KRT");
}

// Writes the account unless mode 3 finds the place filled already.
void PutAccount(TMasOb& places, const QString& place, int mode, const QString& account)
{
    // GetValue is only asked in mode 3; the lower modes write over whatever the place holds, even
    // with an empty account.
    if (mode < 3 || Blank(places.GetValue(place).AsString())) places.SetValue(place, TMValue(account));
}

// The cash account and the accountable-persons account aimed at one place overwrite each
// other; the type's user hears of it once per run.
void WarnAccountsClash(const TReeInfo& type, int mode)
{
    // Mode 3 is left out because there the second account does not overwrite a filled place.
    if (mode >= 3 || Blank(type.WHERE_KAS) || Blank(type.WHERE_CH71)) return;
    // Each setting has its own debit mark. WHERE_KAS "+" with WHERE_CH71 "р" both give DOC@V_DBT
    // and clash; "+" with any other filled WHERE_CH71 gives debit and credit, so no warning.
    if (AccountPlace(type.WHERE_KAS, QStringLiteral("+")) != AccountPlace(type.WHERE_CH71, QStringLiteral("р"))) return;
    static std::set<qint32> told;
    // The set lives as long as the program, so a type code that was inserted once returns here
    // silently.
    if (!told.insert(type.TIP).second) return;
    WarningBox(ApplicationTitle(), T(RequisitesText::AccountsClash).arg(type.TIP));
}

// The transfer question of mode 3; false when cancelled or failed.
bool AskReferences(TMasOb& places)
{
    std::vector<TDokItem> items;
    QStringList titles;
    try {
        for (const TDokList& list : DokLists()) {
            TMesto* nom = places.FindMesto(list.Nom);
            // A reference counts as present only when its number is filled; a type, id or date
            // alone is not offered and is also not emptied.
            if (!nom || Blank(nom->Value.AsString())) continue;
            // Items and titles grow together, so index i of the answer belongs to items[i]. Any
            // change to the skipping above must keep both lists in step.
            items.emplace_back(places.FindMesto(list.Type), nom, places.FindMesto(list.Id), places.FindMesto(list.Date));
            titles << list.Title;
        }
        if (items.empty()) return true;
        const bool waitShown = IsWaitWindowVisible();
        if (waitShown) HideWaitWindow();
        const auto& ask = DocRequisitesWindows().AskTransfer;
        const std::optional<std::vector<bool>> kept =
            ask ? ask(T(RequisitesText::TransferCaption), T(RequisitesText::TransferPrompt), titles) : std::nullopt;
        if (!kept) return false;
        if (waitShown) ShowWaitWindow(true);
        // A title the answer does not cover counts as unchecked: three titles with the answer
        // {true} keep the first reference and empty the other two.
        for (size_t i = 0; i < items.size(); ++i)
            if (i >= kept->size() || !(*kept)[i]) items[i].Empty();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

double Number(TMasOb& places, const QString& name)
{
    const TMValue v = places.GetValue(name);
    // A value that does not convert to a number counts as 0, so a blank sum place does not stop
    // the advance part from being filled.
    try {
        return v.AsDouble();
    } catch (const std::exception&) {
        return 0.0;
    }
}

// Two digits, zero-padded: the advance places are AVOT@DOPL_02 ... AVOT@DOPL_99.
QString AvotPlace(int n) { return QStringLiteral("AVOT@DOPL_%1").arg(n, 2, 10, QLatin1Char('0')); }

// The documents of one partner, in the table's reading and its record test alike.
class TPartnerFilter final : public TCodeFilter {
public:
    // The filter keeps its own copy of the field names and the code, so it does not depend on the
    // caller's list after it has been added to a table.
    TPartnerFilter(QStringList fields, qint32 partner)
        : TCodeFilter(QStringLiteral("Partner")), fields_(std::move(fields)), partner_(partner)
    {
    }
    // Must select the same rows as Accept. For fields F1 and F2, partner 17 and prefix T it gives
    // T.F1 = 17 OR T.F2 = 17, with the names passed through SqlIdentifier.
    void GetSQL(const QString& prefix, QString& text) override
    {
        QStringList parts;
        const int kind = ServerKindOf();
        for (const QString& f : fields_)
            parts << (prefix.isEmpty() ? QString() : prefix + u'.') + SqlIdentifier(f, kind) + QStringLiteral(" = ") +
                         QString::number(partner_);
        text = parts.join(QLatin1String(" OR "));
    }
    void Accept(bool& accept) override
    {
        accept = false;
        if (!DataSet) return;
        for (const QString& f : fields_) {
            TField* field = DataSet->FindField(f);
            // A null field is tested before its value is read, so it matches no partner, not even
            // code 0. This agrees with SQL, where NULL = 0 is not true.
            if (field && !field->IsNull() && field->AsInteger() == partner_) {
                accept = true;
                return;
            }
        }
    }

private:
    int ServerKindOf() const
    {
        auto* table = dynamic_cast<TXTable*>(DataSet);
        return table ? table->TblInfo().EffectiveServerKind() : 0;
    }
    QStringList fields_;
    qint32 partner_;
};

}  // namespace

const std::vector<TDokList>& DokLists()
{
    // Built once on the first call. The group "RASX" gives the place names RASX@DOC_TYPE,
    // RASX@DOC_NOM, RASX@DOC_ID and RASX@DOC_DATE.
    static const std::vector<TDokList> lists = [] {
        const auto entry = [](const char16_t* title, const char* group) {
            const QString g = QLatin1String(group) + u'@';
            return TDokList(T(title), g + QStringLiteral("DOC_TYPE"), g + QStringLiteral("DOC_NOM"),
                            g + QStringLiteral("DOC_ID"), g + QStringLiteral("DOC_DATE"));
        };
        return std::vector<TDokList>{entry(u"Расходный кассовый ордер", "RASX"), entry(u"Приходный кассовый ордер", "PRIX"),
                                     entry(u"Документ депонирования", "DEP"), entry(u"Сводный наряд за месяц", "SNAR")};
    }();
    return lists;
}

void TDokItem::Empty() const
{
    if (Type) Type->SetValue(TMValue(0));
    if (Nom) Nom->SetValue(TMValue(QString()));
    if (Id) Id->SetValue(TMValue(0));
    if (Date) Date->SetValue(TMValue(TMDate()));
}

int OplRole(int whereOpl)
{
    // Values 1 to 3 pass through, so 4 gives 1, while 0, -1 and 7 give 0. The result is therefore
    // a valid index for the four names in OplRoleName.
    if (whereOpl == 4) return 1;
    return whereOpl >= 1 && whereOpl <= 3 ? whereOpl : 0;
}

QString OplRoleName(int role)
{
    static const char16_t* const names[] = {u"", u"-требования", u" оплаты", u" отгрузки"};
    return T(names[OplRole(role)]);
}

QString OplataQueryName(int currentRole, int sourceRole)
{
    struct Pair {
        int current, source;
        const char* name;
    };
    // Pairs are directed, current role first. Roles 4 and 2 are looked up as 1 and 2 and give
    // OPLAT_TO_CHET; equal roles or a role of 0 match no entry and give an empty name.
    static const Pair pairs[] = {{1, 2, "OPLAT_TO_CHET"}, {1, 3, "GRUZ_TO_CHET"},  {2, 1, "CHET_TO_OPLAT"},
                                 {2, 3, "GRUZ_TO_OPLAT"}, {3, 1, "CHET_TO_GRUZ"}, {3, 2, "OPLAT_TO_GRUZ"}};
    for (const Pair& p : pairs)
        if (p.current == OplRole(currentRole) && p.source == OplRole(sourceRole)) return QLatin1String(p.name);
    return {};
}

TDocRequisitesWindows& DocRequisitesWindows()
{
    static TDocRequisitesWindows windows;
    return windows;
}

TContractStageSteps& ContractStageSteps()
{
    static TContractStageSteps steps;
    return steps;
}

bool FillDocRequisites(const TReeInfo& type, TMasOb& places, int mode)
{
    bool result = true;
    // A refused partner check or a cancelled question does not stop the method: the accounts below
    // are still written, and only the result tells the caller.
    if (mode == 3) {
        result = AskReferences(places);
    } else {
        qint32 own = SelfPartnerCode();
        const QString group = type.CONTROL == QStringLiteral("+") ? QStringLiteral("POL") : QStringLiteral("PLAT");
        result = CheckCod1(own, false, &places, group, qint16(mode), nullptr);
    }
    WarnAccountsClash(type, mode);
    // The cash account first, the accountable-persons account last: where both aim at one
    // place the latter stays.
    if (!Blank(type.WHERE_KAS)) PutAccount(places, AccountPlace(type.WHERE_KAS, QStringLiteral("+")), mode, KassaAccount());
    if (!Blank(type.WHERE_CH71))
        PutAccount(places, AccountPlace(type.WHERE_CH71, QStringLiteral("р")), mode, PotchAccount());
    return result;
}

void CopyAvotRequisites(TMasOb& target, TMasOb& source, const QString& sourceTypeName, TOsnParams* params)
{
    target.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(QString()));
    target.SetValue(QStringLiteral("DOC@C_KRT"), TMValue(PotchAccount()));
    // The totals start from the amount already in the target's DOPL_01 places, so these must be
    // filled before the call. With 100 there and documents of 250 and 50, AVOT@SUM_AV becomes 400.
    Currency roubles = Currency::FromDouble(Number(target, QStringLiteral("AVOT@DOPL_01")));
    Currency currency = Currency::FromDouble(Number(target, QStringLiteral("AVOT@DOPL_01V")));
    const QString name = sourceTypeName.trimmed() + T(RequisitesText::Number);
    // A list with a single number takes the other branch, which reads the sums from the source's
    // places and not from the settlement record.
    if (params && params->Numbers.Count() > 1) {
        for (int i = 0; i < params->Numbers.Count(); ++i) {
            // Each document takes a pair of places, name on the even number and sum on the odd
            // one: i = 0 uses 02 and 03, i = 1 uses 04 and 05. The currency sum goes to the odd
            // place with "V" added.
            const QString sumPlace = AvotPlace(2 * i + 3);
            const TOplInfo* info = params->Numbers.Object(i);
            const double sum = info ? info->Sum : 0.0, curSum = info ? info->CurSum : 0.0;
            target.SetValue(AvotPlace(2 * i + 2), TMValue(name + params->Numbers.Text(i).trimmed()));
            target.SetValue(sumPlace, TMValue(sum));
            target.SetValue(sumPlace + u'V', TMValue(curSum));
            roubles += Currency::FromDouble(sum);
            currency += Currency::FromDouble(curSum);
        }
    } else {
        const double sum = Number(source, QStringLiteral("SUM@SUM_DN"));
        const double curSum = Number(source, QStringLiteral("VAL@SUM_DN_V"));
        target.SetValue(AvotPlace(2), TMValue(name + source.GetValue(QStringLiteral("DOC@NOM_D")).AsString().trimmed()));
        target.SetValue(AvotPlace(3), TMValue(sum));
        target.SetValue(AvotPlace(3) + u'V', TMValue(curSum));
        roubles += Currency::FromDouble(sum);
        currency += Currency::FromDouble(curSum);
        // The second pair is cleared so that values already in the target do not stand beside
        // totals that leave them out.
        target.SetValue(AvotPlace(4), TMValue(QString()));
        target.SetValue(AvotPlace(5), TMValue(0.0));
        target.SetValue(AvotPlace(5) + u'V', TMValue(0.0));
    }
    target.SetValue(QStringLiteral("AVOT@SUM_AV"), TMValue(roubles.ToDouble()));
    target.SetValue(QStringLiteral("AVOT@SUM_AVAL"), TMValue(currency.ToDouble()));
}

QStringList PartnerConditionFields(const TTblInfo& info)
{
    QStringList fields;
    // Elements the description does not bind are skipped, so the list may hold none to three
    // names.
    for (const char* element : {"KORR@COD1", "PLAT@COD1", "POL@COD1"})
        if (const TTblField* f = info.FindFieldByArrayElement(QLatin1String(element))) fields << f->FieldName;
    return fields;
}

QString PartnerConditionSql(const TTblInfo& info, const QStringList& fields, qint32 partner)
{
    QStringList parts;
    for (const QString& f : fields)
        parts << SqlIdentifier(f, info.EffectiveServerKind()) + QStringLiteral(" = ") + QString::number(partner);
    return parts.join(QLatin1String(" OR "));
}

void RestrictToPartner(TXTable& table, const QStringList& fields, qint32 partner)
{
    // The table's filter list takes over the filter object. The update comes after the add, so
    // that it already finds the new filter in the list.
    table.CodeFilters.Add(QStringLiteral("Partner"), std::make_unique<TPartnerFilter>(fields, partner));
    table.UpdateFiltered();
}

TOplataChoice CollectOplataRows(TDataSet& rows, const std::function<bool()>& marked, int markedCount, bool actMode,
                                TOsnParams& params)
{
    TOplataChoice c;
    // The count of marked rows also picks the wording of an error: "in the selected row" for one,
    // "in one of the selected rows" for more.
    const QString prefix = markedCount == 1 ? T(RequisitesText::InRow) : T(RequisitesText::InOneOfRows);
    QStringList ids, numbers, display;
    bool first = true;
    int seen = 0;
    // Counts marked rows, not taken documents, so merged rows also bring the scan nearer to its
    // end. With markedCount 0 no row is read.
    for (rows.First(); !rows.Eof() && seen < markedCount; rows.Next()) {
        if (!marked()) continue;
        ++seen;
        const qint32 type = rows.Fields()[0].AsInteger();
        const qint32 id = rows.Fields()[1].AsInteger();
        const QString number = rows.Fields()[2].AsString();
        if (actMode) {
            auto info = std::make_unique<TOplInfo>();
            ReadOsnDocument(*info, rows);
            params.TableAlias.clear();
            TOplInfo* same = nullptr;
            // Looks through all the records held in params, including ones that were there before
            // the call. A match only adds its sums: Count, the ids and the number texts stay as
            // they are, and the new record is dropped.
            for (int i = 0; i < params.Numbers.Count() && !same; ++i)
                if (TOplInfo* held = params.Numbers.Object(i); held && !TOplInfo::Differs(*held, *info)) same = held;
            if (same) {
                TOplInfo::AddSums(*same, *info);
                continue;
            }
            // Once set to 0 the type stays 0: rows of types 5, 6 and 5 give 5, then 0, and the
            // last 5 differs from 0 and gives 0 again.
            if (first) c.Type = type, c.FirstId = id;
            else if (type != c.Type) c.Type = 0;
            first = false;
            params.Ids.Add(QString::number(id));
            // The record passes to params here. Ids and Numbers each get one entry per document,
            // so their order must stay the same.
            params.Numbers.Add(number, std::move(info));
            display << number.trimmed();
            numbers << number;
            ids << QString::number(id);
            ++c.Count;
            continue;
        }
        // These checks apply outside act mode only. An error ends the scan, but what was gathered
        // from earlier rows is still returned, so callers must look at Error first.
        if (type == 0) {
            c.Error = prefix + T(RequisitesText::RowNoType);
            break;
        }
        if (Blank(number)) {
            c.Error = prefix + T(RequisitesText::RowNoNumber);
            break;
        }
        if (first) {
            c.Type = type;
            c.FirstId = id;
            first = false;
        } else {
            if (type != c.Type) {
                c.Error = T(RequisitesText::RowsOfTypes);
                break;
            }
            if (ids.contains(QString::number(id))) continue;
            // The first row is taken without an id check, which is why a later row tests FirstId
            // as well: ids 7 then 0, and 0 then 7, both end with the error.
            if (id == 0 || c.FirstId == 0) {
                c.Error = prefix + T(RequisitesText::RowNotFromRegister);
                break;
            }
        }
        ids << QString::number(id);
        numbers << number;
        display << number.trimmed();
        ++c.Count;
    }
    // The line-by-line text keeps the numbers as read, and only Display uses trimmed ones: "12 "
    // and "15" are shown as "12, 15".
    c.NumbersText = numbers.join(u'\n');
    c.IdsText = ids.join(u'\n');
    c.Display = display.join(QLatin1String(", "));
    return c;
}

void InstallDocRequisitesCopy()
{
    // Assigning replaces any step set before, so this has to run before the first new document
    // that needs its requisites.
    NewDocSeams().CopyDocRequisites = [](TReeInfo& type, TMasOb& array, int mode) { return FillDocRequisites(type, array, mode); };
}
