// The page "Общие сведения" of the template editor: alias, description, where the rows come
// from, the record filter, the join condition, the table form and the print settings.

#include "reports/forms/xr_edit_form.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/forms/xr_edit_texts.h"
#include "reports/forms/xr_edit_item.h"
#include "reports/forms/xr_edit_tree.h"
#include "reports/report_formulas.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

// Builds the controls of the page once and then moves data both ways between them and Info.
// ShowDataSource fills the page for the current source kind and loads the fields of the table or
// query, and SetFieldSource passes the result to the formula buttons and to Header. The chosen
// table, the chosen query and the query path go into Info as soon as they change, while the other
// texts wait in their boxes until StoreSourceTexts or StoreGeneral collects them. The boxes
// therefore have to be stored before ShowDataSource runs again, because it overwrites them from
// Info.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// StoreGeneral and ChooseTableForm get the alias back by cutting the box text at the first " - [",
// so "SALES - [Sales by month]" gives "SALES". A change of this separator has to be made in all
// three places.
QString EntryText(const QString& alias, const QString& description)
{
    return alias + QStringLiteral(" - [") + description + u']';
}

}  // namespace

// The table-form box: the alias with the entry's caption, "???" for an alias nobody knows.
QString TfBoxText(const QString& alias)
{
    TTfItem* item = nullptr;
    try {
        item = GetTfMan()->FindItem(alias);
    } catch (const Exception&) {
        item = nullptr;
    }
    return EntryText(alias, item ? item->Title : T(UnknownEntry));
}

