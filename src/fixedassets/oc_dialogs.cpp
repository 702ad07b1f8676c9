/*
 * Gives the engine neutral answers (empty, false or -1) until SetOCDialogs installs real windows,
 * and decides whether a disposed card is charged. Charge asks through GetOCDialogs, so it uses the
 * implementation installed at that moment.
 */
#include "fixedassets/oc_dialogs.h"

#include "common/seam.h"
#include "fixedassets/oc_util_messages.h"

QString TOCDialogs::InputPeriod(int) { return {}; }
bool TOCDialogs::ChooseListedPeriod(int, QString&, bool) { return false; }
int TOCDialogs::AskDisposal(const QString&, const QString&) { return -1; }
bool TOCDialogs::ChoosePreRunConditions() { return false; }
bool TOCDialogs::ChooseNewAmortSelection(int, TNewAmortSelection&) { return false; }
int TOCDialogs::AskDuplicationCount() { return -1; }

namespace {
TSeam<TOCDialogs>& DialogsSeam()
{
    static TOCDialogs fallback;
    static TSeam<TOCDialogs> seam(fallback);
    return seam;
}
}  // namespace

TOCDialogs& GetOCDialogs() { return DialogsSeam().Get(); }
TOCDialogs* SetOCDialogs(TOCDialogs* dialogs) { return DialogsSeam().Set(dialogs); }

bool TOCDisposalQuestion::Charge(const QString& periodText, const QString& inventoryNumber, const QString& name)
{
    if (answer_ == 0 || answer_ == 1) {
        const QString caption = OCUtilMessage(OCUtilText::TmecCaptionFor) + periodText;
        const QString object =
            OCUtilMessage(OCUtilText::TmecObjectPrefix) + inventoryNumber + QLatin1Char(' ') + name + QLatin1Char(' ');
        const int chosen = GetOCDialogs().AskDisposal(caption, object);
        // A dialog left without an answer (-1) keeps the previous one: after a 1 the card is not
        // charged, while on the first card the initial 0 charges it.
        if (chosen >= 0 && chosen <= 3) answer_ = chosen;
    }
    return answer_ == 0 || answer_ == 2;
}
