/*
 * Turns a table form into a view-only one by putting refusals in place of its events and changing
 * its description, table fields and columns directly. Static initialization registers
 * SetViewOnlyTf with the common seam, through which it can be called without this unit's header.
 * The former handlers and settings are not kept, so nothing here can turn a form back. Refused
 * inserts and deletes end in ShowTfRefusal, while a refused new record ends in an exception.
 */
#include "fixedassets/tf_view_only.h"

#include "common/prompts.h"
#include "common/tf_view_only_seam.h"
#include "fixedassets/oc_util_messages.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

namespace {
void HideButton(TTfInfo& info, const QString& id)
{
    if (TTfToolItem* item = info.ToolBar.FindItem(id)) item->NoShow = true;
}

void MakeReadOnly(TTfCom& com)
{
    TTfInfo& info = *com.Info;
    const QString mark = OCUtilMessage(OCUtilText::ViewMark);
    // The test keeps a repeated call from adding the suffix to a title that already bears the
    // mark.
    if (!info.Title.contains(mark)) info.Title += OCUtilMessage(OCUtilText::ViewSuffix);
    if (TXTable* table = com.Table) {
        TTblInfo& desc = table->TblInfo();
        for (int i = 0; i < desc.Fields.Count(); ++i) {
            TTblField& f = *desc.Fields.GetItem(i);
            // A described field may have no field object in the table; its look-up is switched off
            // all the same.
            if (TField* field = table->FindField(f.FieldName)) field->ReadOnly = true;
            f.LookupType = 0;
        }
        table->FViewOnly = true;
    }
    // Done also for a form without a table, since the columns belong to the description.
    for (int i = 0; i < info.Columns.Count(); ++i) {
        TTfColumn& c = *info.Columns.GetItem(i);
        c.ReadOnly = true;
        c.LinkType = 0;
    }
}

// The comma expression makes the call and then yields true; the constant exists so that the call
// runs at start-up.
const bool kViewOnlyRegistered = (SetViewOnlyTfHandler(&SetViewOnlyTf), true);
}  // namespace

void SetViewOnlyTf(TTfCom& com, quint16 flags)
{
    // Only a plain 0 brings in the three defaults (1 + 2 + 4 = 7). Flags of 0x10 hide ID_BOOK and
    // leave adding and deleting as they were.
    const quint16 f = flags == 0 ? quint16(TfViewOnly::NoDelete | TfViewOnly::NoInsert | TfViewOnly::ReadOnly) : flags;
    if (f & TfViewOnly::NoDelete)
        com.OnMinusRecord = [](TTfCom& c, TMRMode& res) {
            // RefuseTfDelete takes an int, so the enum value goes through a local one and back.
            int r = res;
            RefuseTfDelete(c, r);
            res = TMRMode(r);
        };
    if (f & TfViewOnly::NoInsert) {
        com.OnInsRecord = [](TTfCom& c) { RefuseTfInsert(c); };
        com.OnPlusRecord = [](TTfCom& c) { RefuseTfInsert(c); };
        // This event receives the data set and not the form, so it has no title for a message and
        // aborts instead.
        com.OnNewRecord = [](TDataSet&) { RefuseTfNewRecord(); };
        com.NewRecordRefusal = [](TTfCom& c) { RefuseTfInsert(c); };
    }
    // The refusals above need no description; everything below dereferences it.
    if (!com.Info) return;
    if (f & TfViewOnly::ReadOnly) MakeReadOnly(com);
    struct TButtons {
        quint16 flag;
        const char* ids[2];
    };
    static const TButtons kButtons[] = {
        {TfViewOnly::HideGx, {"TO_GX", "DEL_GX"}},       {TfViewOnly::HideIdBook, {"ID_BOOK", nullptr}},
        {TfViewOnly::HideSetOpl, {"SETOPL", nullptr}},   {TfViewOnly::HideTextDoc, {"VIEW_TEXTDOC", "EDIT_TEXTDOC"}},
        {TfViewOnly::HideEmail, {"EMAIL", nullptr}},     {TfViewOnly::HideGxB, {"TO_GX_B", "DEL_GX_B"}},
    };
    for (const TButtons& b : kButtons) {
        if (!(f & b.flag)) continue;
        for (const char* id : b.ids)
            if (id) HideButton(*com.Info, QString::fromLatin1(id));
    }
}

void MarkTfButtonsHidden(TTfInfo& info, const QString& buttonIds)
{
    // Line ends are made alike first, otherwise a name from a CR LF text would keep its CR and
    // match no button.
    const QStringList ids = QString(buttonIds).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString& id : ids)
        if (!id.isEmpty()) HideButton(info, id);
}

void RefuseTfInsert(TTfCom& com) { ShowTfRefusal(com, OCUtilMessage(OCUtilText::InsertRefused)); }

void RefuseTfDelete(TTfCom& com, int& result)
{
    result = mrmKeep;
    ShowTfRefusal(com, OCUtilMessage(OCUtilText::DeleteRefused));
}

void RefuseTfNewRecord() { throw EAbort(); }

void ShowTfRefusal(const TTfCom& com, const QString& message)
{
    QString caption = com.Info ? com.Info->Title : QString();
    // Without a description the caption is empty and cannot be longer than the message, so
    // com.Info is not null inside this branch.
    if (caption.size() > message.size()) {
        // The refusal is shown whatever the list of forms answers.
        try {
            TTfMan* manager = GetTfMan();
            if (TTfItem* item = manager ? manager->FindItem(com.Info->TfAlias) : nullptr) caption = item->Title;
        } catch (...) {
        }
    }
    GetPrompts().Message(TMsgKind::Warning, caption, message, mbOK, mrOk);
}