// The boxes and buttons are first created as children of GeneralPage. Adding them to the layout of
// a panel makes that panel their parent, which is why hiding TablePanel or QueryPanel later hides
// everything laid out in it.
void TXREditForm::BuildGeneralPage()
{
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(GeneralPage);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, GeneralPage);
        b->setObjectName(QLatin1String(name));
        // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed in a
        // text box could then click it.
        b->setAutoDefault(false);
        return b;
    };
    RepAliasEdit = edit("RepAliasEdit");
    RepCaptionEdit = edit("RepCaptionEdit");
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Псевдоним отчета:"), RepAliasEdit);
    top->addRow(QStringLiteral("Краткое описание:"), RepCaptionEdit);

    auto* kinds = new QGroupBox(QStringLiteral(" Источник данных "), GeneralPage);
    TblRbtn = new QRadioButton(QStringLiteral("Таблица базы данных"), kinds);
    TblRbtn->setObjectName(QStringLiteral("TblRbtn"));
    QueryRbtn = new QRadioButton(QStringLiteral("SQL-запрос"), kinds);
    QueryRbtn->setObjectName(QStringLiteral("QueryRbtn"));
    ProgramRbtn = new QRadioButton(QStringLiteral("Задается программно"), kinds);
    ProgramRbtn->setObjectName(QStringLiteral("ProgramRbtn"));
    // The ids are the values of Info.SourceKind: SwitchSourceKind receives the id and stores it as
    // the kind, so the two must stay equal.
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->addButton(TblRbtn, 0);
    kindGroup->addButton(QueryRbtn, 1);
    kindGroup->addButton(ProgramRbtn, 2);
    auto* kindRow = new QHBoxLayout;
    for (QRadioButton* r : {TblRbtn, QueryRbtn, ProgramRbtn}) kindRow->addWidget(r);
    kindRow->addStretch(1);

    TablePanel = new QWidget(kinds);
    TablePanel->setObjectName(QStringLiteral("TablePanel"));
    TblAliasEdit = edit("TblAliasEdit", true);
    TblAliasEdit->setParent(TablePanel);
    // With this policy a right click emits customContextMenuRequested instead of opening the usual
    // edit menu; the signal is connected below to ChooseTable. TfAliasEdit does the same for table
    // forms.
    TblAliasEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    TblSelectBtn = button("TblSelectBtn", QStringLiteral("Выбрать..."));
    TblDescBtn = button("TblDescBtn", QStringLiteral("Описание..."));
    TblSortingEdit = edit("TblSortingEdit");
    SortFieldBtn = button("SortFieldBtn", QStringLiteral("Поле..."));
    // It stays off until LoadTableInfo has read the table, since the choice it offers is made from
    // the fields in tableInfo_.
    SortFieldBtn->setEnabled(false);
    auto* table = new QGridLayout(TablePanel);
    table->setContentsMargins(0, 0, 0, 0);
    table->addWidget(new QLabel(QStringLiteral("Таблица:"), TablePanel), 0, 0);
    table->addWidget(TblAliasEdit, 0, 1);
    table->addWidget(TblSelectBtn, 0, 2);
    table->addWidget(TblDescBtn, 0, 3);
    table->addWidget(new QLabel(QStringLiteral("Список полей, задающих сортировку:"), TablePanel), 1, 0, 1, 4);
    table->addWidget(TblSortingEdit, 2, 0, 1, 2);
    table->addWidget(SortFieldBtn, 2, 2);
    table->setColumnStretch(1, 1);

    QueryPanel = new QWidget(kinds);
    QueryPanel->setObjectName(QStringLiteral("QueryPanel"));
    QueryPathEdit = edit("QueryPathEdit");
    QueryAliasEdit = edit("QueryAliasEdit", true);
    QuerySelectBtn = button("QuerySelectBtn", QStringLiteral("Выбрать..."));
    QueryDescEdit = edit("QueryDescEdit", true);
    auto* query = new QGridLayout(QueryPanel);
    query->setContentsMargins(0, 0, 0, 0);
    query->addWidget(new QLabel(QStringLiteral("Имя DAT-файла"), QueryPanel), 0, 0);
    query->addWidget(QueryPathEdit, 0, 1);
    query->addWidget(new QLabel(QStringLiteral("Псевдоним запроса:"), QueryPanel), 1, 0);
    query->addWidget(QueryAliasEdit, 1, 1);
    query->addWidget(QuerySelectBtn, 1, 2);
    query->addWidget(new QLabel(QStringLiteral("Описание:"), QueryPanel), 2, 0);
    query->addWidget(QueryDescEdit, 2, 1, 1, 2);

    // A vertical policy of Maximum keeps the box from growing past its size hint, so the spare
    // height goes to the stretch at the end of the page.
    kinds->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addLayout(kindRow);
    kindsLayout->addWidget(TablePanel);
    kindsLayout->addWidget(QueryPanel);

    FormulaPanel = new QWidget(GeneralPage);
    FormulaPanel->setObjectName(QStringLiteral("FormulaPanel"));
    DSrcFilterEdit = edit("DSrcFilterEdit");
    DSrcGroupEdit = edit("DSrcGroupEdit");
    FilterBuilderBtn = button("FilterBuilderBtn", QStringLiteral("Конструктор..."));
    FilterCheckBtn = button("FilterCheckBtn", QStringLiteral("Проверить"));
    GroupBuilderBtn = button("GroupBuilderBtn", QStringLiteral("Конструктор..."));
    GroupCheckBtn = button("GroupCheckBtn", QStringLiteral("Проверить"));
    auto* formulas = new QGridLayout(FormulaPanel);
    formulas->setContentsMargins(0, 0, 0, 0);
    formulas->addWidget(new QLabel(QStringLiteral("Условие отбора записей:"), FormulaPanel), 0, 0, 1, 3);
    formulas->addWidget(DSrcFilterEdit, 1, 0);
    formulas->addWidget(FilterBuilderBtn, 1, 1);
    formulas->addWidget(FilterCheckBtn, 1, 2);
    formulas->addWidget(new QLabel(QStringLiteral("Условие объединения в одну строку:"), FormulaPanel), 2, 0, 1, 3);
    formulas->addWidget(DSrcGroupEdit, 3, 0);
    formulas->addWidget(GroupBuilderBtn, 3, 1);
    formulas->addWidget(GroupCheckBtn, 3, 2);
    // The box sits inside FormulaPanel, so it disappears together with the filter and join boxes
    // when the rows are supplied by the program.
    TfBox = new QGroupBox(QStringLiteral(" Для табличной формы "), FormulaPanel);
    TfBox->setObjectName(QStringLiteral("TfBox"));
    TfAliasEdit = edit("TfAliasEdit", true);
    TfAliasEdit->setParent(TfBox);
    TfAliasEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    TfSelectBtn = button("TfSelectBtn", QStringLiteral("Выбрать"));
    TfClearBtn = button("TfClearBtn", QStringLiteral("Очистить"));
    auto* tf = new QHBoxLayout(TfBox);
    tf->addWidget(TfAliasEdit, 1);
    tf->addWidget(TfSelectBtn);
    tf->addWidget(TfClearBtn);
    formulas->addWidget(TfBox, 4, 0, 1, 3);

    PrtInfoBtn = button("PrtInfoBtn", QStringLiteral("Настройки печати..."));
    auto* page = new QVBoxLayout(GeneralPage);
    page->addLayout(top);
    page->addWidget(kinds);
    page->addWidget(FormulaPanel);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(PrtInfoBtn);
    page->addLayout(bottom);
    page->addStretch(1);

    // The read-only boxes show the start of what they hold.
    for (QLineEdit* box : {TblAliasEdit, TfAliasEdit, QueryAliasEdit, QueryDescEdit})
        connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    // textChanged also fires when code sets a text, so filling these boxes runs the handlers just
    // as typing does.
    connect(RepAliasEdit, &QLineEdit::textChanged, this, &TXREditForm::MarkChanged);
    connect(RepCaptionEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        setWindowTitle(T(CaptionPrefix) + text + (ViewOnly ? T(ViewOnlySuffix) : QString()));
        MarkChanged();
    });
    connect(TblSortingEdit, &QLineEdit::textChanged, this, &TXREditForm::MarkChanged);
    connect(DSrcFilterEdit, &QLineEdit::textChanged, this, &TXREditForm::MarkChanged);
    connect(DSrcGroupEdit, &QLineEdit::textChanged, this, &TXREditForm::MarkChanged);
    // A second handler on the same box: the item pages of Header depend on the join condition too.
    // Header can still be null when the text is set.
    connect(DSrcGroupEdit, &QLineEdit::textChanged, this, [this] {
        if (Header) Header->ItemPages->JoinChanged();
    });
    // idClicked comes from clicks and not from setChecked, so ShowDataSource can tick the radio
    // buttons without starting SwitchSourceKind again.
    connect(kindGroup, &QButtonGroup::idClicked, this, &TXREditForm::SwitchSourceKind);
    connect(TblSelectBtn, &QPushButton::clicked, this, &TXREditForm::ChooseTable);
    connect(TblAliasEdit, &QWidget::customContextMenuRequested, this, &TXREditForm::ChooseTable);
    // The dialog may change the table's alias, so Info and the box take it again before
    // LoadTableInfo, which reads by Info.TableAlias. In a view-only window the fields are read
    // again, but the source is not announced and nothing is marked as changed.
    connect(TblDescBtn, &QPushButton::clicked, this, [this] {
        if (!tblItem_ || TblAliasEdit->text().isEmpty()) return;
        try {
            if (!GetTblMan()->EditTblInfo(this, *tblItem_, ViewOnly)) return;
            Info.TableAlias = tblItem_->Alias();
            TblAliasEdit->setText(EntryText(tblItem_->Alias(), tblItem_->Info.Caption));
            LoadTableInfo();
            if (!ViewOnly) {
                SetFieldSource(tableInfo_.get());
                MarkChanged();
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
    connect(SortFieldBtn, &QPushButton::clicked, this, [this] { AppendPickedField(TblSortingEdit, tableInfo_.get()); });
    connect(QuerySelectBtn, &QPushButton::clicked, this, &TXREditForm::ChooseQuery);
    connect(QueryPathEdit, &QLineEdit::textEdited, this, &TXREditForm::QueryPathEdited);
    connect(FilterBuilderBtn, &QPushButton::clicked, this, [this] { EditFilter(DSrcFilterEdit, 3); });
    connect(GroupBuilderBtn, &QPushButton::clicked, this, [this] { EditFilter(DSrcGroupEdit, 7); });
    connect(FilterCheckBtn, &QPushButton::clicked, this, [this] { CheckFilter(DSrcFilterEdit, 3); });
    // The -1 makes CheckFilter pass no wanted result type, so the join condition is checked
    // without one, while the filter is checked against type 3.
    connect(GroupCheckBtn, &QPushButton::clicked, this, [this] { CheckFilter(DSrcGroupEdit, -1); });
    connect(TfSelectBtn, &QPushButton::clicked, this, &TXREditForm::ChooseTableForm);
    connect(TfAliasEdit, &QWidget::customContextMenuRequested, this, &TXREditForm::ChooseTableForm);
    // MarkChanged is called by hand because the textChanged handler of this box only moves the
    // cursor. An empty box has no separator, so StoreGeneral will store an empty alias.
    connect(TfClearBtn, &QPushButton::clicked, this, [this] {
        TfAliasEdit->clear();
        MarkChanged();
    });
    connect(PrtInfoBtn, &QPushButton::clicked, this, &TXREditForm::EditPrintSettings);
}

// Puts the state of Info on the page for its current kind. The typed texts must already be in
// Info, since the boxes are overwritten here.
void TXREditForm::ShowDataSource()
{
    TablePanel->hide();
    QueryPanel->hide();
    switch (Info.SourceKind) {
    case 0:
        // A table that was read once is not looked up again when the user switches to another kind
        // and back. While tableLoaded_ is false the lookup is repeated at each showing, and so is
        // the warning about an unknown alias.
        if (!tableLoaded_ && !Info.TableAlias.trimmed().isEmpty()) {
            try {
                tblItem_ = GetTblMan()->FindItem(Info.TableAlias);
            } catch (const EAbort&) {
                tblItem_ = nullptr;
            }
            if (tblItem_) {
                TblAliasEdit->setText(EntryText(tblItem_->Alias(), tblItem_->Info.Caption));
                LoadTableInfo();
            } else {
                TblAliasEdit->setText(EntryText(Info.TableAlias, T(UnknownEntry)));
                WarningBox(T(WarningCaption), T(UnknownTable).replace(QLatin1String("%s"), Info.TableAlias));
            }
        }
        // Must come after LoadTableInfo, which empties this box; in the other order the stored
        // sort list would vanish from the page.
        TblSortingEdit->setText(Info.SortFields);
        TblDescBtn->setEnabled(tblItem_ != nullptr);
        TblRbtn->setChecked(true);
        TablePanel->show();
        SetFieldSource(tableLoaded_ ? tableInfo_.get() : nullptr);
        break;
    case 1:
        QueryPathEdit->setText(Info.QueryDatPath);
        if (!queryLoaded_) LoadQueryInfo();
        QueryRbtn->setChecked(true);
        QueryPanel->show();
        SetFieldSource(queryLoaded_ ? queryInfo_.get() : nullptr);
        break;
    // A kind other than 0 and 1 has no panel and no field source, which also switches the formula
    // buttons off.
    default:
        ProgramRbtn->setChecked(true);
        SetFieldSource(nullptr);
        break;
    }
    // Table and query share these boxes and the Info fields behind them, so a filter typed for one
    // is shown for the other. For a program source the boxes are left alone, and as
    // StoreSourceTexts skips that kind too, the stored conditions survive until the user switches
    // back.
    const bool formulas = Info.SourceKind == 0 || Info.SourceKind == 1;
    FormulaPanel->setVisible(formulas);
    if (formulas) {
        DSrcFilterEdit->setText(Info.RecordFilter);
        DSrcGroupEdit->setText(Info.JoinCondition);
    }
}

void TXREditForm::LoadTableInfo()
{
    try {
        GetTblMan()->ReadTblInfo(Info.TableAlias, *tableInfo_);
        SortFieldBtn->setEnabled(!ViewOnly);
        // The old list may name fields the newly read table does not have. ShowDataSource puts the
        // stored list back afterwards; after ChooseTable the box stays empty.
        TblSortingEdit->clear();
        tableLoaded_ = true;
    } catch (const Exception& e) {
        SortFieldBtn->setEnabled(false);
        TTblMan::ShowError(Info.TableAlias, e.Message());
    }
}

// Reads the query named in Info into queryInfo_. The flag is dropped and the fields are cleared
// first, and the flag is raised again only on the last line, so any earlier exit leaves "no
// fields". Callers look at queryLoaded_ to decide between queryInfo_ and null.
void TXREditForm::LoadQueryInfo()
{
    queryLoaded_ = false;
    queryInfo_->Fields.Clear();
    QueryDescEdit->clear();
    QueryAliasEdit->setText(Info.QueryAlias);
    Info.SourceQuery->Reset(Info.QueryAlias, Info.QueryDatPath);
    TQueryInfo* query = nullptr;
    // A query the store does not hold has been told about by the library: it shows as "???".
    try {
        if (!Info.QueryAlias.trimmed().isEmpty())
            query = Info.SourceQuery->GetQueryInfo(Info.QueryAlias, Info.QueryDatPath);
    } catch (const EAbort&) {
        query = nullptr;
    } catch (const Exception& e) {
        // Unlike EAbort, these are shown to the user here; both then count as a missing query.
        ShowAppException(e);
        query = nullptr;
    }
    if (!query) {
        if (!Info.QueryAlias.trimmed().isEmpty()) QueryDescEdit->setText(T(UnknownEntry));
        return;
    }
    QueryDescEdit->setText(query->Description);
    QueryFieldsToTableInfo(*query, Info.QueryAlias, *queryInfo_);
    queryLoaded_ = true;
}

// Recasts the fields of a query as table fields, so that code written for TTblInfo can work with
// queries too. The field list of info is rebuilt from nothing, and the query's field name serves
// as both name and alias.
void QueryFieldsToTableInfo(const TQueryInfo& query, const QString& alias, TTblInfo& info)
{
    info.Fields.Clear();
    info.Alias = AliasWithoutGroup(alias);
    info.Caption = query.Description;
    for (int i = 0; i < query.Fields.Count(); ++i) {
        const TFieldDesc* source = query.Fields.GetItem(i);
        TTblField* field = info.Fields.Add();
        field->FieldName = source->Name;
        field->Alias = source->Name;
        // Line feeds go first and carriage returns then become spaces, so "A\r\nB" gives "A B"
        // with one space, while a lone line feed, as in "A\nB", gives "AB".
        field->Caption = QString(source->Description).remove(u'\n').replace(u'\r', u' ');
        field->Decimals = source->Precision < 0 ? 0 : source->Precision;
        const int type = source->TypeCode;
        // Types 1 to 3 keep their number, 0, 4 and 5 become 0, and the rest become 255: 2 stays 2,
        // 5 gives 0, 6 gives 255.
        field->Kind = quint8(type >= 1 && type <= 3 ? type : (type == 0 || type == 4 || type == 5 ? 0 : 255));
    }
}

// Uses the same conversion as LoadQueryInfo, so names and kinds match those the page works with.
// The caller owns the table.
std::unique_ptr<TXTable> QueryFieldsTable(const TQueryInfo& query, const QString& alias)
{
    TTblInfo info;
    QueryFieldsToTableInfo(query, alias, info);
    auto table = std::make_unique<TXTable>();
    table->SetTblInfo(info);
    info.CreateFields(*table);
    return table;
}

// A blank name stands for the main store, so "" and the main store's own name are equal. Names are
// compared as trimmed text without regard to case; two different spellings of one path count as
// different stores.
bool SameQueryStore(const QString& a, const QString& b)
{
    auto name = [](const QString& s) {
        const QString t = s.trimmed();
        return t.isEmpty() ? QString::fromUtf16(MainQueryStore) : t;
    };
    return name(a).compare(name(b), Qt::CaseInsensitive) == 0;
}

void TXREditForm::AppendPickedField(QLineEdit* box, const TTblInfo* fields)
{
    if (!fields || ViewOnly) return;
    QStringList names;
    for (int i = 0; i < fields->Fields.Count(); ++i) names << fields->Fields.GetItem(i)->FieldName;
    const int chosen = AskChoice(T(Caption), QStringLiteral("Поле:"), names.join(u'\n'));
    // An index outside the list, such as a negative one, leaves the box as it was.
    if (chosen < 0 || chosen >= names.size()) return;
    QString text = box->text();
    if (!text.isEmpty()) text += u';';
    box->setText(text + names[chosen]);
    box->setFocus();
    box->end(false);
}

// The title query and the row source are handled separately, since each has its own store. The
// title query is reset whatever the source kind is, but the fields are read again only when the
// rows come from a query in that store.
void TXREditForm::QueryStoreChosen(const QString& store)
{
    if (SameQueryStore(Info.TitleQueryDatPath, store))
        Info.TitleQuery->Reset(Texts->edTitleQuery->text().trimmed(), Texts->edTitlePath->text().trimmed());
    if (Info.SourceKind != 1 || !SameQueryStore(Info.QueryDatPath, store)) return;
    LoadQueryInfo();
    SetFieldSource(queryLoaded_ ? queryInfo_.get() : nullptr);
}

// fieldSource_ only points at tableInfo_ or queryInfo_ and does not own it. Those objects are
// refilled in place, so this must be called after a refill even if the pointer is the same, or
// Header would go on showing the old fields.
void TXREditForm::SetFieldSource(const TTblInfo* source)
{
    fieldSource_ = source;
    const bool on = source && !source->Alias.trimmed().isEmpty() && !ViewOnly;
    for (QPushButton* b : {FilterBuilderBtn, FilterCheckBtn, GroupBuilderBtn, GroupCheckBtn}) b->setEnabled(on);
    if (Header) {
        Header->SourceChanged();
        Header->ItemPages->FillFields();
    }
}

void TXREditForm::StoreSourceTexts()
{
    if (Info.SourceKind == 0) Info.SortFields = TblSortingEdit->text().trimmed();
    if (Info.SourceKind == 0 || Info.SourceKind == 1) {
        Info.RecordFilter = DSrcFilterEdit->text().trimmed();
        Info.JoinCondition = DSrcGroupEdit->text().trimmed();
    }
}

// The texts are stored while Info still has the old kind. With the kind changed first, going from
// table to query would skip SortFields, and the typed sort list would be gone on the way back.
void TXREditForm::SwitchSourceKind(int kind)
{
    if (kind == Info.SourceKind) return;
    StoreSourceTexts();
    Info.SourceKind = quint8(kind);
    ShowDataSource();
    MarkChanged();
}

void TXREditForm::StoreGeneral()
{
    Info.Alias = RepAliasEdit->text().trimmed();
    Info.Caption = RepCaptionEdit->text();
    const QString box = TfAliasEdit->text();
    const qsizetype cut = box.indexOf(QLatin1String(" - ["));
    // No separator means an empty box, which stands for no table form.
    Info.TfAlias = cut < 0 ? QString() : box.left(cut);
    StoreSourceTexts();
}

void TXREditForm::ChooseTable()
{
    if (ViewOnly) return;
    try {
        TTblItem* chosen = GetTblMan()->SelectTable(this, QString(), Info.TableAlias);
        if (!chosen) return;
        tblItem_ = chosen;
        TblDescBtn->setEnabled(true);
        TblAliasEdit->setText(EntryText(chosen->Alias(), chosen->Info.Caption));
        // Has to be set before LoadTableInfo, which takes the alias from Info.
        Info.TableAlias = chosen->Alias();
        LoadTableInfo();
        SetFieldSource(tableLoaded_ ? tableInfo_.get() : nullptr);
        MarkChanged();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXREditForm::ChooseQuery()
{
    // A blank path means the main store, as in SameQueryStore.
    const QString store = QueryPathEdit->text().trimmed().isEmpty() ? T(MainQueryStore) : QueryPathEdit->text();
    QString alias = Info.QueryAlias;
    try {
        // The :: is needed: inside the class the plain name finds this method, which hides the
        // free function.
        if (::ChooseQuery(alias, store)) {
            Info.QueryAlias = alias;
            MarkChanged();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Runs after a cancelled or failed choice as well, so the fields are read from the store again
    // in either case.
    LoadQueryInfo();
    SetFieldSource(queryLoaded_ ? queryInfo_.get() : nullptr);
    const QString title = Info.TitleQueryDatPath.trimmed();
    if (title.isEmpty() || title.compare(store, Qt::CaseInsensitive) == 0 ||
        title.compare(T(MainQueryStore), Qt::CaseInsensitive) == 0)
        Info.TitleQuery->Reset(Info.TitleQueryAlias, Info.TitleQueryDatPath);
}

// The chosen query belongs to the old path, so the first keystroke drops it together with its
// fields and description. Further keystrokes find the alias empty and only store the path.
void TXREditForm::QueryPathEdited()
{
    if (!loaded_) return;
    Info.QueryDatPath = QueryPathEdit->text();
    MarkChanged();
    if (!Info.QueryAlias.isEmpty()) {
        Info.QueryAlias.clear();
        LoadQueryInfo();
        SetFieldSource(nullptr);
    }
}

void TXREditForm::ChooseTableForm()
{
    if (ViewOnly) return;
    try {
        TTfMan* man = GetTfMan();
        man->LoadList();
        TSelTfForm dialog(this);
        TTfCollect& list = man->GetList();
        const QString box = TfAliasEdit->text();
        const qsizetype cut = box.indexOf(QLatin1String(" - ["));
        const QString current = cut < 0 ? QString() : box.left(cut);
        // The first form is selected unless the list holds the current alias, compared without
        // regard to case.
        TTfItem* selected = list.Count() > 0 ? list.GetItem(0) : nullptr;
        for (int i = 0; i < list.Count(); ++i) {
            dialog.AddItem(list.GetItem(i));
            if (list.GetItem(i)->TfAlias.compare(current, Qt::CaseInsensitive) == 0) selected = list.GetItem(i);
        }
        if (selected) dialog.SetSelectedItem(selected);
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedItem()) return;
        TfAliasEdit->setText(EntryText(dialog.SelectedItem()->TfAlias, dialog.SelectedItem()->Title));
        MarkChanged();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXREditForm::EditPrintSettings()
{
    // The caption comes from the box because Info.Caption is not updated until StoreGeneral.
    if (!EditPrtInfo(this, Info.PrtInfo.get(), RepCaptionEdit->text(), false)) return;
    Texts->ApplyBandFonts();
    MarkChanged();
}

// The dialog works on a local copy, and the box changes only when the formula is accepted; setting
// its text then marks the template as changed through textChanged.
void TXREditForm::EditFilter(QLineEdit* box, int resultType)
{
    QString formula = box->text();
    try {
        if (Info.EditFormula(fieldSource_, formula, resultType, 0, nullptr)) box->setText(formula);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// A blank formula passes without a check. A negative resultType becomes a null pointer, meaning
// that no particular type is asked for; a failed check brings the user back to the box.
void TXREditForm::CheckFilter(QLineEdit* box, int resultType)
{
    const QString formula = box->text().trimmed();
    if (formula.isEmpty()) return;
    int type = resultType;
    if (!Info.CheckFormula(fieldSource_, formula, resultType < 0 ? nullptr : &type, nullptr, 0, nullptr))
        box->setFocus();
}
