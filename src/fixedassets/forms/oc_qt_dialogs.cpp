// The module's dialogs as windows, registered for the engine at start-up.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "fixedassets/forms/inp_per_frm.h"
#include "fixedassets/forms/oc_frm_tmec.h"
#include "fixedassets/forms/oc_set_amort.h"
#include "fixedassets/forms/old_period_wnd.h"
#include "fixedassets/forms/svod_u_frm.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_new_amort_texts.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_register_texts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {
// Puts each question of the engine to the user through a modal form built on the stack over the
// active window, and turns the form's result into the engine's own return convention. A form lives
// for one call only, so its answers must be read before the method returns.
class TOCQtDialogs final : public TOCDialogs {
public:
    // An empty string means that the user cancelled.
    QString InputPeriod(int tag) override
    {
        TInpPerFrm form(QApplication::activeWindow());
        form.Tag = tag;
        return form.ShowModal() == 1 ? form.Period() : QString();
    }
    // The period is both the starting value and the answer. On cancel it is left as the caller
    // passed it.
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
        // An accepted form gives the index of the chosen item. Cancelling gives -1, which keeps it
        // apart from index 0.
        return form.exec() == QDialog::Accepted ? form.ItemIndex() : -1;
    }
    bool ChoosePreRunConditions() override
    {
        TFrmSetAmort form(QApplication::activeWindow());
        return form.exec() == QDialog::Accepted;
    }
    int AskDuplicationCount() override
    {
        TSelectForm form(QApplication::activeWindow());
        form.Tag = 1;
        form.setWindowTitle(QString::fromUtf16(OCRegisterText::DubCaption));
        form.Notebook1->setCurrentIndex(1);
        // The form starts with a count of 1, and -1 stands for cancel here too.
        form.geCntDub->setValue(1);
        return form.exec() == QDialog::Accepted ? form.geCntDub->value() : -1;
    }
    // Reshapes the shared TSvodUFrm for this question before it is shown: mode 1 takes the
    // calculation texts, and other modes the deletion texts. The selection is written only after
    // acceptance, so a cancelled form leaves the caller's values untouched.
    bool ChooseNewAmortSelection(int mode, TNewAmortSelection& selection) override
    {
        namespace M = OCNewAmortText;
        const auto t = [](const char16_t* text) { return QString::fromUtf16(text); };
        const bool calc = mode == 1;
        TSvodUFrm form(QApplication::activeWindow());
        form.Tag = 6;
        form.resize(form.width(), 275);
        form.Notebook1->resize(form.Notebook1->width(), 175);
        form.setWindowTitle(t(calc ? M::CaptionCalc : M::CaptionDelete));
        form.LPeriod->setText(t(calc ? M::PeriodCalc : M::PeriodDelete));
        form.LPeriod->setVisible(true);
        form.LFound->setVisible(true);
        form.GroupBox8->setVisible(false);
        form.GetEdit1->setVisible(false);
        form.GroupBox11->setVisible(false);
        form.GroupBox9->move(form.GroupBox9->x(), 1);
        form.GroupBox9->setVisible(true);
        form.GroupBox10->move(form.GroupBox10->x(), 76);
        form.GroupBox10->setVisible(true);
        form.CountButton->setText(t(calc ? M::ButtonCalc : M::ButtonDelete));
        form.CountButton->setVisible(true);
        form.LookButton->setVisible(false);
        form.CancelButton->move(109, form.CancelButton->y());
        form.HelpButton->setVisible(true);
        if (form.ShowModal() != 1) return false;
        selection.GroupCode = form.GroupCode();
        selection.WithSubgroups = form.GetCheckBox1->GetChecked();
        // Reset explicitly, since the form sets no card here and an earlier value in the caller's
        // structure would otherwise remain.
        selection.CardCode = 0;
        selection.WithSubdepartments = form.GetCheckBox2->GetChecked();
        selection.DepartmentCode = form.DepartmentCode();
        return true;
    }
};

// The static inside the function is built on first call, so the registration below can use it
// during start-up whatever the order of initialisation between source files.
TOCQtDialogs& Instance()
{
    static TOCQtDialogs dialogs;
    return dialogs;
}

// The comma expression runs the registration while this constant is being initialised; the value
// true itself carries nothing.
const bool kRegistered = (SetOCDialogs(&Instance()), true);
}  // namespace
