/*
 * Builds a modal window that runs bulk table operations on one database alias at a time, and a
 * settings dialog for those operations. FillTables loads the table list and the aliases, the tick
 * boxes write into the chosen alias's flags, and buOKClick hands that alias to TMassOperations.
 * The settings dialog reads the shared CallRestrCond() when it is built and writes it back on OK,
 * with the marked tables kept as pointers into the window's table list. Refilling that list
 * therefore drops the marks. ShowMassOperations builds, fills and runs the window, and
 * InstallMassOperations registers it with the program.
 */
#include "admin/forms/mass_ops_form.h"

#include "admin/audit_log.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db_services.h"
#include "configdb/logon.h"
#include "documents/lock_connection.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tables/forms/tbl_load_form.h"
#include "tables/tbl_index_check.h"
#include "tables/tbl_man.h"
#include "tables/tbl_restruct.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const auto kHelpFile = QStringLiteral("..\\help\\Tramin2.hlp");
constexpr int kHelpContext = 103;
constexpr int kEntryRole = Qt::UserRole + 1;

// The driver of a database alias as the logical aliases name it, or of a connection the
// program makes itself (the locks'); raises for one that nobody knows.
QString AliasDriver(const QString& alias)
{
    // The logical aliases are asked first. A name they do not have but the session lists as an
    // alias skips the block below and goes straight to the session's own lookup.
    if (TAliasInfo* info = AliasMan().FindAlias(alias)) return info->DriverName();
    if (!Session().IsAlias(alias)) {
        const TDatabase* db = Session().FindDatabase(alias);
        // The locks' connection is made on its first use.
        if (!db && alias.compare(QLatin1String(kLockConnection), Qt::CaseInsensitive) == 0) db = &LockConnection();
        // A connection with no alias behind it is judged by its server kind. Another kind, or no
        // connection at all, falls through to the session's lookup at the end.
        if (db) {
            if (db->ServerKind() == skLocal) return QStringLiteral("STANDARD");
            if (db->ServerKind() == skInterBase) return QStringLiteral("INTRBASE");
        }
    }
    return Session().GetAliasDriverName(alias);
}

// A quiet reconnection of an alias whose server tables changed: only when it is connected and
// nothing is open on its database. A refused connection has been told; the program stays up.
bool ReconnectQuietly(const QString& alias)
{
    TAliasInfo* info = AliasMan().FindAlias(alias);
    // An open data set would lose its connection in the middle of its work, so one is enough to
    // leave the alias as it is. False here means nothing was attempted.
    if (!info || !info->Connected || !info->Database || info->Database->DataSetCount() > 0) return false;
    return ConnectAlias(alias, true, false);
}

// The button belongs to the parent through Qt ownership, and the object name lets it be found by
// name at run time.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

// The row holds a plain void pointer, so the cast is right only for rows whose kEntryRole was set
// from a TTblItem*, as FormShow does. The row does not own the item.
TTblItem* ItemOf(const QTreeWidgetItem* row) { return static_cast<TTblItem*>(row->data(0, kEntryRole).value<void*>()); }

}  // namespace

// ---------------------------------------------------------------------------------------
// TfmPack

