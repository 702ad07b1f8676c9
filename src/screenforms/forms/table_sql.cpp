/*
 * Lets the user pick a dictionary table and, if wanted, one of its table forms, and edit the
 * selection that belongs to that choice. The constructor fills the table list, restores the passed
 * choice and puts the passed condition in last, because TableChosen and TableFormChosen clear
 * conditions. Later choices reach the same two methods through queued calls. The text for a bare
 * table and the one for a table form are kept apart, and Valid copies the one that fits into the
 * results.
 */
#include "screenforms/forms/table_sql.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_messages.h"
#include "commondb/field_ids.h"
#include "screenforms/forms/cond_tform.h"
#include "screenforms/forms/condition_sql.h"
#include "screenforms/forms/table_source_messages.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString M(const char16_t* text) { return TableSourceMessage(text); }
// Splits an item into alias and caption. The combos get the same separator, so FirstColumn cuts
// where they do: "ABC\tSome caption" gives "ABC".
const QString kColumns = QStringLiteral("\t");

QString FirstColumn(const QString& item) { return item.section(kColumns, 0, 0); }

}  // namespace

TFTableSQL::TFTableSQL(TMasOb* places, const QString& tableAlias, const QString& condition, const QString& tableFormAlias,
                       QWidget* parent)
    : TKGetForm(parent), places_(places), newTable_(tableAlias.isEmpty())
{
    setObjectName(QStringLiteral("FTableSQL"));
    setWindowTitle(M(TableSourceText::TableCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto combo = [this](const char* name) {
        auto* box = new TGetComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->MultiColumn = true;
        box->SetColumnSep(kColumns);
        box->ColumnsWidths = QStringLiteral("110");
        box->setMinimumWidth(380);
        return box;
    };
    tables_ = combo("cbTable");
    auto* tableLabel = new QLabel(M(TableSourceText::TableLabel), this);
    tableLabel->setBuddy(tables_);
    grid->addWidget(tableLabel, 0, 0);
    grid->addWidget(tables_, 0, 1);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("lDescription"));
    description_->setWordWrap(true);
    grid->addWidget(description_, 1, 1);
    tables_->SetStatusControl(description_);
    tables_->SetStatusColumn(1);
    forms_ = combo("cbTableForm");
    auto* formLabel = new QLabel(M(TableSourceText::TableFormLabel), this);
    formLabel->setBuddy(forms_);
    grid->addWidget(formLabel, 2, 0);
    grid->addWidget(forms_, 2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* conditionButton = new TGetButton(M(TableSourceText::ConditionButton), this);
    conditionButton->setObjectName(QStringLiteral("bCondition"));
    conditionButton->OnClick = [this](TGetButton*) { EditCondition(); };
    buttons->addWidget(conditionButton);
    buttons->addStretch();
    ok_ = AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);

    TTblMan* man = GetTblMan();
    if (!man->Loaded()) man->LoadList();
    QStringList items;
    const TTblCollect& list = man->GetItems();
    for (int i = 0; i < list.Count(); ++i) items << list.GetItem(i)->Alias() + kColumns + list.GetItem(i)->Info.Caption;
    // After sorting, a row number says nothing about the position in the dictionary, so the code
    // below finds tables by the alias in the row text.
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return FirstColumn(a).compare(FirstColumn(b), Qt::CaseInsensitive) < 0;
    });
    tables_->addItems(items);
    // The zero timer runs TableChosen from the event loop, once the validation that raised OnValid
    // has returned. With the dialog as context, the call is dropped if the dialog is destroyed
    // first.
    tables_->OnValid = [this](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this] { TableChosen(); }); };
    forms_->OnValid = [this](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this] { TableFormChosen(); }); };

    int found = -1;
    for (int i = 0; i < items.size(); ++i)
        if (FirstColumn(items[i]).compare(tableAlias, Qt::CaseInsensitive) == 0) found = i;
    // An alias the dictionary does not hold leaves the list without a choice.
    tables_->SetItemIndexSilently(newTable_ ? (items.isEmpty() ? -1 : 0) : found);
    // Must come before the search below, since it fills the list of table forms that is searched.
    TableChosen();
    if (found >= 0 && !tableFormAlias.isEmpty()) {
        // Starts at 1 because row 0 is the entry for no table form.
        for (int i = 1; i < forms_->count(); ++i)
            if (FirstColumn(forms_->itemText(i)).compare(tableFormAlias, Qt::CaseInsensitive) == 0) {
                forms_->SetItemIndexSilently(i);
                TableFormChosen();
            }
    }
    // The calls above have emptied both conditions, so the passed one can go in only now. The
    // alias as passed decides its kind, so key formulas of a table form that was not found never
    // turn up as the table's own selection.
    if (!newTable_) {
        (tableFormAlias.isEmpty() ? sqlCondition_ : tfCondition_) = condition;
        if (found >= 0) ok_->setFocus();
    }
}

