/*
 * Lets the user edit a list of file names and pick one default, then takes the result back into
 * the caller's list. Fill turns the list into rows; adding, deleting and marking a default change
 * just the rows and set modified_, which enables OK. accept() carries the rows into the list
 * through FormClose and hands the default row to OnWrite. UpdateButtons decides what is enabled,
 * so changes of rows, selection or mode all lead to it. InstallScreenFormsDialogs registers the
 * function that builds, runs and reads such a dialog.
 */
#include "screenforms/forms/dat_files_form.h"

#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "common/app_exception.h"
#include "platform/base/utf16_text.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage_messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kHelpFile = QStringLiteral("..\\help\\Tramin2.hlp");

// The text of the second column is the only record of which row is the default; a null row counts
// as not default.
bool IsDefaultRow(const QTreeWidgetItem* row) { return row && row->text(1) == T(DatListText::Default); }

}  // namespace

TFDatFiles::TFDatFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFDatFiles"));
    setWindowTitle(T(DatListText::FormCaption));
    lvDats = new QTreeWidget(this);
    lvDats->setObjectName(QStringLiteral("lvDats"));
    lvDats->setColumnCount(2);
    lvDats->setHeaderHidden(true);
    lvDats->setRootIsDecorated(false);
    lvDats->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDats->header()->setStretchLastSection(false);
    lvDats->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvDats->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvDats->installEventFilter(this);

    auto makeButton = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter does not press whichever button has the focus; it goes to
        // gbOk once UpdateButtons makes that the default.
        b->setAutoDefault(false);
        return b;
    };
    gbSetAsDefault = makeButton("gbSetAsDefault", T(DatListText::Default));
    gbDel = makeButton("gbDel", T(DatListText::Delete));
    gbAdd = makeButton("gbAdd", T(DatListText::Add));
    gbOk = makeButton("gbOk", T(DatListText::Ok));
    CancelBtn = makeButton("CancelBtn", T(DatListText::Cancel));
    HelpBtn = makeButton("HelpBtn", T(DatListText::Help));

    auto* side = new QVBoxLayout;
    side->addWidget(gbAdd);
    side->addWidget(gbDel);
    side->addWidget(gbSetAsDefault);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lvDats, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(gbOk);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(440, 300);

    connect(gbAdd, &QPushButton::clicked, this, [this] { gbAddClick(); });
    connect(gbDel, &QPushButton::clicked, this, [this] { gbDelClick(); });
    connect(gbSetAsDefault, &QPushButton::clicked, this, [this] { gbSetAsDefaultClick(); });
    connect(gbOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // The buttons depend on both the current row and its selection, and either can change without
    // the other, so both signals are needed.
    connect(lvDats, &QTreeWidget::currentItemChanged, this, [this] { lvDatsChange(); });
    connect(lvDats, &QTreeWidget::itemSelectionChanged, this, [this] { lvDatsChange(); });
    UpdateButtons();
}

QTreeWidgetItem* TFDatFiles::AddRow(const QString& fileName)
{
    auto* row = new QTreeWidgetItem(lvDats);
    row->setText(0, fileName);
    return row;
}

void TFDatFiles::Fill(TStorageList* list, int defaultIndex, int helpContext, const QString& builtIn)
{
    list_ = list;
    helpContext_ = helpContext;
    builtIn_ = builtIn;
    lvDats->clear();
    if (list_) {
        for (int i = 0; i < list_->Count(); ++i) {
            QTreeWidgetItem* row = AddRow((*list_)[i]->FileName);
            // Row i stands for list entry i here; an index outside the list, such as -1, marks no
            // row.
            if (i == defaultIndex) row->setText(1, T(DatListText::Default));
        }
    }
    if (lvDats->topLevelItemCount() > 0) lvDats->setCurrentItem(lvDats->topLevelItem(0));
    UpdateButtons();
}

void TFDatFiles::UpdateButtons()
{
    QTreeWidgetItem* row = lvDats->currentItem();
    bool canDelete = false;
    if (row && row->isSelected()) {
        const QString name = row->text(0);
        canDelete = name.compare(builtIn_, Qt::CaseInsensitive) != 0;
        if (canDelete && editMode_ && list_) {
            // A name that is not in the list yet gives a negative index and stays deletable.
            const int at = list_->IndexOfName(name);
            if (at >= 0) canDelete = (*list_)[at]->Source;
        }
    } else {
        row = nullptr;
    }
    gbDel->setEnabled(canDelete);
    gbSetAsDefault->setEnabled(row && !IsDefaultRow(row));
    gbOk->setEnabled(modified_);
    gbOk->setDefault(modified_);
    HelpBtn->setVisible(helpContext_ != 0);
}

