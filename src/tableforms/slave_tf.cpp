/*
 * Keeps detail windows showing the rows that belong to the master's current record. A TSlaveTF
 * entry hooks the component's events: on init it turns the master's key values into the detail's
 * restriction, on form creation it hooks the table's new-record event, and on destruction it
 * leaves the list. RefreshSlaveTfs later compares the keys in KeysDiffer and reapplies them with
 * ApplyKeys. The list owns the entries, while an entry only borrows its component and master, so
 * master and list must outlive it. Displaced init, form-create and new-record handlers are saved
 * and called, and put back when the entry goes before its component.
 */
#include "tableforms/slave_tf.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/field_access.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/text_messages.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "tableforms/slave_tf_messages.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <cmath>

namespace {

// The handlers an entry puts on the component and the detail table; their type and entry
// tell, when the entry goes, whether an event still holds its own handler.
struct TInitHandler {
    TSlaveTF* Slave;
    void operator()(TTfCom& com) const { Slave->SlaveOnInit(com); }
};
struct TFormCreateHandler {
    TSlaveTF* Slave;
    void operator()(TTfCom& com) const { Slave->SlaveFormCreate(com); }
};
struct TDestroyHandler {
    TSlaveTF* Slave;
    void operator()(TTfCom& com) const { Slave->SlaveDestroyed(com); }
};
struct TNewRecordHandler {
    TSlaveTF* Slave;
    void operator()(TDataSet& dataSet) const { Slave->SlaveNewRecord(dataSet); }
};

// The Slave test matters as well as the type: another entry may have put the same handler type on
// the event, and that one must not be taken off.
template <class THandler, class TEvent>
bool Holds(const TEvent& event, const TSlaveTF* slave)
{
    const THandler* handler = event.template target<THandler>();
    return handler && handler->Slave == slave;
}

int KindOfKey(const TXTable* detail, const QString& name)
{
    const TTblField* field = detail ? detail->TblInfo().FindFieldByName(name) : nullptr;
    return field ? field->Kind : TblKind::Character;
}

// Two key texts as values of the detail key field's kind: numbers by value, dates by day,
// texts without trailing blanks; a blank key is no value.
bool SameKey(int kind, const QString& a, const QString& b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.isEmpty() || y.isEmpty()) return x.isEmpty() && y.isEmpty();
    if (kind == TblKind::Number) {
        // For a number field "07" equals "7"; if either text is no number, the comparison falls
        // through to the trimmed texts.
        double u = 0, v = 0;
        if (TryStrToFloat(x, u) && TryStrToFloat(y, v)) return u == v;
    } else if (kind == TblKind::Date) {
        bool okX = false, okY = false;
        const TMDate dx = TMDate::Parse(x, okX);
        const TMDate dy = TMDate::Parse(y, okY);
        if (okX && okY) return dx.IsNull() == dy.IsNull() && (dx.IsNull() || dx.DateTime().Val == dy.DateTime().Val);
    } else if (kind == TblKind::Character) {
        return TrimRight(a) == TrimRight(b);
    }
    return x == y;
}

// What a component's OnInit could change of the restrictions that decide the detail's rows.
QStringList RestrictionState(const TRestrictInfo& r)
{
    QStringList state{QString::number(r.NumKeyFields), QString::number(r.NumKeyVals),
                      r.CheckPrefix ? QStringLiteral("1") : QStringLiteral("0"), r.KeyExpr};
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) state << r.KeyField[i] << r.KeyVal[i];
    return state;
}

QString TableDescription(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    return table ? table->TblInfo().Caption : QString();
}

QString FieldDescription(TDataSet& dataSet, TField& field)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    const TTblField* desc = table ? table->TblInfo().FindFieldByName(field.FieldName()) : nullptr;
    if (desc && !desc->Caption.isEmpty()) return desc->Caption;
    return field.FieldName();
}

QString ErrorText(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return QString();
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
    return QString::fromUtf8(e.what());
}

bool InList(const TSlaveTFList& list, const TSlaveTF* slave)
{
    // Compares addresses only and never follows the pointer, which may belong to an entry already
    // freed.
    return std::any_of(list.begin(), list.end(), [slave](const auto& p) { return p.get() == slave; });
}

}  // namespace

TSlaveTF::TSlaveTF(TSlaveTFList& list, TTfCom& com, const TTfToolItem& item, TDataSet& master)
    : list_(list), master_(master), com_(&com)
{
    item_.Assign(item);
    item_.Button = nullptr;
    SavedOnInit = com.OnInit;
    com.OnInit = TInitHandler{this};
    com.SlaveDestroy = TDestroyHandler{this};
}

