/*
 * Runs the procedures and opens the screen forms that belong to table forms, through services that
 * can be replaced. An event's setting goes to RunTfEventProc, which locks the form, finds the
 * common places through TRunPlaces and passes the setting to the current TTfProcedures; the answer
 * comes back as true or false. The base classes serve as fallbacks that run and open nothing.
 * InstallTfEventProcRunner connects the extended tables to this path.
 */
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_deferred_events.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/seam.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "tableforms/form_locks.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tableforms/tf_proc_messages.h"
#include "tables/event_proc_saver.h"
#include "tables/xtable.h"

QString TTfProcedures::RunBP(const QString& alias, TDataSet*, QObject*, TMasOb*)
{
    throw Exception(TfProcMsg::Text(TfProcMsg::NoProcedure) + alias);
}

// Unlike RunBP this does not throw: it shows the error itself, and its answer makes RunTfEventProc
// return false.
QString TTfProcedures::RunBPText(const QString&, const QString&, TDataSet*, QObject*, TMasOb*)
{
    ErrorBox(QString(), TfProcMsg::Text(TfProcMsg::ProceduresUnavailable));
    return TfProcMsg::Text(TfProcMsg::RunFailed);
}

bool TTfProcedures::FindBP(const QString&, QString&) { return false; }
bool TTfProcedures::FindBPTitle(const QString&, QString&) { return false; }

bool LookupAnswerChooses(const QString& answer)
{
    // Null is tested, not empty: an empty answer that is not null still counts as a choice, while
    // "cancel" in any case does not.
    return !answer.isNull() && answer.compare(QStringLiteral("CANCEL"), Qt::CaseInsensitive) != 0;
}

QString TTfProcedures::RunBPAction(const QString&, TDataSet*, TMasOb*, TValidInfo*, TF7Info*)
{
    throw Exception(TfProcMsg::Text(TfProcMsg::ProceduresUnavailable));
}

std::shared_ptr<TMasOb> TTfScreenForms::LoadCommonPlaces(TDataSet&) { return nullptr; }

bool TTfScreenForms::ShowScreenForm(const QString&, TMasOb*, bool) { return false; }

TMasOb* TTfScreenForms::ShownFormPlaces(const TDataSet&) { return nullptr; }