TfmPack::TfmPack(QWidget* parent) : QDialog(parent)
{
    // The constructor only builds and connects the controls. The lists stay empty and the
    // administrator's buttons unadjusted until FillTables runs, so call it before exec.
    setObjectName(QStringLiteral("fmPack"));
    setWindowTitle(QStringLiteral("Массовые операции"));
    auto* aliasesLabel = new QLabel(QStringLiteral("Псевдонимы:"), this);
    lbAliases = new QListWidget(this);
    lbAliases->setObjectName(QStringLiteral("lbAliases"));
    aliasesLabel->setBuddy(lbAliases);
    lbAliases->setMinimumWidth(220);
    cbRestruct = new QCheckBox(QStringLiteral("Реструктуризация"), this);
    cbCreate = new QCheckBox(QStringLiteral("Создание"), this);
    cbIndex = new QCheckBox(QStringLiteral("Переиндексация"), this);
    cbPack = new QCheckBox(QStringLiteral("Упаковка"), this);
    cbRestruct->setObjectName(QStringLiteral("cbRestruct"));
    cbCreate->setObjectName(QStringLiteral("cbCreate"));
    cbIndex->setObjectName(QStringLiteral("cbIndex"));
    cbPack->setObjectName(QStringLiteral("cbPack"));
    gbRestrReg = new QGroupBox(QStringLiteral(" Настройки операции "), this);
    laRegim = new QLabel(gbRestrReg);
    laMsg = new QLabel(gbRestrReg);
    laRegim->setObjectName(QStringLiteral("laRegim"));
    laMsg->setObjectName(QStringLiteral("laMsg"));
    buRestrReg = new QPushButton(QStringLiteral("Настройка..."), gbRestrReg);
    buRestrReg->setObjectName(QStringLiteral("buRestrReg"));
    auto* regLayout = new QVBoxLayout(gbRestrReg);
    regLayout->addWidget(laRegim);
    regLayout->addWidget(laMsg);
    regLayout->addWidget(buRestrReg, 0, Qt::AlignRight);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(cbRestruct);
    boxes->addWidget(cbCreate);
    boxes->addWidget(cbIndex);
    boxes->addWidget(cbPack);
    boxes->addWidget(gbRestrReg);
    boxes->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(aliasesLabel);
    left->addWidget(lbAliases);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(boxes);

    btnLoader = SpeedButton(this, "btnLoader", QStringLiteral("Загрузка данных"), QStyle::SP_ArrowDown);
    btnCheckIndex = SpeedButton(this, "btnCheckIndex", QStringLiteral("Проверка индексов"), QStyle::SP_FileDialogDetailedView);
    btnScript = SpeedButton(this, "btnScript", QStringLiteral("Создать скрипты"), QStyle::SP_FileIcon);
    lbLoader = new QLabel(this);
    lbLoader->setObjectName(QStringLiteral("lbLoader"));
    lbLoader->setFixedSize(24, 24);
    // A QLabel has no click signal, so double clicks on it are caught in eventFilter.
    lbLoader->installEventFilter(this);
    buOK = new QPushButton(QStringLiteral("Выполнить"), this);
    buCancel = new QPushButton(QStringLiteral("Выход"), this);
    buHelp = new QPushButton(QStringLiteral("Справка"), this);
    buOK->setObjectName(QStringLiteral("buOK"));
    buCancel->setObjectName(QStringLiteral("buCancel"));
    buHelp->setObjectName(QStringLiteral("buHelp"));
    buOK->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbLoader);
    bottom->addWidget(btnLoader);
    bottom->addWidget(btnCheckIndex);
    bottom->addWidget(btnScript);
    bottom->addStretch();
    bottom->addWidget(buOK);
    bottom->addWidget(buCancel);
    bottom->addWidget(buHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // The row change signal also covers moves by keyboard and the setCurrentRow call in
    // FillTables.
    connect(lbAliases, &QListWidget::currentRowChanged, this, [this] { lbAliasesClick(); });
    // The boxes use clicked, which setChecked does not emit. Showing another alias's flags in
    // lbAliasesClick therefore never writes them back into an alias.
    connect(cbPack, &QCheckBox::clicked, this, [this] { StoreBox(cbPack, &TAliasItem::Pack); });
    connect(cbIndex, &QCheckBox::clicked, this, [this] { StoreBox(cbIndex, &TAliasItem::Reindex); });
    connect(cbCreate, &QCheckBox::clicked, this, [this] { StoreBox(cbCreate, &TAliasItem::Create); });
    connect(cbRestruct, &QCheckBox::clicked, this, [this] { StoreBox(cbRestruct, &TAliasItem::Restruct); });
    connect(buOK, &QPushButton::clicked, this, &TfmPack::buOKClick);
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buHelp, &QPushButton::clicked, this, &TfmPack::buHelpClick);
    connect(buRestrReg, &QPushButton::clicked, this, &TfmPack::buRestrRegClick);
    connect(btnLoader, &QToolButton::clicked, this, &TfmPack::btnLoaderClick);
    connect(btnCheckIndex, &QToolButton::clicked, this, &TfmPack::btnCheckIndexClick);
    // The hook is looked up at the click, not when the window is built, so it may be set or
    // cleared in between.
    connect(btnScript, &QToolButton::clicked, this, [] {
        if (ScriptAgent().OnScriptTables) ScriptAgent().OnScriptTables();
    });
}