TSlaveTF::~TSlaveTF()
{
    // com_ is null when the component is going first; its events are then left alone. Otherwise
    // each event is restored only if it still holds this entry's handler, since it may have been
    // replaced later.
    if (!com_) return;
    if (Holds<TInitHandler>(com_->OnInit, this)) com_->OnInit = SavedOnInit;
    if (Holds<TFormCreateHandler>(com_->OnFormCreate, this)) com_->OnFormCreate = savedFormCreate_;
    if (Holds<TDestroyHandler>(com_->SlaveDestroy, this)) com_->SlaveDestroy = nullptr;
    if (hookedTable_ && com_->Table == hookedTable_ && Holds<TNewRecordHandler>(hookedTable_->XOnNewRecord, this))
        hookedTable_->XOnNewRecord = savedNewRecord_;
}

bool TSlaveTF::BringToFront()
{
    if (!com_ || !com_->Form || !com_->Form->FormVisible()) return false;
    com_->Form->BringToFront();
    return true;
}

QString TSlaveTF::FormAlias() const
{
    // This message text doubles as a marker: FindSlaveTf recognises a dead entry by it.
    if (!com_ || !com_->Info) return SlaveMessage(SlaveText::Deleted);
    return com_->Info->TfAlias;
}

TXTable* TSlaveTF::DetailTable() const { return com_ ? com_->Table : nullptr; }

void TSlaveTF::SplitKeys()
{
    masterKeys_.clear();
    detailKeys_.clear();
    // Names pair up by position: master "A; B" with detail "C;D" ties A to C and B to D.
    for (const QString& name : item_.MasterKey.split(u';')) masterKeys_ << name.trimmed();
    for (const QString& name : item_.DetailKey.split(u';')) detailKeys_ << name.trimmed();
    QString button = item_.ButtonID;
    if (!item_.Hint.isEmpty()) button += QStringLiteral(" (") + item_.Hint + u')';
    if (masterKeys_.isEmpty() || masterKeys_.first().isEmpty() || detailKeys_.isEmpty() || detailKeys_.first().isEmpty())
        throw Exception(SlaveMessage(SlaveText::NoKeys) + button);
    if (masterKeys_.size() != detailKeys_.size()) throw Exception(SlaveMessage(SlaveText::KeyCount) + button);
}

QStringList TSlaveTF::MasterKeyTexts(bool& broken, QString& reason) const
{
    broken = false;
    reason.clear();
    QStringList texts;
    const int n = std::min(int(masterKeys_.size()), TRestrictInfo::kMaxKeys);
    for (int i = 0; i < n; ++i) {
        TField& field = master_.FieldByName(masterKeys_[i]);
        const QString text = field.IsNull() ? QString() : FieldValueText(field);
        texts << text;
        // Blank values are not broken, and after the first bad value only its reason is kept; the
        // loop still collects the other texts, because brokenTexts_ is compared as a whole list.
        if (broken || text.trimmed().isEmpty()) continue;
        const QString value = text.trimmed();
        switch (KindOfKey(DetailTable(), detailKeys_[i])) {
        case TblKind::Number: {
            double number = 0;
            if (!TryStrToFloat(value, number) || !std::isfinite(number)) {
                broken = true;
                reason = TextMessage(TextMsg::NotANumberHead) + value + TextMessage(TextMsg::NotANumberTail);
            }
            break;
        }
        case TblKind::Date: {
            bool ok = false;
            const TMDate date = TMDate::Parse(value, ok);
            if (!ok || date.IsNull()) {
                broken = true;
                reason = CommonMessage(CommonText::BadDateFormat) + QStringLiteral(": ") + value;
            }
            break;
        }
        default: break;
        }
    }
    return texts;
}

bool TSlaveTF::KeysDiffer() const
{
    // A master closed for a moment (reopened by its window) has no record to follow.
    if (!com_ || !com_->Info || !master_.Active()) return false;
    bool broken = false;
    QString reason;
    const QStringList texts = MasterKeyTexts(broken, reason);
    // Two broken states are the same only with equal texts, so one bad value is not reported at
    // each refresh. Going from broken to valid, or back, always counts as a difference.
    if (broken || keysBroken_) return !(broken && keysBroken_ && texts == brokenTexts_);
    const TRestrictInfo& r = com_->Info->Restrict;
    if (r.NumKeyVals != int(texts.size())) return true;
    for (int i = 0; i < int(texts.size()); ++i)
        if (!SameKey(KindOfKey(DetailTable(), detailKeys_[i]), r.KeyVal[i], texts[i])) return true;
    return false;
}

