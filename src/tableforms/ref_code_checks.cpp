/*
 * Checks a typed code against a reference-book table, or lets the user pick a row, and hands back
 * the code and further columns. The public wrappers pair a TRefBook with a text or integer code
 * and pass through CheckText or CheckInteger and CheckBook to CheckRefCode. That borrows or
 * creates the table through TRefTable, searches it with CheckInTable or opens the look-up, and
 * copies the parameters from the row the table then stands on. The table's position therefore
 * carries the result from the search to the copying.
 */
#include "tableforms/ref_code_checks.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>

namespace {

// The reference books and their messages, each kept here once.
struct TRefBook {
    const char16_t* TableAlias;
    const char16_t* FieldAlias;
    // %s is replaced by the trimmed code when the refusal is shown.
    const char16_t* Message;
};

constexpr TRefBook kDepartments{u"OTDEL", u"COD", u"Подразделение с кодом %s не найдено в справочнике!"};
constexpr TRefBook kActivityKinds{u"VID_PR_D", u"KOD_PR_D", u"Вид деятельности с кодом %s не найден в справочнике!"};
constexpr TRefBook kWorkKinds{u"VID_RAB", u"KOD_RAB", u"Вид работ с кодом %s не найден в справочнике!"};
constexpr TRefBook kCostItems{u"KOD_S_S", u"S_S", u"Статья затрат с кодом %s не найдена в справочнике"};
constexpr TRefBook kCostCodes{u"KOD_SHPZ", u"N_DOG_M", u"Шифр затрат с кодом %s не найден в справочнике"};
constexpr TRefBook kTaxKinds{u"VID_NAL", u"COD", u"В справочнике видов налогов отсутствует налог с кодом %s"};

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// The table of a check: the manager's shared one, or one of its own.
class TRefTable {
public:
    // A shared table is borrowed and goes back in the destructor; an own one is only restricted
    // here and still has no alias. When the manager lends nothing, both pointers stay null and Get
    // returns null.
    TRefTable(const QString& alias, bool shared, const TRestrictInfo* restriction)
    {
        if (shared) {
            shared_ = GetTblMan()->GetLookupTable(alias);
            return;
        }
        own_ = std::make_unique<TXTable>();
        if (restriction) own_->ApplyRestriction(restriction);
    }
    ~TRefTable()
    {
        if (shared_) GetTblMan()->ReleaseLookupTable(shared_);
    }
    TRefTable(const TRefTable&) = delete;
    TRefTable& operator=(const TRefTable&) = delete;
    TXTable* Get() const { return shared_ ? shared_ : own_.get(); }

private:
    TXTable* shared_ = nullptr;
    std::unique_ptr<TXTable> own_;
};

bool LocateText(TXTable& table, const TField& field, const QString& text)
{
    return table.Locate(field.FieldName(), Variant(text));
}

// Mode 1 over an open table; the value may become the padded text found.
bool CheckInTable(TXTable& table, const QString& fieldAlias, const QString& format, TMValue& value)
{
    if (!table.Active() || table.IsEmpty()) return false;
    TField& field = table.FieldByAlias(fieldAlias);
    const TTblField& desc = table.GetTblField(field);
    if (desc.Kind == TblKind::Number) {
        // A number field is searched by a number only: "12a" is no code of it.
        bool ok = false;
        // A text such as " 12 " is trimmed and searched as 12; a value of another type is
        // converted directly and needs no parse result.
        const double number = value.Type() == vtString ? value.AsString().trimmed().toDouble(&ok) : value.AsDouble();
        if (value.Type() != vtString) ok = true;
        if (ok && table.Locate(field.FieldName(), Variant(number))) return true;
        return false;
    }
    // The value is tried as it stands first; only a text code with a non-blank format goes on to
    // the looser attempts.
    if (table.Locate(field.FieldName(), value.Value())) return true;
    if (value.Type() != vtString || format.trimmed().isEmpty()) return false;
    const QString code = value.AsString().trimmed();
    const int size = desc.Length > 0 ? desc.Length : field.Size();
    // With a size of 3, "7" is tried as "  7" and then as "007"; the form found replaces the
    // value. A form equal to the typed text was tried above and is skipped.
    for (const QChar pad : {QLatin1Char(' '), QLatin1Char('0')}) {
        const QString padded = code.rightJustified(size, pad);
        if (padded != value.AsString() && LocateText(table, field, padded)) {
            value = padded;
            return true;
        }
    }
    // A server that fills a fixed-length field out to its width in bytes holds more blanks
    // than the field's length: the same code all the same.
    for (table.First(); !table.Eof(); table.Next())
        if (!field.IsNull() && field.AsString().trimmed() == code) return true;
    return false;
}

bool CheckBook(const TRefBook& book, TMValue& value, int mode, bool silent, TParams* params)
{
    // A silent check passes an empty format, which leaves only the exact search for text codes.
    return CheckRefCode(Text(book.TableAlias), Text(book.FieldAlias), silent ? QString() : Text(book.Message), value,
                        mode, params);
}

bool CheckText(const TRefBook& book, QString& code, int mode, bool silent, TParams* params)
{
    TMValue value(code);
    if (!CheckBook(book, value, mode, silent, params)) return false;
    code = value.AsString();
    return true;
}

bool CheckInteger(const TRefBook& book, int& code, int mode, bool silent, TParams* params)
{
    TMValue value(code);
    if (!CheckBook(book, value, mode, silent, params)) return false;
    code = value.AsInteger();
    return true;
}

}  // namespace