// Fills the window from scratch. The table list must be read before the aliases, because
// MassAliasEntries works from it, and aliases_ must get its entries in the same order as the list
// rows, since SelectedAlias matches the two by position.
void TfmPack::FillTables()
{
    const bool admin = IsAdminMode();
    // The loader and the index check are the administrator's buttons; the label under the
    // first of them stands in for it otherwise (and its handler checks the right).
    lbLoader->setVisible(!admin);
    btnLoader->setVisible(admin);
    btnCheckIndex->setVisible(admin);
    // The script button also needs its hook: an administrator does not see it while no handler is
    // set.
    btnScript->setVisible(admin && static_cast<bool>(ScriptAgent().OnScriptTables));
    UpdateRegimeLabels();
    FillMassTableList(tables_);
    lbAliases->clear();
    aliases_.clear();
    for (TMassAliasEntry& entry : MassAliasEntries(tables_, AliasDriver)) {
        aliases_.push_back(entry.Item);
        lbAliases->addItem(entry.Text);
    }
    // Restructuring is the administrator's alone: for anybody else the box is off and stays so.
    cbRestruct->setEnabled(admin);
    if (!admin) {
        // Disabling the box does not change the flags behind it. They are cleared here too, or a
        // run could still restructure with the box greyed out.
        for (TAliasItem& item : aliases_) item.Restruct = false;
    }
    if (lbAliases->count() > 0) {
        lbAliases->setCurrentRow(0);
        // Called directly as well, since setCurrentRow sends no signal if row 0 is already
        // current. A second call only shows the same flags again.
        lbAliasesClick();
    } else {
        // With no aliases lbAliasesClick would return before it reaches EnableRun, so the run
        // button is switched off from here.
        EnableRun();
    }
    // The marked objects are pointers to items of a table list, and FormShow compares them by
    // address. Marks left from an earlier list would match nothing in the new one or point to
    // items that are gone.
    CallRestrCond().SelObjects.Clear();
}

void TfmPack::UpdateRegimeLabels()
{
    laRegim->setText(MassRegimeText());
    laMsg->setText(MassMessageText());
}

// Returns a pointer into aliases_, good only until FillTables refills the vector. It is null when
// no row is current (row -1) or when the row has no entry yet, so callers must test it.
TAliasItem* TfmPack::SelectedAlias()
{
    const int row = lbAliases->currentRow();
    return row >= 0 && row < int(aliases_.size()) ? &aliases_[size_t(row)] : nullptr;
}

void TfmPack::lbAliasesClick()
{
    const TAliasItem* item = SelectedAlias();
    if (!item) return;
    cbPack->setEnabled(item->PackEnabled);
    // An alias that cannot be packed shows the box empty even if its Pack flag is set. The flag
    // itself is not touched here.
    SetCheckedSilently(cbPack, item->Pack && item->PackEnabled);
    SetCheckedSilently(cbIndex, item->Reindex);
    SetCheckedSilently(cbCreate, item->Create);
    SetCheckedSilently(cbRestruct, item->Restruct);
    EnableRun();
}

// One handler serves all four boxes: the member pointer says which flag of the current alias takes
// the box's state. The flags live in aliases_, so each alias keeps its own choice while the user
// moves between rows.
void TfmPack::StoreBox(QCheckBox* box, bool TAliasItem::*flag)
{
    if (TAliasItem* item = SelectedAlias()) item->*flag = box->isChecked();
    EnableRun();
}