void TSlaveTF::ApplyKeys(bool withKeyFields)
{
    if (!com_ || !com_->Info) return;
    bool broken = false;
    QString reason;
    const QStringList texts = MasterKeyTexts(broken, reason);
    const QString refusal = TtMsg::Text(TtMsg::KeyRestrictionError);
    // Opening with keys the detail cannot hold would show rows of no master.
    if (broken && withKeyFields) throw Exception(refusal + u'\n' + reason);
    const int n = int(texts.size());
    TRestrictInfo& r = com_->Info->Restrict;
    // The field names are set at opening; a refresh passes false and leaves them as they are. With
    // two keys, slots 0 and 1 are filled and the others cleared.
    if (withKeyFields) {
        r.NumKeyFields = n;
        for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) r.KeyField[i] = i < n ? detailKeys_[i] : QString();
    }
    r.NumKeyVals = n;
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        // A master value that is no key of the detail matches no row: a blank key shows none.
        r.KeyVal[i] = i < n && !broken ? texts[i] : QString();
        // Marks keys that come from a date or date-time field of the master, whatever the kind of
        // the detail field.
        const TField* field = i < n ? master_.FindField(masterKeys_[i]) : nullptr;
        r.KeyDateText[i] = field && (field->DataType() == ftDate || field->DataType() == ftDateTime);
    }
    // Stored before the table is reloaded and the message shown: a refresh that arrives meanwhile
    // then finds the same broken texts and does not repeat the error.
    keysBroken_ = broken;
    brokenTexts_ = broken ? texts : QStringList();
    brokenReason_ = reason;
    if (TXTable* table = DetailTable(); table && table->Active()) {
        if (table->FUseTempCargo && com_->TempCargo)
            com_->TempCargo->TempReload(&r);
        else
            table->ApplyRestriction(&r);
        if (com_->Form) com_->Form->RefreshStatus();
    }
    SetCaption();
    if (broken) ErrorBox(refusal, reason);
}

void TSlaveTF::SetCaption()
{
    if (item_.DetailCaption.trimmed().isEmpty()) return;
    TEvaluate evaluator(item_.DetailCaption, 0, true);
    if (auto* table = dynamic_cast<TXTable*>(&master_)) {
        // The table has told the user what is wrong with the formula.
        if (!table->CalcFormula(evaluator, true)) throw EAbort();
    } else {
        evaluator.Calc();
    }
    com_->SetCaption(evaluator.Result.AsString());
}

// Runs in place of the component's own OnInit. The keys are applied first so that the saved
// handler sees the restriction, then the state before and after that handler is compared: it may
// prepare the form but not alter which rows the detail shows.
void TSlaveTF::SlaveOnInit(TTfCom& com)
{
    SplitKeys();
    ApplyKeys(true);
    const QStringList before = RestrictionState(com.Info->Restrict) + RestrictionState(com.RestrictInfo());
    if (SavedOnInit) SavedOnInit(com);
    TXTable* table = com.Table;
    // True when the table works on a temporary copy that is not this component's; ApplyKeys
    // reloads only through com_->TempCargo, so it could not make such a copy follow the master.
    const bool foreignCopy = table && table->FUseTempCargo && !(com.TempCargo && com.TempCargo->Table == table);
    const QStringList after = RestrictionState(com.Info->Restrict) + RestrictionState(com.RestrictInfo());
    if (com.Cancel || com.InitPending || after != before || foreignCopy)
        throw Exception(SlaveMessage(SlaveText::RefusedHead) + item_.DetailTf + QStringLiteral(" (") + com.Info->Title +
                        SlaveMessage(SlaveText::RefusedTail));
    // Taken only now, so a handler that the saved OnInit set is chained and not lost.
    savedFormCreate_ = com.OnFormCreate;
    com.OnFormCreate = TFormCreateHandler{this};
}

