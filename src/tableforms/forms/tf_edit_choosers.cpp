// The designer's choosers and the buttons of its general page that open other editors. The
// choosers hand the chosen name back to the edit themselves: the clipboard is left alone.

#include "tableforms/forms/tf_edit_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "tableforms/forms/tf_field_choice.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_man.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

using namespace TfEditMsg;

namespace {

// The TTblField::Kind value that CalendarFieldClick accepts; a field of another kind gets the
// message below.
constexpr int kDateKind = 2;
constexpr char16_t kOnlyDateFields[] = u"Допускается использовать только поля типа Дата";

// The current name of an edit that may show "alias - [title]".
QString CurrentName(const QLineEdit* edit)
{
    // Text that yields no alias is taken whole, so a plain name still serves as the current one.
    const QString alias = AliasOfDisplayText(edit->text());
    return alias.isEmpty() ? edit->text() : alias;
}

// The chosen name goes to the end of the edit's list, after ";".
void AppendName(QLineEdit* edit, const QString& name)
{
    // "A;B" and "C" give "A;B;C"; an empty edit gets the bare name. Names already in the list are
    // not looked for, so a repeated choice is added again.
    QString text = edit->text();
    if (!text.isEmpty()) text += u';';
    edit->setText(text + name);
    edit->setCursorPosition(int(edit->text().size()));
}

}  // namespace

void TTfEditForm::AddChooser(QLineEdit* edit, std::function<void()> chooser)
{
    // Without this the edit's own context menu would come up on the same right click that
    // eventFilter gives to the chooser.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->installEventFilter(this);
    choosers_.emplace_back(edit, std::move(chooser));
}

bool TTfEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (const auto& [edit, chooser] : choosers_) {
            // A disabled edit is passed over, so its click falls through to the default handling
            // below.
            if (edit != watched || !edit->isEnabled()) continue;
            // Qt does not support exceptions passing through its event dispatch, so a chooser's
            // error has to be shown here.
            try {
                chooser();
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            // The press is consumed even when the chooser failed or was cancelled, so it never
            // reaches the edit.
            return true;
        }
    }
    // Leaving the table's edit reads the table when a new one was chosen.
    if (event->type() == QEvent::FocusOut && watched == TblAliasEdit) LoadTable();
    return QDialog::eventFilter(watched, event);
}

QString TTfEditForm::ChooseTblField(QLineEdit* edit, bool withColumns)
{
    // Table fields and form columns come from different dialogs, but both ways return the appended
    // name, or an empty string when nothing was chosen.
    if (!withColumns) return AppendChosenField(edit, TblInfo);
    const QString current = CurrentName(edit);
    edit->setFocus();
    // Setting the position drops the selection: the cursor lands at its end, or stays put when
    // nothing is selected.
    edit->setCursorPosition(edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition());
    const QString name = SelectTfField(Info, nullptr, true, current, this);
    if (name.trimmed().isEmpty()) return {};
    AppendName(edit, name);
    return name;
}

QString TTfEditForm::AppendChosenField(QLineEdit* edit, const TTblInfo& table)
{
    // The common last step of ChooseTblField and ChooseDetailTblField; they differ in the table
    // they pass.
    const QString current = CurrentName(edit);
    edit->setFocus();
    edit->setCursorPosition(edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition());
    const TTblField* field = SelectTblField(table, current, this);
    if (!field) return {};
    AppendName(edit, field->FieldName);
    return field->FieldName;
}

