/*
 * Runs the stage lists opened from the contract register's buttons, one TDogEtaps per button name,
 * owned by Lists(). A click goes to CustButton, which writes the contract's id, type and number
 * into a restriction and shows the list, either modally on a clone or as a window on the component
 * the object keeps. An open window follows the register: a row change calls ShowDogEtaps through
 * the grid's hook until DoFormClose removes it. DoPlusRecord hands the number of a new stage to
 * NextDogEtap through nextEtap_. Table, commit and rollback notices reach both lists through
 * TransactionNotify.
 */
#include "documents/forms/dog_etaps.h"

#include "common/app_exception.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "documents/contracts.h"
#include "documents/doc_grid_element.h"
#include "documents/ree_handlers.h"
#include "documents/stage_journals.h"
#include "platform/base/exception.h"
#include "platform/db/db_transaction.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "common/extended_tables.h"
#include "commondb/db_scope_messages.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/tf_utils.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

QString T(const char16_t* s) { return QString::fromUtf16(s); }

std::map<QString, std::unique_ptr<TDogEtaps>>& Lists()
{
    static std::map<QString, std::unique_ptr<TDogEtaps>> lists;
    return lists;
}

// Accepts just the characters 0 to 9. The empty text is refused first because all_of over nothing
// is true. Callers test with this before toInt, which gives 0 for a number too large for an int
// and so leaves their maximum as it was.
bool AllDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A stage number as the field keeps it: a text padded on the left to the field's length.
void WriteStageNumber(TField& field, qint32 number)
{
    // In a text field of size 4 the number 7 becomes three blanks and "7". The size is a minimum
    // width: a longer number is not cut here.
    if (field.DataType() == ftString)
        field.SetAsString(QString::number(number).rightJustified(std::max(field.Size(), 1), u' '));
    else
        field.SetAsInteger(number);
}

// The field names of ID_D, TIP_D and N_DOG_M in the description of "ET".
void StageKeyFields(TRestrictInfo& r)
{
    TTblInfo et;
    GetTblMan()->ReadTblInfo(QLatin1String("ET"), et);
    const char* aliases[] = {"ID_D", "TIP_D", "N_DOG_M"};
    for (int i = 0; i < 3; ++i) {
        const TTblField* f = et.FindField(QLatin1String(aliases[i]));
        if (!f) RaiseNoFieldAlias(QStringLiteral("ET"), QLatin1String(aliases[i]));
        r.KeyField[i] = f->FieldName.trimmed();
    }
    // Three names are filled but two are counted: ID_D and TIP_D select the stages, while
    // KeyField[2] lies past the count and only names the contract number's column. DoInit hides
    // that column, NextDogEtap fills it and ShowDogEtaps renumbers it.
    r.NumKeyFields = 2;
}

TTfWndForm* WindowOf(TTfCom* com) { return com ? dynamic_cast<TTfWndForm*>(com->Form) : nullptr; }

// The lists' tables changed inside a transaction ("2"), and those done with ("4") until the
// notice that found them ends.
std::vector<std::pair<QString, QString>>& NoticeStates()
{
    static std::vector<std::pair<QString, QString>> states;
    return states;
}

// Finds the entry without regard to case, or gives null. The pointer leads into the vector, so it
// must not be kept across an emplace_back.
QString* NoticeState(const QString& alias)
{
    for (auto& [name, state] : NoticeStates())
        if (name.compare(alias, Qt::CaseInsensitive) == 0) return &state;
    return nullptr;
}

}  // namespace

TDogEtaps::TDogEtaps(QString name) : name_(std::move(name)) {}

TDogEtaps::~TDogEtaps()
{
    // The register's grid may outlive this object and its hook captures this, so the hook is
    // removed here. ree_ must be null or still point to a live component at this moment.
    if (TTfWndForm* ree = WindowOf(ree_)) ree->Grid().OnRowChanged = nullptr;
}

