/*
 * Checks settlement months, reads the current one from the configuration and carries a changed
 * month through the lines of a document. The field action validates the text first; only then does
 * it look for the lines grid, ask the user and let ReplaceMonth rewrite the lines. Its verdict
 * goes back through info->Apply, and a cancelled question through info->Value.
 */
#include "accounting/settle_month.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "configdb/config_db.h"
#include "commondb/table_state.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/grid_keys.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

namespace {
QString Str(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

bool CheckRgmText(const QString& text, bool required, bool silent)
{
    if (text.trimmed().isEmpty()) {
        if (!required) return true;
        if (!silent) WarningBox(ApplicationTitle(), Str(RgmText::NoMonth));
        return false;
    }
    bool ok = text.size() == 6;
    if (ok) {
        const QString month = text.right(2);
        // A text comparison is enough for two characters, but it does not prove they are digits:
        // "0x" lies between "00" and "13" too. The loop below refuses such a text, so both tests
        // are needed.
        ok = month > QLatin1String("00") && month < QLatin1String("13");
    }
    for (QChar c : text) ok = ok && c >= u'0' && c <= u'9';
    if (!ok && !silent) WarningBox(ApplicationTitle(), Str(RgmText::BadFormat));
    return ok;
}

QString GetCurRgm()
{
    static TDescript own(Str(RgmText::CurParam), Str(RgmText::CurCaption), ckString, false, Str(RgmText::CurDefault));
    TConfigDB* db = GetConfigDB();
    if (!db) return own.DefaultText;
    try {
        // A description the installation declared stands before the unit's own.
        TDescript* stored = db->FindDescript(own.Name, 2);
        QString value;
        if (db->ReadStr(stored ? *stored : own, value)) return value;
    } catch (const std::exception&) {
        // An unreadable parameter gives the default, as a missing one does.
    }
    return own.DefaultText;
}

namespace {

bool IsKeyField(TMestoControl& grid, const QString& fieldName)
{
    TGridKeys* keys = grid.GridKeys();
    if (!keys) return false;
    for (const QString& key : keys->KeyFields)
        if (key.trimmed().compare(fieldName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Every line whose month is `from` takes `to`, in one transaction; a failure rolls every line
// back and passes on.
void ReplaceMonth(TXTable& rows, TField& month, const QString& from, const QString& to)
{
    // Natural order: a line whose month changes keeps its place.
    rows.SetIndexName(QString());
    // An index name or a field list could each impose an order by month. A rewritten line would
    // then move, and Next could skip lines or meet one twice.
    rows.SetIndexFieldNames(QString());
    TXTransaction transaction(rows.DatabaseName);
    transaction.Start();
    try {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (FieldValueText(month).trimmed() != from.trimmed()) continue;
            rows.Edit();
            SetFieldValue(month, TMValue(to), true);
            rows.Post();
        }
        transaction.Commit();
    } catch (...) {
        // The unposted change has to be dropped first, so that the table is out of edit state when
        // it is refreshed.
        if (rows.State() == dsEdit || rows.State() == dsInsert) rows.Cancel();
        // The failure may come from Commit itself, so the transaction is asked whether it is still
        // open.
        if (transaction.IsStarted()) transaction.Rollback();
        // The lines read again show what the rollback left.
        rows.Refresh();
        throw;
    }
}

}  // namespace

void TGm_rasValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (!info) return;
    const QString now = info->Value.AsString();
    const QString old = info->OldValue.AsString();
    info->Apply = CheckRgmText(now, true, false);
    if (!info->Apply || now.trimmed().isEmpty() || old.trimmed().isEmpty() || !array) return;
    TMesto* lines = array->FindMesto(Str(RgmText::LinesPlace));
    // Without an active lines grid there is nothing to carry over, and the month is accepted,
    // Apply being true already.
    if (!lines || !lines->Control || !lines->Control->IsPlaceGrid() || !lines->Control->GridActive()) return;
    auto* rows = dynamic_cast<TXTable*>(lines->Control->GridDataSet());
    if (!rows || !rows->Active()) return;
    const TTblField* column = rows->TblInfo().FindField(Str(RgmText::MonthField));
    if (!column || !column->Field || IsKeyField(*lines->Control, column->FieldName)) return;
    TField& month = *column->Field;
    TSaveArea area(*rows);
    // Every line is visited, whatever the table's own filter shows.
    rows->SetFiltered(false);
    rows->FXFiltered = false;
    rows->First();
    // With no lines the question is not asked, and the action ends as if the answer were No: the
    // new month stands.
    int answer = mrNo;
    if (!rows->IsEmpty())
        answer = GetPrompts().Message(TMsgKind::Confirmation, Str(RgmText::ReplaceCaption),
                                      Str(RgmText::ReplaceHead) + old + Str(RgmText::ReplaceTo) + now + u'?',
                                      mbYes | mbNo | mbCancel, mrYes);
    // Apply stays true on Cancel; it is the value itself that goes back to the old month.
    if (answer == mrCancel) {
        info->Value = info->OldValue;
        return;
    }
    if (answer != mrYes) return;
    try {
        ReplaceMonth(*rows, month, old, now);
    } catch (const EAbort&) {
        // Stands ahead of the general handler so that an abort refuses the month without showing a
        // message.
        info->Apply = false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        info->Apply = false;
    }
}

namespace {
const TExportRegistration regGmRasValid("TGm_rasValidaction", &TGm_rasValidaction);
}  // namespace
