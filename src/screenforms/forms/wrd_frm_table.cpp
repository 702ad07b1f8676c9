/*
 * Lets the user pick a data source for a table (one of the document's tables, a registered table
 * or a query), tick its columns, and writes the finished table with its form fields into the
 * designer's document. A change of tab or source goes through Refresh, which refills the table
 * forms and then the column rows; a change of table form refills the rows alone. FillColumns also
 * rebuilds the field list and query parameters that the condition dialogs work on, so these always
 * belong to the source on show. Valid checks the choice, has BuildTableItem describe the source,
 * and passes that description to InsertTable.
 */
#include "screenforms/forms/wrd_frm_table.h"

#include "common/app_exception.h"
#include "common/forms/get_messages.h"
#include "common/message_boxes.h"
#include "commondb/field_ids.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "screenforms/forms/cond_tform.h"
#include "screenforms/forms/condition_sql.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/word_prt_insert.h"
#include "screenforms/forms/wrd_frm_table_messages.h"
#include "screenforms/word_server.h"
#include "tableforms/mesto.h"
#include "tableforms/prt_masob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace L = WrdTableText;

namespace {

// No length is passed, so the text must end with a zero character.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

void Warn(const QString& text) { GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk); }

// The key of an entry "key=text".
QString KeyOf(const QString& entry) { return entry.section(u'=', 0, 0); }

// A field of a table description that holds a picture: special kind, subtype of byte data.
bool IsPictureField(const TTblField& f) { return f.Kind == 4 && f.SubType == 134; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// A column row

TColPanel::TColPanel(const QString& caption, const QString& fieldName, bool total, bool shown, bool picture,
                     QWidget* parent)
    : QFrame(parent), IsPicture(picture)
{
    // The frame lays out one fixed-height line: caption, show mark and box, total mark and box.
    // The fixed spacings between them are the same in every row, which lines the columns of boxes
    // up down the list.
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(25);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    NameLabel = new QLabel(caption, this);
    // The tooltip doubles as the storage of the field name: FieldName() reads it back, so it must
    // stay exactly the name and must not be decorated for display.
    NameLabel->setToolTip(fieldName);
    NameLabel->setCursor(Qt::PointingHandCursor);
    NameLabel->setMinimumWidth(200);
    row->addWidget(NameLabel, 1);
    ShowMark = new QLabel(QStringLiteral(">"), this);
    ShowMark->setVisible(false);
    row->addWidget(ShowMark);
    ShowBox = new QCheckBox(this);
    ShowBox->setChecked(shown);
    row->addWidget(ShowBox);
    row->addSpacing(40);
    TotalMark = new QLabel(QStringLiteral(">"), this);
    TotalMark->setVisible(false);
    row->addWidget(TotalMark);
    TotalBox = new QCheckBox(this);
    // Whether the total box is hidden is itself data: Totalled() takes a hidden box as "no total
    // possible", whatever its check state.
    TotalBox->setVisible(total);
    // A hidden box or mark keeps its place, so the boxes of all rows stand in one column.
    for (QWidget* w : {static_cast<QWidget*>(TotalBox), static_cast<QWidget*>(ShowMark), static_cast<QWidget*>(TotalMark)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    row->addWidget(TotalBox);
    row->addSpacing(20);
    // Clicks and focus go to these children and not to the frame, so the row learns of them
    // through its own event filter.
    for (QWidget* w : {static_cast<QWidget*>(ShowBox), static_cast<QWidget*>(TotalBox), static_cast<QWidget*>(NameLabel)})
        w->installEventFilter(this);
}

QString TColPanel::FieldName() const { return NameLabel->toolTip(); }
bool TColPanel::Shown() const { return ShowBox->isChecked(); }
// isVisible() is true only while the row and all its parents are shown, so the answer holds while
// the dialog is open and turns false for every row once it is hidden. A row merely scrolled out of
// view still counts as visible.
bool TColPanel::Totalled() const { return TotalBox->isVisible() && TotalBox->isChecked(); }

// Turns focus and clicks of the children into Selected, and moves the ">" mark to the box that has
// the focus. Events are only observed: each goes on to the base filter, so the boxes still toggle
// as usual.
bool TColPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The false tells Select that the focus is already where it belongs; asking it to move the
        // focus would take it away from a total box the user has just entered.
        emit Selected(this, false);
        ShowMark->setVisible(watched == ShowBox);
        TotalMark->setVisible(watched == TotalBox);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ShowBox) ShowMark->setVisible(false);
        if (watched == TotalBox) TotalMark->setVisible(false);
    } else if (event->type() == QEvent::MouseButtonPress && watched == NameLabel) {
        emit Selected(this, true);
    }
    return QFrame::eventFilter(watched, event);
}

