/*
 * Opens the settlements journal narrowed to one partner, contract or document, and connects it to
 * the grid, the colours and the places that ask for it. ShowDocOplata turns a document's type and
 * number into a slot, a key and a caption, then passes them to ShowOplataData, which writes the
 * restriction and shows the window. A modal call works on a TTfInfo of its own, while the other
 * calls share the journal's PrivateCom and PrivateItem. The number of keys in the shared
 * restriction tells a partner or contract (one) from a document (two), and RefreshOplataJournal
 * depends on that.
 */
#include "modules/settlements/forms/opl_data_windows.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "documents/doc_find.h"
#include "documents/ref_field_actions.h"
#include "modules/settlements/opl_colours.h"
#include "modules/settlements/opl_columns.h"
#include "modules/settlements/opl_journal.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/xtable.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QMdiSubWindow>

#include <memory>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void Tell(TMsgKind kind, const QString& caption, const QString& text) { GetPrompts().Message(kind, caption, text, mbOK, mrOk); }

TTfWndForm* WndForm(TTfCom& com) { return dynamic_cast<TTfWndForm*>(com.Form); }

// The restriction of one partner or contract (one key) or of one document (two keys).
void FillRestriction(TRestrictInfo& r, const QStringList& fields, const QStringList& values, bool hideKeys)
{
    // Every key slot is rewritten, the unused ones with empty strings, because the target may be
    // the shared window's restriction. After a document with two keys, a partner's single key
    // leaves KeyVal[1] empty, which ShowOplataData checks when it decides whether the open window
    // may stay.
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        r.KeyField[i] = i < fields.size() ? fields[i] : QString();
        r.KeyVal[i] = i < values.size() ? values[i] : QString();
        r.KeyDateText[i] = false;
        r.KeyFieldObj[i] = nullptr;
    }
    r.NumKeyFields = qint32(fields.size());
    r.NumKeyVals = qint32(values.size());
    r.CheckPrefix = false;
    r.HideKeyColumns = hideKeys;
}

// The slot columns' background and the highlighted font of their posted or unposted slots, and
// the line change passed on to the journal.
void InstallColourHooks(TTfCom& com)
{
    // The hooks keep plain pointers to the table and to com, so both must live as long as the grid
    // can call them. Run this once per grid: a second run would wrap the first row-change handler
    // and call com.OnRowChanged twice for each move.
    TTfWndForm* form = WndForm(com);
    TXTable* table = com.Table;
    if (!form || !table) return;
    TDBColors& colors = form->Grid().Colors;
    // The grid paints the rows off the current one from fields of its reading cursor: the
    // logical name is the window table's of the field's name.
    const auto alias = [table](TField& field) {
        const TTblField* desc = table->TblInfo().FindFieldByName(field.FieldName());
        return desc ? desc->Alias : QString();
    };
    colors.BackgroundHook = [alias](TField& field, QColor& color) {
        quint32 stored = 0;
        // When there is no colour for the column, the grid's own colour stays as it was passed in.
        if (OplBackgroundColour(alias(field), stored)) color = ColorFromStored(stored);
    };
    // The window's grid tells the journal of the line it moved to: the slot's type and number
    // kept for the checks are the new line's.
    TTfCom* owner = &com;
    auto before = form->Grid().OnRowChanged;
    form->Grid().OnRowChanged = [owner, before](QObject* sender) {
        if (before) before(sender);
        if (owner->OnRowChanged) owner->OnRowChanged(*owner);
    };
    colors.FontHook = [alias, table](TField& field, QColor& color) {
        const QString a = alias(field);
        const int slot = OplSlotOfAlias(a);
        if (slot > 2 || !field.DataSet()) return;
        static const char* const nomp[3] = {"NOMP_D", "NOMP_F", "NOMP_OT"};
        const TTblField* desc = table->TblInfo().FindField(QLatin1String(nomp[slot]));
        // The posting number is read from the data set of the field being painted, not from the
        // window's table, whose current line may be a different one. A missing or null number
        // counts as 0.
        TField* posted = desc ? field.DataSet()->FindField(desc->FieldName) : nullptr;
        const qint32 number = posted && !posted->IsNull() ? posted->AsInteger() : 0;
        quint32 stored = 0;
        if (OplFontColour(a, number, stored)) color = ColorFromStored(stored);
    };
}

// The journal's own screen form over its current line.
void ShowJournalForm(TTfCom& com, const QString& formName)
{
    TXTable* table = com.Table;
    if (!table) return;
    TMasOb places;
    places.LoadSmart(table, 0);
    TFormInterpr form(&places, false);
    if (!form.LoadForm(formName)) throw Exception(QString::fromUtf16(OplColumnText::CannotOpenForm) + formName);
    form.Show(table->Eof());
    // A window inside the main window's MDI area is not repainted here; any other goes through the
    // Repaint step, which also refreshes an active table.
    if (OplColumnSteps().Repaint && !OplataWindowSteps().IsMdiChild(com)) OplColumnSteps().Repaint(com);
}

}  // namespace

