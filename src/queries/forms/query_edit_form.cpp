/*
 * Builds and runs the modal editor for one query description. The constructor creates the tabs and
 * connects the signals, Open fills the controls from the working copy, and handlers write most
 * edits straight back into that copy. SaveQuery then passes the copy to the query list or the
 * store and, once that succeeds, to the caller's object. FUpdating silences change marking while
 * code fills the controls, and the enabled state of btnSave doubles as the "unsaved changes" flag
 * that Ok and AskSaveChanges read. Callers set FIsNew and FOldFullName first, then call Open, then
 * exec, as EditQueryDescription does.
 */
#include "queries/forms/query_edit_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "queries/forms/xqb_dialog.h"
#include "queries/forms/query_list_form.h"
#include "queries/forms/query_param_forms.h"
#include "queries/forms/query_update_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_proc_params.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_link_tables.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Name of the editor's own connection. DatabaseNames leaves it out in any letter case, so a query
// cannot be pointed at it from the list.
constexpr char16_t kWizardDatabase[] = u"QUERY_WIZARD_DB";
constexpr int kHelpContext = 81;

// The values index pages_ and are also the tab positions, so their order must match the names and
// captions arrays in the constructor.
enum Page { pgGeneral, pgSql, pgFields, pgColumns, pgToolBar, pgForm, pgVersion };

