/*
 * Lets the user pick an alias and one of its tables, or a table file on disk, and hands the answer
 * back in FAlias and FTable. The constructor puts a path item at index 0 of the alias list and the
 * sorted aliases after it. AliasChosen then shows either the file edit or the table list, which
 * share one grid cell, and done turns the visible choice into the two result fields. The answer is
 * therefore to be read after the window has closed.
 */
#include "queries/forms/get_table_dlg.h"

#include "common/forms/get_edit.h"
#include "common/valid_info.h"
#include "platform/base/string_list.h"
#include "platform/db/session.h"
#include "queries/query_messages.h"
#include "tables/tbl_man.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QueryMsg::Text(text); }

// The translator table among an alias's tables: "dbo.TABTRAN" on Microsoft SQL Server, else
// the name without its file extension exactly TABTRAN.
bool IsTranslatorTable(const QString& name)
{
    const QString tabtran = T(QueryMsg::GetTableTranslator);
    if (name == T(QueryMsg::GetTableOwner) + tabtran) return true;
    // The cut is at the last dot: TABTRAN.DB gives TABTRAN and matches, while X.TABTRAN gives X
    // and does not. Letter case counts.
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) == tabtran;
}

}  // namespace

std::function<QString(QWidget*)> TFGetTable::ChooseFile = [](QWidget* parent) {
    QFileDialog dialog(parent, T(QueryMsg::GetTableChoose), QString(), T(QueryMsg::GetTableFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
};

TFGetTable::TFGetTable(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FGetTable"));
    setWindowTitle(caption.trimmed().isEmpty() ? T(QueryMsg::GetTableCaption) : caption);

    auto* aliasLabel = new QLabel(T(QueryMsg::GetTableAlias), this);
    gcbDbAliasesP = new QComboBox(this);
    gcbDbAliasesP->setObjectName(QStringLiteral("gcbDbAliasesP"));
    aliasLabel->setBuddy(gcbDbAliasesP);
    auto* tableLabel = new QLabel(T(QueryMsg::GetTableTable), this);
    geTableI = new TGetEdit(this);
    geTableI->setObjectName(QStringLiteral("geTableI"));
    geTableI->setToolTip(T(QueryMsg::GetTableChoose));
    geTableI->SetOnF7([this](TGetEdit*, TF7Info& info) {
        const QString file = ChooseFile(this);
        // An empty path is a cancelled dialog, so Apply is false and Value stays unset.
        info.Apply = !file.isEmpty();
        if (info.Apply) info.Value = TMValue(file);
    });
    geTableI->hide();
    gcbTablesI = new QComboBox(this);
    gcbTablesI->setObjectName(QStringLiteral("gcbTablesI"));
    tableLabel->setBuddy(gcbTablesI);
    bOk = new QPushButton(T(QueryMsg::CondOk), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    Button2 = new QPushButton(T(QueryMsg::CancelButton), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout;
    grid->addWidget(aliasLabel, 0, 0);
    grid->addWidget(gcbDbAliasesP, 1, 0);
    grid->addWidget(tableLabel, 2, 0);
    grid->addWidget(geTableI, 3, 0);
    grid->addWidget(gcbTablesI, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    QStringList aliases;
    Session().GetAliasNames(aliases);
    std::sort(aliases.begin(), aliases.end());
    // Added apart from the sorted aliases so that it keeps index 0, which AliasChosen and done
    // take to mean a file.
    gcbDbAliasesP->addItem(T(QueryMsg::GetTablePathItem));
    gcbDbAliasesP->addItems(aliases);
    // Starts with nothing chosen. The signal connected below fires for the user's own choice, not
    // for changes made in code.
    gcbDbAliasesP->setCurrentIndex(-1);
    connect(gcbDbAliasesP, &QComboBox::activated, this, &TFGetTable::AliasChosen);
    FCreating = false;
}

void TFGetTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown again after hiding; the alias list drops down by itself the first time
    // only.
    if (FActivated) return;
    FActivated = true;
    gcbDbAliasesP->setFocus();
    // The zero timer opens the list once the show event has been handled.
    QTimer::singleShot(0, gcbDbAliasesP, [this] { gcbDbAliasesP->showPopup(); });
}

void TFGetTable::AliasChosen(int index)
{
    const bool path = index == 0;
    geTableI->setVisible(path);
    gcbTablesI->setVisible(!path);
    gcbTablesI->clear();
    if (path) {
        geTableI->setFocus();
        // The file dialog opens by itself while no path is entered. Choosing the path item again
        // keeps an earlier file.
        if (!FCreating && geTableI->Value().AsString().isEmpty()) ChooseTableFile();
        return;
    }
    if (index < 0) return;
    TStringList names;
    GetTblMan()->GetTableNames(gcbDbAliasesP->itemText(index), names, true);
    int chosen = -1;
    for (int i = 0; i < names.Count(); ++i) {
        gcbTablesI->addItem(names[i]);
        // The first match wins, since chosen is no longer negative afterwards. Without a match it
        // stays -1 and no table is selected.
        if (chosen < 0 && IsTranslatorTable(names[i])) chosen = i;
    }
    gcbTablesI->setCurrentIndex(chosen);
    // After the alias list has closed, which gives the focus back to itself.
    if (chosen >= 0) {
        QTimer::singleShot(0, bOk, [this] { bOk->setFocus(); });
    } else {
        QTimer::singleShot(0, gcbTablesI, [this] {
            gcbTablesI->setFocus();
            gcbTablesI->showPopup();
        });
    }
}

void TFGetTable::ChooseTableFile() { geTableI->DoF7(); }

void TFGetTable::done(int result)
{
    FAlias.clear();
    FTable.clear();
    if (result == QDialog::Accepted) {
        // Index 0 is the path item and -1 means no choice; both leave FAlias empty, and the next
        // line then reads the file edit instead of the table list.
        if (gcbDbAliasesP->currentIndex() > 0) FAlias = gcbDbAliasesP->currentText();
        FTable = FAlias.trimmed().isEmpty() ? geTableI->Value().AsString() : gcbTablesI->currentText();
    }
    QDialog::done(result);
}