// kind selects the key: below 0 the contract number in text, 0 the partner in code, above 0 the
// document given by code and key. An empty contract number or a zero partner is answered with a
// message before any window is touched.
void ShowOplataData(qint32 code, bool modal, qint32 key, qint32 kind, const QString& text)
{
    QString keyAlias, keyValue;
    if (kind < 0) {
        if (text.trimmed().isEmpty()) return Tell(TMsgKind::Information, T(OplDataText::Caption), T(OplDataText::NoContract));
        keyAlias = QStringLiteral("N_DOG_M");
        keyValue = text;
    } else if (kind == 0) {
        if (code == 0) return Tell(TMsgKind::Information, T(OplDataText::Caption), T(OplDataText::NoPartner));
        keyAlias = QStringLiteral("COD1");
        keyValue = QString::number(code);
    }
    TTfOplata* journal = GetTfOplata();
    if (!journal || !journal->PrivateCom) return;
    TTfCom& own = *journal->PrivateCom;
    TTfMan& man = *GetTfMan();
    std::unique_ptr<TTfInfo> info;
    TRestrictInfo* target = nullptr;
    QString tblAlias;
    if (modal) {
        // The modal journal loads a fresh description, so its restriction does not disturb the one
        // in the special window.
        info = std::make_unique<TTfInfo>();
        man.LoadInfo(own.TfAlias, *info);
        target = &info->Restrict;
        tblAlias = info->TblAlias;
    } else {
        if (journal->PrivateItem) {
            // The open window stays for the same partner or contract; any other is opened anew.
            const int mode = kind < 0 ? 3 : kind == 0 ? 2 : 1;
            const TOplCargo* cargo = TTfOplata::Cargo(own);
            const TRestrictInfo& now = own.RestrictInfo();
            // Partner 57 asked for twice gives mode 2, key "57" and an empty second key, so the
            // window stays. For a document keyValue is still empty here while the stored first key
            // is the type's number, so even the same document closes the window and opens it anew.
            if (!cargo || cargo->RestrictMode != mode || now.KeyVal[0] != keyValue || !now.KeyVal[1].isEmpty()) own.CloseForm();
        } else {
            TTfItem* item = man.FindItem(own.TfAlias);
            if (!item) throw ETfError(12011, own.TfAlias);
            // The first call that is not modal copies the registered item into PrivateItem; later
            // calls reuse that copy.
            journal->PrivateItem = std::make_unique<TTfItem>();
            journal->PrivateItem->Assign(*item);
        }
        target = &own.RestrictInfo();
        tblAlias = journal->PrivateItem->TblAlias;
    }
    // The restriction needs physical field names, so the table's description is read to translate
    // the logical ones. A name not found is reported and ends the call.
    TTblInfo desc;
    GetTblMan()->ReadTblInfo(tblAlias, desc);
    const auto fieldOf = [&](const QString& alias) -> const TTblField* {
        const TTblField* f = desc.FindField(alias);
        if (!f)
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                                 AddTableToMessage(tblAlias, FormatTblString(TblMsg::NoFieldAlias, {alias})), mbOK, mrOk);
        return f;
    };
    if (kind <= 0) {
        const TTblField* f = fieldOf(keyAlias);
        if (!f) return;
        FillRestriction(*target, {f->FieldName.trimmed()}, {keyValue}, true);
    } else {
        static const char* const suffix[3] = {"_D", "_F", "_OT"};
        // Kinds 1, 2 and 3 give _D, _F and _OT, and anything higher is held at _OT. Kind 2, for
        // example, restricts by TIP_F and ID_F. Both fields are found before the restriction is
        // written, so a missing one leaves it unchanged.
        const QString s = QLatin1String(suffix[std::min(kind, 3) - 1]);
        const TTblField* tip = fieldOf(QStringLiteral("TIP") + s);
        if (!tip) return;
        const TTblField* id = fieldOf(QStringLiteral("ID") + s);
        if (!id) return;
        FillRestriction(*target, {tip->FieldName.trimmed(), id->FieldName.trimmed()},
                        {QString::number(code), QString::number(key)}, false);
        target->Caption = text;
    }
    // info is destroyed when this function returns, so the modal form has to be finished with it
    // by then.
    if (modal) man.ShowFormOfInfo(nullptr, *info);
    else man.ShowForm(nullptr, journal->PrivateItem.get(), &own, false);
}