// The database names the editor offers: the session's aliases and databases, each once.
QStringList DatabaseNames()
{
    QStringList names;
    QStringList aliases, databases;
    Session().GetAliasNames(aliases);
    Session().GetDatabaseNames(databases);
    // Aliases go first, so their spelling wins when a database has the same name in another case:
    // alias "Sales" and database "SALES" give the single entry "Sales".
    for (const QString& name : aliases + databases)
        if (name.compare(T(kWizardDatabase), Qt::CaseInsensitive) != 0 && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

// Returns the index of the first entry equal to the text ignoring case, or -1 when there is none,
// which includes an empty box.
int FindNoCase(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// FOriginal is a reference to the caller's object and is written on save, so that object must
// outlive the dialog. FInfo is a separate copy. The controls hold no description data until Open
// is called.
TfrmQueryEdit::TfrmQueryEdit(QWidget* owner, bool readOnly, const QStringList* groups, TQueryInfo& info)
    : QDialog(owner), FOriginal(info), FInfo(std::make_unique<TQueryInfo>(info)), FGroups(groups), FReadOnly(readOnly)
{
    setObjectName(QStringLiteral("frmQueryEdit"));
    // A dialog without system buttons: Esc is Отмена.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(T(QueryMsg::EditCaption));
    auto* layout = new QVBoxLayout(this);
    QueryPageControl = Named(new QTabWidget(this), "QueryPageControl");
    layout->addWidget(QueryPageControl, 1);
    static const char* const names[] = {"tsGeneral", "tsSQL", "tsFields", "tsColumns", "tsToolBar", "tsForm", "tsVersion"};
    static const char16_t* const captions[] = {u"Общие сведения", u"Текст SQL", u"Поля", u"Колонки",
                                               u"Панель инструментов", u"Форма", u"Версия"};
    // The bound 7 has to agree with the Page values, both arrays here and the size of pages_.
    // Adding a page means changing them all together.
    for (int i = 0; i < 7; ++i) {
        pages_[i] = Named(new QWidget(QueryPageControl), names[i]);
        QueryPageControl->addTab(pages_[i], T(captions[i]));
    }
    BuildGeneralPage();
    BuildSqlPage();
    BuildFieldsPage();
    BuildVersionPage();
    BuildColumnsPage();
    BuildToolBarPage();
    BuildFormPage();
    auto* buttons = new QHBoxLayout;
    btnOK = Named(new QPushButton(T(QueryMsg::OkButton), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(T(QueryMsg::CancelButton), this), "btnCancel");
    btnHelp = Named(new QPushButton(T(u"&Справка"), this), "btnHelp");
    btnSave = Named(new QPushButton(T(u"Сохранить"), this), "btnSave");
    buttons->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel, btnHelp, btnSave}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Must follow the Build calls: the connections dereference the control pointers, which have no
    // initial value in the class. From here on, code that changes a control can run its handler.
    Connect();
    resize(740, 480);
}

// Defined here rather than in the header because the unique_ptr members need the complete types
// TQueryInfo, TQuery and TDatabase to delete them, and the header only forward-declares those.
TfrmQueryEdit::~TfrmQueryEdit() = default;

void TfrmQueryEdit::BuildGeneralPage()
{
    QWidget* page = pages_[pgGeneral];
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    cbDBAlias = Named(new QComboBox(page), "cbDBAlias");
    cbDBAlias->setEditable(true);
    // Pressing Enter on typed text leaves it as the box's text and does not add it to the offered
    // list. The other editable boxes on this page do the same.
    cbDBAlias->setInsertPolicy(QComboBox::NoInsert);
    edQueryAlias = Named(new QLineEdit(page), "edQueryAlias");
    edQueryAlias->setMaxLength(15);
    edQueryDesc = Named(new QPlainTextEdit(page), "edQueryDesc");
    edQueryDesc->setFixedHeight(60);
    cbGroup = Named(new QComboBox(page), "cbGroup");
    cbGroup->setEditable(true);
    cbGroup->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(T(u"База данных:"), cbDBAlias);
    form->addRow(T(u"Псевдоним запроса:"), edQueryAlias);
    form->addRow(T(u"Описание:"), edQueryDesc);
    form->addRow(T(u"Группа:"), cbGroup);
    layout->addLayout(form);
    auto* choices = new QHBoxLayout;
    // The two pairs of radio buttons need separate parents: Qt makes radio buttons exclusive among
    // siblings, so in one parent choosing a query type would clear the result choice.
    auto* type = Named(new QGroupBox(T(u"Тип запроса"), page), "rgQueryType");
    auto* typeLayout = new QVBoxLayout(type);
    rbSimpleQuery = Named(new QRadioButton(T(u"Простой запрос"), type), "rbSimpleQuery");
    rbStoredProc = Named(new QRadioButton(T(u"Хранимая процедура"), type), "rbStoredProc");
    typeLayout->addWidget(rbSimpleQuery);
    typeLayout->addWidget(rbStoredProc);
    auto* result = Named(new QGroupBox(T(u"Результат запроса"), page), "rgQueryResult");
    auto* resultLayout = new QVBoxLayout(result);
    rbReturnsRows = Named(new QRadioButton(T(u"Возвращает множество значений"), result), "rbReturnsRows");
    rbNoRows = Named(new QRadioButton(T(u"Не возвращает значений"), result), "rbNoRows");
    resultLayout->addWidget(rbReturnsRows);
    resultLayout->addWidget(rbNoRows);
    choices->addWidget(type);
    choices->addWidget(result);
    layout->addLayout(choices);
    auto* lower = new QFormLayout;
    cbStoredProcName = Named(new QComboBox(page), "cbStoredProcName");
    cbStoredProcName->setEditable(true);
    cbStoredProcName->setInsertPolicy(QComboBox::NoInsert);
    cbStoredProcName->setEnabled(false);
    lower->addRow(T(u"Имя хранимой процедуры:"), cbStoredProcName);
    auto* tfRow = new QHBoxLayout;
    TfAliasEdit = Named(new QLineEdit(page), "TfAliasEdit");
    // This box shows display text made from the alias and the form's title. The alias that gets
    // stored is FInfo->TfAlias, which is why the text is changed through the button and not by
    // typing.
    TfAliasEdit->setReadOnly(true);
    TfAliasEdit->setContextMenuPolicy(Qt::NoContextMenu);
    TfAliasBtn = Named(new QToolButton(page), "TfAliasBtn");
    TfAliasBtn->setText(QStringLiteral("..."));
    tfRow->addWidget(TfAliasEdit, 1);
    tfRow->addWidget(TfAliasBtn);
    lower->addRow(T(u"Табличная форма:"), tfRow);
    layout->addLayout(lower);
    layout->addStretch(1);
}

void TfrmQueryEdit::BuildSqlPage()
{
    QWidget* page = pages_[pgSql];
    auto* layout = new QHBoxLayout(page);
    memSQLText = Named(new QPlainTextEdit(page), "memSQLText");
    memSQLText->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memSQLText, 1);
    auto* side = new QVBoxLayout;
    btnTestQuery = Named(new QPushButton(T(u"Тест запроса"), page), "btnTestQuery");
    btnQueryParams = Named(new QPushButton(T(u"Параметры"), page), "btnQueryParams");
    btnQueryParams->setToolTip(T(QueryMsg::ParamsCaption));
    btnQueryMacroParams = Named(new QPushButton(T(u"Макропараметры"), page), "btnQueryMacroParams");
    btnQueryMacroParams->setToolTip(T(QueryMsg::MacroParamsCaption));
    btnCreateStoredProc = Named(new QPushButton(T(u"Создать процедуру"), page), "btnCreateStoredProc");
    btWizard = Named(new QPushButton(T(QueryMsg::WizardButton), page), "btWizard");
    btWizard->setToolTip(QStringLiteral("Визуальный \r\nконструктор\r\nзапроса"));
    btnUpdate = Named(new QPushButton(T(u"Обновление"), page), "btnUpdate");
    btnUpdate->setToolTip(QStringLiteral("Модификация\r\nзаписей\r\nв запросе"));
    for (QPushButton* b : {btnTestQuery, btnQueryParams, btnQueryMacroParams, btnCreateStoredProc, btWizard, btnUpdate})
        side->addWidget(b);
    gbLive = Named(new QGroupBox(page), "gbLive");
    auto* live = new QVBoxLayout(gbLive);
    cbLive = Named(new QCheckBox(T(u"Редактируемый запрос"), gbLive), "cbLive");
    cbCache = Named(new QCheckBox(T(u"Кэшировать"), gbLive), "cbCache");
    auto* spr = Named(new QGroupBox(T(u"как справочник"), gbLive), "gbSpr");
    auto* sprLayout = new QVBoxLayout(spr);
    cbSpr = Named(new QCheckBox(T(u"Использовать"), spr), "cbSpr");
    sprLayout->addWidget(cbSpr);
    live->addWidget(cbLive);
    live->addWidget(cbCache);
    live->addWidget(spr);
    side->addWidget(gbLive);
    side->addStretch(1);
    layout->addLayout(side);
}

void TfrmQueryEdit::BuildFieldsPage()
{
    QWidget* page = pages_[pgFields];
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    lbFieldList = Named(new QListWidget(page), "lbFieldList");
    btnRefreshFields = Named(new QPushButton(T(u"&Обновить список полей"), page), "btnRefreshFields");
    left->addWidget(lbFieldList, 1);
    left->addWidget(btnRefreshFields);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    txtFieldType = Named(new QLabel(page), "txtFieldType");
    edFieldDesc = Named(new QLineEdit(page), "edFieldDesc");
    // Stays disabled until ShowField has a field to show.
    edFieldDesc->setEnabled(false);
    edPrecision = Named(new QLineEdit(page), "edPrecision");
    form->addRow(T(u"Тип:"), txtFieldType);
    form->addRow(T(u"Описание:"), edFieldDesc);
    form->addRow(T(u"Десятичная &точность:"), edPrecision);
    right->addLayout(form);
    cbItog = Named(new QCheckBox(T(u"Подводить итоги"), page), "cbItog");
    cbUniq = Named(new QCheckBox(T(u"Уникальное поле"), page), "cbUniq");
    cbSearch = Named(new QCheckBox(T(u"Включать поле в условия поиска"), page), "cbSearch");
    right->addWidget(cbItog);
    right->addWidget(cbUniq);
    right->addWidget(cbSearch);
    // The two controls that matter for an editable query share this panel, so cbLive can show or
    // hide them in one step.
    pnFieldAdd = Named(new QWidget(page), "pnFieldAdd");
    auto* add = new QFormLayout(pnFieldAdd);
    add->setContentsMargins(0, 0, 0, 0);
    cbNotNull = Named(new QCheckBox(T(u"Поле не должно быть пустым"), pnFieldAdd), "cbNotNull");
    edDefault = Named(new QLineEdit(pnFieldAdd), "edDefault");
    add->addRow(cbNotNull);
    add->addRow(T(u"Значение по умолчанию:"), edDefault);
    right->addWidget(pnFieldAdd);
    right->addStretch(1);
    layout->addLayout(right, 2);
}

void TfrmQueryEdit::BuildVersionPage()
{
    QWidget* page = pages_[pgVersion];
    auto* layout = new QVBoxLayout(page);
    edVerBeg = Named(new QLineEdit(page), "edVerBeg");
    edVerEnd = Named(new QLineEdit(page), "edVerEnd");
    meOpis = Named(new QPlainTextEdit(page), "meOpis");
    layout->addWidget(new QLabel(T(u"Запрос используется, начиная с версии"), page));
    layout->addWidget(edVerBeg);
    layout->addWidget(new QLabel(T(u"Запрос более не нужен начиная с версии"), page));
    layout->addWidget(edVerEnd);
    layout->addWidget(new QLabel(T(u"Краткая характеристика и история изменений:"), page));
    layout->addWidget(meOpis, 1);
}

// Handlers store the new value in FInfo and call MarkChanged. Those on text signals also run when
// code sets the text, so they rely on FUpdating or on values being restored afterwards. Those on
// clicked do not run on setChecked, so Open can set the boxes without side effects.
void TfrmQueryEdit::Connect()
{
    connect(edQueryAlias, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString trimmed = text.trimmed().toUpper();
        if (trimmed != text) {
            // Without the blocker, setText would enter this same handler again.
            const QSignalBlocker block(edQueryAlias);
            // Read before setText, which moves the cursor to the end. The later limit covers text
            // shortened by trimming: "AB " with the cursor at 3 becomes "AB" with the cursor at 2.
            const int pos = edQueryAlias->cursorPosition();
            edQueryAlias->setText(trimmed);
            edQueryAlias->setCursorPosition(std::min<int>(pos, int(trimmed.size())));
        }
        FInfo->Name = trimmed;
        SetCaption();
        MarkChanged();
    });
    connect(edQueryDesc, &QPlainTextEdit::textChanged, this, [this] {
        FInfo->Description = edQueryDesc->toPlainText();
        MarkChanged();
    });
    connect(cbGroup, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        FInfo->Group = text;
        SetCaption();
        MarkChanged();
    });
    connect(cbDBAlias, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        MarkChanged();
        FInfo->DatabaseName = text;
        // Emptying a filled box runs its own handler, which also empties FInfo->StoredProcName: a
        // procedure name belongs to the database it was chosen from.
        cbStoredProcName->clear();
        // The editor's own connection lets go of the database it was on.
        if (dbDatabase) dbDatabase->Close();
        // While Open is filling the controls the check is left out here. Open makes it once
        // itself, after all values are in place.
        if (!FUpdating) CheckStoredProcSupport();
    });
    connect(rbSimpleQuery, &QRadioButton::clicked, this, [this] {
        MarkChanged();
        SetQueryType(0);
    });
    connect(rbStoredProc, &QRadioButton::clicked, this, [this] {
        MarkChanged();
        SetQueryType(1);
    });
    connect(cbStoredProcName, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        FInfo->StoredProcName = text;
        MarkChanged();
    });
    // Trimming and upper-casing wait until the user leaves the box or presses Enter, so typing is
    // not disturbed. setEditText then runs the handler above, which stores the tidied name.
    connect(cbStoredProcName->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString tidy = cbStoredProcName->currentText().trimmed().toUpper();
        if (tidy != cbStoredProcName->currentText()) cbStoredProcName->setEditText(tidy);
    });
    for (QRadioButton* rb : {rbReturnsRows, rbNoRows})
        connect(rb, &QRadioButton::clicked, this, [this] {
            MarkChanged();
            FInfo->ReturnsRows = rbReturnsRows->isChecked();
            UpdatePages();
        });
    connect(TfAliasBtn, &QToolButton::clicked, this, [this] { ChooseTableForm(); });
    // The pages are updated on each change because clearing the text hides the field and result
    // pages, and entering text brings them back.
    connect(memSQLText, &QPlainTextEdit::textChanged, this, [this] {
        FInfo->SQL = memSQLText->toPlainText();
        UpdatePages();
        MarkChanged();
    });
    // Leaving the text: its parameters and placeholders are read again.
    memSQLText->installEventFilter(this);
    connect(cbLive, &QCheckBox::clicked, this, [this](bool on) {
        MarkChanged();
        FInfo->Editable = on;
        pnFieldAdd->setVisible(on);
        pnAdd->setVisible(on);
        btnUpdate->setEnabled(on);
    });
    connect(cbCache, &QCheckBox::clicked, this, [this](bool on) {
        MarkChanged();
        FInfo->Cached = on;
    });
    connect(cbSpr, &QCheckBox::clicked, this, [this](bool on) {
        MarkChanged();
        FInfo->RefBook = on;
    });
    connect(btnQueryParams, &QPushButton::clicked, this, [this] {
        // Rereads the parameters from the current text before the window opens, so it does not
        // depend on the text box having lost the focus.
        SyncSqlParams(*FInfo);
        TfrmQueryParamsEdit params(this, cbDBAlias->currentText(), *FInfo);
        params.exec();
        if (params.Modified()) MarkChanged();
    });
    connect(btnQueryMacroParams, &QPushButton::clicked, this, [this] {
        MarkChanged();
        TfrmMacroParamsEdit macros(this, *FInfo);
        macros.exec();
    });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { EditStatements(); });
    connect(btnTestQuery, &QPushButton::clicked, this, [this] { TestQuery(); });
    connect(btnRefreshFields, &QPushButton::clicked, this, [this] { RefreshFieldList(); });
    connect(btnCreateStoredProc, &QPushButton::clicked, this, [this] { CreateStoredProc(); });
    // The visual builder over the dictionary and the query's database: its text replaces the query's.
    connect(btWizard, &QPushButton::clicked, this, [this] {
        TXQBuilderDialog builder;
        builder.Database = cbDBAlias->currentText();
        builder.Parent = this;
        // Qt does not support exceptions leaving a slot, so the builder's errors are shown here.
        // On success setPlainText runs the text handler, which stores the SQL and marks the
        // change.
        try {
            if (builder.Execute()) memSQLText->setPlainText(builder.SQL.join(u'\n'));
        } catch (const Exception& e) {
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
        }
    });
    ConnectColumns();
    ConnectToolBar();
    ConnectForm();
    connect(lbFieldList, &QListWidget::currentRowChanged, this, [this] { ShowField(); });
    connect(edFieldDesc, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!FCurField || FUpdating) return;
        FCurField->Description = text;
        MarkChanged();
    });
    connect(edPrecision, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!FCurField || FUpdating) return;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // -1 means that no precision is set: "2" stores 2, while an empty text or "abc" stores -1.
        // ShowField shows a negative value as an empty box.
        FCurField->Precision = text.trimmed().isEmpty() || !ok ? -1 : value;
        MarkChanged();
    });
    // Connects a check box to one boolean of the current field. The inner lambda copies the member
    // pointer, so the connection stays valid after this helper goes out of scope. FUpdating needs
    // no test because setChecked does not send clicked.
    const auto box = [this](QCheckBox* check, bool TFieldDesc::*member) {
        connect(check, &QCheckBox::clicked, this, [this, member](bool on) {
            if (!FCurField) return;
            FCurField->*member = on;
            MarkChanged();
        });
    };
    box(cbItog, &TFieldDesc::Totals);
    box(cbNotNull, &TFieldDesc::NotNull);
    box(cbUniq, &TFieldDesc::Unique);
    box(cbSearch, &TFieldDesc::Search);
    connect(edDefault, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!FCurField || FUpdating) return;
        FCurField->Default = text;
        MarkChanged();
    });
    // The version boxes only mark a change. Their texts are not copied to FInfo until SaveQuery
    // reads them, so FInfo holds the old values until then.
    connect(edVerBeg, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(edVerEnd, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(meOpis, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

// Returning true stops a picture event that was handled. The focus event is passed on after the
// parameters are reread, because the text box still needs it for its own work.
bool TfrmQueryEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PictBtn && PictureDropEvent(event)) return true;
    if (watched == memSQLText && event->type() == QEvent::FocusOut) {
        SyncSqlParams(*FInfo);
        SyncMacroParams(*FInfo);
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the window before it is shown. The steps depend on each other: the field list comes before
// the pages are updated, since their visibility depends on its count, and FUpdating is lowered
// only after the stored procedure check.
void TfrmQueryEdit::Open()
{
    FUpdating = true;
    // Filling the boxes runs their handlers, which store what they show: the description's
    // own values are taken first.
    const TQueryInfo stored(*FInfo);
    // Adding entries to an empty combo box makes the first one current, so the handler writes that
    // name into FInfo->DatabaseName. LoadGeneralPage puts the stored name back.
    cbDBAlias->addItems(DatabaseNames());
    const bool admin = CurrentUserKind() == ukAdministrator;
    // The version notes can be edited by administrators only. Other users see them, and SaveQuery
    // still writes them back, trimmed.
    for (QWidget* w : std::initializer_list<QWidget*>{edVerBeg, edVerEnd, meOpis}) w->setEnabled(admin);
    txtFieldType->clear();
    edPrecision->clear();
    edFieldDesc->clear();
    FillFieldList();
    LoadGeneralPage(stored);
    FillColumnAndToolLists();
    QueryPageControl->setCurrentIndex(pgGeneral);
    edQueryAlias->setFocus();
    UpdatePages();
    cbLive->setChecked(stored.Editable);
    cbCache->setChecked(stored.Cached);
    cbSpr->setChecked(stored.RefBook);
    pnFieldAdd->setVisible(FInfo->Editable);
    btnUpdate->setEnabled(FInfo->Editable);
    // A new description counts as unsaved from the start, so closing the window at once asks
    // whether to save it. An existing one starts with Save disabled until MarkChanged runs.
    btnSave->setEnabled(FIsNew && !FReadOnly);
    btnOK->setEnabled(!FReadOnly);
    btnCreateStoredProc->setEnabled(FInfo->QueryType == 1);
    CheckStoredProcSupport(true);
    FUpdating = false;
    if (!FInfo->TfAlias.isEmpty() && GetTfMan()) {
        try {
            TTfInfo form;
            GetTfMan()->LoadInfo(FInfo->TfAlias, form, false, false);
            TfAliasEdit->setText(DisplayTextOf(FInfo->TfAlias, form.Title));
        } catch (const std::exception&) {
            // If the form cannot be loaded, only the displayed text is cleared. FInfo->TfAlias
            // stays, so saving does not lose the link.
            TfAliasEdit->clear();
        }
    }
    SetCaption();
}

// Reads from the untouched copy and not from FInfo, because the handlers run by these calls
// overwrite FInfo along the way. The database has to be set before the procedure name, since a
// change of database empties the procedure box.
void TfrmQueryEdit::LoadGeneralPage(const TQueryInfo& stored)
{
    edQueryAlias->setText(stored.Name);
    edQueryDesc->setPlainText(stored.Description);
    memSQLText->setPlainText(stored.SQL);
    edVerBeg->setText(stored.VerBegin);
    edVerEnd->setText(stored.VerEnd);
    meOpis->setPlainText(stored.History);
    if (FGroups) {
        cbGroup->clear();
        cbGroup->addItems(*FGroups);
    }
    // A stored group missing from the offered ones is added so that it is not lost: with groups A
    // and B and a stored C, the search gives -1, C is appended and index 2 is chosen. When no
    // groups were passed, the stored one becomes the only entry.
    int group = FindNoCase(cbGroup, stored.Group);
    if (group < 0) {
        cbGroup->addItem(stored.Group);
        group = cbGroup->count() - 1;
    }
    cbGroup->setCurrentIndex(group);
    const QString alias = stored.DatabaseName;
    const int db = FindNoCase(cbDBAlias, alias);
    if (alias.isEmpty()) {
        cbDBAlias->setCurrentIndex(-1);
    } else if (db >= 0) {
        cbDBAlias->setCurrentIndex(db);
    } else {
        // An unknown database is reported but its name is kept in the box, so opening the
        // description does not alter it.
        GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption), T(QueryMsg::NoSuchDatabase) + alias, mbOK, mrOk);
        cbDBAlias->setEditText(alias);
    }
    // Restores the exact stored spelling. If the description has "sales" and the list offers
    // "Sales", the handler has just written "Sales" into FInfo.
    FInfo->DatabaseName = alias;
    (stored.ReturnsRows ? rbReturnsRows : rbNoRows)->setChecked(true);
    // Any type other than 1 is treated as a simple query, and SetQueryType below then stores it as
    // 0.
    rbSimpleQuery->setChecked(stored.QueryType != 1);
    if (stored.QueryType == 1) {
        rbStoredProc->setChecked(true);
        SetQueryType(1);
        cbStoredProcName->setEditText(stored.StoredProcName);
    } else {
        SetQueryType(0);
    }
}

// Stores the type and enables the controls that go with it: the procedure box and its create
// button for 1, the macro parameters otherwise. It does not mark a change, so the click handlers
// do that themselves.
void TfrmQueryEdit::SetQueryType(int type)
{
    FInfo->QueryType = quint8(type);
    const bool proc = type == 1;
    if (!proc) {
        // With signals blocked, emptying the box does not reach FInfo->StoredProcName, so the name
        // survives in the working copy when the type is switched to a simple query.
        const QSignalBlocker block(cbStoredProcName);
        cbStoredProcName->setCurrentIndex(-1);
    }
    cbStoredProcName->setEnabled(proc);
    btnCreateStoredProc->setEnabled(proc);
    btnQueryMacroParams->setEnabled(!proc);
}

// Hidden fields are left out, so a row number is not an index into FInfo->Fields. With a hidden ID
// followed by NAME, row 0 is NAME although its index is 1, which is why ShowField looks fields up
// by name.
void TfrmQueryEdit::FillFieldList()
{
    lbFieldList->clear();
    for (int i = 0; i < FInfo->Fields.Count(); ++i)
        if (!FInfo->Fields.GetItem(i)->Hidden) lbFieldList->addItem(FInfo->Fields.GetItem(i)->Name);
}

void TfrmQueryEdit::SetCaption()
{
    setWindowTitle(T(QueryMsg::EditCaptionPrefix) + FInfo->Group + u'.' +
                   (FInfo->Name.isEmpty() ? T(QueryMsg::NoName) : FInfo->Name));
}

// The Fields page needs a query that returns rows and has text, and the column, toolbar and form
// pages also need at least one listed field. Hiding a tab, unlike removing it, keeps the tab
// positions, so the Page values stay valid.
void TfrmQueryEdit::UpdatePages()
{
    const bool rows = rbReturnsRows->isChecked();
    const bool text = !memSQLText->toPlainText().isEmpty();
    const bool fields = lbFieldList->count() > 0;
    QueryPageControl->setTabVisible(pgFields, rows && text);
    for (int page : {pgColumns, pgToolBar, pgForm}) QueryPageControl->setTabVisible(page, rows && text && fields);
    gbLive->setVisible(rows);
}

// Enabling btnSave is what records an unsaved change. In read-only mode nothing is recorded, so
// Save and OK stay disabled and closing asks nothing.
void TfrmQueryEdit::MarkChanged()
{
    if (FUpdating || FReadOnly) return;
    btnOK->setEnabled(true);
    btnSave->setEnabled(true);
}

void TfrmQueryEdit::ShowField()
{
    const int row = lbFieldList->currentRow();
    // Without a selected row the pointer becomes null. The controls keep their last values, but
    // the handlers ignore edits while it is null.
    FCurField = row >= 0 ? FInfo->Fields.Find(lbFieldList->item(row)->text()) : nullptr;
    if (!FCurField) return;
    // The previous value is restored at the end instead of false, so a call made while Open is
    // still filling the window does not end its quiet period early.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    TFieldDesc* field = FCurField;
    FCurField = nullptr;  // showing writes nothing back
    edFieldDesc->setEnabled(true);
    edFieldDesc->setText(field->Description);
    cbItog->setChecked(field->Totals);
    cbNotNull->setChecked(field->NotNull);
    cbUniq->setChecked(field->Unique);
    edDefault->setText(field->Default);
    cbSearch->setChecked(field->Search);
    // Only numbers and currency have a precision to edit. For other types the box is emptied, and
    // since FCurField is null at this point that does not overwrite the field's stored precision
    // with -1.
    const bool precise = field->TypeCode == qvtNumber || field->TypeCode == qvtCurrency;
    edPrecision->setEnabled(precise);
    edPrecision->setText(precise && field->Precision >= 0 ? QString::number(field->Precision) : QString());
    txtFieldType->setText(QueryParamTypeName(field->TypeCode));
    FCurField = field;
    FUpdating = wasUpdating;
}

void TfrmQueryEdit::ChooseTableForm()
{
    TfAliasEdit->setFocus();
    if (!GetTfMan()) return;
    // Recovers the alias from the display text to preselect the form in the chooser. If no alias
    // can be taken from it, the whole text is used.
    QString preselect = AliasOfDisplayText(TfAliasEdit->text());
    if (preselect.isEmpty()) preselect = TfAliasEdit->text();
    TTfItem* item = GetTfMan()->ChooseForm(this, FInfo->TfAlias, preselect);
    // Nothing was chosen, so the present link stays and no change is marked.
    if (!item) return;
    TfAliasEdit->setText(DisplayTextOf(item->TfAlias, item->Title));
    FInfo->TfAlias = item->TfAlias;
    MarkChanged();
}

void TfrmQueryEdit::EditStatements()
{
    TfrmUpdate window(this, *FInfo);
    QStringList tables;
    // The tables named in the query's FROM clause are offered as targets for the statements.
    TQueryMan::FromTables(FInfo->SQL, tables);
    window.SetTables(tables);
    if (window.exec() != QDialog::Accepted) return;
    const QString update = window.UpdateText(), insert = window.InsertText(), remove = window.DeleteText();
    // Accepting the window without altering a statement does not count as a change, so the user is
    // not asked to save later.
    if (update == FInfo->UpdateSQL && insert == FInfo->InsertSQL && remove == FInfo->DeleteSQL) return;
    FInfo->UpdateSQL = update;
    FInfo->InsertSQL = insert;
    FInfo->DeleteSQL = remove;
    MarkChanged();
}

void TfrmQueryEdit::NotYet(const QString& caption)
{
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(QueryMsg::NotYet) + caption, mbOK, mrOk);
}

