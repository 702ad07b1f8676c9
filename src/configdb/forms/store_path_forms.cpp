#include "configdb/forms/store_path_forms.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_messages.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "configdb/config_db_services.h"
#include "configdb/store_paths_messages.h"
#include "platform/base/exception.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

QPushButton* Button(const char16_t* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(Text(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QToolButton* Ellipsis(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

TStoreFileChooser& Chooser()
{
    static TStoreFileChooser chooser = [](QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };
    return chooser;
}

int Ask(TMsgKind kind, const char16_t* text, int buttons, int deflt)
{
    return GetPrompts().Message(kind, ApplicationTitle(), Text(text), buttons, deflt);
}

void EndProgram()
{
    const auto& terminate = StorePathHooks().Terminate;
    terminate ? terminate() : GetConfigDBServices().Terminate();
}

enum Column { colMaster, colIdent, colPlace };

}  // namespace

TStoreFileChooser SetStoreFileChooser(TStoreFileChooser chooser)
{
    TStoreFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

// ---- TfmInputPath ----

TfmInputPath::TfmInputPath(const QString& storeName, const QString& place, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmInputPath"));
    setWindowTitle(Text(StorePathText::InputPathCaption) + QStringLiteral(" (") + storeName + u')');
    const QString advice = Text(StorePathText::InputPathLine3) + Text(StorePathText::InputPathLine4) +
                           Text(StorePathText::InputPathLine5) + Text(StorePathText::InputPathLine6) +
                           Text(StorePathText::InputPathLine7);
    lbMessage = new QLabel(Text(StorePathText::InputPathLine1) + u'\n' + place + u'\n' + advice, this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    lbMessage->setMinimumWidth(420);
    edPath = new QLineEdit(place, this);
    edPath->setObjectName(QStringLiteral("edPath"));
    btnBrowse = Ellipsis("btnBrowse", this);
    connect(btnBrowse, &QToolButton::clicked, this, &TfmInputPath::Browse);
    // The look-up key of every path field.
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), edPath, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f7, &QShortcut::activated, this, &TfmInputPath::Browse);

    OkButton = Button(GetText::OkText, "OkButton", this);
    OkButton->setDefault(true);
    CancelButton = Button(GetText::CancelText, "CancelButton", this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edPath, 1);
    pathRow->addWidget(btnBrowse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage);
    layout->addLayout(pathRow);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));
    edPath->setFocus();
}

QString TfmInputPath::Path() const { return edPath->text().trimmed(); }

void TfmInputPath::Browse()
{
    const QString chosen =
        Chooser()(this, windowTitle(), edPath->text(), Text(StorePathText::DatFilesFilter));
    if (!chosen.isEmpty()) edPath->setText(chosen);
}

// ---- TfrmPath ----

TfrmPath::TfrmPath(const QString& tablePath, bool mustChange, bool noRestartQuestion, QWidget* parent)
    : QDialog(parent), tablePath_(tablePath), mustChange_(mustChange), noRestartQuestion_(noRestartQuestion)
{
    setObjectName(QStringLiteral("frmPath"));
    setWindowTitle(Text(StorePathText::PathCaption) + QStringLiteral(" (") + tablePath + u')');
    grPaths = new QTableWidget(0, 3, this);
    grPaths->setObjectName(QStringLiteral("grPaths"));
    grPaths->setHorizontalHeaderLabels(
        {Text(StorePathText::ColMaster), Text(StorePathText::ColIdent), Text(StorePathText::ColPlace)});
    grPaths->horizontalHeader()->setStretchLastSection(true);
    grPaths->verticalHeader()->setDefaultSectionSize(grPaths->fontMetrics().height() + 8);
    grPaths->setColumnWidth(colMaster, 180);
    grPaths->setColumnWidth(colIdent, 130);
    grPaths->setSelectionMode(QAbstractItemView::SingleSelection);
    grPaths->setTabKeyNavigation(false);
    grPaths->setMinimumSize(640, 260);
    connect(grPaths, &QTableWidget::itemChanged, this, [this] {
        if (!loading_) modified_ = rowsDirty_ = true;
    });
    btnPlace = Ellipsis("btnPlace", this);
    btnPlace->setToolTip(Text(StorePathText::ColPlace) + QStringLiteral(" (F7)"));
    connect(btnPlace, &QToolButton::clicked, this, &TfrmPath::BrowsePlace);

    btnConfigure = Button(StorePathText::ConfigureInDb, "btnConfigure", this);
    btnFind = Button(StorePathText::FindPathsFile, "btnFind", this);
    btnClose = Button(StorePathText::CloseButton, "btnClose", this);
    btnClose->setDefault(true);
    // Only an administrator re-points the stores: for anyone else the table is shown read-only.
    const bool admin = StorePathsAdministrator();
    btnConfigure->setEnabled(admin);
    btnFind->setEnabled(admin);
    btnPlace->setEnabled(admin);
    if (!admin) grPaths->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(btnConfigure, &QPushButton::clicked, this, &TfrmPath::ConfigureInDatabase);
    connect(btnFind, &QPushButton::clicked, this, &TfrmPath::FindPathsFile);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(grPaths, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(btnPlace);
    side->addStretch();
    gridRow->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnConfigure);
    buttons->addWidget(btnFind);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gridRow);
    layout->addLayout(buttons);
    Load();
    grPaths->setFocus();
    if (grPaths->rowCount() > 0) grPaths->setCurrentCell(0, colPlace);
}