QString TTfEditForm::ChooseDetailTblField(QLineEdit* edit, const QString& detailAlias)
{
    const QString alias = detailAlias.trimmed();
    // With no detail form there is no table to choose from, so after the message the user is led
    // to the edit where that form is entered.
    if (alias.isEmpty()) {
        ErrorBox(Text(ErrorCaption), Text(NoDetailForm));
        SetPage(pgTools);
        // The toolbar page's sheets "Действие" and "Выбор формы", and the form's edit.
        for (const char* name : {"BProcSheet", "tsDetailT"}) {
            QWidget* sheet = findChild<QWidget*>(QLatin1String(name));
            // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the
            // page's grandparent. A sheet that is not found is skipped.
            QWidget* stack = sheet ? sheet->parentWidget() : nullptr;
            if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(sheet);
        }
        if (QWidget* link = findChild<QWidget*>(QStringLiteral("LinkTFDetail"))) link->setFocus();
        return {};
    }
    TTfItem* item = Man.FindItem(alias);
    // For a chooser started by a right click, this error is shown by the handler in eventFilter.
    if (!item) throw ETfError(12011, alias);
    // DetailTblInfo is kept between calls and read again only when the detail form's table
    // differs, ignoring case; repeated choices from one table cost a single read.
    if (DetailTblInfo.Alias.isEmpty() || DetailTblInfo.Alias.compare(item->TblAlias, Qt::CaseInsensitive) != 0)
        GetTblMan()->ReadTblInfo(item->TblAlias, DetailTblInfo);
    return AppendChosenField(edit, DetailTblInfo);
}

void TTfEditForm::ChooseTbl()
{
    if (ReadOnly) return;
    TblAliasEdit->setFocus();
    TTblItem* chosen = GetTblMan()->SelectTable(this, QString(), AliasOfDisplayText(TblAliasEdit->text()));
    if (!chosen) return;
    TblAliasEdit->setText(DisplayTextOf(chosen->Alias(), chosen->Info.Caption));
    TblItem = chosen;
    TableToRead = true;
    // The form's title and alias are overwritten with the table's caption and alias, whatever was
    // typed there before. Both edits are filled before StoreInfo and ShowInfo run.
    TfTitleEdit->setText(chosen->Info.Caption);
    TfAliasEdit->setText(chosen->Alias());
    StoreInfo();
    ShowInfo();
    SetModified();
}

void TTfEditForm::CalendarFieldClick()
{
    const TTblField* field = SelectTblField(TblInfo, CurrentName(edCLDDateField), this);
    if (!field) return;
    // A field of the wrong kind leaves the edit as it was.
    if (field->Kind != kDateKind) {
        ShowAppException(Exception(QString::fromUtf16(kOnlyDateFields)));
        return;
    }
    // Replaces the text instead of appending: this edit takes one field, not a list joined by ";".
    edCLDDateField->setText(field->FieldName);
}

void TTfEditForm::ScrFormBtnClick()
{
    const TTfEditServices& services = TfEditServices();
    // The editors behind these buttons are optional services: with none set the button does
    // nothing, and the form is marked modified only when the service returns true.
    if (services.ChooseScrForm && services.ChooseScrForm(Info.ScrForm, &TblInfo)) SetModified();
}

void TTfEditForm::PrtFormBtnClick()
{
    const TTfEditServices& services = TfEditServices();
    if (services.ChoosePrintForms && services.ChoosePrintForms(Info.PrtForms, Info)) SetModified();
}

void TTfEditForm::RepFormBtnClick()
{
    const TTfEditServices& services = TfEditServices();
    if (services.ChooseReports && services.ChooseReports(Info.RepTemplates, Info.TblAlias, Info.TfAlias, this))
        SetModified();
}

void TTfEditForm::TblInfoBtnClick()
{
    const TTfEditServices& services = TfEditServices();
    // An alias in the edit is not enough: the editor works on TblItem, so without an item the
    // click is ignored.
    if (TblAliasEdit->text().isEmpty() || !TblItem || !services.EditTblInfo) return;
    if (!services.EditTblInfo(this, *TblItem)) return;
    TableToRead = true;
    StoreInfo();
    // Taken from the item after StoreInfo and before ShowInfo, so that ShowInfo finds the item's
    // current alias in Info even if the editor changed it.
    Info.TblAlias = TblItem->Alias();
    ShowInfo();
    TblInfoBtn->setFocus();
    SetModified();
}