// Returns false when the name is empty, the list refuses it or storing throws. The window then
// keeps the edits, and FOriginal, FOldFullName and FSaved are as before. The caller decides
// whether to close the window.
bool TfrmQueryEdit::SaveQuery()
{
    if (FInfo->Name.trimmed().isEmpty()) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(QueryMsg::NoAlias), mbOK, mrOk);
        return false;
    }
    // A description that returns rows and has no field descriptions learns them first.
    if (FInfo->Fields.Count() == 0 && FInfo->ReturnsRows && !FInfo->SQL.trimmed().isEmpty()) RefreshFieldList();
    FInfo->VerBegin = edVerBeg->text().trimmed();
    FInfo->VerEnd = edVerEnd->text().trimmed();
    FInfo->History = meOpis->toPlainText().trimmed();
    GetNetUserAndTime(FInfo->Author, FInfo->SavedAt);
    try {
        // Opened from the query list, the list checks the name and stores the description.
        if (auto* list = dynamic_cast<TfrmQueryList*>(parentWidget())) {
            // A true result means the list refused the name. The old full name goes along so that
            // the query can be told apart from others.
            if (list->CheckQueryName(*FInfo, FOldFullName)) return false;
            list->SaveQuery(FNewForList, *FInfo);
            // Cleared after the first store, so that another save from the same open window is not
            // treated as a new query again.
            FNewForList = false;
        } else {
            // The store gets an empty old name for a new query, and otherwise the full name from
            // opening or from the last save, so a rename can be matched to the existing entry.
            QueryMan().StoreEditedQuery(*FInfo, FIsNew && FOldFullName.isEmpty() ? QString() : FOldFullName);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Reached only after storing succeeded. The old name moves forward with each save: if A is
    // renamed to B and saved, then renamed to C, the second save passes B's full name and not A's.
    FOriginal.Assign(*FInfo);
    FOldFullName = FInfo->FullName();
    FIsNew = false;
    FSaved = true;
    return true;
}

void TfrmQueryEdit::Ok()
{
    // With Save disabled there is nothing to store, so the window closes as accepted without
    // touching the store. A failed save leaves it open.
    if (!btnSave->isEnabled() || SaveQuery()) done(QDialog::Accepted);
}

void TfrmQueryEdit::Save()
{
    if (!SaveQuery()) return;
    // Comes after SaveQuery, which can itself refresh the field list. Disabling the button
    // declares the present state saved until the next MarkChanged.
    btnSave->setEnabled(false);
    FNewForList = false;
}

// Returns true when the window was closed and false when it stays open, either because the user
// cancelled the question or because saving failed.
bool TfrmQueryEdit::AskSaveChanges()
{
    if (!btnSave->isEnabled()) {
        // Calls done and not reject, since reject is overridden to come here and would recurse
        // without end.
        done(QDialog::Rejected);
        return true;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::Attention),
                                            T(FIsNew ? QueryMsg::AskSaveNew : QueryMsg::AskSaveChanges),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) {
        if (!SaveQuery()) return false;
        done(QDialog::Accepted);
        return true;
    }
    if (answer == mrNo) {
        done(QDialog::Rejected);
        return true;
    }
    return false;
}

