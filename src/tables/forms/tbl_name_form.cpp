/*
 * Offers a modal choice of a database, one of its tables and one of three actions on field
 * descriptions. The caller's DatabaseIndex, TableName and FieldAction become selections when the
 * dialog is shown and are written back only on confirmation, so cancelling leaves them as they
 * were. The alias list has to be filled before the dialog is shown, because the index is checked
 * against it then. Both the show and a user's pick of another database go through SelectDatabase,
 * which refills the table list and enables the choice only if it has rows.
 */
#include "tables/forms/tbl_name_form.h"

#include "common/message_boxes.h"
#include "platform/base/string_list.h"
#include "platform/base/utf16_text.h"
#include "tables/tbl_man.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

namespace Text {
constexpr char16_t Caption[] = u"Выбор таблицы из базы";
constexpr char16_t Database[] = u"База данных:";
constexpr char16_t Tables[] = u"Список таблиц:";
constexpr char16_t Actions[] = u"Действия с описаниями полей";
constexpr char16_t DoNothing[] = u"ничего не менять";
constexpr char16_t Append[] = u"добавить новые к уже имеющимся";
constexpr char16_t Replace[] = u"добавить новые, а старые удалить";
constexpr char16_t Select[] = u"Выбрать";
constexpr char16_t Cancel[] = u"Отменить";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t CannotOpen[] = u"Невозможно открыть базу данных!";
}  // namespace Text

// The table list has a fixed size of three columns by twelve rows; longer lists are reached by
// scrolling sideways, since the items flow downwards and then wrap.
constexpr int kColumns = 3;
constexpr int kColumnWidth = 140;
constexpr int kVisibleRows = 12;

}  // namespace

TTblNameForm::TTblNameForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(T(Text::Caption));
    Label1 = new QLabel(T(Text::Database), this);
    AliasesCmb = new QComboBox(this);
    AliasesCmb->setEditable(false);
    Label1->setBuddy(AliasesCmb);
    Label2 = new QLabel(T(Text::Tables), this);
    TablesList = new QListWidget(this);
    // The tables run down three columns.
    TablesList->setFlow(QListView::TopToBottom);
    TablesList->setWrapping(true);
    TablesList->setResizeMode(QListView::Adjust);
    TablesList->setUniformItemSizes(true);
    // With a font height of 16 a row is 20 pixels, so the list becomes 420 + 4 wide and 240 + 4
    // high, plus the frame on both sides.
    const int rowHeight = fontMetrics().height() + 4;
    TablesList->setGridSize(QSize(kColumnWidth, rowHeight));
    TablesList->setFixedSize(kColumns * kColumnWidth + 2 * TablesList->frameWidth() + 4,
                             kVisibleRows * rowHeight + 2 * TablesList->frameWidth() + 4);
    Label2->setBuddy(TablesList);

    GroupBox1 = new QGroupBox(T(Text::Actions), this);
    // The shared parent GroupBox1 makes the three buttons exclude one another.
    DoNothingRbtn = new QRadioButton(T(Text::DoNothing), GroupBox1);
    AppendRbtn = new QRadioButton(T(Text::Append), GroupBox1);
    ReplaceRbtn = new QRadioButton(T(Text::Replace), GroupBox1);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(DoNothingRbtn);
    group->addWidget(AppendRbtn);
    group->addWidget(ReplaceRbtn);

    SelectBtn = new QPushButton(T(Text::Select), this);
    SelectBtn->setDefault(true);
    CancelBtn = new QPushButton(T(Text::Cancel), this);
    HelpBtn = new QPushButton(T(Text::Help), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SelectBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(AliasesCmb, 1);
    layout->addLayout(top);
    layout->addWidget(Label2);
    layout->addWidget(TablesList);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Nothing is listed yet, so there is nothing to confirm until SelectDatabase finds tables.
    EnableChoice(false);
    // Only the user's choice lists anew; the choice made on show lists once.
    connect(AliasesCmb, &QComboBox::activated, this, &TTblNameForm::SelectDatabase);
    connect(TablesList, &QListWidget::itemDoubleClicked, this, &TTblNameForm::SelectBtnClick);
    connect(SelectBtn, &QPushButton::clicked, this, &TTblNameForm::SelectBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TTblNameForm::HelpBtnClick);
}

void TTblNameForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; setting up again then would discard what the user has picked.
    if (!event->spontaneous()) OnShowSetup();
}

void TTblNameForm::OnShowSetup()
{
    // An index beyond the list selects nothing: 5 with three aliases gives -1. SelectDatabase
    // below then sees an empty name and leaves the list empty and the choice disabled.
    AliasesCmb->setCurrentIndex(DatabaseIndex >= 0 && DatabaseIndex < AliasesCmb->count() ? DatabaseIndex : -1);
    if (DatabaseIndex < 0) {
        TablesList->clear();
        EnableChoice(false);
    } else {
        // This must precede the search for TableName, because it fills the list and selects its
        // first row.
        SelectDatabase();
        // Exactly the name, case included; the first row stays selected otherwise.
        for (int i = TablesList->count() - 1; i >= 0; --i) {
            if (TablesList->item(i)->text() == TableName) {
                TablesList->setCurrentRow(i);
                break;
            }
        }
    }
    switch (FieldAction) {
    case faNothing: DoNothingRbtn->setChecked(true); break;
    case faAppend: AppendRbtn->setChecked(true); break;
    case faReplace: ReplaceRbtn->setChecked(true); break;
    default:
        // None on: the three buttons of the group are unchecked together.
        for (QRadioButton* b : {DoNothingRbtn, AppendRbtn, ReplaceRbtn}) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // for the change and then restored.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        break;
    }
}

void TTblNameForm::SelectDatabase()
{
    TablesList->clear();
    // Repainting is held back while the rows are added and sorted; the catch below lets a failed
    // listing still reach the line that turns it on again.
    TablesList->setUpdatesEnabled(false);
    const QString database = AliasesCmb->currentText();
    TStringList names;
    if (!database.isEmpty()) {
        try {
            GetTblMan()->GetTableNames(database, names, true);
        } catch (const std::exception&) {
            // The rows listed before the failure stay.
            ErrorBox(T(Text::CannotOpen), database, false);
        }
    }
    for (int i = 0; i < names.Count(); ++i) TablesList->addItem(names[i]);
    // Sorting comes before the selection, so row 0 is the first name in order and not the first
    // one the database returned.
    TablesList->sortItems(Qt::AscendingOrder);
    TablesList->setUpdatesEnabled(true);
    const bool any = TablesList->count() > 0;
    EnableChoice(any);
    if (any) {
        TablesList->setCurrentRow(0);
        TablesList->setFocus();
    }
}

void TTblNameForm::SelectBtnClick()
{
    const QListWidgetItem* item = TablesList->currentItem();
    // The current item can be deselected with Ctrl+click and still be current, so both conditions
    // are checked.
    if (!item || !item->isSelected()) return;
    TableName = item->text();
    DatabaseIndex = AliasesCmb->currentIndex();
    // Whatever is neither of the first two buttons is stored as faReplace.
    FieldAction = DoNothingRbtn->isChecked() ? faNothing : AppendRbtn->isChecked() ? faAppend : faReplace;
    accept();
}

// The database list and the Cancel button stay enabled, so an empty database can be left for
// another one.
void TTblNameForm::EnableChoice(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DoNothingRbtn, AppendRbtn, ReplaceRbtn, SelectBtn}) w->setEnabled(on);
}