TTfCom& TDogEtaps::MakeComponent()
{
    // Made once and kept between openings, so the restriction of the last click is still there for
    // CustButton to compare with the next contract. The handlers capture this object, which owns
    // the component.
    if (com_) return *com_;
    com_ = std::make_unique<TTfCom>();
    com_->SetMultiForm(false);
    com_->OnInit = [this](TTfCom& c) { DoInit(c); };
    com_->OnPlusRecord = [this](TTfCom& c) { DoPlusRecord(c); };
    com_->OnNewRecord = [this](TDataSet& t) { NextDogEtap(t); };
    com_->OnFormClose = [this](TTfCom& c) { DoFormClose(c); };
    com_->OnCustButtonClick = [this](TTfCom& c, const QString& id) { DoCustButtonClick(c, id); };
    com_->AfterPost = [](TDataSet& t) { ContractAfterPost(t); };
    com_->AfterDelete = [](TDataSet& t) { ContractAfterDelete(t); };
    return *com_;
}

QString TDogEtaps::CaptionOf(bool withView) const
{
    QString caption = T(ContractText::StageList) + T(ContractText::OfContract) +
                      (numberField_ ? numberField_->AsString().trimmed() : QString());
    // With withView set, as when the list follows the register's rows, a contract with id 0 gets
    // no date in the caption. CustButton passes false, having already turned away id 0.
    const bool saved = idField_ && idField_->AsInteger() != 0;
    if ((saved || !withView) && dateField_ && !dateField_->IsNull())
        caption += T(DogEtapsText::Of) + TMDate(dateField_->AsDateTime(), false).AsText();
    if (withView && com_ && com_->Table && com_->Table->ReadOnly) caption += T(DogEtapsText::View);
    return caption;
}