// Esc and the Cancel button both arrive here, so neither can drop unsaved changes without the
// question.
void TfrmQueryEdit::reject() { AskSaveChanges(); }

bool EditQueryDescription(QWidget* owner, TQueryInfo& info, const QStringList* groups, bool isNew, bool readOnly)
{
    TfrmQueryEdit editor(owner, readOnly, groups, info);
    editor.FIsNew = isNew;
    editor.FOldFullName = isNew ? QString() : info.FullName();
    editor.FSaved = false;
    editor.Open();
    editor.exec();
    // The result is FSaved and not the one from exec: a user can press Save and then Cancel, which
    // ends as rejected although the description was stored.
    return editor.FSaved;
}

bool EditNamedQuery(QWidget* owner, QString& name)
{
    TQueryInfo* stored = QueryMan().FindQuery(name, fqReport);
    if (!stored) return false;
    // The editor works on a local copy, so the object held by the store is not used as the target
    // that SaveQuery assigns to.
    TQueryInfo info(*stored);
    if (!EditQueryDescription(owner, info, nullptr, false, false)) return false;
    // The user may have renamed the query, so the caller's reference is renewed. When the query is
    // not found or not saved, the name is left as it was.
    name = info.ReferenceAlias();
    return true;
}

// Has to run before the link button is used. It sets the Edit callback, so the designer can open
// this editor without depending on its class.
void InstallQueryEditor()
{
    TfLinkQueries().Edit = [](QWidget* owner, QString& name) { return EditNamedQuery(owner, name); };
}