void TfrmPath::AddRow(const TDatPathRow& row)
{
    const int r = grPaths->rowCount();
    grPaths->insertRow(r);
    auto* master = new QTableWidgetItem(row.MasterName);
    master->setData(Qt::UserRole, row.Id);
    grPaths->setItem(r, colMaster, master);
    grPaths->setItem(r, colIdent, new QTableWidgetItem(row.MasterId));
    grPaths->setItem(r, colPlace, new QTableWidgetItem(row.MasterFile));
}

void TfrmPath::Load()
{
    loading_ = true;
    grPaths->setRowCount(0);
    try {
        for (const TDatPathRow& row : ReadPathsTableRows(tablePath_)) AddRow(row);
    } catch (const Exception& e) {
        // A missing table is begun afresh; what the user enters is written on closing.
        if (QFileInfo::exists(tablePath_))
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), e.Message(), mbOK, mrOk);
    }
    loading_ = false;
}

std::vector<TDatPathRow> TfrmPath::Rows() const
{
    std::vector<TDatPathRow> rows;
    int next = 1;
    for (int r = 0; r < grPaths->rowCount(); ++r) {
        const auto text = [&](int c) { return grPaths->item(r, c) ? grPaths->item(r, c)->text() : QString(); };
        QString id = grPaths->item(r, colMaster) ? grPaths->item(r, colMaster)->data(Qt::UserRole).toString() : QString();
        rows.push_back({id, text(colMaster), text(colIdent), text(colPlace)});
        bool ok = false;
        next = std::max(next, id.toInt(&ok) + 1);
    }
    // New rows take the numbers after the highest one.
    for (TDatPathRow& row : rows)
        if (row.Id.trimmed().isEmpty()) row.Id = QString::number(next++);
    return rows;
}

void TfrmPath::CommitEdits()
{
    // An open cell editor holds the focus inside the grid.
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != grPaths && grPaths->isAncestorOf(editor)) {
        QMetaObject::invokeMethod(grPaths, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        grPaths->setFocus();
    }
}

bool TfrmPath::Save()
{
    CommitEdits();
    if (!rowsDirty_) return true;
    if (!StorePathsAdministrator()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Text(StorePathText::AdminOnly), mbOK, mrOk);
        return false;
    }
    try {
        WritePathsTableRows(tablePath_, Rows());
        rowsDirty_ = false;
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
        return false;
    }
    return true;
}

void TfrmPath::BrowsePlace()
{
    const int r = grPaths->currentRow();
    if (r < 0 || !StorePathsAdministrator()) return;
    const QString ident = grPaths->item(r, colIdent) ? grPaths->item(r, colIdent)->text().toLower() : QString();
    // The chooser opens in the current directory; the program's own stays as it was.
    const QString saved = QDir::currentPath();
    const QString chosen = Chooser()(this, Text(StorePathText::ColPlace), ident, Text(StorePathText::DatFilesOnlyFilter));
    QDir::setCurrent(saved);
    if (chosen.isEmpty()) return;
    grPaths->setItem(r, colPlace, new QTableWidgetItem(QFileInfo(chosen).absoluteFilePath()));
    modified_ = rowsDirty_ = true;
}

void TfrmPath::ConfigureInDatabase()
{
    if (!StorePathsAdministrator()) return;
    const auto& edit = StorePathHooks().EditConfigurations;
    if (edit && edit()) modified_ = true;
}

void TfrmPath::FindPathsFile()
{
    if (!StorePathsAdministrator()) return;
    const QString chosen =
        Chooser()(this, Text(StorePathText::FindPathsFileTitle), tablePath_, Text(StorePathText::PathsFilesFilter));
    if (chosen.isEmpty()) return;
    if (!Save()) return;
    tablePath_ = chosen;
    StorePlaces().PathsTablePath = chosen;
    TIniFile(StartDirectory() + QStringLiteral("TRAMIN.INI")).WriteString(QStringLiteral("User"), QStringLiteral("PathFile"), chosen);
    modified_ = true;
    accept();
}

void TfrmPath::InsertRow()
{
    if (!StorePathsAdministrator()) return;
    CommitEdits();
    AddRow({});
    modified_ = rowsDirty_ = true;
    grPaths->setCurrentCell(grPaths->rowCount() - 1, colMaster);
}

