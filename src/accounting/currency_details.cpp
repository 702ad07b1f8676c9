/*
 * Looks up currencies in SPR_COD and rates in SPR_CURS, and moves values between dataset fields
 * and places. GetValKodInfo is the centre: a blank code goes through the look-up window and
 * FillValKodInfo, a given one through a list of spellings that ReadByCode tries in turn, and the
 * rouble stands in when the caller asked for it. GetKurs settles the code there first and then
 * opens the rate window restricted to it. Both return false on failure or cancel, so the result
 * must be tested before the details are used. InstallCurrencyDetails hooks the same search into
 * amounts in words.
 */
#include "accounting/currency_details.h"

#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/var_text.h"
#include "formula/currency_names.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <array>

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// The rouble's word forms by number, 1 to 12.
constexpr std::array<const char16_t*, 12> kRoubleForms = {
    u"rouble",  u"рубль",   u"roubles", u"рубля",   u"roubles", u"рублей",
    u"kopeck",  u"копейка", u"kopecks", u"копейки", u"kopecks", u"копеек",
};

// Numbers outside 1 to 12, such as 0, -1 or 99, ask for no word form; kRoubleForms is indexed and
// VAL_NAME<n> is read only behind this test.
bool IsForm(int form) { return form >= 1 && form <= 12; }

QString FormField(int form) { return QStringLiteral("VAL_NAME") + QString::number(form); }

void Warn(const QString& text) { GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk); }

// The stored row of the code, read by the field aliases of SPR_COD's description; the columns
// the description lacks stay empty.
bool ReadByCode(const TTblInfo& desc, const QString& candidate, int form, TValKodInfo& info)
{
    const int kind = desc.EffectiveServerKind();
    const TTblField* kod = desc.FindField(QStringLiteral("KOD"));
    QStringList columns{SqlIdentifier(kod->FieldName, kind)};
    QStringList wanted{QStringLiteral("VALUTA"), QStringLiteral("VAL_NAME"), QStringLiteral("ROU_VAL"), QStringLiteral("GENDER")};
    if (IsForm(form)) wanted << FormField(form);
    std::vector<int> at;
    for (const QString& alias : wanted) {
        // `at` keeps the position of each wanted alias in the SELECT list, or -1 when the
        // description lacks it. KOD holds position 0, so without ROU_VAL the aliases VALUTA,
        // VAL_NAME, ROU_VAL, GENDER get 1, 2, -1, 3.
        const TTblField* f = desc.FindField(alias);
        at.push_back(f ? int(columns.size()) : -1);
        if (f) columns << SqlIdentifier(f->FieldName, kind);
    }
    TQuery q;
    q.DatabaseName = desc.Database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                        SqlIdentifier(desc.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                        SqlIdentifier(kod->FieldName, kind) + QStringLiteral("=:kod")};
    q.ParamByName(QStringLiteral("kod")).SetAsString(candidate);
    q.Open();
    // Leaving before `info` is reset keeps the caller's details as they were when no row matches.
    if (q.IsEmpty()) return false;
    const auto text = [&](size_t i) { return at[i] >= 0 ? q.Fields()[at[i]].AsString() : QString(); };
    info = TValKodInfo{};
    info.Kod = q.Fields()[0].AsString();
    info.Valuta = text(0);
    info.ValName = text(1);
    // The zero has to be written out, because a fresh TValKodInfo starts with two digits.
    info.RouVal = at[2] >= 0 && !q.Fields()[at[2]].IsNull() ? q.Fields()[at[2]].AsInteger() : 0;
    info.Gender = text(3);
    // at[4] exists only when the form was among the wanted aliases, so this test must stay the
    // same as the one that added it.
    if (IsForm(form)) info.WordForm = text(4);
    return true;
}

// The source of the currency names that amounts in words read.
class TSprCodNames final : public CurrencyNameSource {
public:
    // The index selects the detail: below 0 the name, 0 the designation, 99 the gender, otherwise
    // the word form, which is empty outside 1 to 12. A code not found answers with the rouble's
    // details; a failed read gives an empty text and 0 digits.
    QString ValName(const QString& code, int index, int& digits) override
    {
        digits = 0;
        QString asked = code;
        TValKodInfo info;
        if (!GetValKodInfo(asked, vkQuiet | vkRoubleFallback, info, index)) return QString();
        digits = info.RouVal;
        if (index < 0) return info.ValName;
        if (index == 0) return info.Valuta;
        if (index == 99) return info.Gender;
        return info.WordForm;
    }
};

}  // namespace

TValKodInfo RoubleValKodInfo()
{
    TValKodInfo info;
    info.Kod = QStringLiteral("РУБ");
    info.Valuta = QStringLiteral("RBL");
    info.ValName = QStringLiteral("Рубль");
    info.RouVal = 2;
    info.Gender = QStringLiteral("м");
    return info;
}

QString RoubleWordForm(int form) { return IsForm(form) ? Str(kRoubleForms[size_t(form - 1)]) : QString(); }

