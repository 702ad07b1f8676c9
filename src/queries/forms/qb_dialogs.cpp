/*
 * Builds two modal dialogs of the query builder and turns the state of their controls into plain
 * values. The link dialog copies captions out of the link and reports the checked radio buttons as
 * numbers, leaving it to the caller to change the link. The database dialog offers an alias or a
 * folder and keeps the two exclusive: choosing one clears the other. Callers read the accessors
 * after the dialog was accepted.
 */
#include "queries/forms/qb_dialogs.h"

#include "common/forms/control_utils.h"
#include "platform/db/session.h"
#include "queries/qb_messages.h"
#include "queries/qb_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qbuilder;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// A group of radio buttons, one per caption, the first checked unless `current` says.
template <size_t N>
QGroupBox* RadioGroup(const QString& title, const std::array<const char16_t*, N>& items, int current,
                      QButtonGroup* group, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(T(items[i]), box);
        // The button's id is its index in items, so checkedId gives back the same number that was
        // passed in as current.
        group->addButton(button, int(i));
        layout->addWidget(button);
    }
    // A number outside the list is pulled to the nearest end: with 3 items, -1 checks the first
    // and 7 the last.
    if (QAbstractButton* b = group->button(std::clamp(current, 0, int(N) - 1))) b->setChecked(true);
    return box;
}

}  // namespace

// Both tables of the link must be set and both field indexes must lie within their Fields. The
// link is read during construction only; no reference to it is kept.
TQBLinkDialog::TQBLinkDialog(const TQBLink& link, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QBLinkForm"));
    setWindowTitle(T(QbMsg::LinkOptions));
    auto* names = new QGridLayout;
    // Puts the title in the given row and the bold value in the row below, which is why the second
    // pair of fields starts at row 2.
    const auto pair = [&](int row, int col, const char16_t* title, const QString& value, QLabel*& label,
                          const char* name) {
        names->addWidget(new QLabel(T(title), this), row, col);
        label = Named(new QLabel(value, this), name);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        names->addWidget(label, row + 1, col);
    };
    pair(0, 0, QbMsg::LinkTable1, link.Table1->Caption(), txtTable1, "txtTable1");
    pair(0, 1, QbMsg::LinkTable2, link.Table2->Caption(), txtTable2, "txtTable2");
    pair(2, 0, QbMsg::LinkField1, link.Table1->Fields.at(size_t(link.FieldIndex1)).Text, txtField1, "txtField1");
    pair(2, 1, QbMsg::LinkField2, link.Table2->Fields.at(size_t(link.FieldIndex2)).Text, txtField2, "txtField2");
    RadioOpers = new QButtonGroup(this);
    RadioLinkTypes = new QButtonGroup(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(Named(RadioGroup(T(QbMsg::LinkOperatorGroup), kLinkOperators, link.LinkOperator, RadioOpers, this),
                            "RadioOpers"));
    groups->addWidget(Named(RadioGroup(T(QbMsg::LinkTypeGroup), kLinkTypes, link.LinkType, RadioLinkTypes, this),
                            "RadioLinkTypes"));
    btnOK = Named(new QPushButton(T(QbMsg::Ok), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(T(QbMsg::Cancel), this), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// checkedId is -1 when no button is checked; that is reported as 0, the first operator.
int TQBLinkDialog::LinkOperator() const { return std::max(0, RadioOpers->checkedId()); }
int TQBLinkDialog::LinkType() const { return std::max(0, RadioLinkTypes->checkedId()); }

std::function<QString(QWidget*, const QString&)> TQBDatabaseDialog::ChooseFolder = [](QWidget* parent,
                                                                                       const QString& start) {
    return QFileDialog::getExistingDirectory(parent, T(QbMsg::DbFolderCaption), start);
};

TQBDatabaseDialog::TQBDatabaseDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QBSelectForm"));
    setWindowTitle(T(QbMsg::DbCaption));
    ComboDB = Named(new QComboBox(this), "ComboDB");
    auto* aliasLabel = new QLabel(T(QbMsg::DbAlias), this);
    aliasLabel->setBuddy(ComboDB);
    EdtDir = Named(new QLineEdit(this), "EdtDir");
    auto* dirLabel = new QLabel(T(QbMsg::DbFolder), this);
    dirLabel->setBuddy(EdtDir);
    btnDir = Named(new QToolButton(this), "btnDir");
    btnDir->setText(QStringLiteral("..."));
    btnDir->setToolTip(T(QbMsg::DbFolderCaption));
    CheckDB = Named(new QCheckBox(T(QbMsg::DbSystemTables), this), "CheckDB");
    btnOK = Named(new QPushButton(T(QbMsg::Ok), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(T(QbMsg::Cancel), this), "btnCancel");

    auto* grid = new QGridLayout;
    grid->addWidget(aliasLabel, 0, 0);
    grid->addWidget(ComboDB, 0, 1, 1, 2);
    grid->addWidget(dirLabel, 1, 0);
    grid->addWidget(EdtDir, 1, 1);
    grid->addWidget(btnDir, 1, 2);
    grid->addWidget(CheckDB, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    QStringList aliases;
    Session().GetAliasNames(aliases);
    ComboDB->addItems(aliases);
    // Without aliases a folder is the only choice left. The system tables box is disabled while
    // unchecked, so SystemTables returns false.
    if (aliases.isEmpty()) {
        ComboDB->setEnabled(false);
        CheckDB->setEnabled(false);
    } else {
        ComboDB->setCurrentIndex(0);
    }
    // The folder must go when an alias is picked, because DatabaseName prefers a folder that is
    // not empty. The signal comes from the user's choice, so the setCurrentIndex(-1) calls below
    // do not wipe the folder just entered.
    connect(ComboDB, &QComboBox::activated, this, [this] { EdtDir->clear(); });
    EdtDir->installEventFilter(this);
    connect(btnDir, &QToolButton::clicked, this, [this] {
        // The folder dialog starts at the folder already entered, or at the current directory when
        // there is none.
        const QString start = EdtDir->text().isEmpty() ? QDir::currentPath() : EdtDir->text();
        const QString folder = ChooseFolder(this, start);
        if (folder.isEmpty()) return;
        EdtDir->setText(QDir::toNativeSeparators(folder));
        ComboDB->setCurrentIndex(-1);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TQBDatabaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A folder typed by hand drops the alias once the edit loses the focus. An empty edit leaves
    // the alias alone, so merely passing through the field changes nothing.
    if (watched == EdtDir && event->type() == QEvent::FocusOut && !EdtDir->text().isEmpty())
        ComboDB->setCurrentIndex(-1);
    // The filter just watches; the event still goes on to the edit unless the base class stops it.
    return QDialog::eventFilter(watched, event);
}

QString TQBDatabaseDialog::DatabaseName() const
{
    // The folder is tested first, so it wins even if OK was pressed by keyboard before the edit
    // lost the focus. With no folder and no alias the result is empty.
    return EdtDir->text().isEmpty() ? ComboDB->currentText() : EdtDir->text();
}

bool TQBDatabaseDialog::SystemTables() const { return CheckDB->isChecked(); }