void TDogEtaps::CustButton(TTfCom& ree, TCustButItem& item)
{
    const TReeCargo* cargo = TTfREE::Cargo(ree);
    if (!cargo || cargo->Format.trimmed() != u"ET") {
        InfoBox(ApplicationTitle(), T(DogEtapsText::WrongRegister));
        return;
    }
    TTfREE* handlers = GetTfREE();
    if (!handlers || handlers->Buttons().IndexOf(name_) < 0 || !ree.Table) {
        InfoBox(ApplicationTitle(), T(DogEtapsText::WrongUse));
        return;
    }
    // Declared outside the try so that the clone lives until the modal list is done and the catch
    // below can see whether one was made.
    std::unique_ptr<TTfCom> clone;
    const bool savedModal = modal_;
    TTfCom* savedCom = item.Com;
    try {
        TXTable& table = *ree.Table;
        TField* id = table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erRaise);
        TField* number = table.FieldByArrayElement(QStringLiteral("DOC@NOM_D"), TXTable::erRaise);
        // The date only serves the caption, so a register without it still opens the list; a
        // missing id or number raises instead.
        TField* date = table.FieldByArrayElement(QStringLiteral("DOC@DATA_D"), TXTable::erSilent);
        // A document not stored yet has no stages.
        if (id->AsInteger() == 0) return;
        // A register that is no child window of the main window (a look-up or a modal window)
        // opens the list modally.
        TTfWndForm* reeWindow = WindowOf(&ree);
        const bool modal = !ree.Form || ree.Form->IsLookup() || !reeWindow ||
                           !qobject_cast<QMdiSubWindow*>(TfWindowFrame(reeWindow));
        if (!entry_) {
            TTfItem* found = GetTfMan()->FindItem(name_);
            if (!found) throw ETfError(12011, QStringList{name_});
            // A copy of the manager's entry, so that ReadOnlyOnce, set at each opening, is changed
            // on this list's own item.
            entry_ = std::make_unique<TTfItem>();
            entry_->Assign(*found);
        }
        TTfCom& own = MakeComponent();
        TTfCom* com = &own;
        if (modal) {
            clone = TTfCom::CreateClone(own);
            com = clone.get();
        } else {
            const TRestrictInfo& r = own.RestrictInfo();
            // The kept component still holds the keys of its last contract. If it shows contract
            // 15 and the click comes from 16, its window is closed and opened anew; a second click
            // on 15 just brings the window forward.
            if (r.KeyVal[0] != id->AsString() || r.KeyVal[1] != QString::number(cargo->DocType)) {
                if (own.Form) own.CloseForm();
            } else if (own.Form && button_ && button_->Window) {
                own.Form->BringToFront();
                return;
            }
        }
        TRestrictInfo& r = com->RestrictInfo();
        // The field names are read from the description once; later openings of the same component
        // replace only the values.
        if (r.NumKeyFields < 2 || r.KeyField[2].trimmed().isEmpty()) StageKeyFields(r);
        r.KeyVal[0] = id->AsString();
        r.KeyVal[1] = QString::number(cargo->DocType);
        r.KeyVal[2] = number->AsString();
        r.NumKeyVals = 2;
        idField_ = id;
        numberField_ = number;
        dateField_ = date;
        // The caption travels in the restriction, from which DoInit copies it to the form's title.
        r.Caption = CaptionOf(false);
        entry_->ReadOnlyOnce = table.ReadOnly;
        QObject* owner = ree.Form ? dynamic_cast<QObject*>(ree.Form) : nullptr;
        if (modal) {
            // Set before the form is shown, because its handlers run meanwhile: modal_ keeps
            // DoFormClose from unhooking a register followed by the window list, and modalCom_
            // makes NextDogEtap read the clone's restriction instead of the kept component's.
            modal_ = true;
            modalCom_ = com;
            item.Com = &ree;
            GetTfMan()->ShowForm(owner, entry_.get(), com, true);
            modalCom_ = nullptr;
            modal_ = savedModal;
            item.Com = savedCom;
            return;
        }
        button_ = &item;
        item.Com = &ree;
        item.Window = nullptr;
        ree_ = &ree;
        // The button's window and the row hook are set only after the form has opened, so a
        // refused opening leaves the register's grid unhooked by this click.
        if (GetTfMan()->ShowForm(owner, entry_.get(), com, false) && own.Form) {
            item.Window = dynamic_cast<QObject*>(own.Form);
            if (TTfWndForm* window = WindowOf(&ree)) window->Grid().OnRowChanged = [this](QObject*) { ShowDogEtaps(); };
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        modalCom_ = nullptr;
        modal_ = savedModal;
        if (modal_ || clone) item.Com = savedCom;
        ShowAppException(e);
    }
}

void TDogEtaps::DoInit(TTfCom& com)
{
    if (!com.Info) return;
    const TRestrictInfo& r = com.RestrictInfo();
    com.Info->Title = r.Caption;
    // The contract's number is the list's own key: its column is not shown.
    if (!r.KeyField[2].trimmed().isEmpty() && com.Table)
        for (int i = 0; i < com.Info->Columns.Count(); ++i) {
            // Columns are known by alias and the key by field name, so each alias is resolved
            // through the table's description before the two are compared.
            TTfColumn& column = *com.Info->Columns.GetItem(i);
            const TTblField* f = com.Table->TblInfo().FindField(column.FieldAlias);
            if (f && f->FieldName.trimmed().compare(r.KeyField[2].trimmed(), Qt::CaseInsensitive) == 0) {
                column.Hidden = true;
                break;
            }
        }
    // A saved or deleted stage recomputes its contract's payment totals, as in the journals.
    if (com.Table) KeepContractPayments(*com.Table);
    // On a server the list works on a local copy of the contract's stages. The copy writes
    // back by the description's first field; a stage table keyed otherwise (ET begins with the
    // contract's ID_D) would have one stage's save or deletion reach every stage of the
    // contract, so such a list works on the table itself.
    if (com.Table && IsSQLDatabase(com.Table->TblInfo().Database) && TblInfoHasKeyField(com.Table->TblInfo())) {
        // The cargo is created once per component and released by OnDestroy, but it is attached at
        // each initialisation.
        if (!com.TempCargo) {
            com.TempCargo = new TTempCargo();
            com.OnDestroy = [](TTfCom& c) { FreeTempCargo(c); };
        }
        com.TempCargo->Attach(com);
    }
}