void TfrmPath::DeleteRow()
{
    const int r = grPaths->currentRow();
    if (r < 0 || !StorePathsAdministrator()) return;
    grPaths->removeRow(r);
    modified_ = rowsDirty_ = true;
}

void TfrmPath::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F7) {
        BrowsePlace();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        InsertRow();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        DeleteRow();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPath::done(int result)
{
    if (!Save()) return;
    if (mustChange_) {
        if (modified_) {
            Ask(TMsgKind::Information, StorePathText::RestartNeeded, mbOK, mrOk);
            EndProgram();
        } else {
            if (Ask(TMsgKind::Information, StorePathText::NotChanged, mbOK | mbCancel, mrOk) != mrOk) return;
            EndProgram();
        }
    } else if (modified_ && !noRestartQuestion_) {
        switch (Ask(TMsgKind::Confirmation, StorePathText::EndNow, mbYes | mbNo | mbCancel, mrYes)) {
        case mrYes:
            EndProgram();
            break;
        case mrNo:
            break;
        default:
            return;
        }
    }
    QDialog::done(result);
}

// ---- TfrmSelectDB ----

TfrmSelectDB::TfrmSelectDB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDB"));
    setWindowTitle(Text(StorePathText::SelectDbCaption));
    auto* label = new QLabel(Text(StorePathText::SelectDbLabel), this);
    cbDB = new QComboBox(this);
    cbDB->setObjectName(QStringLiteral("cbDB"));
    cbDB->setToolTip(Text(StorePathText::SelectDbHint));
    cbDB->setMinimumWidth(240);
    label->setBuddy(cbDB);
    OkButton = Button(GetText::OkText, "OkButton", this);
    OkButton->setDefault(true);
    CancelButton = Button(GetText::CancelText, "CancelButton", this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cbDB);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));
    cbDB->setFocus();
}

bool RunSelectDB(const QStringList& names, QString& name)
{
    if (names.isEmpty()) return false;
    TfrmSelectDB form;
    form.cbDB->addItems(names);
    const int found = name.isEmpty() ? 0 : int(names.indexOf(name));
    form.cbDB->setCurrentIndex(found < 0 ? 0 : found);
    if (form.exec() != QDialog::Accepted) return false;
    name = form.cbDB->currentText();
    return true;
}

// ---- TFGetDBAlias ----

TFGetDBAlias::TFGetDBAlias(const QString& captionText, QWidget* parent) : TKGetForm(parent), CaptionText(captionText)
{
    setObjectName(QStringLiteral("FGetDBAlias"));
    setWindowTitle(CaptionText.trimmed().isEmpty() ? Text(StorePathText::GetAliasCaption) : CaptionText);
    auto* label = new QLabel(Text(StorePathText::GetAliasLabel), this);
    gcbDbAliasesP = new TGetComboBox(this);
    gcbDbAliasesP->setObjectName(QStringLiteral("gcbDbAliasesP"));
    gcbDbAliasesP->SetColumnSep(QStringLiteral("="));
    gcbDbAliasesP->setMinimumWidth(260);
    label->setBuddy(gcbDbAliasesP);
    QStringList aliases;
    Session().GetAliasNames(aliases);
    aliases.sort(Qt::CaseInsensitive);
    gcbDbAliasesP->addItem(Text(StorePathText::PathAndFile));
    gcbDbAliasesP->addItems(aliases);
    gcbDbAliasesP->setCurrentIndex(-1);
    OkButton = new TGetButton(Text(GetText::OkText), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    OkButton->AutoClose = true;
    CancelButton = new TGetButton(Text(GetText::CancelText), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->Cancel = true;
    CancelButton->AutoClose = true;
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(gcbDbAliasesP);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));
}

void TFGetDBAlias::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    if (Activated) return;
    Activated = true;
    if (!Result.trimmed().isEmpty()) {
        // The first entry stands for a path and file, never for an alias of that name.
        const int index = gcbDbAliasesP->findText(Result, Qt::MatchFixedString);
        if (index > 0) gcbDbAliasesP->setCurrentIndex(index);
    }
    gcbDbAliasesP->setFocus();
    if (gcbDbAliasesP->currentIndex() < 0) gcbDbAliasesP->showPopup();
}

void TFGetDBAlias::done(int result)
{
    Result.clear();
    const int index = gcbDbAliasesP->currentIndex();
    if (result == mrOk && index > 0) Result = gcbDbAliasesP->itemText(index);
    TKGetForm::done(result);
}

// ---- installation ----

void InstallStorePathForms()
{
    StorePathHooks().InputPath = [](const QString& storeName, const QString& place, QString& newPlace) {
        TfmInputPath form(storeName, place);
        if (form.exec() != QDialog::Accepted) return false;
        newPlace = form.Path();
        return true;
    };
    SetEditConfigPathsDialog([](const QString& tablePath, bool mustChange, bool noRestartQuestion) {
        TfrmPath form(tablePath, mustChange, noRestartQuestion);
        form.exec();
    });
}
