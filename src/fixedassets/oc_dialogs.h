#pragma once
// The module's own dialogs as the engine reaches them: the period form, the list of closed
// and calculated periods and the disposal question. The window implementation registers
// itself at start-up; without one nothing is chosen.

#include <QString>

struct TNewAmortSelection;

class TOCDialogs {
public:
    virtual ~TOCDialogs() = default;
    // The period form of use code `tag` (0 to 5): the chosen "yyyymm", or empty.
    virtual QString InputPeriod(int tag);
    // The window of closed and calculated periods for `tag`, with `period` preselected; true
    // with the chosen period in `period` when a period row was taken with OK. `canWrite`:
    // the caller may delete the summary data of tags 2 and 3.
    virtual bool ChooseListedPeriod(int tag, QString& period, bool canWrite = false);
    // The disposal question: the answer chosen with "Продолжить расчет" (0 to 3), else -1.
    virtual int AskDisposal(const QString& caption, const QString& objectText);
    // The pre-run conditions of an amortisation run, read and chosen by the operator; true
    // when confirmed with OK (the choices are then saved).
    virtual bool ChoosePreRunConditions();
    // The summary dialog of the run by stored queries in mode 1 (calculate) or 2 (delete):
    // true with the group, department and their flags in `selection` when its action button
    // closed it.
    virtual bool ChooseNewAmortSelection(int mode, TNewAmortSelection& selection);
    // "Дублирование карточки": how many copies of the card to make (preset 1), or -1 when the
    // dialog was not closed with OK.
    virtual int AskDuplicationCount();
};

TOCDialogs& GetOCDialogs();
// Installs `dialogs` (not owned) and returns the one it replaces; nullptr restores the default.
TOCDialogs* SetOCDialogs(TOCDialogs* dialogs);

// The disposal question as one amortisation run keeps it: asked for the run's cards with a
// "ТМЕС" disposal while the kept answer is 0 or 1; answers 2 and 3 hold for the rest of the run.
class TOCDisposalQuestion {
public:
    // Whether the card is charged amortisation; `periodText` names the period in the caption.
    bool Charge(const QString& periodText, const QString& inventoryNumber, const QString& name);
    int Answer() const { return answer_; }

private:
    int answer_ = 0;
};