void TDogEtaps::DoPlusRecord(TTfCom& com)
{
    if (!com.Table) return;
    TXTable& table = *com.Table;
    try {
        // Numbers the stage from the rows already in the list, then appends. With stages 1, 3 and
        // "A5" the highest is 3, so nextEtap_ becomes 4 and NextDogEtap writes it without querying
        // the table. An empty list starts at 1.
        stageField_ = &table.FieldByAlias(QStringLiteral("N_ET"));
        qint32 highest = 0;
        // Keeps the grid from following the scan row by row. Both ways out, normal and by
        // exception, must enable the controls again.
        table.DisableControls();
        try {
            table.First();
            for (; !table.Eof(); table.Next()) {
                const QString text = stageField_->AsString().trimmed();
                if (AllDigits(text)) highest = std::max(highest, text.toInt());
            }
        } catch (...) {
            table.EnableControls();
            throw;
        }
        table.EnableControls();
        nextEtap_ = highest + 1;
        table.Append();
        // Zero again, so that this number is not given to a row added later in another way.
        nextEtap_ = 0;
        // A list whose description names a screen form fills the new stage there.
        if (com.Info && !com.Info->ScrForm.trimmed().isEmpty())
            if (TTfWndForm* window = WindowOf(&com)) window->CallScrForm();
    } catch (const EAbort&) {
        nextEtap_ = 0;
    } catch (const std::exception& e) {
        nextEtap_ = 0;
        ShowAppException(e);
    }
}

void TDogEtaps::NextDogEtap(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    // While a modal list is open, its clone holds the keys of the contract being worked on.
    TTfCom* com = modalCom_ ? modalCom_ : com_.get();
    if (!table || !com) Abort();
    const TRestrictInfo& r = com->RestrictInfo();
    if (r.KeyField[0].trimmed().isEmpty()) Abort();
    // Stages refer to the contract by its id, so one with an empty or zero id must be saved before
    // it can have any.
    if (r.KeyVal[0].trimmed().isEmpty() || r.KeyVal[0].trimmed() == u"0") throw Exception(T(DogEtapsText::SaveFirst));
    TField& stage = table->FieldByAlias(QStringLiteral("N_ET"));
    // A number already worked out is written as it stands; at zero it is found from the stored
    // stages that match the restriction.
    if (nextEtap_ == 0) {
        // The highest of the numbers that are numbers: "A5" is no number, and never a reason to
        // start again at 1.
        TQuery q;
        q.DatabaseName = table->TblInfo().Database;
        const int kind = table->TblInfo().EffectiveServerKind();
        const TBoundSQL where = r.BuildSQLBound(QString(), &table->TblInfo());
        q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(stage.FieldName(), kind) + QStringLiteral(" FROM ") +
                     SqlIdentifier(table->TblInfo().PhysicalName.trimmed(), kind, true);
        if (!where.Text.isEmpty()) q.SQL << QStringLiteral("WHERE ") + where.Text;
        for (const auto& [name, value] : where.Params) q.ParamByName(name).SetValue(value);
        q.Open();
        qint32 highest = 0;
        for (; !q.Eof(); q.Next()) {
            // The rows are compared here as numbers rather than by MAX in the query, since in a
            // text column MAX would compare characters and could put "A5" above "12".
            const QString text = q.Fields()[0].AsString().trimmed();
            if (AllDigits(text)) highest = std::max(highest, text.toInt());
        }
        q.Close();
        nextEtap_ = highest + 1;
        WriteStageNumber(stage, nextEtap_);
    } else {
        WriteStageNumber(stage, nextEtap_);
    }
    // The contract's number is filled in here because its column is hidden in the list. A table
    // without that field is left alone.
    if (!r.KeyField[2].trimmed().isEmpty())
        if (TField* key = table->FindField(r.KeyField[2].trimmed())) key->SetAsString(r.KeyVal[2]);
}

