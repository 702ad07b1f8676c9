/*
 * Lets the user pick a year and a template and then prints Form 11. ComposeForm11 leads the way:
 * it takes the alias list from the table form OC_F11, has FillF11TemplateList turn it into rows,
 * runs the dialog, and passes the year through the prerequisite check before printing by alias.
 * The dialog itself just records the chosen alias and closes. The working period is shared state,
 * so it has to be set after the check and before the printing.
 */
#include "fixedassets/forms/oc_f11_templates.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_f11.h"
#include "fixedassets/oc_period.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int kHelpContext = 1977;
constexpr char16_t kCaption[] = u"Список шаблонов для формы 11";
constexpr char16_t kStoreError[] = u"Ошибка при открытии файла с описаниями шаблонов (TMPLS.DAT).";

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The label's own font is copied and changed, so its family and size stay as the style gave
    // them.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

TfrmShablList::TfrmShablList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShablList"));
    setWindowTitle(T(kCaption));
    auto* top = new QHBoxLayout;
    Label1 = BoldLabel(T(u"Форма будет формироваться по итогам "), this);
    edYear = new QSpinBox(this);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setRange(1997, 2100);
    const QString current = GetOCPeriod().CurPeriod;
    // The year is the first four characters of the period: "202403" gives 2024. An empty period
    // converts to 0 and is clamped to 1997.
    edYear->setValue(std::clamp(current.left(4).toInt(), 1997, 2100));
    Label2 = BoldLabel(T(u"года"), this);
    top->addWidget(Label1);
    top->addWidget(edYear);
    top->addWidget(Label2);
    top->addStretch();

    lvShabl = new QTreeWidget(this);
    lvShabl->setObjectName(QStringLiteral("lvShabl"));
    lvShabl->setRootIsDecorated(false);
    lvShabl->setColumnCount(2);
    lvShabl->setHeaderLabels({T(u"Псевдоним"), T(u"Наименование")});
    lvShabl->header()->setSectionsClickable(false);
    lvShabl->setColumnWidth(0, 90);
    lvShabl->setColumnWidth(1, 285);
    lvShabl->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PrintButton = new QPushButton(T(u"Формировать"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setDefault(true);
    // No row is selected at first; lvShablClick enables the button once one is.
    PrintButton->setEnabled(false);
    CancelButton = new QPushButton(T(u"Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(T(u"Справка"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(PrintButton);
    bottom->addWidget(CancelButton);
    bottom->addWidget(HelpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvShabl);
    layout->addLayout(bottom);
    resize(420, 300);

    connect(lvShabl, &QTreeWidget::itemSelectionChanged, this, &TfrmShablList::lvShablClick);
    connect(lvShabl, &QTreeWidget::itemDoubleClicked, this, &TfrmShablList::lvShablDblClick);
    connect(PrintButton, &QPushButton::clicked, this, &TfrmShablList::PrintButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

// Keeps the print button in step with the selection. With no row selected the button goes off and
// the focus moves to Cancel, so that it does not stay on a disabled button.
void TfrmShablList::lvShablClick()
{
    if (!lvShabl->currentItem() || lvShabl->selectedItems().isEmpty()) {
        if (PrintButton->isEnabled()) PrintButton->setEnabled(false);
        CancelButton->setFocus();
    } else if (!PrintButton->isEnabled()) {
        PrintButton->setEnabled(true);
    }
}

// A double click on a row does the same as selecting it and pressing the print button.
void TfrmShablList::lvShablDblClick()
{
    if (lvShabl->selectedItems().isEmpty()) return;
    chosen_ = lvShabl->selectedItems().first()->text(0);
    accept();
}

void TfrmShablList::PrintButtonClick()
{
    if (lvShabl->selectedItems().isEmpty()) return;
    // The alias has to be stored before accept, because ComposeForm11 reads it as soon as exec
    // returns.
    chosen_ = lvShabl->selectedItems().first()->text(0);
    accept();
}

void FillF11TemplateList(TfrmShablList& form, const QString& listText)
{
    TConfigBaseFile store;
    if (!store.Open(QStringLiteral("TMPLS.DAT"), false, QString())) {
        WarningBox(ApplicationTitle(), T(kStoreError));
        form.PrintButton->setEnabled(false);
        return;
    }
    for (QString alias : listText.split(u';')) {
        // Spaces are removed inside an alias as well as around it, and empty pieces are skipped:
        // "A1; B 2;;" gives the two aliases "A1" and "B2".
        alias.remove(u' ');
        if (alias.isEmpty()) continue;
        const int part = store.OpenPart(-1, alias, false);
        // A number below 1 means the store has no such part, and the alias gets no row.
        if (part < 1) continue;
        const int coll = store.OpenCollection(part, QStringLiteral("Form"), false);
        if (coll < 1) {
            // The part is already open here, so this way out has to close it too.
            store.ClosePart(part);
            continue;
        }
        QString title, hidden;
        store.ReadString(coll, 3, title);
        // A failed read leaves an empty hidden text on the row, not whatever the call may have put
        // there.
        if (!store.ReadString(coll, 1, hidden)) hidden.clear();
        store.CloseCollection(coll);
        store.ClosePart(part);
        auto* row = new QTreeWidgetItem(form.lvShabl, {alias, title});
        // The text that goes with the row but is not shown.
        row->setData(1, Qt::UserRole, hidden);
    }
    store.Close();
    // An alias is seen whole: the column grows past its made width where an alias needs it.
    const int made = form.lvShabl->columnWidth(0);
    form.lvShabl->resizeColumnToContents(0);
    // With a made width of 90, contents that need 60 leave the column at 90, and contents that
    // need 140 widen it to 140.
    if (form.lvShabl->columnWidth(0) < made) form.lvShabl->setColumnWidth(0, made);
}

void ComposeForm11()
{
    // The form is kept until the function ends, since the alias and the year are read from it
    // after the dialog has closed.
    auto form = std::make_unique<TfrmShablList>(QApplication::activeWindow());
    try {
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("OC_F11"), info);
        FillF11TemplateList(*form, info.PrtForms);
        if (form->exec() != QDialog::Accepted) return;
        const QString alias = form->ChosenAlias();
        const QString year = QString::number(form->edYear->value());
        if (!CheckForm11Prerequisites(year)) return;
        // The year 2024 gives "202412". A run that the check refuses has returned by now, so it
        // leaves the earlier working period untouched.
        GetOCPeriod().WorkPeriod = year + QStringLiteral("12");
        PrintForm11(alias);
    } catch (const EAbort&) {
        // An abort goes on to the caller without a box; other standard exceptions end here in a
        // warning.
        throw;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
    }
}

void InstallF11Commands()
{
    RegisterF11TfCom();
    SetOCTarget(TOCTarget::F11TemplateList, [](const TOCTargetArgs&) {
        ShowF11TemplateList();
        return true;
    });
    SetOCTarget(TOCTarget::ComposeForm11, [](const TOCTargetArgs&) {
        ComposeForm11();
        return true;
    });
}
