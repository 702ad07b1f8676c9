/*
 * Shows a modal tick list and turns the ticked rows into one text value for the edit that Mesto
 * points to. ShowOCSubTable reads the current value, loads the matching choices by Tag and runs
 * the dialog; Save and OK join the ticks and write them back. The enabled state of SaveBtn doubles
 * as the mark that ticks have changed since the last write.
 */
#include "fixedassets/forms/oc_sub_table.h"

#include "fixedassets/oc_register_texts.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tableforms/mas_ob.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps a choice's key on its list row beside the visible text, so Choices can return it
// unchanged.
constexpr int kKeyRole = Qt::UserRole + 1;

QPushButton* Button(QWidget* parent, const char* name, const char16_t* caption, const QRect& geometry)
{
    auto* b = new QPushButton(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Stops a focused button from taking over Enter, which stays with the default OkBtn.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TOCSubTable::TOCSubTable(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("TOCSubTable"));
    setWindowTitle(T(OCRegisterText::SubTablesCaption));
    setFixedSize(353, 233);
    OkBtn = Button(this, "OkBtn", OCRegisterText::Ok, QRect(263, 16, 90 - 4, 25));
    CancelBtn = Button(this, "CancelBtn", OCRegisterText::Cancel, QRect(263, 48, 89 - 3, 25));
    SaveBtn = Button(this, "SaveBtn", OCRegisterText::Save, QRect(263, 80, 89 - 3, 25));
    HelpBtn = Button(this, "HelpBtn", OCRegisterText::Help, QRect(263, 112, 90 - 4, 25));
    OkBtn->setDefault(true);
    SaveBtn->setEnabled(false);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 16, 249, 209);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(1, 1, 1, 1);
    SubTfList = new QListWidget(Panel1);
    SubTfList->setObjectName(QStringLiteral("SubTfList"));
    layout->addWidget(SubTfList);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    // Writes nothing itself, and does not take back a value that Save has already put into Mesto.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CloseGetForm(false); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(SubTfList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { SubTfListClickCheck(item); });
}

void TOCSubTable::SetChoices(const std::vector<TOCSubChoice>& choices)
{
    // itemChanged also fires for changes made by code. Each item is in the list from its
    // construction, so without the blocker filling it would enable SaveBtn before the operator has
    // touched anything.
    const QSignalBlocker blocker(SubTfList);
    SubTfList->clear();
    for (const TOCSubChoice& c : choices) {
        auto* item = new QListWidgetItem(c.Text, SubTfList);
        item->setData(kKeyRole, c.Key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Checked ? Qt::Checked : Qt::Unchecked);
    }
    if (SubTfList->count() > 0) SubTfList->setCurrentRow(0);
}

// Returns all rows in display order, ticked or not; picking out the ticked ones is left to
// JoinTickedChoices.
std::vector<TOCSubChoice> TOCSubTable::Choices() const
{
    std::vector<TOCSubChoice> out;
    for (int i = 0; i < SubTfList->count(); ++i) {
        const QListWidgetItem* item = SubTfList->item(i);
        out.push_back({item->text(), item->data(kKeyRole).toString(), item->checkState() == Qt::Checked});
    }
    return out;
}

// Unticking counts as well, and ticking a box and clearing it again still leaves Save enabled, as
// nothing is compared with the starting state.
void TOCSubTable::SubTfListClickCheck(QListWidgetItem*) { SaveBtn->setEnabled(true); }

void TOCSubTable::SaveBtnClick()
{
    const QString text = JoinTickedChoices(Choices());
    SaveBtn->setEnabled(false);
    if (Mesto) Mesto->SetValue(TMValue(text));
}

void TOCSubTable::OkBtnClick()
{
    // With no change pending the write is skipped, so OK on an untouched list leaves the text in
    // Mesto exactly as it was.
    if (SaveBtn->isEnabled()) SaveBtnClick();
    CloseGetForm(true);
}

// Tag must be set beforehand: 0 loads sub-tables, 1 component groups, and another value shows an
// empty list. If loading fails the dialog is not shown and the result is 2; otherwise it is what
// ShowModal returns.
int ShowOCSubTable(TOCSubTable& dialog)
{
    const QString value = dialog.Mesto ? dialog.Mesto->Value.AsString() : QString();
    try {
        if (dialog.Tag == 0) {
            dialog.SetChoices(LoadSubTableChoices(value));
            dialog.setWindowTitle(T(OCRegisterText::SubTablesCaption));
        } else if (dialog.Tag == 1) {
            dialog.SetChoices(LoadComponentGroupChoices(value));
            dialog.setWindowTitle(T(OCRegisterText::ComponentGroupsCaption));
        } else {
            dialog.SetChoices({});
        }
    } catch (const EAbort&) {
        // An EAbort ends the call without a message, unlike the errors below.
        return 2;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 2;
    }
    return dialog.ShowModal();
}