void TDogEtaps::DoFormClose(TTfCom&)
{
    // A modal list never took over the button's window or the row hook, so it has nothing to undo.
    // For a window, both are released, and com_ stays for the next click.
    if (modal_) return;
    if (button_) button_->Window = nullptr;
    if (TTfWndForm* ree = WindowOf(ree_)) ree->Grid().OnRowChanged = nullptr;
    ree_ = nullptr;
}

void TDogEtaps::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    // Any button whose id begins with G_DOG, in either case, leads back to the contract: a modal
    // list is closed, a window brings the register forward. Other buttons get the handling shared
    // by contracts.
    if (buttonId.left(5).compare(QLatin1String("G_DOG"), Qt::CaseInsensitive) == 0) {
        if (modal_) {
            // The window refuses to close while its own button runs: it closes right after.
            if (TTfWndForm* window = WindowOf(&com)) {
                // The close is put off to the event loop, and the window may be gone by then; the
                // QPointer turns null in that case.
                QPointer<TTfWndForm> list(window);
                QTimer::singleShot(0, window, [list] {
                    if (list) list->Close();
                });
            }
        } else if (ree_ && ree_->Form) {
            ree_->Form->BringToFront();
        }
        return;
    }
    ContractCustButtonClick(com, buttonId);
}