void TSlaveTF::SlaveFormCreate(TTfCom& com)
{
    if (savedFormCreate_) {
        try {
            // An error in the saved handler is shown and not passed on, so the new-record hook
            // below is installed all the same.
            savedFormCreate_(com);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    if (TXTable* table = com.Table) {
        savedNewRecord_ = table->XOnNewRecord;
        table->XOnNewRecord = TNewRecordHandler{this};
        hookedTable_ = table;
    }
}

// Refuses a new detail row that could not be tied to a master: the master's keys are invalid for
// the detail, the master is not in browse state, or a key is null. A refusal throws before the
// table's previous handler runs; otherwise that handler gets the data set.
void TSlaveTF::SlaveNewRecord(TDataSet& dataSet)
{
    if (keysBroken_) throw Exception(TtMsg::Text(TtMsg::KeyRestrictionError) + u'\n' + brokenReason_);
    if (master_.State() != dsBrowse)
        throw Exception(SlaveMessage(SlaveText::SaveMasterFirst) + TableDescription(master_) + u'\'');
    for (const QString& name : masterKeys_) {
        TField& field = master_.FieldByName(name);
        if (field.IsNull())
            throw Exception(SlaveMessage(SlaveText::MasterKeyEmptyHead) + TableDescription(master_) +
                            SlaveMessage(SlaveText::MasterKeyEmptyTail) + FieldDescription(master_, field));
    }
    if (savedNewRecord_) savedNewRecord_(dataSet);
}

void TSlaveTF::SlaveDestroyed(TTfCom&)
{
    // Cleared first: the entry dies at the end of this call, and its destructor must not touch the
    // component or replace the SlaveDestroy handler that is running.
    com_ = nullptr;
    hookedTable_ = nullptr;
    auto it = std::find_if(list_.begin(), list_.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list_.end()) return;
    // Moved out first, so the entry leaves the list before it is destroyed; the object lives until
    // this function returns.
    const std::unique_ptr<TSlaveTF> self = std::move(*it);
    list_.erase(it);
}

TSlaveTF& AddSlaveTf(TSlaveTFList& list, TTfCom& com, const TTfToolItem& item, TDataSet& master)
{
    // The vector holds pointers, so the returned reference stays valid when the list grows and
    // ends with the entry.
    list.push_back(std::make_unique<TSlaveTF>(list, com, item, master));
    return *list.back();
}

TSlaveTF* FindSlaveTf(TSlaveTFList& list, const QString& tfAlias)
{
    const QString deleted = SlaveMessage(SlaveText::Deleted);
    // Going from the end keeps the remaining indexes right while dead entries are erased, and the
    // most recently added match wins.
    for (size_t i = list.size(); i-- > 0;) {
        const QString alias = list[i]->FormAlias();
        if (alias == deleted) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (alias.compare(tfAlias, Qt::CaseInsensitive) == 0) return list[i].get();
    }
    return nullptr;
}

void RefreshSlaveTfs(TSlaveTFList& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        TSlaveTF& slave = *list[i];
        TTfCom* com = slave.Com();
        if (!com || !com->Form || !com->Form->FormVisible() || !com->Table || !com->Info) continue;
        if (!slave.KeysDiffer()) continue;
        TXTable& table = *com->Table;
        try {
            // Unsaved input is posted before the keys change, since the new restriction moves the
            // table to other rows.
            table.CheckBrowseMode();
        } catch (const std::exception& e) {
            // If the table is no longer in an edit state there is nothing to cancel, so the error
            // passes on.
            if (table.State() != dsEdit && table.State() != dsInsert) throw;
            WarningBox(ApplicationTitle(), SlaveMessage(SlaveText::PostFailedHead) + com->Info->Title +
                                               QStringLiteral("':\n") + ErrorText(e) +
                                               SlaveMessage(SlaveText::PostFailedTail));
            table.Cancel();
        }
        slave.ApplyKeys(false);
    }
}

bool CanCloseSlaveTfs(TSlaveTFList& list)
{
    bool may = true;
    // Asks the newest window first and stops at the first refusal; an entry without a form has no
    // say.
    for (size_t i = list.size(); may && i-- > 0;) {
        TTfCom* com = list[i]->Com();
        if (com && com->Form) may = com->Form->CloseQuery();
    }
    return may;
}

void CloseSlaveTfs(TSlaveTFList& list)
{
    GetTfManWindows().ProcessMessages();
    std::vector<TSlaveTF*> order;
    for (const auto& slave : list) order.push_back(slave.get());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // A closing window frees its component, and the entry goes with it.
        if (!InList(list, *it)) continue;
        TTfCom* com = (*it)->Com();
        if (!com || !com->Form) continue;
        com->CloseForm();
        GetTfManWindows().ProcessMessages();
    }
    list.clear();
}