// The branches either return or leave a refusal in message, which the last line shows; a document
// that passes the checks goes on to ShowOplataData and does not reach it.
void ShowDocOplata(qint32 type, qint32 key, const QString& number, bool modal)
{
    QString message;
    if (type == 0) {
        message = T(OplDataText::NoType);
    } else {
        TReeInfo ree;
        qint32 code = type;
        if (!GetReeInfo(code, 0, ree)) return;
        const QString name = ree.NAME_D.trimmed();
        if (ree.WHERE_OPL <= 0) {
            // A contract's type shows the contract's journal.
            const QString reg = ree.NAME_R.trimmed();
            // A type outside the journal may still be a contract: if its register is built on
            // G_DOG, the number is used as a contract number (kind -1). Other such types are
            // refused by name.
            TTfItem* item = reg.isEmpty() ? nullptr : GetTfMan()->FindItem(reg);
            if (item && item->TblAlias.trimmed().compare(u"G_DOG", Qt::CaseInsensitive) == 0)
                return ShowOplataData(type, modal, key, -1, number);
            message = name + T(OplDataText::NotInJournal);
        } else if (number.trimmed().isEmpty()) {
            message = T(OplDataText::NoNumber);
        } else if (key == 0) {
            TMasOb places;
            QString found = number;
            QString reeAlias;
            qint32 t = type, id = 0;
            // With key 0 the document is searched for by number, on a copy of it. The identifier
            // comes from the search or, if that is 0, from DOC@ID in the collected places; if both
            // are 0 the journal is not opened.
            if (!FindDocInRee(t, found, fdWarnOnly | fdNoPlaces, &places, nullptr, reeAlias, 0, &id)) return;
            key = id != 0 ? id : places.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger();
            if (key == 0) message = T(OplDataText::NoKey);
        }
        if (message.isEmpty()) {
            const QString caption = QString::fromUtf16(OplJournalText::ByDocument) + name + T(OplDataText::WithNumber) + number.trimmed();
            // WHERE_OPL becomes the kind, with 4 treated as slot 1: values 1, 2, 3 and 4 lead to
            // _D, _F, _OT and _D.
            return ShowOplataData(type, modal, key, ree.WHERE_OPL == 4 ? 1 : ree.WHERE_OPL, caption);
        }
    }
    Tell(TMsgKind::Warning, T(OplDataText::DocCaption), message);
}

void RefreshOplataJournal()
{
    TTfOplata* journal = GetTfOplata();
    // One key field means a partner or a contract; a document's window has two and stays open.
    if (journal && journal->PrivateCom && journal->PrivateCom->RestrictInfo().NumKeyFields == 1) journal->PrivateCom->CloseForm();
}

void InstallOplataJournal()
{
    // The handler set is registered first, then the step tables are filled with functions that
    // know the window classes, so the journal code can call them without depending on the forms.
    RegisterOplataTfComs();
    TOplataWindowSteps& s = OplataWindowSteps();
    s.PrintAsList = [](TTfCom& com) {
        if (TTfWndForm* form = WndForm(com)) form->PrintAsList();
    };
    s.IsMdiChild = [](TTfCom& com) {
        // The walk starts at the form itself and stops at the first MDI subwindow. A com without a
        // TTfWndForm skips the loop and counts as not being a child.
        for (QWidget* w = WndForm(com); w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->mdiArea() != nullptr;
        return false;
    };
    s.OpenOplataDocument = [](TOplCargo& cargo, TTfCom& com) { OpenOplataDocument(cargo, com, true); };
    s.ChangeOplataColours = [](TOplCargo& cargo, TTfCom& com) { ChangeOplataColours(cargo, com); };
    TOplColourSteps& colours = OplColourSteps();
    colours.PickColour = [](quint32& color) {
        const QColor chosen = QColorDialog::getColor(ColorFromStored(color), QApplication::activeWindow());
        // Cancelling the colour dialog gives an invalid colour; the caller's value is then left
        // alone and false is returned.
        if (!chosen.isValid()) return false;
        color = ColorToStored(chosen);
        return true;
    };
    colours.RepaintGrid = [](TTfWindowLink& window) {
        if (auto* form = dynamic_cast<TTfWndForm*>(&window)) form->Grid().viewport()->update();
    };
    colours.InstallHooks = InstallColourHooks;
    TOplColumnSteps& columns = OplColumnSteps();
    columns.SetEditorMode = [](TDataSet* dataSet, bool mode, TField* field) { return SetTfEditorMode(dataSet, mode, field); };
    columns.SelectField = [](TTfCom& com, TField* field) {
        if (TTfWndForm* form = WndForm(com); form && field) form->Grid().SetSelectedField(field);
    };
    columns.ShowJournalForm = ShowJournalForm;
    columns.Repaint = [](TTfCom& com) {
        if (TTfWndForm* form = WndForm(com)) form->Grid().viewport()->update();
        // Refresh is called only on an open table; the grid's repaint is requested either way.
        if (com.Table && com.Table->Active()) com.Table->Refresh();
    };
    // Screen forms and grids are modal: the journal they ask for is modal too.
    TFieldSettlementSteps& f = FieldSettlementSteps();
    f.ShowOplataData = [](const QString& number, qint32 id) { ShowOplataData(0, true, id, -1, number); };
    f.ShowDocOplata = [](qint32 type, qint32 id, const QString& number) { ShowDocOplata(type, id, number, true); };
    f.ShowPartnerOplata = [](qint32 partner) { ShowOplataData(partner, true, 0, 0, QString()); };
    // The partner book in the main window shares the special window; a modal one opens its own.
    SprSteps().ShowSettlements = [](TTfCom&, qint32 partner, bool mdiChild) { ShowOplataData(partner, !mdiChild, 0, 0, QString()); };
    SprSteps().RefreshSettlements = [] { RefreshOplataJournal(); };
}
