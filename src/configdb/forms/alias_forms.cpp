/*
 * Lets the user list, create, rename, describe and delete database aliases, with every change
 * going through the TAliasMan passed to the dialogs. The list dialog fills itself when shown and
 * opens the editor dialog for a new or selected alias. The editor only collects and checks the
 * fields; the list dialog reads them after acceptance, saves the alias and then moves its row, so
 * the list changes only after the manager has accepted the change. Standard aliases can be
 * described anew but not renamed, given another kind or deleted.
 */
#include "configdb/forms/alias_forms.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "configdb/alias_man.h"
#include "configdb/alias_messages.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 50;
const char* const kHelpFile = "Tramin2.hlp";

QPushButton* Button(const char16_t* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(AliasMessage(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QPushButton* HelpButtonOf(QWidget* parent)
{
    QPushButton* help = Button(AliasText::Help, "HelpButton", parent);
    // The parent is the connection's context, so the connection ends with the dialog.
    QObject::connect(help, &QPushButton::clicked, parent, [] { ShowHelp(kHelpContext, QLatin1String(kHelpFile)); });
    // No help viewer in this installation: no button that does nothing.
    help->setVisible(!ApplicationHelpFile().isEmpty());
    return help;
}

}  // namespace

// ---- TAlEditForm ----

TAlEditForm::TAlEditForm(TAliasMan& man, QWidget* parent) : QDialog(parent), FMan(man)
{
    setObjectName(QStringLiteral("AlEditForm"));
    setWindowTitle(AliasMessage(AliasText::EditCaption));

    edAlias = new QLineEdit(this);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    meAlias = new QPlainTextEdit(this);
    meAlias->setObjectName(QStringLiteral("meAlias"));
    // Tab leaves the description instead of being typed into it, which the tab order set below
    // needs.
    meAlias->setTabChangesFocus(true);
    meAlias->setFixedHeight(90);
    cbTypeAlias = new QComboBox(this);
    cbTypeAlias->setObjectName(QStringLiteral("cbTypeAlias"));
    // The order of the entries is part of the data: the index is stored as the alias's Type, from
    // 0 for KindSqlOnly to 3 for KindReserve. Moving an entry would change the kind of aliases
    // already saved.
    for (const char16_t* kind : {AliasText::KindSqlOnly, AliasText::KindFileOnly, AliasText::KindAll, AliasText::KindReserve})
        cbTypeAlias->addItem(AliasMessage(kind));
    // Nothing is chosen for a new alias; Apply refuses index -1, so the user has to pick a kind.
    cbTypeAlias->setCurrentIndex(-1);

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const char16_t* text, QWidget* field) {
        auto* label = new QLabel(AliasMessage(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(field, row, 1);
    };
    addRow(0, AliasText::EditName, edAlias);
    addRow(1, AliasText::EditDescription, meAlias);
    addRow(2, AliasText::EditKind, cbTypeAlias);
    grid->setColumnMinimumWidth(1, 300);

    OkButton = Button(AliasText::EditOk, "OkButton", this);
    OkButton->setDefault(true);
    CancelButton = Button(AliasText::EditCancel, "CancelButton", this);
    HelpButton = HelpButtonOf(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkButton, &QPushButton::clicked, this, &TAlEditForm::Apply);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Routes the focus events of the name field through eventFilter, which checks the name as soon
    // as the user moves on.
    edAlias->installEventFilter(this);
    setTabOrder(edAlias, meAlias);
    setTabOrder(meAlias, cbTypeAlias);
    setTabOrder(cbTypeAlias, OkButton);
    setTabOrder(OkButton, CancelButton);
    setTabOrder(CancelButton, HelpButton);
    edAlias->setFocus();
}

// Call it after the fields are filled. The read-only state does more than block typing:
// eventFilter and CheckName test it to skip the name checks for a standard alias. The focus moves
// to the description, the one field still open to change.
void TAlEditForm::SetStandard(bool standard)
{
    edAlias->setReadOnly(standard);
    cbTypeAlias->setEnabled(!standard);
    if (standard) meAlias->setFocus();
}

// The edit field separates lines with "\n" alone. Description turns them back, so a text stored
// with "\r\n" and left untouched compares equal in EditAlias and causes no save.
void TAlEditForm::SetDescription(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meAlias->setPlainText(lines);
}

QString TAlEditForm::Description() const
{
    QString text = meAlias->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Starts the name check when the user leaves the name field for another field. The event itself is
// always passed on, so the field still handles its loss of focus.
bool TAlEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edAlias && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that leaves with the window (a message box, another program) is no leaving
        // of the field; cancel needs no name, and OK makes its own check.
        const QWidget* to = QApplication::focusWidget();
        // Qt updates focusWidget() before it sends FocusOut, so `to` is already the widget that
        // receives the focus.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
             reason == Qt::OtherFocusReason || reason == Qt::ShortcutFocusReason) &&
            to != CancelButton && to != OkButton && !edAlias->isReadOnly()) {
            // The check may open a message box and move the focus, which must wait until the
            // current focus change is over; a zero timer runs it from the event loop. With `this`
            // as context it is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (!CheckName()) edAlias->setFocus();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TAlEditForm::CheckName()
{
    const QString name = edAlias->text().trimmed();
    // The trimmed name is put back into the field, so what the user sees is what gets checked and
    // saved.
    if (name != edAlias->text()) edAlias->setText(name);
    // A standard alias keeps its name, so the checks below have nothing to decide.
    if (edAlias->isReadOnly()) return true;
    if (name.isEmpty()) {
        ShowWarning(AliasMessage(AliasText::NameMissing));
        return false;
    }
    // The section name of tramindb.ini: no "]" and no line breaks.
    if (name.contains(u']') || name.contains(u'\n') || name.contains(u'\r') || name.contains(QChar(0))) {
        ShowWarning(AliasMessage(AliasText::NameInvalid));
        return false;
    }
    // An alias does not collide with itself: with OldName "Base", typing "BASE" skips the search.
    // A new alias has an empty OldName, so its name is always looked up.
    if (name.compare(OldName, Qt::CaseInsensitive) != 0 && FMan.FindAlias(name)) {
        ShowWarning(AliasMessage(AliasText::NameInUse).arg(name));
        return false;
    }
    return true;
}

// The name is checked again because eventFilter skips the check when the focus goes to OK, and
// Enter can press OK without leaving the field. Each refusal puts the focus on the field to
// correct.
void TAlEditForm::Apply()
{
    if (!CheckName()) {
        edAlias->setFocus();
        return;
    }
    if (cbTypeAlias->currentIndex() < 0) {
        ShowWarning(AliasMessage(AliasText::KindMissing));
        cbTypeAlias->setFocus();
        return;
    }
    accept();
}

// ---- TAliasListForm ----

TAliasListForm::TAliasListForm(TAliasMan& man, QWidget* parent) : QDialog(parent), FMan(man)
{
    setObjectName(QStringLiteral("AliasListForm"));
    setWindowTitle(AliasMessage(AliasText::ListCaption));
    // NewAlias and EditAlias run the editor through this member and read only its result code and
    // fields, so a replacement has to return QDialog::Accepted for anything to be saved.
    RunEditor = [](TAlEditForm& editor) { return editor.exec(); };

    lbAliases = new QListWidget(this);
    lbAliases->setObjectName(QStringLiteral("lbAliases"));
    lbAliases->setMinimumSize(220, 240);
    NewButton = Button(AliasText::ListNew, "NewButton", this);
    DeleteButton = Button(AliasText::ListDelete, "DeleteButton", this);
    EditButton = Button(AliasText::ListEdit, "EditButton", this);
    HelpButton = HelpButtonOf(this);
    ExitButton = Button(AliasText::ListExit, "ExitButton", this);

    // Enter in the list edits the alias: no button of the dialog takes it as its default.
    for (QPushButton* b : {NewButton, DeleteButton, EditButton, HelpButton, ExitButton}) b->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {NewButton, DeleteButton, EditButton, HelpButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ExitButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbAliases, 1);
    layout->addLayout(buttons);

    connect(NewButton, &QPushButton::clicked, this, &TAliasListForm::NewAlias);
    connect(DeleteButton, &QPushButton::clicked, this, &TAliasListForm::DeleteAlias);
    connect(EditButton, &QPushButton::clicked, this, &TAliasListForm::EditAlias);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    // Enter and a double click edit the alias.
    connect(lbAliases, &QListWidget::itemActivated, this, [this] { EditAlias(); });
    // Keeps the buttons right for selection by mouse, by keyboard and by code alike.
    connect(lbAliases, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    setTabOrder(lbAliases, NewButton);
    setTabOrder(NewButton, DeleteButton);
    setTabOrder(DeleteButton, EditButton);
    setTabOrder(EditButton, HelpButton);
    setTabOrder(HelpButton, ExitButton);
}

// The list is read anew whenever the dialog is shown, and the selection returns to the first row.
void TAliasListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Fill();
}

void TAliasListForm::Fill()
{
    lbAliases->clear();
    try {
        // Names inserted before an exception stay in the list; the dialog remains usable with
        // them.
        for (const QString& name : FMan.GetAliases()) InsertSorted(name);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // An empty list has no current row, and UpdateButtons then disables both editing and deleting.
    if (lbAliases->count() > 0) lbAliases->setCurrentRow(0);
    lbAliases->setFocus();
    UpdateButtons();
}

// Finds the row by a linear walk that ignores letter case, and returns it so that callers can
// select it. Equal names go after those present: adding "Beta" to "Alpha", "beta" gives row 2. It
// relies on the list being sorted already, so rows should enter only through here.
int TAliasListForm::InsertSorted(const QString& name)
{
    int row = 0;
    while (row < lbAliases->count() && lbAliases->item(row)->text().compare(name, Qt::CaseInsensitive) <= 0) ++row;
    lbAliases->insertItem(row, name);
    return row;
}

void TAliasListForm::SelectName(const QString& name)
{
    for (int row = 0; row < lbAliases->count(); ++row) {
        if (lbAliases->item(row)->text() == name) {
            lbAliases->setCurrentRow(row);
            break;
        }
    }
    UpdateButtons();
}

void TAliasListForm::UpdateButtons()
{
    const QListWidgetItem* item = lbAliases->currentItem();
    DeleteButton->setEnabled(item && !IsStdAlias(item->text()));
    EditButton->setEnabled(item != nullptr);
}

// Builds the alias from the accepted editor. A refused save ends the method before the list is
// touched.
void TAliasListForm::NewAlias()
{
    TAlEditForm editor(FMan, this);
    editor.setWindowTitle(AliasMessage(AliasText::NewCaption));
    if (RunEditor(editor) != QDialog::Accepted) return;
    TAliasInfo info;
    info.Name = editor.edAlias->text().trimmed();
    info.Description = editor.Description();
    // Apply has refused -1, so the index is 0 to 3 here and fits the stored type.
    info.Type = quint8(editor.cbTypeAlias->currentIndex());
    if (!FMan.SaveAlias(info)) return;
    lbAliases->setCurrentRow(InsertSorted(info.Name));
    UpdateButtons();
}

void TAliasListForm::DeleteAlias()
{
    const int row = lbAliases->currentRow();
    if (row < 0) return;
    const QString name = lbAliases->item(row)->text();
    // The button is disabled for a standard alias, but the method is public, so it makes the check
    // itself.
    if (IsStdAlias(name)) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), AliasMessage(AliasText::ListAskDelete).arg(name),
                             mbYes | mbNo, mrYes) != mrYes)
        return;
    if (!FMan.DeleteAlias(name)) return;
    // takeItem hands the item over to the caller, who must delete it.
    delete lbAliases->takeItem(row);
    // The selection stays at the same height, or moves to the new last row: deleting row 2 of 3
    // leaves 2 rows and selects min(2, 1) = 1.
    if (lbAliases->count() > 0) lbAliases->setCurrentRow(qMin(row, lbAliases->count() - 1));
    UpdateButtons();
}

// Edits the selected alias on a copy and writes it back only if something changed. A new name
// means deleting the old alias and saving the new one; otherwise the alias is saved in place.
void TAliasListForm::EditAlias()
{
    QListWidgetItem* item = lbAliases->currentItem();
    if (!item) return;
    const QString name = item->text();
    try {
        const TAliasInfo* found = FMan.FindAlias(name);
        if (!found) {
            GetPrompts().Message(TMsgKind::Warning, windowTitle(), AliasMessage(AliasText::ListNotFound).arg(name),
                                 mbOK, mrOk);
            return;
        }
        // A copy is kept because the manager's own entry may not outlast the delete below, and the
        // old values are needed to compare and to restore.
        TAliasInfo old;
        old.Assign(*found);
        TAlEditForm editor(FMan, this);
        editor.OldName = old.Name;
        editor.edAlias->setText(old.Name);
        editor.SetDescription(old.Description);
        // The combo box has entries 0 to 3. A type such as 7 selects nothing, and Apply then asks
        // for a kind.
        editor.cbTypeAlias->setCurrentIndex(old.Type < 4 ? old.Type : -1);
        editor.SetStandard(IsStdAlias(old.Name));
        if (RunEditor(editor) != QDialog::Accepted) return;

        const QString newName = editor.edAlias->text().trimmed();
        const QString description = editor.Description();
        const int kind = editor.cbTypeAlias->currentIndex();
        // The names are compared exactly, so a change of letter case alone still counts as a
        // change, though CheckName treats it as the same alias.
        if (newName == old.Name && description == old.Description && kind == old.Type) return;

        // The alias keeps its connection settings, login and password under any name.
        TAliasInfo edited;
        // Copying everything first and then replacing three fields carries over the settings this
        // dialog does not show.
        edited.Assign(old);
        edited.Name = newName;
        edited.Description = description;
        edited.Type = quint8(kind);
        if (newName != old.Name) {
            // The old alias goes first; if the manager refuses, nothing has changed yet.
            if (!FMan.DeleteAlias(old.Name)) return;
            if (!FMan.SaveAlias(edited)) {
                FMan.SaveAlias(old);  // the alias is not lost when the new section fails
                return;
            }
        } else if (!FMan.SaveAlias(edited)) {
            return;
        }
        // The old row is removed before the name is sorted in, so the edited alias is not compared
        // with itself and appears once.
        delete lbAliases->takeItem(lbAliases->row(item));
        lbAliases->setCurrentRow(InsertSorted(newName));
        UpdateButtons();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ShowAliasList(QWidget* parent)
{
    TAliasListForm form(AliasMan(), parent);
    form.exec();
}