void TDogEtaps::ShowDogEtaps()
{
    // Runs on each row change in the register. The stored field pointers read the row now current
    // there, so nothing has to be passed in.
    if (modal_ || !com_ || !com_->Form || !com_->Table || !idField_ || !numberField_) return;
    try {
        com_->Form->SetCaption(CaptionOf(true));
        TRestrictInfo& r = com_->RestrictInfo();
        const QString id = idField_->AsString();
        // Stages are read again only when the contract differs. The new id goes into the
        // restriction first, since both ways of reloading work from it.
        if (r.KeyVal[0] != id) {
            r.KeyVal[0] = id;
            if (com_->TempCargo && com_->Table->FUseTempCargo)
                com_->TempCargo->TempReload(&r);
            else
                com_->ApplyRestriction();
        }
        if (r.KeyField[2].trimmed().isEmpty()) return;
        const QString number = numberField_->AsString();
        r.KeyVal[2] = number;
        TXTable& stages = *com_->Table;
        TField* key = stages.FindField(r.KeyField[2].trimmed());
        // The current stage stands for the whole list: if its number equals the register's,
        // nothing is written. If the contract went from "12" to "12a", the update below covers all
        // rows with its id and type.
        if (!key || stages.IsEmpty() || key->AsString().trimmed() == number.trimmed()) return;
        // A renumbered contract: its stages take the new number, once and together, never in
        // a list opened for viewing.
        if (stages.ReadOnly || (ree_ && ree_->Table && ree_->Table->ReadOnly)) return;
        const TTblInfo& info = stages.TblInfo();
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        TDbTransactionGuard guard(&q.Database());
        guard.Start();
        q.SQL << QStringLiteral("UPDATE ") + SqlIdentifier(info.PhysicalName.trimmed(), kind, true) + QStringLiteral(" SET ") +
                     SqlIdentifier(r.KeyField[2].trimmed(), kind) + QStringLiteral(" = :N WHERE ") +
                     SqlIdentifier(r.KeyField[0].trimmed(), kind) + QStringLiteral(" = :ID AND ") +
                     SqlIdentifier(r.KeyField[1].trimmed(), kind) + QStringLiteral(" = :TIP");
        q.ParamByName(QStringLiteral("N")).SetAsString(number);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id.toInt());
        q.ParamByName(QStringLiteral("TIP")).SetAsInteger(r.KeyVal[1].toInt());
        q.ExecSQL();
        // Committed before the refresh, so that the list reads the numbers already stored.
        guard.Commit();
        RefreshAnyDataSet(stages);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The text is the commit notice, the rollback notice or a table's alias; an alias other than this
// list's is ignored.
void TDogEtaps::Notify(const QString& text)
{
    if (!button_ || !button_->Window || !com_ || !com_->Form || !com_->Table) return;
    TXTable& table = *com_->Table;
    // A refresh would disturb a row being edited or inserted, so the notice is passed over outside
    // browse state.
    if (!table.Active() || table.State() != dsBrowse) return;
    const bool commit = text == QString::fromUtf16(DbScopeText::CommitNotice);
    const bool rollback = text == QString::fromUtf16(DbScopeText::RollbackNotice);
    const QString alias = table.TblAlias();
    if (!commit && !rollback && text.compare(alias, Qt::CaseInsensitive) != 0) return;
    // Inside a transaction the change is only noted as "2"; the reading waits for the notice that
    // comes once the transaction has ended.
    if (DataSetInTransaction(table)) {
        if (commit || rollback) return;
        if (QString* state = NoticeState(alias)) *state = QStringLiteral("2");
        else NoticeStates().emplace_back(alias, QStringLiteral("2"));
        return;
    }
    QString* entry = NoticeState(alias);
    // The state is copied before the entry is marked, because the tests below need the old value.
    // For a change made in a transaction they see "2", so commit and rollback both refresh. With
    // no entry the state is "0": commit and rollback do nothing, while a notice with the table's
    // alias refreshes at once.
    const QString state = entry ? *entry : QStringLiteral("0");
    if (entry && *entry == u"2") *entry = QStringLiteral("4");
    // A rollback takes back what the list may show of the transaction: a list changed inside
    // it is read again as after a commit.
    if (rollback && state != u"2") return;
    if (commit && state < QStringLiteral("1")) return;
    try {
        RefreshAnyDataSet(table);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TransactionNotify(const QString& text)
{
    // Both lists are told before any entry is erased, as they may show the same table and share
    // its entry. Afterwards those marked "4" go, and those at "2" wait for their transaction to
    // end.
    for (const char16_t* name : {ContractText::RubStages, ContractText::ValStages})
        if (TDogEtaps* list = DogEtaps(QString::fromUtf16(name))) list->Notify(text);
    auto& states = NoticeStates();
    states.erase(std::remove_if(states.begin(), states.end(),
                                [](const auto& e) { return !e.second.isEmpty() && e.second.back() > u'2'; }),
                 states.end());
}

QStringList DogEtapsNoticeStates()
{
    QStringList list;
    for (const auto& [name, state] : NoticeStates()) list << name + u'=' + state;
    return list;
}

void InstallDogEtaps()
{
    static bool listening = false;
    // Installing again must not add a second listener, or each notice would be handled twice. The
    // listener finds the lists by name when a notice comes, so it can be added before they exist.
    if (!listening) {
        listening = true;
        AddTfNoticeListener([](const QString& text) { TransactionNotify(text); });
    }
    TTfREE* handlers = GetTfREE();
    if (!handlers) return;
    for (const char16_t* name : {ContractText::RubStages, ContractText::ValStages}) {
        const QString n = T(name);
        if (!Lists().count(n)) Lists()[n] = std::make_unique<TDogEtaps>(n);
        if (handlers->Buttons().IndexOf(n) >= 0) continue;
        // The click handler holds a plain pointer to the object owned by Lists(), valid as long as
        // the map keeps that entry; adding other entries does not move it.
        TDogEtaps* self = Lists()[n].get();
        handlers->Buttons().Add(n).OnComClick = [self](TTfCom& com, TCustButItem& item, const QString&) {
            self->CustButton(com, item);
        };
    }
}

TDogEtaps* DogEtaps(const QString& name)
{
    // Uses find rather than the index operator, which would insert an empty entry for an unknown
    // name. TransactionNotify relies on the null given when a list is not there.
    auto it = Lists().find(name);
    return it == Lists().end() ? nullptr : it->second.get();
}

// Destroying the lists also takes their hooks off the register grids, so the registers' components
// must still exist if a list is following one.
void DoneDogEtaps() { Lists().clear(); }