// Takes presses on the free area of the row. A press on the caption may also arrive here after the
// filter has reported it; Select does nothing more for a row that is already marked.
void TColPanel::mousePressEvent(QMouseEvent* event)
{
    emit Selected(this, true);
    QFrame::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The dialog

TWrdFrmTable::TWrdFrmTable(TWordPrtInsert& designer, QWidget* parent)
    : TKGetForm(parent), designer_(designer), queryMan_(std::make_unique<TQueryMan>())
{
    setObjectName(QStringLiteral("WrdFrmTable"));
    setWindowTitle(T(L::Caption));
    auto* column = new QVBoxLayout(this);
    tcWhat = new QTabBar(this);
    tcWhat->addTab(T(L::TabDocument));
    tcWhat->addTab(T(L::TabTable));
    tcWhat->addTab(T(L::TabSql));
    column->addWidget(tcWhat);

    auto* source = new QGridLayout;
    gcbDocTables = new QComboBox(this);
    gcbTables = new QComboBox(this);
    lTblDescr = new QLabel(this);
    gcbSQL = new QComboBox(this);
    lSQLDescr = new QLabel(this);
    lSqlDatFileName = new QLabel(T(L::DatFile), this);
    geSqlDatFileName = new QLineEdit(T(L::DefaultDatFile), this);
    lSqlDatFileName->setBuddy(geSqlDatFileName);
    lTFLabel = new QLabel(T(L::TableForm), this);
    gcbForms = new QComboBox(this);
    lTFLabel->setBuddy(gcbForms);
    lTFDescr = new QLabel(this);
    for (QComboBox* box : {gcbDocTables, gcbTables, gcbSQL, gcbForms}) box->setMinimumWidth(300);
    // The three source lists share one cell, as do the two descriptions below them; TabChanged
    // shows only the ones that fit the current tab.
    source->addWidget(gcbDocTables, 0, 0, 1, 2);
    source->addWidget(gcbTables, 0, 0, 1, 2);
    source->addWidget(gcbSQL, 0, 0, 1, 2);
    source->addWidget(lTblDescr, 1, 0, 1, 2);
    source->addWidget(lSQLDescr, 1, 0, 1, 2);
    source->addWidget(lSqlDatFileName, 2, 0);
    source->addWidget(geSqlDatFileName, 2, 1);
    source->addWidget(lTFLabel, 3, 0);
    source->addWidget(gcbForms, 3, 1);
    source->addWidget(lTFDescr, 4, 0, 1, 2);
    column->addLayout(source);

    auto* buttons = new QHBoxLayout;
    gbCond = new QPushButton(T(L::Condition), this);
    gbAutoFormat = new QPushButton(T(L::AutoFormat), this);
    gbSums = new QPushButton(T(L::Formulas), this);
    buttons->addWidget(gbCond);
    buttons->addWidget(gbAutoFormat);
    buttons->addWidget(gbSums);
    buttons->addStretch();
    column->addLayout(buttons);
    cbAddRowNum = new QCheckBox(T(L::AddRowNumber), this);
    column->addWidget(cbAddRowNum);

    auto* heads = new QHBoxLayout;
    heads->setContentsMargins(4, 0, 4, 0);
    lColumns = new QLabel(T(L::Columns), this);
    sbShow = new QToolButton(this);
    sbShow->setText(T(L::Show));
    sbShow->setAutoRaise(true);
    sbShow->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(sbShow);
    QAction* all = menu->addAction(T(L::ShowAll));
    QAction* none = menu->addAction(T(L::HideAll));
    sbShow->setMenu(menu);
    lItog = new QLabel(T(L::Total), this);
    heads->addWidget(lColumns, 1);
    heads->addWidget(sbShow);
    heads->addSpacing(10);
    heads->addWidget(lItog);
    column->addLayout(heads);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(true);
    auto* holder = new QWidget(ScrollBox1);
    rowsLayout_ = new QVBoxLayout(holder);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // The trailing stretch keeps a short list at the top. AddRow relies on it being the last item
    // of the layout.
    rowsLayout_->addStretch();
    ScrollBox1->setWidget(holder);
    ScrollBox1->setMinimumHeight(200);
    column->addWidget(ScrollBox1, 1);

    auto* bottom = new QHBoxLayout;
    auto* drs = new QLabel(T(L::DetailRow), this);
    rseDRS = new QSpinBox(this);
    rseDRS->setRange(1, 9);
    rseDRS->setValue(2);
    drs->setBuddy(rseDRS);
    bottom->addWidget(drs);
    bottom->addWidget(rseDRS);
    bottom->addStretch();
    auto* box = new QDialogButtonBox(this);
    gbOk = box->addButton(T(GetText::OkText), QDialogButtonBox::AcceptRole);
    gbCancel = box->addButton(T(GetText::CancelText), QDialogButtonBox::RejectRole);
    gbOk->setDefault(true);
    bottom->addWidget(box);
    column->addLayout(bottom);
    resize(460, 560);

    // setChecked() does not emit clicked(), the signal the rows report changes with, so the count
    // has to be refreshed by hand after a mass change.
    connect(all, &QAction::triggered, this, [this] {
        for (TColPanel* r : rows_) r->ShowBox->setChecked(true);
        CountShown();
    });
    connect(none, &QAction::triggered, this, [this] {
        for (TColPanel* r : rows_) r->ShowBox->setChecked(false);
        CountShown();
    });
    connect(gbOk, &QPushButton::clicked, this, [this] { CloseGetForm(true); });
    connect(gbCancel, &QPushButton::clicked, this, [this] { CloseGetForm(false); });
    connect(gbCond, &QPushButton::clicked, this, [this] { EditCondition(); });
    connect(gbSums, &QPushButton::clicked, this, [this] { EditSums(); });
    connect(gbAutoFormat, &QPushButton::clicked, this, [this] { EditAutoFormat(); });

    // The document's tables, or no tab for them.
    TTovsList& tables = designer_.DocTables();
    // Removing the first tab moves the others down, so the tab numbers move too: tables become 0
    // and queries 1. DocTab becomes -1, which no current tab equals while the bar has tabs, so
    // every later test against it fails.
    if (tables.Count() == 0) {
        tcWhat->removeTab(0);
        DocTab = -1;
        TableTab = 0;
        SqlTab = 1;
    } else {
        // The entries stand in the order of the designer's list and each table gets one, because
        // TableAlias and BuildTableItem use the combo's index as the index into that list. Sorting
        // or filtering the entries would pick the wrong table.
        for (int i = 0; i < tables.Count(); ++i) {
            TPrtMasob* a = tables.Items(i);
            gcbDocTables->addItem(a->Caption.isEmpty() ? a->PrtAlias : a->Caption);
        }
    }
    tcWhat->setCurrentIndex(0);
    // Called by hand for the first fill; the signals are connected below it, so setting up the
    // lists does not fill the columns several times.
    TabChanged();
    connect(tcWhat, &QTabBar::currentChanged, this, [this] { TabChanged(); });
    connect(gcbDocTables, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(gcbTables, &QComboBox::currentIndexChanged, this, [this] {
        lTblDescr->setText(gcbTables->currentData().toString());
        Refresh();
    });
    // Only the columns are refilled here. Refresh would run FillForms, which puts the list back to
    // its first entry and so undoes the choice just made.
    connect(gcbForms, &QComboBox::currentIndexChanged, this, [this] {
        lTFDescr->setText(gcbForms->currentData().toString());
        FillColumns();
    });
    connect(gcbSQL, &QComboBox::currentIndexChanged, this, [this] {
        lSQLDescr->setText(gcbSQL->currentData().toString());
        Refresh();
        // Must follow Refresh, since FillColumns is what loads the parameters of the newly chosen
        // query.
        gbCond->setEnabled(queryParams_.Count() > 0);
    });
    connect(geSqlDatFileName, &QLineEdit::editingFinished, this, [this] {
        if (geSqlDatFileName->text().trimmed().isEmpty()) geSqlDatFileName->setText(T(L::DefaultDatFile));
        // editingFinished also comes when the focus leaves an unchanged field; without this test
        // each such exit would read the file again and lose the chosen query.
        if (queryMan_->Path.compare(geSqlDatFileName->text().trimmed(), Qt::CaseInsensitive) == 0) return;
        {
            // The list has to be emptied first, because LoadQueries returns at once when it has
            // entries. The blocker keeps clear() from starting a Refresh with no query chosen.
            const QSignalBlocker quiet(gcbSQL);
            gcbSQL->clear();
        }
        lSQLDescr->clear();
        LoadQueries(geSqlDatFileName->text());
    });
}

// Defined here, where TQueryMan is a complete type, as the unique_ptr needs to delete it.
TWrdFrmTable::~TWrdFrmTable() = default;

// Shows the controls of the current tab, fills its source list on the first visit and refreshes
// everything below. The table and query lists are kept between visits, so coming back to a tab
// finds the earlier source still chosen, though its form, columns and conditions start anew.
void TWrdFrmTable::TabChanged()
{
    const int tab = tcWhat->currentIndex();
    const bool doc = tab == DocTab, table = tab == TableTab, sql = tab == SqlTab;
    gcbDocTables->setVisible(doc);
    gcbTables->setVisible(table);
    lTblDescr->setVisible(table);
    for (QWidget* w : {static_cast<QWidget*>(lTFLabel), static_cast<QWidget*>(gcbForms), static_cast<QWidget*>(lTFDescr)})
        w->setVisible(!sql);
    for (QWidget* w : {static_cast<QWidget*>(gcbSQL), static_cast<QWidget*>(lSqlDatFileName),
                       static_cast<QWidget*>(geSqlDatFileName), static_cast<QWidget*>(lSQLDescr)})
        w->setVisible(sql);
    gbCond->setVisible(!doc);
    gbCond->setText(T(sql ? L::Parameters : L::Condition));
    gbCond->setEnabled(true);
    // An empty list means not filled yet; if no tables were found, the next visit tries again.
    if (table && gcbTables->count() == 0) {
        QStringList entries;
        if (TTblMan* man = GetTblMan()) {
            TTblCollect& items = man->GetItems();
            for (int i = 0; i < items.Count(); ++i)
                entries << items.GetItem(i)->Info.Alias + u'=' + items.GetItem(i)->Info.Caption;
        }
        // Alias and caption are joined for the sort so that they move together. Only the first "="
        // separates them: "GOODS=Price=net" is split again into the alias "GOODS" and the
        // description "Price=net".
        entries.sort(Qt::CaseInsensitive);
        // Adding the first entry changes the current index; with signals blocked the columns are
        // filled once, by the Refresh below.
        const QSignalBlocker quiet(gcbTables);
        for (const QString& e : std::as_const(entries)) gcbTables->addItem(KeyOf(e), e.section(u'=', 1));
        gcbTables->setCurrentIndex(entries.isEmpty() ? -1 : 0);
        lTblDescr->setText(gcbTables->currentData().toString());
    }
    // Comes before Refresh, because FillColumns looks the chosen query up in the manager that this
    // call loads.
    if (sql && gcbSQL->count() == 0) LoadQueries(geSqlDatFileName->text());
    Refresh();
    // The button was enabled above for all tabs; whether a query has parameters is known only
    // after Refresh.
    if (sql) gbCond->setEnabled(queryParams_.Count() > 0);
    if (table) gcbTables->setFocus();
}

// The order matters: FillForms puts the list back to "no form", and FillColumns then reads that
// choice and shows the source's own fields.
void TWrdFrmTable::Refresh()
{
    FillForms();
    FillColumns();
}

// Gives the alias of the table behind the current tab. It is empty for a query, which has no table
// forms, and for a document table that is not found; callers take empty as "nothing to look up".
QString TWrdFrmTable::TableAlias() const
{
    const int tab = tcWhat->currentIndex();
    if (tab == DocTab) {
        TPrtMasob* a = designer_.DocTables().Items(gcbDocTables->currentIndex());
        return a ? a->TableAlias : QString();
    }
    return tab == TableTab ? gcbTables->currentText() : QString();
}

QString TWrdFrmTable::FormAlias() const
{
    // Entry 0 stands for "no form", so only a later index is a real alias. On the query tab the
    // result is always empty, even though the hidden list may hold entries.
    return tcWhat->currentIndex() != SqlTab && gcbForms->currentIndex() > 0 ? gcbForms->currentText() : QString();
}

QString TWrdFrmTable::QueryName() const { return gcbSQL->currentText(); }

void TWrdFrmTable::FillForms()
{
    // Refilling would otherwise fire the list's own handler and fill the columns before the caller
    // does.
    const QSignalBlocker quiet(gcbForms);
    gcbForms->clear();
    gcbForms->addItem(T(L::NoForm), QString());
    const QString table = TableAlias();
    if (TTfMan* man = GetTfMan(); man && !table.isEmpty()) {
        TTfCollect& list = man->GetList();
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i)->TblAlias.compare(table, Qt::CaseInsensitive) == 0)
                gcbForms->addItem(list.GetItem(i)->TfAlias, list.GetItem(i)->Title);
    }
    gcbForms->setCurrentIndex(0);
    lTFDescr->clear();
}