QString TFTableSQL::ChosenTable() const { return tables_->currentIndex() >= 0 ? FirstColumn(tables_->currentText()) : QString(); }

QString TFTableSQL::ChosenTableForm() const
{
    // Row 0 means no table form, so it gives an empty alias just as an empty choice (-1) does.
    return forms_->currentIndex() > 0 ? FirstColumn(forms_->currentText()) : QString();
}

// Rebuilds what depends on the table. Both conditions go first, as they refer to the fields of the
// table chosen before. Without a table the form list keeps its one empty entry and OK is disabled.
void TFTableSQL::TableChosen()
{
    sqlCondition_.clear();
    tfCondition_.clear();
    fields_.clear();
    tables_->UpdateStatusControl();
    const QString alias = ChosenTable();
    QStringList forms{M(TableSourceText::NoTableForm)};
    if (!alias.isEmpty()) {
        const TTfCollect& list = GetTfMan()->GetList();
        for (int i = 0; i < list.Count(); ++i) {
            const TTfItem* item = list.GetItem(i);
            if (item->TblAlias.compare(alias, Qt::CaseInsensitive) == 0) forms << item->TfAlias + kColumns + item->Title;
        }
        // A failed read costs the field list alone: the table forms gathered above are still
        // offered and the table can still be accepted.
        try {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(alias, info);
            for (int i = 0; i < info.Fields.Count(); ++i) {
                const TTblField* f = info.Fields.GetItem(i);
                fields_.append({f->Alias, TblKindToValueType(f->Kind, f->SubType)});
            }
        } catch (const std::exception& e) {
            // Drops the fields appended before the failure, so the condition dialog is not given
            // half a list.
            fields_.clear();
            ShowAppException(e);
        }
    }
    {
        // Refilling is no choice of the user's.
        const QSignalBlocker quiet(forms_);
        forms_->clear();
        forms_->addItems(forms);
    }
    forms_->SetItemIndexSilently(0);
    TableFormChosen();
    ok_->setEnabled(!alias.isEmpty());
}

// Key formulas fit one table form. The table's own selection stays, so it is there again when the
// user goes back to no table form.
void TFTableSQL::TableFormChosen() { tfCondition_.clear(); }

// The table form decides which dialog opens and which text it edits. That text is replaced only
// when ShowModal returns 1; otherwise the former one stays.
void TFTableSQL::EditCondition()
{
    const QString form = ChosenTableForm();
    if (form.isEmpty()) {
        TFConditionSQL dialog(places_, fields_, sqlCondition_, nullptr, this);
        if (dialog.ShowModal() != 1) return;
        sqlCondition_ = dialog.Result();
    } else {
        TTfInfo info;
        try {
            GetTfMan()->LoadInfo(form, info, true, true);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
        TFCondTForm dialog(places_, info, tfCondition_, this);
        if (dialog.ShowModal() != 1) return;
        tfCondition_ = dialog.Result();
    }
    ok_->setFocus();
}

void TFTableSQL::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    // A window can be shown more than once; the list drops down by itself only the first time.
    if (activated_) return;
    activated_ = true;
    if (newTable_)
        QTimer::singleShot(0, this, [this] {
            // Lets the window finish appearing before the popup opens over it. A list of one table
            // is not opened, as its row is already selected.
            QApplication::processEvents();
            if (tables_->count() >= 2) tables_->showPopup();
        });
}

// Fills the results before the base class makes its own check. With a table form chosen its
// condition is returned even when empty, never the text kept for the bare table.
bool TFTableSQL::Valid()
{
    if (ChosenTable().isEmpty()) return false;
    tableFormAlias_ = ChosenTableForm();
    condition_ = tableFormAlias_.isEmpty() ? sqlCondition_ : tfCondition_;
    tableAlias_ = ChosenTable();
    return TKGetForm::Valid();
}
