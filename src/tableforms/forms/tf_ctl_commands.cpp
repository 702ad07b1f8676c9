/*
 * Carries out hot-key settings on one TTfCtl by changing the control's own actions, grid options
 * and fields through its public accessors. The object keeps only a reference to the control, which
 * must outlive it, and an optional callback that opens it.
 */
#include "tableforms/forms/tf_ctl_commands.h"

#include "platform/db/field.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QAction>
#include <QKeySequence>

TTfCtlCommands::TTfCtlCommands(TTfCtl& control, std::function<void()> open) : c_(control), open_(std::move(open)) {}

bool TTfCtlCommands::HasTable() const { return !c_.TfInfo().TblAlias.trimmed().isEmpty(); }

bool TTfCtlCommands::HideCommand(const QString& shortcut)
{
    const QString wanted = shortcut.compare(QLatin1String("ESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Esc") : shortcut;
    bool found = false;
    for (int n = 1; n <= 29; ++n) {
        QAction* a = c_.Command(n);
        if (!a || a->shortcut().toString(QKeySequence::PortableText).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        a->setEnabled(false);
        a->setVisible(false);
        // The loop goes on after a match, so commands that share a key are all hidden.
        found = true;
    }
    return found;
}

void TTfCtlCommands::HideSeparators()
{
    if (QAction* a = c_.Command(11)) a->setVisible(false);
}

void TTfCtlCommands::SetGridEditing(bool on)
{
    const TDBGridOptions o = c_.Grid().DBOptions();
    // The dgEditing bit alone changes; the other options are written back as read.
    c_.Grid().SetDBOptions(on ? (o | dgEditing) : (o & ~TDBGridOptions(dgEditing)));
}

void TTfCtlCommands::Open()
{
    if (open_)
        open_();
    else
        c_.SetActive(true);
}

bool TTfCtlCommands::Active() const { return c_.Active(); }

void TTfCtlCommands::MakeReadOnly()
{
    // Marks the fields the table holds at this moment.
    for (int i = 0; i < c_.Table().Fields().Count(); ++i) c_.Table().Fields()[i].ReadOnly = true;
}