bool CheckRefCode(const QString& tableAlias, const QString& fieldAlias, const QString& format, TMValue& value,
                  int mode, TParams* params, const TRestrictInfo* restriction)
{
    // A blank value passes before any table is fetched, so the parameters keep what they held.
    if (mode == 1 && value.IsBlank()) return true;
    // A restricted check or a look-up gets a table of its own, so the borrowed one is neither
    // restricted nor moved by a user's choice.
    const bool shared = mode == 1 && !restriction;
    TRefTable ref(tableAlias, shared, restriction);
    TXTable* table = ref.Get();
    // The manager has shown why it could not lend the table.
    if (!table) return false;
    bool accepted = false;
    if (mode == 1) {
        if (!shared) {
            table->SetTblAlias(tableAlias);
            table->Open();
        }
        accepted = CheckInTable(*table, fieldAlias, format, value);
        if (!accepted && !format.trimmed().isEmpty()) {
            QString message = format;
            message.replace(QLatin1String("%s"), value.AsString().trimmed());
            WarningBox(ApplicationTitle(), message);
        }
    } else {
        accepted = GetTfMan()->LookupEx(nullptr, *table, nullptr, restriction, tableAlias);
        if (accepted) value = TMValue(&table->FieldByAlias(fieldAlias));
    }
    if (accepted && params) {
        // This must run while ref is alive, since its destructor gives the table back or frees it.
        for (int i = 0; i < params->Count(); ++i) {
            TParam& param = params->Items(i);
            param.SetAsVariant(table->FieldByAlias(param.Name).AsVariant());
        }
    }
    return accepted;
}

bool CheckDepartmentCode(QString& code, bool check, bool silent, TParams* params)
{
    // False means a choice from the look-up, not an unchecked code: it becomes mode 0.
    return CheckText(kDepartments, code, check ? 1 : 0, silent, params);
}

bool CheckActivityKindCode(int& code, bool check, bool silent, TParams* params)
{
    return CheckInteger(kActivityKinds, code, check ? 1 : 0, silent, params);
}

bool CheckWorkKindCode(int& code, bool check, bool silent)
{
    return CheckInteger(kWorkKinds, code, check ? 1 : 0, silent, nullptr);
}

bool CheckCostItemCode(QString& code, int mode, bool silent, TParams* params)
{
    return CheckText(kCostItems, code, mode, silent, params);
}

bool CheckCostCode(QString& code, int mode, bool silent, TParams* params)
{
    return CheckText(kCostCodes, code, mode, silent, params);
}

bool CheckTaxKindCode(QString& code, int mode, bool silent, TParams* params)
{
    return CheckText(kTaxKinds, code, mode, silent, params);
}