bool GetValKodInfo(QString& code, int flags, TValKodInfo& info, int form)
{
    try {
        // The flags play no part for a blank code: the window opens, and cancelling it returns
        // false without the rouble.
        if (IsBlankText(code)) {
            TXTable table;
            if (!GetTfMan()->Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("SPR_COD"))) return false;
            FillValKodInfo(table, info);
            code = info.Kod;
            if (IsForm(form)) info.WordForm = FieldTextOr(table, FormField(form), QString());
            return true;
        }
        TTblInfo desc;
        GetTblMan()->ReadTblInfo(QStringLiteral("SPR_COD"), desc);
        const TTblField* kod = desc.FindField(QStringLiteral("KOD"));
        if (!kod) RaiseNoFieldAlias(desc.Alias, QStringLiteral("KOD"));
        const QString typed = code.trimmed();
        // The order decides which row wins. With KOD of size 3 and "5" typed, the tries are "5",
        // "005" and "  5"; a quiet call tries only "5".
        QStringList tries{code};
        if (!(flags & vkQuiet) && kod->Length > typed.size())
            tries << typed.rightJustified(kod->Length, u'0') << typed.rightJustified(kod->Length, u' ');
        // A code typed with blanks around it is also the code.
        if (typed != code) tries << typed;
        for (const QString& candidate : tries) {
            // A code longer than KOD is stored nowhere; a server would refuse to compare it.
            if (candidate.isEmpty() || (kod->Length > 0 && candidate.size() > kod->Length)) continue;
            if (!ReadByCode(desc, candidate, form, info)) continue;
            code = info.Kod;
            return true;
        }
        if (flags & vkRoubleFallback) {
            // `code` keeps the typed text here, so only info.Kod tells the caller that the rouble
            // was substituted.
            info = RoubleValKodInfo();
            info.WordForm = RoubleWordForm(form);
            return true;
        }
        if (!(flags & vkQuiet)) Warn(Str(CurrencyMsg::BadCode) + code);
        return false;
    } catch (const EAbort&) {
        // A cancelled operation ends silently; other exceptions are shown even in a quiet call.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool GetKurs(const QString& code, double& rate, TMDate& date)
{
    if (IsBlankText(code)) {
        Warn(Str(CurrencyMsg::NoCode));
        return false;
    }
    try {
        QString found = code;
        TValKodInfo info;
        // Without flags the search pads the code and reports an unknown one itself, so no second
        // message is needed here. `found` then holds the stored spelling, which is the one the
        // restriction below must use.
        if (!GetValKodInfo(found, 0, info)) return false;
        TTblInfo rates;
        GetTblMan()->ReadTblInfo(QStringLiteral("SPR_CURS"), rates);
        const TTblField* rateCode = rates.FindField(QStringLiteral("KOD"));
        TRestrictInfo restriction;
        restriction.KeyField[0] = rateCode ? rateCode->FieldName : QStringLiteral("KOD");
        restriction.KeyVal[0] = found;
        restriction.NumKeyFields = 1;
        restriction.NumKeyVals = 1;
        TXTable table;
        if (!GetTfMan()->LookupEx(nullptr, table, nullptr, &restriction, QStringLiteral("SPR_CURS"))) return false;
        // Finds the column through the description of the table, or takes the alias itself as the
        // column name when the description has none.
        const auto field = [&](const char* alias) {
            const TTblField* desc = table.TblInfo().FindField(QLatin1String(alias));
            return table.FindField(desc ? desc->FieldName : QLatin1String(alias));
        };
        TField* kurs = field("KURS");
        TField* day = field("DATA");
        // A missing column leaves the caller's variable untouched, while a NULL rate becomes 0.
        if (kurs) rate = kurs->IsNull() ? 0.0 : kurs->AsFloat();
        if (day) date = FieldDateValue(*day);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool GetKurs(const QString& code, double& rate)
{
    TMDate date;
    return GetKurs(code, rate, date);
}

void FillValKodInfo(TDataSet& dataSet, TValKodInfo& info)
{
    info = TValKodInfo{};
    // KOD alone is read padded to the size of its field; the other texts come without padding.
    info.Kod = FieldTextOr(dataSet, QStringLiteral("KOD"), QString(), true);
    info.Valuta = FieldTextOr(dataSet, QStringLiteral("VALUTA"), QString());
    info.ValName = FieldTextOr(dataSet, QStringLiteral("VAL_NAME"), QString());
    info.Gender = FieldTextOr(dataSet, QStringLiteral("GENDER"), QString());
    info.RouVal = FieldIntOr(dataSet, QStringLiteral("ROU_VAL"), 0);
}

QString FieldTextOr(TDataSet& dataSet, const QString& fieldName, const QString& fallback, bool pad)
{
    TField* field = dataSet.FindField(fieldName);
    return field ? FieldValueText(*field, pad) : fallback;
}

int FieldIntOr(TDataSet& dataSet, const QString& fieldName, int fallback)
{
    TField* field = dataSet.FindField(fieldName);
    if (!field) return fallback;
    return field->IsNull() ? 0 : field->AsInteger();
}

bool IsPlaceEmpty(const TMesto* place) { return !place || place->Value.IsEmpty(); }

void PlaceToField(TField& field, TMasOb& array, const QString& placeName, int digits)
{
    TMesto* place = array.FindMesto(placeName);
    if (IsPlaceEmpty(place)) {
        field.Clear();
        return;
    }
    // With digits 2 a place holding 12.346 stores 12.35. With digits 0 the value passes without
    // going through a double, so texts and dates can be moved too.
    if (digits != 0)
        SetFieldValue(field, TMValue(RoundTo(place->Value.AsDouble(), digits)));
    else
        SetFieldValue(field, place->Value);
}

void InstallCurrencyDetails()
{
    // The source is handed over by pointer, so the object is static and outlives this call; a
    // repeated call installs the same one.
    static TSprCodNames names;
    SetCurrencyNameSource(&names);
}
