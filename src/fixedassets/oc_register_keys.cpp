/*
 * Numbers new rows of the register's tables in two passes and keeps a post alive when its key
 * collides. A fresh row gets a key on creation; the same key is checked again just before the
 * post, because another row may have taken it in between, and a handler on the table then deals
 * with a collision the check could not see. Both passes and the retry rely on one test of whether
 * the first field is the register's to number. Errors met while filling or adding a row are shown
 * here and then turned into a silent abort, so the caller stops without a second message.
 */
#include "fixedassets/oc_register_keys.h"

#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_register_texts.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "commondb/next_keys.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

bool Is(const QString& name, const char* text) { return name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }
bool IsAnyOf(const QString& name, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        if (Is(name, t)) return true;
    return false;
}

// The first field when the register gives it its key; null otherwise.
TField* KeyField(TXTable& table, const TTblField** description = nullptr)
{
    // The key is by convention the first field of the description, whatever its name.
    const TTblField* desc = table.TblInfo().Fields.Count() > 0 ? table.TblInfo().Fields.GetItem(0) : nullptr;
    if (!desc) return nullptr;
    TField* field = table.FindField(desc->FieldName);
    // The server numbers an auto-increment field, the identifier service one of its kind.
    if (!field || field->DataType() == ftAutoInc || desc->SubType == TblSubtype::AutoInc ||
        desc->SubType == TblSubtype::AutoIncId)
        return nullptr;
    if (desc->Kind != TblKind::Number && desc->Kind != TblKind::Character) return nullptr;
    if (description) *description = desc;
    return field;
}

QChar FillChar(const TXTable& table) { return Is(table.TblAlias(), "SPR_COD") ? QLatin1Char('0') : QLatin1Char(' '); }

// The number a text key starts with: "0012A" gives 12, "A12" and a blank give 0. Reading stops at
// 18 digits, which still fit a qint64.
qint64 LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 18 && t[n].isDigit()) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

// A key after the one that failed: the next free one, never at or below the one tried (a
// row another user has not committed yet is not seen by the search).
void SetFreshKey(TXTable& table, TField& field, const TTblField& desc)
{
    const QString tried = field.IsNull() ? QString() : field.AsString();
    if (desc.Kind == TblKind::Number) {
        const qint64 next = std::max(NextKeyValue(table, field, false), LeadingNumber(tried) + 1);
        SetFieldValue(field, TMValue(QString::number(next)), true);
        return;
    }
    QString next = SelectMaxValue(table, field, FillChar(table), false);
    // With "0009" tried and the search returning "0009" again, 9 <= 9 holds, so the key becomes
    // 10, padded to the tried width with the tried key's own zeros: "0010".
    if (!tried.trimmed().isEmpty() && LeadingNumber(next) <= LeadingNumber(tried)) {
        const QString digits = QString::number(LeadingNumber(tried) + 1);
        const QChar pad = tried.startsWith(QLatin1Char('0')) ? QLatin1Char('0') : FillChar(table);
        next = digits.rightJustified(std::max<qsizetype>(tried.trimmed().size(), digits.size()), pad);
    }
    SetFieldValue(field, TMValue(next), true);
}

// The engine may report several errors for one failure, so the whole list is searched for the key
// violation.
bool IsKeyViolation(const EDatabaseError& error)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&error);
    if (!engine) return false;
    for (int i = 0; i < engine->ErrorCount(); ++i)
        if (engine->Errors(i).ErrorCode == DbiErr::KeyViol) return true;
    return false;
}

// The table's post-error handler while the register serves it.
struct TOCKeyRetry {
    // The handler found on the table at installation; it gets each error that is not retried.
    TDataSetErrorEvent Saved;
    int Attempts = 0;
    void operator()(TDataSet& sender, EDatabaseError& error, TDataAction& action)
    {
        auto* table = dynamic_cast<TXTable*>(&sender);
        const TTblField* desc = nullptr;
        // Only an insert is renumbered: changing the key of an edited row would change which row
        // it is.
        TField* field = table && sender.State() == dsInsert && IsKeyViolation(error) ? KeyField(*table, &desc) : nullptr;
        if (field && Attempts < kOCKeyRetries) {
            ++Attempts;
            SetFreshKey(*table, *field, *desc);
            action = daRetry;
            return;
        }
        if (Saved) Saved(sender, error, action);
    }
};

}  // namespace

void SetOCRegisterKey(TXTable& table, bool keep)
{
    const TTblField* desc = nullptr;
    TField* field = KeyField(table, &desc);
    if (!field) return;
    if (desc->Kind == TblKind::Character) {
        SetFieldValue(*field, TMValue(SelectMaxValue(table, *field, FillChar(table), keep)), true);
    } else {
        SetFieldValue(*field, TMValue(QString::number(NextKeyValue(table, *field, keep))), true);
    }
}

void GuardOCRegisterKey(TXTable& table)
{
    // The handler is recognised by its type. Finding it already there only resets the count;
    // wrapping it again would chain a second handler with three more attempts of its own.
    if (auto* retry = table.OnPostError.target<TOCKeyRetry>()) {
        retry->Attempts = 0;
        return;
    }
    TOCKeyRetry retry;
    retry.Saved = table.OnPostError;
    table.OnPostError = retry;
}

void OCRegisterNewRow(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    const QString alias = table->TblAlias();
    // Rows of these tables come from their calculations only.
    if (IsAnyOf(alias, {"OC_AMORT", "OC_NOMO", "OC_PROB", "OC_POCR"})) throw EAbort();
    if (Is(alias, "OC_POCK")) return;
    // The key is set before the defaults run, so they work on a row that is already numbered.
    SetOCRegisterKey(*table, false);
    if (!IsAnyOf(alias, {"OC_NOM", "OC_GROUP"})) return;
    try {
        if (auto& defaults = OCRegisterSteps().OCNewRecordDefaults) defaults(*table);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
        throw EAbort();
    }
}

void OCRegisterPostingRow(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table || table->State() != dsInsert) return;
    if (IsAnyOf(table->TblAlias(), {"OC_POCK", "OC_POCR"})) return;
    SetOCRegisterKey(*table, true);
    // Tables whose first field numbers itself keep their own error handler untouched.
    if (KeyField(*table)) GuardOCRegisterKey(*table);
}

void OCRegisterAddRow(TTfOC& oc, TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    const QString alias = table->TblAlias();
    try {
        // A window open for reading only adds nothing, whatever its buttons offer.
        if (table->FViewOnly || table->ReadOnly) throw Exception(QString::fromUtf16(OCDispatchText::ReadOnly));
        const bool card = IsAnyOf(alias, {"OC_NOM", "OC_GROUP"});
        // The table is OC_NOM in both windows, so only the form's alias tells the OC_NOMO one
        // apart.
        if (card && com.Info && Is(com.Info->TfAlias, "OC_NOMO"))
            throw Exception(QString::fromUtf16(OCRegisterText::AddByGroups));
        // A row already being inserted is used as it stands instead of starting another.
        if (table->State() != dsInsert) table->Append();
        if (card) OCRegisterScreenForm(oc, com);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
        throw EAbort();
    }
}