void TFDatFiles::SetModified()
{
    modified_ = true;
    UpdateButtons();
}

void TFDatFiles::lvDatsChange() { UpdateButtons(); }

void TFDatFiles::gbAddClick()
{
    QString name;
    const bool ok = GetPrompts().InputText(T(DatListText::AddCaption), T(DatListText::AddPrompt), name);
    name = name.trimmed();
    if (ok && !name.isEmpty()) {
        if (!IsValidDatFileName(name)) {
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), InvalidDatFileNameText(name), mbOK, mrOk);
        } else {
            QTreeWidgetItem* row = AddRow(name);
            // The count already includes the new row, so 1 means the list was empty and its first
            // file becomes the default.
            if (lvDats->topLevelItemCount() == 1) row->setText(1, T(DatListText::Default));
            lvDats->setCurrentItem(row);
            SetModified();
        }
    }
    lvDats->setFocus();
}

void TFDatFiles::gbDelClick()
{
    QTreeWidgetItem* row = lvDats->currentItem();
    if (row && gbDel->isEnabled()) {
        // Read before the delete; the first remaining row then inherits the mark, so deleting the
        // default of three rows leaves the top one as default.
        const bool wasDefault = IsDefaultRow(row);
        delete row;
        if (wasDefault && lvDats->topLevelItemCount() > 0)
            lvDats->topLevelItem(0)->setText(1, T(DatListText::Default));
        SetModified();
    }
    lvDats->setFocus();
}

void TFDatFiles::gbSetAsDefaultClick()
{
    QTreeWidgetItem* selected = lvDats->currentItem();
    if (!selected) return;
    for (int i = 0; i < lvDats->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvDats->topLevelItem(i);
        row->setText(1, row == selected ? T(DatListText::Default) : QString());
    }
    SetModified();
}

void TFDatFiles::HelpBtnClick() { ShowHelp(helpContext_, kHelpFile); }

bool TFDatFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvDats && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers, such as the keypad one, are masked out, so Insert and Delete on the
        // keypad work too, while Shift+Delete and Ctrl+Insert pass through.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Insert) {
            gbAddClick();
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete && gbDel->isEnabled()) {
            gbDelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFDatFiles::FormClose()
{
    // Row positions match list positions once the list is rebuilt below; -1 remains when no row is
    // marked.
    defaultRow_ = -1;
    for (int i = 0; i < lvDats->topLevelItemCount(); ++i)
        if (IsDefaultRow(lvDats->topLevelItem(i))) defaultRow_ = i;
    if (!list_) return;
    // Walking down keeps the indexes still to be visited valid after a Delete, and entry 0 is
    // never removed. The entries that stay must match the leading rows: with A kept and B, C
    // removable, deleting row B and adding D gives rows A, C, D; the list shrinks to A, then takes
    // C and D from row 1 on.
    for (int i = list_->Count() - 1; i >= 1; --i)
        if ((*list_)[i]->Source == editMode_) list_->Delete(i);
    for (int i = list_->Count(); i < lvDats->topLevelItemCount(); ++i)
        list_->Add(lvDats->topLevelItem(i)->text(0), editMode_);
}

void TFDatFiles::accept()
{
    if (!gbOk->isEnabled()) return;
    FormClose();
    // The list is already rebuilt at this point because OnWrite gets just the row number;
    // returning early leaves the dialog open for another try.
    if (OnWrite && !OnWrite(defaultRow_)) return;
    QDialog::accept();
}

void InstallScreenFormsDialogs()
{
    SetDatFilesDialog([](TDatFilesDialogArgs& args) {
        TFDatFiles form;
        form.Fill(args.List, args.DefaultIndex, args.HelpContext, args.BuiltIn);
        form.setWindowTitle(args.Caption);
        // Fill has refreshed the buttons under the initial edit mode of true, so SetEditMode
        // refreshes them again for the mode asked for.
        form.SetEditMode(args.EditMode);
        form.OnWrite = args.Write;
        const bool ok = form.exec() == QDialog::Accepted;
        if (ok) args.DefaultIndex = form.DefaultRow();
        return ok;
    });
}