// The run button follows the stored flags, not the boxes, so call this after the flags or the
// current row change.
void TfmPack::EnableRun()
{
    const TAliasItem* item = SelectedAlias();
    buOK->setEnabled(item && item->AnyChosen());
}

void TfmPack::buOKClick()
{
    TAliasItem* item = SelectedAlias();
    if (!item || !item->AnyChosen()) return;
    TMassOperations run(tables_);
    // The run calls this back with an alias name. The callback refuses when data sets are still
    // open, so the run cannot pull a connection from under them.
    run.Reconnect = ReconnectQuietly;
    try {
        // If the run raises, the assignment does not happen and summary_ keeps the value it had
        // before. The window stays open either way, so another alias can be run next.
        summary_ = run.Run(*item);
    } catch (const Exception& e) {
        ShowAppException(e);
    }
    buCancel->setFocus();
}

void TfmPack::buRestrRegClick()
{
    TfmRestrReg dialog(*this, this);
    // The dialog writes the shared settings only on OK, so after a cancel the labels are still
    // right.
    if (dialog.exec() == QDialog::Accepted) UpdateRegimeLabels();
}

void TfmPack::btnLoaderClick()
{
    try {
        // The one check of the right, whichever control opened the loader.
        RequireAdministratorRight();
        const TAliasItem* alias = SelectedAlias();
        if (!alias) return;
        TScriptAgent& agent = ScriptAgent();
        TSelTableForm picker(nullptr);
        picker.setWindowTitle(QStringLiteral("Загрузку данных начинать с таблицы"));
        // The sort column and the last table live in the script agent, not in this window, so they
        // outlast it.
        picker.SortColumn = agent.LoaderSortColumn;
        for (TTblItem* item : LoaderItems(tables_, alias->Name)) picker.AddItem(item);
        QStringList names;
        for (int row = 0; row < picker.ListBox->count(); ++row) names << picker.RowTexts(row).value(0);
        const int start = LoaderStartRow(names, agent.LastLoadedTable);
        picker.ListBox->setCurrentRow(start);
        // A negative start row means there is no table to begin with. The selection is cleared so
        // that no row looks chosen.
        if (start < 0) picker.ListBox->clearSelection();
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return;
        GetPrompts().ProcessMessages();
        agent.LoaderSortColumn = picker.SortColumn;
        agent.LastLoadedTable = picker.SelectedItem()->Alias();
        // The names are read again because the user may have sorted the picker by another column.
        // The loads follow the order last seen on the screen, not the one it opened with.
        names.clear();
        for (int row = 0; row < picker.ListBox->count(); ++row) names << picker.RowTexts(row).value(0);
        QStringList aliasNames;
        Session().GetAliasNames(aliasNames);
        // Runs from the chosen table to the end of the list. With 10 rows and the choice in row 7,
        // rows 7, 8 and 9 are offered. A name that is not found gives -1 and the loop does not
        // start.
        for (qsizetype row = names.indexOf(agent.LastLoadedTable); row >= 0 && row < names.size(); ++row) {
            // The closed picker still serves as the list of tables: making the row current lets
            // CurrentEntry return its item.
            picker.ListBox->setCurrentRow(int(row));
            auto* item = static_cast<TTblItem*>(picker.CurrentEntry());
            if (!item) continue;
            // Stays mrNone when OpenDestFields declines the table, and the loop then moves on to
            // the next one without asking.
            int result = mrNone;
            try {
                TTblInfo info;
                GetTblMan()->ReadTblInfo(item->Alias(), info);
                TTblLoadForm form(this);
                form.SrcAliasCmb->addItems(aliasNames);
                if (form.OpenDestFields(info)) {
                    // Moved forward with each form that opens, so the agent remembers the table
                    // the user got to, not the one the series began with.
                    agent.LastLoadedTable = item->Alias();
                    result = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
                }
            } catch (const Exception& e) {
                ShowAppException(e);
                // A failure on one table is shown here and ends the series through mrAbort.
                // Without this inner handler the outer one would show it.
                result = mrAbort;
            }
            if (result == mrAbort) break;
            // Only a cancelled form brings the question. After an accepted one the next table
            // opens at once.
            if (result == mrCancel &&
                GetPrompts().Message(TMsgKind::Confirmation, QStringLiteral("Загрузка"), QStringLiteral("Следующая таблица?"),
                                     mbYes | mbNo, mrYes) != mrYes)
                break;
        }
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

void TfmPack::btnCheckIndexClick()
{
    const TAliasItem* alias = SelectedAlias();
    // The check is a hook other code may supply. With no hook or no alias the button does nothing,
    // before the right is even checked.
    if (!alias || !TblIndexCheckSteps().CheckIndexNames) return;
    try {
        RequireAdministratorRight();
        TblIndexCheckSteps().CheckIndexNames(this, alias->Name);
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

void TfmPack::buHelpClick() { ShowHelp(kHelpContext, kHelpFile); }

bool TfmPack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbLoader && event->type() == QEvent::MouseButtonDblClick) {
        btnLoaderClick();
        // True stops the event here. Other events, and those of other objects, go on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// TfmRestrReg

TfmRestrReg::TfmRestrReg(TfmPack& pack, QWidget* parent) : QDialog(parent), pack_(pack)
{
    setObjectName(QStringLiteral("fmRestrReg"));
    setWindowTitle(QStringLiteral("Настройки массовых операций"));
    PageControl1 = new QTabWidget(this);
    // The pages are made without a parent because addTab hands them to the tab widget, which then
    // owns them.
    tsCommon = new QWidget;
    tsSelect = new QWidget;
    PageControl1->addTab(tsCommon, QStringLiteral("Настройки массовых операций"));
    PageControl1->addTab(tsSelect, QStringLiteral("Выбор таблиц для обработки"));
    const auto box = [](QWidget* parent, const char* name, const QString& text) {
        auto* b = new QCheckBox(text, parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cbCrQuestion = box(tsCommon, "cbCrQuestion", QStringLiteral("Выдавать запрос на создание таблицы при отсутствии в базе"));
    rgRegims = new QGroupBox(QStringLiteral(" Режимы вызова формы "), tsCommon);
    auto* regims = new QHBoxLayout(rgRegims);
    const QString regimTexts[] = {QStringLiteral("всегда вызывать"), QStringLiteral("никогда не вызывать"),
                                  QStringLiteral("вызывать при условии")};
    for (int i = 0; i < 3; ++i) {
        rbRegims[i] = new QRadioButton(regimTexts[i], rgRegims);
        regims->addWidget(rbRegims[i]);
        // Connected to clicked, so cbClick can move the radio button with setChecked without
        // changing the five boxes in return.
        connect(rbRegims[i], &QRadioButton::clicked, this, [this, i] { rgRegimsClick(i); });
    }
    auto* conditions = new QGroupBox(QStringLiteral(" Условия вызова формы реструктуризации "), tsCommon);
    auto* condLayout = new QVBoxLayout(conditions);
    cbNoFld = box(conditions, "cbNoFld", QStringLiteral("Поле отсутствует в таблице"));
    cbDelFld = box(conditions, "cbDelFld", QStringLiteral("Поле удаляется из таблицы"));
    cbTypeFld = box(conditions, "cbTypeFld", QStringLiteral("Тип поля не соответствует описанию"));
    cbLenFld = box(conditions, "cbLenFld", QStringLiteral("Размер поля не соответствует описанию"));
    cbDecFld = box(conditions, "cbDecFld", QStringLiteral("Точность поля не соответствует описанию"));
    for (QCheckBox* c : {cbNoFld, cbDelFld, cbTypeFld, cbLenFld, cbDecFld}) {
        condLayout->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &TfmRestrReg::cbClick);
    }
    cbMessage = box(tsCommon, "cbMessage", QStringLiteral("Запрашивать подтверждение о необходимости изменения структуры"));
    cbWarnDbTrans = box(tsCommon, "cbWarnDbTrans", QStringLiteral("Выдавать предупреждение при переносе данных из DBase в Paradox"));
    cbDataLost = box(tsCommon, "cbDataLost", QStringLiteral("Выдавать предупреждение при возможной потере данных"));
    cbResult = box(tsCommon, "cbResult", QStringLiteral("Выдавать отчет о перенесенных данных после каждой операции"));
    rgTmpTblExist = new QGroupBox(QStringLiteral(" Если временная таблица существует, то... "), tsCommon);
    auto* tmpLayout = new QGridLayout(rgTmpTblExist);
    for (int i = 0; i < 4; ++i) {
        rbTmpTblExist[i] = new QRadioButton(TCallRestrCond::TmpTblExistText(i), rgTmpTblExist);
        // Two columns filled row by row: choice 2 goes to row 1, column 0, and choice 3 to row 1,
        // column 1.
        tmpLayout->addWidget(rbTmpTblExist[i], i / 2, i % 2);
    }
    cbAll = box(tsCommon, "cbAll", QStringLiteral("Запускать процедуру реструктуризации принудительно для всех таблиц"));
    cbSelect = box(tsCommon, "cbSelect", QStringLiteral("Ограничить проведение всех операций только отмеченными таблицами"));
    cbMoreFld = box(tsCommon, "cbMoreFld", QStringLiteral("Запускать процедуру реструктуризации при наличии лишних полей"));
    connect(cbSelect, &QCheckBox::clicked, this, &TfmRestrReg::cbSelectClick);
    connect(cbMoreFld, &QCheckBox::clicked, this, &TfmRestrReg::cbSelectClick);
    auto* common = new QVBoxLayout(tsCommon);
    for (QWidget* w : std::initializer_list<QWidget*>{cbCrQuestion, rgRegims, conditions, cbMessage, cbWarnDbTrans, cbDataLost,
                                                      cbResult, rgTmpTblExist, cbAll, cbSelect, cbMoreFld})
        common->addWidget(w);
    common->addStretch();

    rclbSelObj = new QTreeWidget(tsSelect);
    rclbSelObj->setObjectName(QStringLiteral("rclbSelObj"));
    rclbSelObj->setRootIsDecorated(false);
    rclbSelObj->setHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание")});
    rclbSelObj->header()->setDefaultAlignment(Qt::AlignCenter);
    rclbSelObj->setColumnWidth(0, 168);
    rclbSelObj->setColumnWidth(1, 270);
    rclbSelObj->header()->setSortIndicatorShown(true);
    rclbSelObj->header()->setSectionsClickable(true);
    // With sorting on, a row's place says nothing about its place in the table list, which is why
    // each row carries its item.
    rclbSelObj->setSortingEnabled(true);
    // A header orders the rows by its column, ascending; the current one again changes nothing.
    connect(rclbSelObj->header(), &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        // Sorting again sends this signal once more, now ascending, and the test stops it there.
        if (order != Qt::AscendingOrder) rclbSelObj->sortByColumn(section, Qt::AscendingOrder);
    });
    sbSelect = new QLabel(tsSelect);
    sbSelect->setObjectName(QStringLiteral("sbSelect"));
    buSelAll = new QPushButton(QStringLiteral("Пометить все"), tsSelect);
    buClearAll = new QPushButton(QStringLiteral("Очистить все"), tsSelect);
    auto* marks = new QHBoxLayout;
    marks->addWidget(sbSelect, 1);
    marks->addWidget(buSelAll);
    marks->addWidget(buClearAll);
    auto* select = new QVBoxLayout(tsSelect);
    select->addWidget(rclbSelObj);
    select->addLayout(marks);
    connect(rclbSelObj, &QTreeWidget::itemChanged, this, [this] {
        // Fills and bulk changes set filling_ and do the update themselves when they need it.
        if (!filling_) MarksChanged();
    });
    connect(rclbSelObj, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* row) {
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(buSelAll, &QPushButton::clicked, this, &TfmRestrReg::buSelAllClick);
    connect(buClearAll, &QPushButton::clicked, this, &TfmRestrReg::buClearAllClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) rclbSelObj->setFocus();
    });

    buOK = new QPushButton(QStringLiteral("OK"), this);
    buCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buOK->setDefault(true);
    connect(buOK, &QPushButton::clicked, this, &TfmRestrReg::buOKClick);
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buOK);
    buttons->addWidget(buCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // Comes last because it writes into controls that must all exist by now.
    FormShow();
}

void TfmRestrReg::FormShow()
{
    const TCallRestrCond& s = CallRestrCond();
    SetCheckedSilently(cbNoFld, s.NoFld);
    SetCheckedSilently(cbDelFld, s.DelFld);
    SetCheckedSilently(cbTypeFld, s.TypeFld);
    SetCheckedSilently(cbLenFld, s.LenFld);
    SetCheckedSilently(cbDecFld, s.DecFld);
    cbMessage->setChecked(s.Message);
    cbResult->setChecked(s.Result);
    cbAll->setChecked(s.All);
    cbMoreFld->setChecked(s.MoreFld);
    cbWarnDbTrans->setChecked(s.WarnDbTrans);
    cbDataLost->setChecked(s.DataLost);
    cbCrQuestion->setChecked(s.CrQuestion);
    // A stored value above the last choice is shown as choice 3, so 7 selects the fourth button
    // instead of reading past the array.
    rbTmpTblExist[std::min<int>(s.TmpTblExist, 3)]->setChecked(true);
    // The regime is not stored on its own but worked out from the five boxes, which must be set
    // before this line.
    rbRegims[RegimeOfChecks()]->setChecked(true);
    const TAliasItem* selected = pack_.SelectedAlias();
    alias_ = selected ? selected->Name : QString();
    // The marks of another alias are not shown here.
    const bool marked = alias_ == s.SelAlias && s.Select && s.SelObjects.Count() > 0;
    cbSelect->setChecked(marked);
    // Building the rows sends itemChanged for each change. Unguarded, MarksChanged would recount
    // half-filled rows and overwrite cbSelect.
    filling_ = true;
    const TStringList& tables = pack_.Tables();
    for (int i = 0; i < tables.Count(); ++i) {
        auto* item = static_cast<TTblItem*>(tables.Objects(i));
        // Lists the tables of the current alias only. Spaces around the database name and letter
        // case do not count.
        if (!item || item->Info.Database.trimmed().compare(alias_, Qt::CaseInsensitive) != 0) continue;
        const QStringList texts = TSelTableForm::GetRowTexts(item);
        auto* row = new QTreeWidgetItem(rclbSelObj, texts);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(item)));
        bool on = false;
        if (marked) {
            // Matched by address, not by name, so a mark is found again only while the window
            // keeps the same table list.
            for (int k = 0; k < s.SelObjects.Count() && !on; ++k) on = s.SelObjects.Objects(k) == item;
        }
        row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    rclbSelObj->sortByColumn(0, Qt::AscendingOrder);
    sbSelect->setText(SelectedText());
}

// Turns the five boxes into a radio index: all ticked gives 0 (always), none gives 1 (never), and
// anything between gives 2 (on condition). Three ticked boxes give 2. A sixth condition would need
// the 5 here changed and the box added to each list of these boxes.
int TfmRestrReg::RegimeOfChecks() const
{
    int set = 0;
    for (const QCheckBox* c : {cbNoFld, cbDelFld, cbTypeFld, cbLenFld, cbDecFld}) set += c->isChecked() ? 1 : 0;
    return set == 5 ? 0 : set == 0 ? 1 : 2;
}

int TfmRestrReg::Marks() const
{
    int marks = 0;
    for (int i = 0; i < rclbSelObj->topLevelItemCount(); ++i)
        marks += rclbSelObj->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    return marks;
}

QString TfmRestrReg::SelectedText() const
{
    return QStringLiteral("Выбрано %1 из %2").arg(Marks()).arg(rclbSelObj->topLevelItemCount());
}

void TfmRestrReg::cbClick() { rbRegims[RegimeOfChecks()]->setChecked(true); }

void TfmRestrReg::rgRegimsClick(int regime)
{
    // The conditional regime fixes no set of boxes, so they stay as they are for the user to
    // adjust.
    if (regime == 2) return;
    for (QCheckBox* c : {cbNoFld, cbDelFld, cbTypeFld, cbLenFld, cbDecFld}) SetCheckedSilently(c, regime == 0);
}

void TfmRestrReg::MarksChanged()
{
    sbSelect->setText(SelectedText());
    // The settings change only on OK; the box follows the marks.
    cbSelect->setChecked(Marks() > 0);
}

// The rows change with filling_ set and one update follows. Otherwise each changed row would
// recount the whole list: 200 rows could mean 200 counts of 200.
void TfmRestrReg::SetAllMarks(bool marked)
{
    filling_ = true;
    for (int i = 0; i < rclbSelObj->topLevelItemCount(); ++i)
        rclbSelObj->topLevelItem(i)->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    MarksChanged();
}

void TfmRestrReg::buSelAllClick() { SetAllMarks(true); }

void TfmRestrReg::buClearAllClick() { SetAllMarks(false); }

void TfmRestrReg::cbSelectClick()
{
    if (!cbSelect->isChecked()) SetAllMarks(false);
}

// Copies the controls into the shared settings in one go, so leaving by Cancel changes nothing.
void TfmRestrReg::buOKClick()
{
    TCallRestrCond& s = CallRestrCond();
    s.NoFld = cbNoFld->isChecked();
    s.DelFld = cbDelFld->isChecked();
    s.TypeFld = cbTypeFld->isChecked();
    s.LenFld = cbLenFld->isChecked();
    s.DecFld = cbDecFld->isChecked();
    s.Message = cbMessage->isChecked();
    s.Result = cbResult->isChecked();
    s.All = cbAll->isChecked();
    s.MoreFld = cbMoreFld->isChecked();
    s.WarnDbTrans = cbWarnDbTrans->isChecked();
    s.DataLost = cbDataLost->isChecked();
    s.CrQuestion = cbCrQuestion->isChecked();
    for (int i = 0; i < 4; ++i) {
        if (rbTmpTblExist[i]->isChecked()) s.TmpTblExist = quint8(i);
    }
    s.Select = cbSelect->isChecked();
    // Stored with the marks so that FormShow can tell whose they are and show them for this alias
    // only.
    s.SelAlias = alias_;
    // Emptied before the test, so switching the limit off also forgets the old marks.
    s.SelObjects.Clear();
    if (s.Select) {
        for (int i = 0; i < rclbSelObj->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = rclbSelObj->topLevelItem(i);
            if (row->checkState(0) == Qt::Checked) s.SelObjects.AddObject(row->text(0), ItemOf(row));
        }
    }
    accept();
}

// ---------------------------------------------------------------------------------------

void ShowMassOperations()
{
    // The shared look-up tables hold tables open that a pass may rebuild; one still in use stays.
    try {
        GetTblMan()->CloseLookupTables(false);
    } catch (const Exception&) {
    }
    // The parent may be null when no window of the program is active; the dialog then stands on
    // its own.
    TfmPack window(QApplication::activeWindow());
    window.FillTables();
    window.exec();
}

void InstallMassOperations()
{
    // The window takes no argument, so the command's string is ignored. The same function also
    // serves the configuration database windows through the hook below.
    SetCommandWindow(TCommandWindow::MassOperations, [](const QString&) {
        ShowMassOperations();
        return true;
    });
    ConfigDBWindows().MassOperations = ShowMassOperations;
}
