/*
 * Loads the stored procedures once, lets the base dialog list them by group, and hands the chosen
 * record to the callback that opened the chooser.
 */
#include "scripting/forms/sel_bp_form.h"

#include "common/app_exception.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "tableforms/tf_edit_checks.h"

#include <QComboBox>

TSelBPForm::TSelBPForm(QWidget* owner)
    : TSelGroupForm(owner, QStringLiteral("Бизнес-процедуры"), QStringLiteral("Группа процедур:"))
{
    setObjectName(QStringLiteral("SelBPForm"));
    try {
        TBPList list;
        BPMan().LoadList(list);
        for (auto& entry : list) {
            if (!entry.second) continue;
            // The dialog's entries are raw pointers to these records, so all_ must hold them as
            // long as the dialog lives.
            all_.push_back(entry.second);
            AddGroup(entry.second->Group);
        }
    } catch (const std::exception& e) {
        // After a failed load the dialog still starts, with whatever was collected.
        ShowAppException(e);
    }
    Start();
}

QStringList TSelBPForm::EntryTexts(const void* entry) const
{
    const auto* info = static_cast<const TBPInfo*>(entry);
    return {info->Name, info->Desc};
}

void TSelBPForm::ListGroup(const QString& group)
{
    const bool every = group.trimmed().isEmpty();
    for (const auto& info : all_)
        if (every || info->Group.compare(group, Qt::CaseInsensitive) == 0) AddEntry(info.get());
}

void TSelBPForm::accept()
{
    // The selected raw pointer is matched back to its shared one; with no match the dialog is
    // rejected.
    for (const auto& info : all_)
        if (info.get() == SelectedEntry()) SelectedInfo = info;
    if (!SelectedInfo) return reject();
    SelectedName = SelectedInfo->DisplayName();
    TSelGroupForm::accept();
}

void InstallSelBPForm()
{
    TfEditServices().SelectBP = [](QObject* owner, QString& alias, QString& title) {
        TSelBPForm chooser(qobject_cast<QWidget*>(owner));
        // The caller's alias and title are written only after OK.
        if (chooser.exec() != QDialog::Accepted || !chooser.SelectedInfo) return false;
        alias = chooser.SelectedName;
        title = chooser.SelectedInfo->Desc;
        return true;
    };
}
