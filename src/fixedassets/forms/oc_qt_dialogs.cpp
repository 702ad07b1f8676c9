// The module's dialogs as windows, registered for the engine at start-up.

#include "fixedassets/forms/inp_per_frm.h"
#include "fixedassets/forms/oc_frm_tmec.h"
#include "fixedassets/forms/oc_set_amort.h"
#include "fixedassets/forms/old_period_wnd.h"
#include "fixedassets/oc_dialogs.h"

#include <QApplication>
#include <QLabel>

namespace {
class TOCQtDialogs final : public TOCDialogs {
public:
    QString InputPeriod(int tag) override
    {
        TInpPerFrm form(QApplication::activeWindow());
        form.Tag = tag;
        return form.ShowModal() == 1 ? form.Period() : QString();
    }
    bool ChooseListedPeriod(int tag, QString& period, bool canWrite) override
    {
        TOldPeriodWnd wnd(QApplication::activeWindow());
        wnd.Tag = tag;
        wnd.Period = period;
        wnd.CanDelete = canWrite;
        if (wnd.ShowModal() != 1) return false;
        period = wnd.Period;
        return true;
    }
    int AskDisposal(const QString& caption, const QString& objectText) override
    {
        TOCFRMTMEC form(QApplication::activeWindow());
        form.setWindowTitle(caption);
        form.Label1->setText(objectText);
        return form.exec() == QDialog::Accepted ? form.ItemIndex() : -1;
    }
    bool ChoosePreRunConditions() override
    {
        TFrmSetAmort form(QApplication::activeWindow());
        return form.exec() == QDialog::Accepted;
    }
};

TOCQtDialogs& Instance()
{
    static TOCQtDialogs dialogs;
    return dialogs;
}

const bool kRegistered = (SetOCDialogs(&Instance()), true);
}  // namespace