// Adds one row to both the layout and rows_; the two keep the same order, which becomes the column
// order of the inserted table.
void TWrdFrmTable::AddRow(const QString& caption, const QString& field, bool total, bool shown, bool picture)
{
    auto* row = new TColPanel(caption, field, total, shown, picture, ScrollBox1->widget());
    rows_.push_back(row);
    // The last layout item is the stretch, so count() - 1 places the row just before it, below the
    // earlier rows.
    rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
    row->show();
    connect(row, &TColPanel::Selected, this, &TWrdFrmTable::Select);
    connect(row->ShowBox, &QCheckBox::clicked, this, [this] { CountShown(); });
    lColumns->setText(T(L::Columns) + QStringLiteral(" (") + QString::number(rows_.size()) + u')');
    CountShown();
}

// Rebuilds the rows from one of three places: the query's fields, the table's description, or the
// columns of the chosen table form. Everything tied to the previous source goes first, so ticks,
// conditions and parameter values do not survive a change of source or form.
void TWrdFrmTable::FillColumns()
{
    TableCondition.clear();
    FormCondition.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Deleting a row widget also takes it out of the layout, so only the pointers are left to
    // clear.
    for (TColPanel* r : rows_) delete r;
    rows_.clear();
    sbShow->setText(T(L::Show));
    lColumns->setText(T(L::Columns));
    fields_.clear();
    queryParams_.Clear();
    std::vector<QString> undetermined;
    const QString form = FormAlias();
    try {
        if (form.isEmpty() && tcWhat->currentIndex() == SqlTab) {
            if (gcbSQL->count() > 0) {
                TQueryInfo* q = queryMan_->FindQuery(QueryName());
                // Throwing leads to the common handler below, which puts the cursor back before it
                // shows the message.
                if (!q) throw Exception(T(L::QueryGone) + QueryName());
                for (int i = 0; i < q->Fields.Count(); ++i) {
                    const TFieldDesc* f = q->Fields.GetItem(i);
                    QString caption = f->Description;
                    // Line breaks in a description become spaces, since the text serves as a
                    // one-line caption here and later as the heading of the column.
                    caption.replace(u'\n', u' ').remove(u'\r');
                    const int type = f->TypeCode;
                    AddRow(caption, f->Name, type == 0 || type == 4 || type == 5 || type == -1, true, type == qvtPicture);
                }
                for (int i = 0; i < q->Params.Count(); ++i) {
                    const TQueryParam* p = q->Params.GetItem(i);
                    if (p->Kind == 1) continue;
                    // Type 7 marks a parameter whose type is not determined: a negative code gives
                    // it directly, and the conversion may give it too. Such a parameter is still
                    // listed, but EditCondition and Valid refuse to go on while one is there.
                    const qint16 type = p->TypeCode < 0 ? qint16(7) : qint16(TblFieldTypeToValueType(quint8(p->TypeCode), false));
                    if (type == 7) undetermined.push_back(p->Name);
                    queryParams_.Add(new TFConditionQuery::TMyParam(p->Name, p->Description, p->Value, type));
                }
            }
        } else if (form.isEmpty()) {
            const QString table = TableAlias();
            if (!table.isEmpty()) {
                TTblInfo info;
                GetTblMan()->ReadTblInfo(table, info);
                for (int i = 0; i < info.Fields.Count(); ++i) {
                    const TTblField* f = info.Fields.GetItem(i);
                    // A counter field gets a row that starts unticked, and it stays out of
                    // fields_, so the condition dialog does not offer it.
                    const bool counter = f->SubType == 15;
                    AddRow(f->Caption, f->Alias, f->Kind == 0, !counter, IsPictureField(*f));
                    if (!counter) fields_.append({f->Alias, TblKindToValueType(f->Kind, f->SubType)});
                }
            }
        } else {
            TTfInfo info;
            GetTfMan()->LoadInfo(form, info, false, false);
            // The table description is read at the first column that needs it and then shared by
            // the rest, so a form made only of calculated columns does not read it at all.
            std::unique_ptr<TTblInfo> table;
            for (int i = 0; i < info.Columns.Count(); ++i) {
                const TTfColumn* c = info.Columns.GetItem(i);
                bool total = false, shown = true, picture = false;
                if (c->Kind == 0) {
                    const TTblField* f = nullptr;
                    try {
                        if (!table) {
                            table = std::make_unique<TTblInfo>();
                            GetTblMan()->ReadTblInfo(info.TblAlias, *table);
                        }
                        f = table->FindField(c->FieldAlias);
                        // A field that the table does not have leaves f null: its row still
                        // appears, but unticked, with no total box and not as a picture.
                        total = f && f->Kind == 0;
                        shown = f && f->SubType != 15;
                        picture = f && IsPictureField(*f);
                    } catch (const std::exception& e) {
                        // Dropping the unread description makes the next field column try again
                        // and not search an empty one. The current column still gets its row, with
                        // the defaults set above: ticked and without a total.
                        table.reset();
                        ShowAppException(e);
                    }
                } else {
                    picture = c->Kind == 2 && c->CalcType == 4;
                }
                // A column bound to a field is known by the field's alias, a calculated one by its
                // own name. InsertTable builds the data names from this value.
                AddRow(c->ColTitle, c->Kind == 0 ? c->FieldAlias : c->ColName, total, shown, picture);
            }
        }
    } catch (const std::exception& e) {
        // The wait cursor is put back before the message opens. This path returns early, so it
        // needs its own call to match the override; the warnings about parameter types are then
        // skipped.
        QApplication::restoreOverrideCursor();
        ShowAppException(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The warnings are gathered during the fill and shown only now, so that no message box opens
    // under the wait cursor or amid a half-built list.
    for (const QString& name : undetermined) Warn(T(L::ParamType).arg(name));
}

void TWrdFrmTable::LoadQueries(const QString& file)
{
    // A filled list is taken as up to date. Whoever wants another file read must empty the list
    // first.
    if (gcbSQL->count() > 0) return;
    queryMan_->Path = file.trimmed().isEmpty() ? T(L::DefaultDatFile) : file.trimmed();
    try {
        queryMan_->Reload();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    const QSignalBlocker quiet(gcbSQL);
    for (int i = 0; i < queryMan_->Count(); ++i) {
        const TQueryInfo* q = queryMan_->Item(i);
        // Queries that return no rows have nothing to fill a table with, so they are left out.
        if (!q || !q->ReturnsRows) continue;
        // Only queries outside the main group carry their group's name: query "Top" of group
        // "Sales" is listed as "Sales.Top". This full text is what QueryName returns and FindQuery
        // is asked for.
        const bool plain = q->Group.isEmpty() || q->Group == T(L::MainGroup);
        gcbSQL->addItem((plain ? QString() : q->Group + u'.') + q->Name, q->Description);
    }
    // With no queries the index is -1, currentData() is then empty and so is the description.
    gcbSQL->setCurrentIndex(gcbSQL->count() > 0 ? 0 : -1);
    lSQLDescr->setText(gcbSQL->currentData().toString());
}

// Counts the ticked rows afresh at each call and updates the heading on the way. Valid and
// InsertTable use the result, so the checked width and the built width follow the same rule.
int TWrdFrmTable::CountShown()
{
    int n = 0;
    for (TColPanel* r : rows_)
        if (r->Shown()) ++n;
    sbShow->setText(T(L::Show) + QStringLiteral(" (") + QString::number(n) + u')');
    return n;
}

// Makes the given row the only highlighted one. The caption's style sheet is the marker: empty
// means not selected, so no other flag has to be kept in step.
void TWrdFrmTable::Select(TColPanel* row, bool byMouse)
{
    for (TColPanel* r : rows_) {
        if (r == row) continue;
        r->NameLabel->setStyleSheet(QString());
        r->ShowMark->setVisible(false);
        r->TotalMark->setVisible(false);
    }
    if (row->NameLabel->styleSheet().isEmpty()) {
        // The colour is set before the focus moves. setFocus() brings a FocusIn, whose filter
        // calls this method again; finding the style already set, that inner call ends without
        // asking for the focus once more.
        row->NameLabel->setStyleSheet(QStringLiteral("color: blue"));
        if (byMouse) row->ShowBox->setFocus();
    }
}

// Opens the dialog that suits the source: parameter values for a query, a condition on the table's
// own fields, or a condition on the columns of a table form. The last two results are kept apart,
// and BuildTableItem takes the one that matches the chosen form.
void TWrdFrmTable::EditCondition()
{
    const int tab = tcWhat->currentIndex();
    if (tab == SqlTab) {
        if (queryParams_.Count() == 0) {
            Warn(T(L::NoParams));
            return;
        }
        for (int i = 0; i < queryParams_.Count(); ++i)
            if (queryParams_[i]->Type == 7) {
                Warn(T(L::ParamTypeAny).arg(queryParams_[i]->Name));
                return;
            }
        // The dialog gets bare pointers to these sets, so they are declared before it and outlive
        // it.
        std::unique_ptr<TEvIds> places = designer_.PlaceIds();
        std::unique_ptr<TEvIds> params = designer_.ParamIds();
        std::vector<TEvIds*> sets;
        if (params) sets.push_back(params.get());
        TFConditionQuery dialog(places.get(), &sets, nullptr, queryParams_);
        dialog.ShowModal();
        return;
    }
    const QString form = FormAlias();
    if (form.isEmpty()) {
        TFConditionSQL dialog(designer_.Places(), fields_, TableCondition, nullptr, this);
        // Only a result of 1 replaces the condition; leaving the dialog any other way keeps the
        // earlier one.
        if (dialog.ShowModal() == 1) TableCondition = dialog.Result();
        return;
    }
    TTfInfo info;
    try {
        GetTfMan()->LoadInfo(form, info, true, true);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    TFCondTForm dialog(designer_.Places(), info, FormCondition, this);
    if (dialog.ShowModal() == 1) FormCondition = dialog.Result();
}

void TWrdFrmTable::EditSums()
{
    // The names of the table's source as it stands, the document's tables left out.
    WordCtl::TWordTableItem item;
    // On the document tab the item stays empty. Skipping the call there also avoids its side
    // effect: BuildTableItem can clear and rebuild the document's own array.
    if (tcWhat->currentIndex() != DocTab) BuildTableItem(item);
    designer_.EditTableFormulas(sums_, item, this);
}

void TWrdFrmTable::EditAutoFormat()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TableLook"));
    dialog.setWindowTitle(T(L::LookCaption));
    auto* column = new QVBoxLayout(&dialog);
    // The two arrays are paired by index: a new option needs its pointer and its text at the same
    // position in both.
    int* values[] = {&AutoFormat.Format,      &AutoFormat.Borders,     &AutoFormat.Shading, &AutoFormat.Font,
                     &AutoFormat.Color,       &AutoFormat.AutoFit,     &AutoFormat.HeadingRows,
                     &AutoFormat.FirstColumn, &AutoFormat.LastRow,     &AutoFormat.LastColumn};
    const char16_t* texts[] = {L::LookShaded,      L::LookBorders,     L::LookShading, L::LookFont,
                               L::LookColor,       L::LookAutoFit,     L::LookHeadingRows,
                               L::LookFirstColumn, L::LookLastRow,     L::LookLastColumn};
    std::vector<QCheckBox*> boxes;
    for (size_t i = 0; i < std::size(values); ++i) {
        auto* b = new QCheckBox(T(texts[i]), &dialog);
        b->setObjectName(QStringLiteral("Look%1").arg(i));
        b->setChecked(*values[i] != 0);
        column->addWidget(b);
        boxes.push_back(b);
    }
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton(T(GetText::OkText), QDialogButtonBox::AcceptRole);
    box->addButton(T(GetText::CancelText), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(box);
    if (dialog.exec() != QDialog::Accepted) return;
    // The options are written back only after OK, so Cancel leaves the earlier look untouched. Any
    // non-zero value comes back as 1.
    for (size_t i = 0; i < boxes.size(); ++i) *values[i] = boxes[i]->isChecked() ? 1 : 0;
    // InsertTable applies the look only when this is set, so a table gets no look of its own until
    // the user has confirmed this dialog once.
    AutoFormatChosen = true;
}

// Describes the chosen source as the item that goes into the document. On the document tab it also
// hands out the designer's array, which the caller does not own and which is null when none is
// found. It is not a pure read: choosing another table form rebuilds that array.
void TWrdFrmTable::BuildTableItem(WordCtl::TWordTableItem& item, TPrtMasob** array)
{
    WordCtl::TWordTableItem out;
    const int tab = tcWhat->currentIndex();
    if (tab == DocTab) {
        TPrtMasob* a = designer_.DocTables().Items(gcbDocTables->currentIndex());
        if (a) {
            // Another table form gives the array the places of its columns.
            if (a->FormAlias.compare(FormAlias(), Qt::CaseInsensitive) != 0) {
                // The old places go first and the new form alias is set before the rebuild.
                // InsertTable later searches this array by field name, so its places must match
                // the rows on show.
                a->Clear(false);
                a->FormAlias = FormAlias();
                a->BuildSmart(a->TableAlias, 0);
            }
            out.ArrayName = a->PrtAlias;
            out.TableName = a->TableAlias;
        }
        out.Source = QStringLiteral("Table");
        if (array) *array = a;
    } else if (tab == TableTab) {
        out.TableName = gcbTables->currentText();
        out.Source = QStringLiteral("TableReg") + (FormAlias().isEmpty() ? TableCondition : FormCondition);
    } else {
        out.TableName = QueryName();
        out.Source = QStringLiteral("TableSQL");
        if (!geSqlDatFileName->text().trimmed().isEmpty()) out.QueryFile = geSqlDatFileName->text().trimmed();
        for (int i = 0; i < queryParams_.Count(); ++i) {
            const TFConditionQuery::TMyParam& p = *queryParams_[i];
            // Names and values follow the source word in turn, and anything that is not a plain
            // value is wrapped in "<{" and "}>". Writing the separator as "|", a value 5 for p1
            // and a reference X for p2 give "TableSQL|p1|5|p2|<{X}>".
            out.Source += QChar(WordCtl::SourceSeparator) + p.Name + QChar(WordCtl::SourceSeparator) +
                          (p.IsValue ? p.Value.AsText() : QStringLiteral("<{") + p.Value.AsText() + QStringLiteral("}>"));
        }
    }
    out.FormAlias = FormAlias();
    out.DetailRow = rseDRS->value();
    item = out;
}

WordCtl::TWordFmlItem TWrdFrmTable::Fml(const QString& formula) const
{
    return WordCtl::TWordFmlItem(formula, QString(), QString(), QString());
}

// Does the work of OK as well as the checks: true means the table is already in the document. The
// checks come first because BuildTableItem may change the document's array.
bool TWrdFrmTable::Valid()
{
    if (tcWhat->currentIndex() == SqlTab)
        for (int i = 0; i < queryParams_.Count(); ++i)
            if (queryParams_[i]->Type == 7) {
                ShowError(T(L::ParamTypeInsert).arg(queryParams_[i]->Name));
                return false;
            }
    // The row-number column counts towards the limit too. With a limit of 63, 63 ticked rows pass
    // alone, but with row numbers they make 64 and are refused.
    const int columns = CountShown() + (cbAddRowNum->isChecked() ? 1 : 0);
    const int limit = designer_.Server().GetVersion() >= 8 ? 63 : 31;
    if (columns > limit) {
        ShowError(T(L::TooManyColumns) + QString::number(limit));
        return false;
    }
    if (columns == 0) {
        ShowError(T(L::NoColumns));
        return false;
    }
    WordCtl::TWordTableItem item;
    TPrtMasob* array = nullptr;
    BuildTableItem(item, &array);
    try {
        InsertTable(item, array);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    return true;
}

// Writes the paragraph for the item, one paragraph per formula of sums_, then the table, and fills
// its cells column by column. The caller must have made sure that at least one column is shown.
void TWrdFrmTable::InsertTable(const WordCtl::TWordTableItem& item, TPrtMasob* array)
{
    const bool rowNumber = cbAddRowNum->isChecked();
    const int detail = item.DetailRow;
    // The data names, one per row of the list; empty where there is none.
    std::vector<QString> names;
    const int tab = tcWhat->currentIndex();
    // Hidden rows get an entry as well, so names[i] always belongs to rows_[i]. A missing place is
    // reported only for a ticked row, whose column then keeps its heading and gets no field.
    for (TColPanel* r : rows_) {
        QString name;
        if (tab == DocTab) {
            if (const TMesto* place = array ? array->FindByField(r->FieldName()) : nullptr) {
                // In this case the name is made of the table alias and the field: "GOODS" and
                // "PRICE" give "_GOODS.PRICE". Otherwise name stays empty and the place's full
                // name is used.
                if (designer_.NewGoodsSection() && !array->TableAlias.trimmed().isEmpty() && array->GetTblInfo())
                    name = u'_' + array->TableAlias.trimmed() + u'.' + place->FieldName;
                if (name.isEmpty()) name = place->FullName();
            } else if (r->Shown()) {
                Warn(T(L::NoPlace) + r->FieldName());
            }
        } else if (tab == TableTab) {
            // A picture is named by its field alone, while other fields carry the table's name in
            // front.
            name = r->IsPicture ? r->FieldName() : item.TableName + u'.' + r->FieldName();
        } else {
            name = r->FieldName();
        }
        names.push_back(name);
    }
    const int columns = CountShown() + (rowNumber ? 1 : 0);
    TDocxDocument& doc = designer_.Document();
    // Heading rows above the detail row, as many as the item's detail row asks, then the
    // detail row and the totals row.
    const TDocxParagraph itemLine = designer_.NewLineAtCursor();
    std::vector<TDocxParagraph> lines{itemLine};
    for (int i = 0; i < sums_.Count(); ++i) lines.push_back(doc.InsertParagraph(lines.back()));
    // With the default detail row 2 the table has three rows: heading in 1, data in 2, totals in
    // 3.
    const TDocxTable table = doc.InsertTable(lines.back(), columns, detail + 1);
    // Table cells are counted from 1, while rows_ and names are counted from 0; c moves on only
    // for columns that are really written.
    int c = 1;
    if (rowNumber) {
        doc.AppendText(table.CellParagraph(1, c), T(L::RowNumberHead));
        TDocxFormField f = doc.InsertFormField(table.CellParagraph(detail, c), nullptr, WordCtl::ItemText(Fml(T(L::RowName))));
        f.SetFormat(designer_.StyleFor(1));
        ++c;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        TColPanel* r = rows_[i];
        if (!r->Shown()) continue;
        doc.AppendText(table.CellParagraph(1, c), r->NameLabel->text());
        if (!names[i].isEmpty()) {
            const QString text = r->IsPicture ? WordCtl::ItemText(WordCtl::TWordImageItem(names[i], 1))
                                              : WordCtl::ItemText(Fml(names[i]));
            TDocxFormField f = doc.InsertFormField(table.CellParagraph(detail, c), nullptr, text);
            if (!r->IsPicture) f.SetFormat(designer_.StyleFor(1));
            // The totals field sits inside the test for a name, so a column without data gets no
            // total either.
            if (r->Totalled() && !r->IsPicture) {
                TDocxFormField t = doc.InsertFormField(table.CellParagraph(detail + 1, c), nullptr,
                                                       WordCtl::ItemText(Fml(T(L::ColumnSum))));
                t.SetFormat(designer_.StyleFor(2));
            }
        }
        // Moves on even when the column had no name, otherwise the next heading would land in the
        // same cell.
        ++c;
    }
    if (AutoFormatChosen) doc.SetTableLook(table, AutoFormat);
    doc.InsertFormField(itemLine, nullptr, WordCtl::ItemText(item));
    // lines[0] belongs to the item itself, so formula i goes to lines[i + 1]: two formulas use
    // lines[1] and lines[2], and the table follows the latter.
    for (int i = 0; i < sums_.Count(); ++i)
        doc.InsertFormField(lines[size_t(i) + 1], nullptr,
                            WordCtl::ItemText(WordCtl::TWordFmlTableItem(sums_[i]->Label, sums_[i]->Formula)));
    // Set last, so it changes only when every insertion above went through without an exception.
    built_ = table;
}