namespace {

TSeam<TTfProcedures>& Procedures()
{
    // Declared before the seam that refers to it: statics are destroyed in reverse order, so the
    // fallback outlives the seam.
    static TTfProcedures fallback;
    static TSeam<TTfProcedures> seam(fallback);
    return seam;
}

TSeam<TTfScreenForms>& ScreenForms()
{
    static TTfScreenForms fallback;
    static TSeam<TTfScreenForms> seam(fallback);
    return seam;
}

TTfFormOpener& Opener()
{
    static TTfFormOpener opener;
    return opener;
}

// The common places a procedure of the data set runs with, when the caller gave none: the
// owner's own array, or one built over the open table of the owner's window and dropped
// after the run. That table is brought back to browse state when it was in it before.
class TRunPlaces {
public:
    TRunPlaces(TMasOb* given, TDataSet* dataSet) : places_(given)
    {
        // With places from the caller no table is remembered, so the destructor leaves the
        // window's record alone.
        if (places_) return;
        const TTableOwner* owner = TableOwner(dataSet);
        if (!owner) return;
        places_ = owner->OwnerCommonPlaces();
        TXTable* table = owner->OwnerWindowTable();
        if (!places_) {
            if (!table || !table->Active()) return;
            // built_ keeps the array alive for the run, since places_ is a bare pointer.
            built_ = GetTfScreenForms().LoadCommonPlaces(*table);
            places_ = built_.get();
        }
        // What the procedure set into the window's record is posted after it.
        if (table && table->Active() && table->State() == dsBrowse && places_) browseTable_ = table;
    }
    ~TRunPlaces()
    {
        // The built array is let go before the table leaves its edit, so it is not held while the
        // record is posted.
        built_.reset();
        if (!browseTable_ || !browseTable_->Active() || browseTable_->State() == dsBrowse) return;
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        try {
            browseTable_->CheckBrowseMode();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    TRunPlaces(const TRunPlaces&) = delete;
    TRunPlaces& operator=(const TRunPlaces&) = delete;
    TMasOb* Get() const { return places_; }

private:
    TMasOb* places_ = nullptr;
    std::shared_ptr<TMasOb> built_;
    TXTable* browseTable_ = nullptr;
};

}  // namespace

TTfProcedures& GetTfProcedures() { return Procedures().Get(); }
TTfProcedures* SetTfProcedures(TTfProcedures* procedures) { return Procedures().Set(procedures); }
TTfScreenForms& GetTfScreenForms() { return ScreenForms().Get(); }
TTfScreenForms* SetTfScreenForms(TTfScreenForms* screenForms) { return ScreenForms().Set(screenForms); }

bool RunTfEventProc(const QString& setting, TDataSet* dataSet, TMasOb* commonPlaces, QObject* control)
{
    if (setting.trimmed().isEmpty()) return true;
    TLockForm lock(control ? control : FormOfDataSet(dataSet), control != nullptr);
    if (!lock.Locked()) return false;
    // Declared after the lock and so destroyed before it: the window's record is posted while the
    // form is still locked.
    TRunPlaces places(commonPlaces, dataSet);
    // A line break marks the setting as program text, which is passed on untrimmed; otherwise it
    // is a procedure name.
    const QString answer = setting.contains(u'\n')
        ? GetTfProcedures().RunBPText(setting, QString(), dataSet, control, places.Get())
        : GetTfProcedures().RunBP(setting.trimmed(), dataSet, control, places.Get());
    // Only the exact GoOn text is a yes; another answer, even an empty one, is a no.
    return answer == TfProcMsg::Text(TfProcMsg::GoOn);
}

void InstallTfEventProcRunner()
{
    InstallTfDeferredAfterEvents();
    // The tables expect a text, so the result is turned back into one: a blank procedure gives
    // GoOn, and whatever was not GoOn becomes RunFailed. Without a control, the form of the table
    // is the one locked.
    SetEventProcRunner([](TXTable& table, const QString& procedure) {
        return RunTfEventProc(procedure, &table, nullptr, nullptr) ? TfProcMsg::Text(TfProcMsg::GoOn)
                                                                   : TfProcMsg::Text(TfProcMsg::RunFailed);
    });
}

TTfFormOpener SetTfFormOpener(TTfFormOpener opener)
{
    // The old opener is returned so that the caller can put it back later.
    TTfFormOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

void ShowTfByAlias(QObject* owner, const QString& tfAlias, bool modal, TTfCom* com)
{
    TTfMan& man = *GetTfMan();
    if (!man.FindItem(tfAlias)) {
        WarningBox(ApplicationTitle(), TfManMsg::Text(TfManMsg::NoDescription).arg(tfAlias));
        return;
    }
    // An installed opener takes over completely and gets com as it came, even null. The
    // description was tested before, so an unknown alias does not reach it.
    if (Opener()) {
        Opener()(owner, tfAlias, modal, com);
        return;
    }
    TTfCom* use = com ? com : man.FindTfCom(tfAlias, QString(), false);
    if (use)
        GetTfManWindows().ShowForm(tfAlias, *use, modal);
    else  // no component of the form's own: the manager takes the one of the table's type
        GetTfManWindows().ShowFormOf(owner, tfAlias, modal);
}

bool ShowScreenFormOfTf(TDataSet& dataSet, const TTfInfo& info)
{
    try {
        if (info.ScrForm.trimmed().isEmpty())
            throw Exception(TfProcMsg::Text(TfProcMsg::NoScreenForm) + info.TfAlias);
        // Bof and Eof together mean an empty data set. It gets a new record here, before the state
        // is read, so the form is then opened as inserting.
        if (dataSet.Bof() && dataSet.Eof() && dataSet.State() != dsInsert) dataSet.Append();
        const bool inserting = dataSet.State() == dsInsert;
        // Held in a local so that the places live until ShowScreenForm returns. The fallback
        // service gives null here and false below, which ends in the CannotOpenScreenForm error.
        const std::shared_ptr<TMasOb> places = GetTfScreenForms().LoadCommonPlaces(dataSet);
        if (!GetTfScreenForms().ShowScreenForm(info.ScrForm, places.get(), inserting))
            throw Exception(TfProcMsg::Text(TfProcMsg::CannotOpenScreenForm) + info.ScrForm);
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
