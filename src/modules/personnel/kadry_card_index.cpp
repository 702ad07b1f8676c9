/*
 * Drives the card index windows: numbers new cards, carries a changed number into the dependent
 * tables and composes FAMALIO, leaving the rest to the general book's handlers. RegisterKadryForms
 * sets up the window template, whose OnInit lets DoInit assign the handlers. A number change takes
 * two steps: the look-up or the cell editor checks the number and marks the change as pending,
 * then DoFieldChange stores card and dependent rows in one transaction. The pending mark, the old
 * number and the field names live in the single TfKadry object, shared by all windows.
 */
#include "modules/personnel/kadry_card_index.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "commondb/commondb_seams.h"
#include "commondb/next_keys.h"
#include "configdb/config_db.h"
#include "modules/personnel/kadr_field_actions.h"
#include "modules/personnel/tabn_change.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_lookups.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xcopy_record.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

using namespace KadryText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TXTable* AsXTable(TDataSet* data) { return dynamic_cast<TXTable*>(data); }
TTfCom* ComOf(TDataSet* data) { return dynamic_cast<TTfCom*>(TableOwner(data)); }

// A missing field, an empty field name and a null value all give an empty text, so callers need no
// tests of their own.
QString FieldText(TXTable& table, const QString& name)
{
    TField* f = name.isEmpty() ? nullptr : table.FindField(name);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// cfg_SprMol: 1 when the parameter database cannot answer.
int SprMolSetting()
{
    int value = 1;
    if (TConfigDB* db = GetConfigDB()) try {
            if (!db->GetInt(QStringLiteral("cfg_SprMol"), value, 2)) value = 1;
        } catch (const std::exception&) {
            value = 1;
        }
    return value;
}

// The grid's selected field of the window.
QString SelectedField(TTfCom& com) { return com.Form ? com.Form->CurrentFieldName() : QString(); }

void ShowError(const std::exception& e)
{
    // EAbort ends an operation without a message.
    if (dynamic_cast<const EAbort*>(&e)) return;
    ShowAppException(e);
}

// While the number change runs the grid's AfterEditCell stays silent.
class TEditCellOff {
public:
    explicit TEditCellOff(TTfCom* com) : com_(com)
    {
        // The swap leaves the window with an empty handler and keeps the real one here. A guard
        // nested in another saves and restores the empty one, so the real handler returns only
        // with the outermost guard.
        if (com_) std::swap(saved_, com_->AfterEditCell);
    }
    ~TEditCellOff()
    {
        if (com_) com_->AfterEditCell = std::move(saved_);
    }
    TEditCellOff(const TEditCellOff&) = delete;
    TEditCellOff& operator=(const TEditCellOff&) = delete;

private:
    TTfCom* com_;
    TTfCom::TNotify saved_;
};

// The value of a number made of digits only; nullopt for any other text.
std::optional<qint64> NumberValue(const QString& text)
{
    const QString t = text.trimmed();
    // Any 18 digits fit into qint64, while 19 may overflow. A text such as "12A" has no value and
    // so takes no part in the comparison of numbers.
    if (t.isEmpty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return t.toLongLong();
}

// The numbers the cards hold, by value: "107" and "0000000107" are one number. A number typed
// or picked is stored padded with "0" to the field's width, older cards may hold it without.
std::set<qint64> HeldNumbers(TXTable& table, const QString& fieldName)
{
    // The query reads the table itself and not the window's data set, whose filter may hide cards
    // that hold numbers too.
    const TTblInfo& info = table.TblInfo();
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(fieldName, kind) + QStringLiteral(" FROM ") +
                 SqlIdentifier(info.PhysicalName.trimmed(), kind, true);
    q.Open();
    std::set<qint64> held;
    for (; !q.Eof(); q.Next())
        if (!q.Fields()[0].IsNull())
            if (const std::optional<qint64> value = NumberValue(q.Fields()[0].AsString())) held.insert(*value);
    return held;
}

// The number of a new card: the key numbering goes on in the form of the largest stored number
// (a typed number that is free stays), passing over the numbers a card holds in the other form.
QString NewCardNumber(TXTable& table, TField& tabN, bool keepTyped)
{
    // With a card holding "107" and a proposal of "0000000107", the value 107 is taken, so the
    // search starts at 108 and gives "0000000108". A proposal that is not all digits is never
    // taken by value and is returned as it is.
    QString number = SelectMaxValue(table, tabN, QLatin1Char('0'), keepTyped);
    const std::set<qint64> held = HeldNumbers(table, tabN.FieldName());
    const auto taken = [&](const QString& text) {
        const std::optional<qint64> value = NumberValue(text);
        return value && held.count(*value) > 0;
    };
    if (!taken(number)) return number;
    // A typed number held in the other form is no more free than one held as typed.
    if (keepTyped) number = SelectMaxValue(table, tabN, QLatin1Char('0'), false);
    if (!taken(number)) return number;
    // The width is the larger of the field's size and the proposal's length. In a field of size 3,
    // "999" has no successor and raises the error; in one of size 10 it goes on to "1000".
    const qsizetype width = std::max<qsizetype>(tabN.Size(), number.size());
    // The proposal is known to have a value here, since taken() is true only for one. The loop has
    // no bound of its own: it ends at the first free number or at the width check.
    for (qint64 n = *NumberValue(number) + 1;; ++n) {
        const QString digits = QString::number(n);
        if (digits.size() > width) RaiseNoFreeKeyValue(table.TblAlias(), tabN.FieldName());
        if (held.count(n) == 0) return digits.rightJustified(number.size(), QLatin1Char('0'));
    }
}

std::unique_ptr<TTfCom>& KadryCom()
{
    static std::unique_ptr<TTfCom> com;
    return com;
}

}  // namespace

// The steps are callbacks that may be unset, so each caller tests a step before using it.
TKadryWindowSteps& KadryWindowSteps()
{
    static TKadryWindowSteps steps;
    return steps;
}

TTfKadry& TfKadry()
{
    static TTfKadry kadry;
    return kadry;
}

// Gives the filter text over the mark field p, or an empty text for no filter. Outside the
// KADRY_MOL form it keeps unmarked cards and marks below 4; that form filters only as a look-up,
// by the wording of the restriction and the sprMol setting.
QString KadryMolFilter(const QString& p, bool molForm, bool lookup, const QString& restrictionText, int sprMol)
{
    if (p.isEmpty()) return {};
    // A null mark is tested with IS NULL: "=NULL" means nothing to a server.
    if (!molForm) return p + QStringLiteral(" IS NULL OR ") + p + QStringLiteral("<4");
    if (!lookup) return {};
    // Both bits start set; a restriction text lacking the first word drops bit 1, one lacking the
    // second drops bit 2. A text with only "МАТЕР" leaves 1, a blank text leaves 3 and a text with
    // neither word leaves 0.
    int kind = 3;
    const QString text = restrictionText.trimmed().toUpper();
    if (!text.isEmpty()) {
        if (!text.contains(QStringLiteral("МАТЕР"))) kind -= 1;
        if (!text.contains(QStringLiteral("АГЕНТ"))) kind -= 2;
    }
    // One shared bit is enough to lift the filter: with kind 1, sprMol 1 or 3 shows every card and
    // sprMol 2 filters. Kind 0 shares no bit with any setting, so it always filters, by the
    // default branch.
    if ((sprMol & kind) != 0) return {};
    // Each piece ends in " OR ", so a last comparison must follow it: kind 1 gives "P=1 OR P=3 OR
    // P=5 OR P>6".
    const auto eq = [&](int v) { return p + u'=' + QString::number(v) + QStringLiteral(" OR "); };
    switch (kind) {
    case 1: return eq(1) + eq(3) + eq(5) + p + QStringLiteral(">6");
    case 2: return eq(2) + eq(3) + eq(6) + p + QStringLiteral(">6");
    default: return eq(1) + eq(2) + eq(3) + p + QStringLiteral(">4");
    }
}

void TTfKadry::DoInit(TTfCom& com)
{
    const bool molForm = com.Info && Same(com.Info->TfAlias, T(MolForm));
    // The book's set-up runs before everything below, so the filter and the handlers assigned here
    // have the last word.
    TTfSPR* spr = GetTfSPR();
    // The book's own set-up: its local copy, its address fields, its position columns.
    if (spr) spr->DoInit(com);
    TXTable* table = com.Table;
    if (!table) return;
    // The names are left from the window initialised before; a field this table lacks must end up
    // empty, as the handlers take an empty name for "no such field".
    TabNField.clear();
    FamalyField.clear();
    ImyOtField.clear();
    PrMolField.clear();
    for (const auto& f : table->TblInfo().Fields) {
        // Fields are recognised by alias but remembered by field name, because the handlers
        // compare with FieldName().
        if (Same(f->Alias, QStringLiteral("TAB_N"))) TabNField = f->FieldName;
        else if (Same(f->Alias, QStringLiteral("FAMALY"))) FamalyField = f->FieldName;
        else if (Same(f->Alias, QStringLiteral("IMY_OT"))) ImyOtField = f->FieldName;
        else if (Same(f->Alias, QStringLiteral("PR_MOL"))) PrMolField = f->FieldName;
    }
    if (!PrMolField.isEmpty()) {
        // The restriction wording is taken from the table, then from the window, then from the
        // window's description; the first that is not blank counts.
        QString text = table->RestrictInfo.Caption;
        if (text.trimmed().isEmpty()) text = com.RestrictInfo().Caption;
        if (text.trimmed().isEmpty() && com.Info) text = com.Info->Restrict.Caption;
        const QString filter = KadryMolFilter(PrMolField, molForm, com.InLookup, text, SprMolSetting());
        if (!filter.isEmpty()) {
            table->SetFilter(filter);
            table->UpdateFiltered();
        }
    }
    // A look-up window gets the filter only and keeps the handlers it already has.
    if (com.InLookup) return;
    com.OnFormCreate = [](TTfCom& c) { TfKadry().DoFormCreate(c); };
    com.OnColEnter = [](TTfCom& c) { TfKadry().DoColEnter(c); };
    com.OnPlusRecord = [](TTfCom& c) { TfKadry().DoPlusRecord(c); };
    com.OnNewRecord = [](TDataSet& t) { TfKadry().DoNewRecord(t); };
    com.BeforePost = [](TDataSet& t) { TfKadry().DoBeforePost(t); };
    com.AfterPost = [](TDataSet& t) { TfKadry().DoAfterChange(t); };
    com.AfterDelete = [](TDataSet& t) { TfKadry().DoAfterChange(t); };
    com.OnCallLookup = [](TField& f) { TfKadry().DoCallLookup(f); };
    com.OnFieldValidate = [](TField& f) { TfKadry().DoFieldValidate(f); };
    com.OnFieldChange = [](TField& f) { TfKadry().DoFieldChange(f); };
    com.BeforeEditCell = [](TTfCom& c) { TfKadry().DoBeforeEditCell(c); };
    com.AfterEditCell = [](TTfCom& c) { TfKadry().DoAfterEditCell(c); };
    com.SetOnCallScrForm([](TTfCom& c) { TfKadry().OpenScreenForm(c); });
    com.OnCustButtonClick = [](TTfCom& c, const QString& id) { TfKadry().DoCustButtonClick(c, id); };
    if (!com.Info) return;
    for (int i = 0; i < com.Info->Columns.Count(); ++i) {
        TTfColumn* c = com.Info->Columns.GetItem(i);
        if (c->Kind != 0) continue;
        // Without the test for an empty alias, a column that has none would match the empty name
        // of a field the table lacks.
        if (!c->FieldAlias.isEmpty() &&
            (c->FieldAlias == FamalyField || c->FieldAlias == ImyOtField || c->FieldAlias == TabNField))
            c->FieldChangeHandled = true;
        // Outside KADRY_MOL the mark column is hidden; DoInit has already filtered the cards by
        // it.
        if (!molForm && !PrMolField.isEmpty() && c->FieldAlias == PrMolField) c->Hidden = true;
    }
}

void TTfKadry::DoFormCreate(TTfCom& com)
{
    if (TTfSPR* spr = GetTfSPR()) spr->DoFormCreate(com);
    // Filling a column starts out disabled; DoColEnter decides anew for each column entered.
    if (auto& step = KadryWindowSteps().EnableFillColumn) step(com, false);
}

void TTfKadry::DoColEnter(TTfCom& com)
{
    auto& step = KadryWindowSteps().EnableFillColumn;
    if (!step || !com.Table) return;
    const TTblField* desc = com.Table->TblInfo().FindFieldByName(SelectedField(com));
    // A column with no field behind it has no description and so leaves filling disabled.
    bool enabled = desc && !desc->HandlerMarks[1];
    if (desc && desc->LookupType != 0 && desc->LookupType != 4 && desc->GroupNumber != 0) enabled = false;
    step(com, enabled);
}

void TTfKadry::DoPlusRecord(TTfCom& com)
{
    if (!com.Table) return;
    com.Table->Append();
    // Events queued by the append are handled before the screen form opens over the window.
    QCoreApplication::processEvents();
    OpenScreenForm(com);
}

void TTfKadry::DoNewRecord(TDataSet& data)
{
    TXTable* table = AsXTable(&data);
    TField* tabN = table && !TabNField.isEmpty() ? table->FindField(TabNField) : nullptr;
    if (!tabN) return;
    // This number is only a proposal: another user may store it before this card is posted, so
    // DoBeforePost works it out again.
    tabN->SetAsString(NewCardNumber(*table, *tabN, false));
    TTfCom* com = ComOf(table);
    if (auto& step = KadryWindowSteps().GoToColumn; step && com) step(*com, *tabN);
}

void TTfKadry::DoBeforePost(TDataSet& data)
{
    TXTable* table = AsXTable(&data);
    if (!table) return;
    // Only a new card is numbered here; the number of an existing card changes through
    // DoFieldChange.
    if (table->State() == dsInsert) {
        if (TabNField.isEmpty())
            if (const TTblField* f = table->TblInfo().FindField(QStringLiteral("TAB_N"))) TabNField = f->FieldName;
        if (TField* tabN = TabNField.isEmpty() ? nullptr : table->FindField(TabNField)) {
            const QString typed = tabN->IsNull() ? QString() : tabN->AsString().trimmed();
            // A free typed number is kept, a blank or held one is replaced. Only the replaced
            // typed number is reported, since a user who typed nothing has nothing to be told.
            const QString number = NewCardNumber(*table, *tabN, true);
            if (number.trimmed() != typed) {
                tabN->SetAsString(number);
                // A typed number someone holds is replaced, and the user is told which one.
                if (!typed.isEmpty())
                    InfoBox(ApplicationTitle(), T(NumberTakenHead) + typed + T(NumberTakenMiddle) + number.trimmed());
            }
        }
    }
    if (TTfSPR* spr = GetTfSPR()) spr->DoBeforePost(data);
}

void TTfKadry::DoAfterChange(TDataSet& data) { RefreshTableForms(QStringLiteral("KADRY"), &data); }

void TTfKadry::DoCallLookup(TField& field)
{
    TXTable* table = AsXTable(field.DataSet());
    TTfSPR* spr = GetTfSPR();
    if (!table || field.FieldName() != TabNField) {
        if (spr) spr->DoCallLookup(field);
        return;
    }
    if (field.ReadOnly) {
        InfoBox(ApplicationTitle(), T(ReadOnlyField));
        return;
    }
    try {
        // In an empty table there is no row to take the picked number, so a card is begun first.
        if (table->State() != dsInsert && table->IsEmpty()) table->Append();
        CurrentTabN() = field.IsNull() ? QString() : field.AsString().trimmed();
        auto& pick = SprLookupSteps().PickNumber;
        QString number;
        // With no pick step set, or when it returns false, the field keeps its value.
        if (!pick || !pick(*table, &field, QLatin1Char('0'), number)) return;
        const bool newCard = table->State() == dsInsert;
        if (!CheckTabNChange(CurrentTabN(), number, newCard)) return;
        // The field can be assigned only in an editing state; a card being inserted or edited
        // already is in one.
        if (table->State() == dsBrowse) table->Edit();
        if (!newCard && number != CurrentTabN()) {
            // The old number and the mark must be in place before the field is assigned below,
            // because that assignment calls DoFieldChange, which acts on them. A new card sets
            // neither, as no dependent rows follow it yet.
            PendingOldTabN = CurrentTabN();
            TabNChangePending = true;
        }
        field.SetAsString(number);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TTfKadry::DoFieldValidate(TField& field)
{
    // On the server's local copy the book would refuse a changed key; the card index checks
    // the number itself as the editor closes and changes it with its dependent rows.
    TXTable* table = AsXTable(field.DataSet());
    if (table && table->FUseTempCargo && !TabNField.isEmpty() && field.FieldName() == TabNField) return;
    if (TTfSPR* spr = GetTfSPR()) spr->DoFieldValidate(field);
}

void TTfKadry::DoFieldChange(TField& field)
{
    TXTable* table = AsXTable(field.DataSet());
    if (!table) return;
    const QString name = field.FieldName();
    if (name == TabNField && TabNChangePending && table->State() == dsEdit) {
        // Cleared before anything is stored, so that a field change fired during the post or the
        // refresh does not start a second change of number.
        TabNChangePending = false;
        TEditCellOff off(ComOf(table));
        const QString oldNumber = PendingOldTabN;
        const QString newNumber = field.AsString().trimmed();
        // The card's new number and the rows that follow it are stored together.
        try {
            TXTransaction transaction(table->TblInfo().Database);
            transaction.Start();
            try {
                // The card goes first; if its post fails, the dependent tables have not been
                // touched.
                if (table->Modified()) table->Post();
                else table->Cancel();
                // Dependent rows follow only once the card has left the editing state.
                if (table->State() == dsBrowse) ChangeTabNInTables(oldNumber, newNumber);
                transaction.Commit();
            } catch (...) {
                transaction.Rollback();
                // Drops what was gathered for the undone change, so that it is not carried into a
                // later one.
                TabNChangeList().reset();
                // A card still being edited is cancelled. One already posted shows the new number
                // that the rollback took back, so it is read again.
                if (table->State() != dsBrowse) table->Cancel();
                else table->Refresh();
                throw;
            }
        } catch (const std::exception& e) {
            // The inner handler rethrows after its clean-up, so the message appears with the
            // transaction already closed and the exception does not leave the event handler.
            ShowError(e);
        }
        return;
    }
    const auto famalio = [&]() -> TField* {
        const TTblField* f = table->TblInfo().FindField(QStringLiteral("FAMALIO"));
        return f ? table->FindField(f->FieldName) : nullptr;
    };
    // FAMALIO holds the surname, a blank and the initials; a table without that field is left
    // alone.
    if (!FamalyField.isEmpty() && name == FamalyField) {
        TField* target = famalio();
        if (!target) return;
        const QString surname = field.AsString().trimmed();
        const QString current = target->IsNull() ? QString() : target->AsString().trimmed();
        QString value = surname;
        // All after the first blank is kept: "Old A.B." with the surname "New" becomes "New A.B.".
        // A text without a blank gets its initials from IMY_OT, while an empty one takes just the
        // surname.
        if (const qsizetype blank = current.indexOf(u' '); !current.isEmpty() && blank >= 0) {
            value += u' ' + current.mid(blank + 1);
        } else if (!current.isEmpty()) {
            const QString initials = KadrInitials(FieldText(*table, ImyOtField));
            if (!initials.isEmpty()) value += u' ' + initials;
        }
        target->SetAsString(value);
        return;
    }
    if (!ImyOtField.isEmpty() && name == ImyOtField) {
        TField* target = famalio();
        if (!target) return;
        // Here the text is built anew from the surname field, so an ending typed into FAMALIO by
        // hand is replaced.
        QString value = FieldText(*table, FamalyField);
        const QString initials = KadrInitials(field.AsString());
        if (!initials.isEmpty()) value += u' ' + initials;
        target->SetAsString(value);
        return;
    }
    // Positions and address fields, as in every book.
    if (TTfSPR* spr = GetTfSPR()) spr->DoFieldChange(field);
}

void TTfKadry::DoBeforeEditCell(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table || TabNField.isEmpty() || SelectedField(com) != TabNField) return;
    // A card's number changes on the server's local copy too: the card is written back by
    // its old number, and its dependent rows follow in the same transaction.
    TField* tabN = table->FindField(TabNField);
    if (!tabN) return;
    // The number before editing is remembered for DoAfterEditCell to compare with and to put back.
    // An empty table has no current number, so the next free one stands in.
    CurrentTabN() = table->IsEmpty() ? SelectMaxValue(*table, *tabN, QLatin1Char('0'), false)
                                     : (tabN->IsNull() ? QString() : tabN->AsString().trimmed());
}

void TTfKadry::DoAfterEditCell(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table || TabNField.isEmpty() || SelectedField(com) != TabNField) return;
    auto& steps = KadryWindowSteps();
    if (!steps.CellText || !steps.SetCellText) return;
    // Writing the cell below could close the editor again and re-enter this handler, so it is
    // switched off until the method returns.
    TEditCellOff off(&com);
    try {
        QString number = steps.CellText(com);
        const bool newCard = table->State() == dsInsert;
        if (CheckTabNChange(CurrentTabN(), number, newCard)) {
            // A number typed back as it was leaves nothing pending.
            if (!newCard && number != CurrentTabN()) {
                // Set before SetCellText, as the change of the field is what makes DoFieldChange
                // look at the pending mark.
                PendingOldTabN = CurrentTabN();
                TabNChangePending = true;
            }
            steps.SetCellText(com, number);
        } else {
            // A refused number is overwritten with the one held before editing, and nothing is
            // left pending.
            steps.SetCellText(com, CurrentTabN());
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TTfKadry::OpenScreenForm(TTfCom& com)
{
    TXTable* table = com.Table;
    TTfSPR* spr = GetTfSPR();
    if (!table || !spr) return;
    try {
        // An empty table is given a card only when the window has a screen form to show it on.
        if (com.Info && !com.Info->ScrForm.trimmed().isEmpty() && table->State() != dsInsert && table->IsEmpty())
            table->Append();
        if (TField* tabN = TabNField.isEmpty() ? nullptr : table->FindField(TabNField))
            CurrentTabN() = tabN->IsNull() ? QString() : tabN->AsString().trimmed();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // The personal card: built once per window and kept, as the books' screen forms are. The
    // mark of a materially responsible person or agent is only shown there, but on KADRY_MOL.
    const bool molForm = com.Info && Same(com.Info->TfAlias, T(MolForm));
    // The field name is copied into the lambda, because the shared member may belong to another
    // window by the time the form is built. It is set ahead of DoCallScrForm, which has to find it
    // when it builds the form.
    if (!PrMolField.isEmpty() && !molForm)
        TTfSPR::MakeCargo(com).ScrFormBuilt = [prMol = PrMolField](TMasOb& places) {
            if (TMesto* place = places.FindByField(prMol); place && place->Control) place->Control->SetControlEnabled(false);
        };
    spr->DoCallScrForm(com);
}

void TTfKadry::DoCustButtonClick(TTfCom& com, const QString& button)
{
    if (button != T(DoubleButton)) {
        if (TTfSPR* spr = GetTfSPR()) spr->DoCustButtonClick(com, button);
        return;
    }
    if (!com.Table) return;
    try {
        TXCopyRecord copy(*com.Table);
        // A copy that is not carried out ends here, so the screen form opens only on a copied
        // card.
        if (!copy.Execute()) return;
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    if (com.Info && !com.Info->ScrForm.trimmed().isEmpty()) OpenScreenForm(com);
}

void RegisterKadryForms()
{
    // A repeated call changes nothing, so the registered object stays at its address.
    if (KadryCom()) return;
    auto com = std::make_unique<TTfCom>();
    com->TfAlias = QStringLiteral("KADRY*");
    com->SetMultiForm(true);
    // The book's own handlers serve what the card index leaves to them; a look-up window
    // keeps them.
    if (const TTfCom* book = SprTfCom()) {
        // The handlers are copied once, so the book must be set up before this call, and later
        // changes to its handlers do not reach these windows. DoInit assigns no replacement for
        // the close, destroy, BeforeDelete and OnCalcFields handlers, so there the book's remain.
        com->OnFormCreate = book->OnFormCreate;
        com->OnFormCloseQuery = book->OnFormCloseQuery;
        com->OnFormClose = book->OnFormClose;
        com->OnDestroy = book->OnDestroy;
        com->OnNewRecord = book->OnNewRecord;
        com->BeforePost = book->BeforePost;
        com->BeforeDelete = book->BeforeDelete;
        com->OnFieldValidate = book->OnFieldValidate;
        com->OnFieldChange = book->OnFieldChange;
        com->OnCallLookup = book->OnCallLookup;
        com->BeforeEditCell = book->BeforeEditCell;
        com->OnCalcFields = book->OnCalcFields;
        com->OnCustButtonClick = book->OnCustButtonClick;
        com->SetOnCallScrForm(book->OnCallScrForm());
    }
    // OnInit is set outside the branch above, so the card index initialises its windows even when
    // there is no book to copy from.
    com->OnInit = [](TTfCom& c) { TfKadry().DoInit(c); };
    KadryCom() = std::move(com);
}
