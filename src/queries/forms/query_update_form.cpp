/*
 * Generates and edits the UPDATE, INSERT and DELETE statements of a query. The opener supplies
 * table names through SetTables; choosing one reads its columns and lists the query fields found
 * among them, and CreateQueries builds the three texts from the selected fields. The user may also
 * write in the memos directly. The description is only read: the opener takes the results from the
 * text getters. Two helpers that find the n-th word of a text stand apart from the window.
 */
#include "queries/forms/query_update_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "platform/db/table.h"
#include "queries/query_info.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The query editor's help page covers its statements too.
constexpr int kHelpContext = 81;

// The values are tab indexes, so they must keep the order in which the constructor adds the pages.
enum Page { pgTables, pgUpdate, pgInsert, pgDelete };

QPlainTextEdit* StatementMemo(QWidget* page, const char* name)
{
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1String(name));
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(memo);
    return memo;
}

// The names come in list order, whatever order the user clicked them in.
QStringList SelectedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) names << list->item(i)->text();
    return names;
}

// Only ASCII characters can separate words; any other character belongs to a word even if it is
// among the delimiters.
bool IsDelimiter(QChar c, const QString& delimiters) { return c.unicode() < 128 && delimiters.contains(c); }

}  // namespace

// Returns either all three statements or, when no field or no key is given, three empty lists. For
// table T, fields A and B and key ID, Update holds "UPDATE T SET ", "  A= :A,", "  B= :B", "WHERE
// " and "  ID= :OLD_ID". The OLD_ prefix gives a key its own parameter, so it does not clash with
// :ID when the key is also an updated field.
TUpdateStatements BuildUpdateStatements(const QString& table, const QStringList& fields, const QStringList& keys)
{
    TUpdateStatements s;
    if (fields.isEmpty() || keys.isEmpty()) return s;
    const auto keyLines = [&keys](QStringList& lines) {
        lines << QStringLiteral("WHERE ");
        for (const QString& k : keys) lines << QStringLiteral("  ") + k + QStringLiteral("= :OLD_") + k + QStringLiteral(" AND");
        // Cuts the " AND" after the last key. The keys are known not to be empty here, otherwise
        // this would cut into "WHERE ".
        lines.last().chop(4);
    };
    s.Update << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (const QString& f : fields) s.Update << QStringLiteral("  ") + f + QStringLiteral("= :") + f + u',';
    // Drops the comma after the last field, and so must come before keyLines appends its lines.
    s.Update.last().chop(1);
    keyLines(s.Update);

    s.Insert << QStringLiteral("INSERT INTO ") + table << QStringLiteral("(");
    for (const QString& f : fields) s.Insert << QStringLiteral("  ") + f + u',';
    s.Insert.last().chop(1);
    s.Insert << QStringLiteral(") ") << QStringLiteral("VALUES ") << QStringLiteral("( ");
    for (const QString& f : fields) s.Insert << QStringLiteral("  :") + f + u',';
    s.Insert.last().chop(1);
    s.Insert << QStringLiteral(") ");

    s.Delete << QStringLiteral("DELETE FROM ") + table;
    keyLines(s.Delete);
    return s;
}

// Both n and the result count from 1, and 0 means there is no such word. In "aa, bb" with
// delimiters ", ", word 2 starts at index 4, so the result is 5. Several delimiters in a row count
// as one gap.
int FindWordStart(int n, const QString& text, const QString& delimiters)
{
    qsizetype i = 0;
    int count = 0;
    while (i < text.size() && count != n) {
        while (i < text.size() && IsDelimiter(text[i], delimiters)) ++i;
        // False when the text ends in delimiters, which start no further word.
        if (i < text.size()) {
            ++count;
            if (count == n) return int(i + 1);
            while (i < text.size() && !IsDelimiter(text[i], delimiters)) ++i;
        }
    }
    return 0;
}

QString ExtractNthWord(int n, const QString& text, const QString& delimiters)
{
    const int start = FindWordStart(n, text, delimiters);
    if (start == 0) return {};
    qsizetype end = start - 1;
    while (end < text.size() && !IsDelimiter(text[end], delimiters)) ++end;
    // Turns the position counted from 1 back into an index: for word 2 of "aa, bb" start is 5 and
    // end is 6, giving mid(4, 2), "bb".
    return text.mid(start - 1, end - (start - 1));
}

TfrmUpdate::TfrmUpdate(QWidget* owner, const TQueryInfo& info) : QDialog(owner), info_(info)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Обновление запроса"));
    Pages = new QTabWidget(this);

    auto* tables = new QWidget(Pages);
    cbTables = new QComboBox(tables);
    cbTables->setObjectName(QStringLiteral("cbTables"));
    cbTables->setEditable(false);
    lbKeyFields = new QListWidget(tables);
    lbKeyFields->setObjectName(QStringLiteral("lbKeyFields"));
    lbUpdateFields = new QListWidget(tables);
    lbUpdateFields->setObjectName(QStringLiteral("lbUpdateFields"));
    // A plain click switches one row on or off and leaves the others alone.
    for (QListWidget* list : {lbKeyFields, lbUpdateFields}) list->setSelectionMode(QAbstractItemView::MultiSelection);
    btnCreate = new QPushButton(QStringLiteral("Создать запросы"), tables);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    // Keeps Enter for btnOK, the default button, even when this one has the focus.
    btnCreate->setAutoDefault(false);
    auto* grid = new QGridLayout(tables);
    auto* tableLabel = new QLabel(QStringLiteral("Основная таблица"), tables);
    tableLabel->setBuddy(cbTables);
    grid->addWidget(tableLabel, 0, 0, 1, 2);
    grid->addWidget(cbTables, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ключевые поля"), tables), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Обновляемые поля"), tables), 2, 1);
    grid->addWidget(lbKeyFields, 3, 0);
    grid->addWidget(lbUpdateFields, 3, 1);
    grid->addWidget(btnCreate, 4, 0, 1, 2, Qt::AlignRight);
    Pages->addTab(tables, QStringLiteral("Таблицы и поля"));
    auto* update = new QWidget(Pages);
    memUpdate = StatementMemo(update, "memUpdate");
    Pages->addTab(update, QStringLiteral("Модификация"));
    auto* insert = new QWidget(Pages);
    memInsert = StatementMemo(insert, "memInsert");
    Pages->addTab(insert, QStringLiteral("Вставка"));
    auto* remove = new QWidget(Pages);
    memDelete = StatementMemo(remove, "memDelete");
    Pages->addTab(remove, QStringLiteral("Удаление"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("Справка"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* b : {btnCancel, btnHelp}) b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    memUpdate->setPlainText(info.UpdateSQL);
    memInsert->setPlainText(info.InsertSQL);
    memDelete->setPlainText(info.DeleteSQL);
    // A query that already has an update statement opens on it; otherwise the window starts on the
    // choice of table.
    if (!info.UpdateSQL.isEmpty()) Pages->setCurrentIndex(pgUpdate);

    // Activated comes only from the user's choice, so SetTables can fill and reset the box without
    // a table being opened.
    connect(cbTables, &QComboBox::activated, this, [this](int index) { ChooseTable(cbTables->itemText(index)); });
    connect(btnCreate, &QPushButton::clicked, this, &TfrmUpdate::CreateQueries);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

void TfrmUpdate::SetTables(const QStringList& tables)
{
    cbTables->clear();
    cbTables->addItems(tables);
    // Filling an empty box selects its first item; this undoes it, so that the user has to choose
    // the table.
    cbTables->setCurrentIndex(-1);
}

void TfrmUpdate::ChooseTable(const QString& name)
{
    // Emptied before the table is opened, so after an error no fields of the previous table
    // remain.
    lbKeyFields->clear();
    lbUpdateFields->clear();
    QStringList columns;
    try {
        TTable table;
        table.DatabaseName = info_.DatabaseName;
        table.TableName = name;
        table.Open();
        const TFieldDefs& defs = table.FieldDefs();
        for (int i = 0; i < defs.Count(); ++i) columns << defs.Items(i).Name;
        table.Close();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    for (int i = 0; i < info_.Fields.Count(); ++i) {
        const QString field = info_.Fields.GetItem(i)->Name;
        // A field is offered only if the table has a column of that name, ignoring case, and keeps
        // the query's spelling. With query fields ID and TOTAL and a table column "id", only ID is
        // listed.
        if (!columns.contains(field, Qt::CaseInsensitive)) continue;
        for (QListWidget* list : {lbKeyFields, lbUpdateFields}) {
            list->addItem(field);
            // Each field starts selected in both lists, so the user narrows down the keys and the
            // updated fields by clicking rows off.
            list->item(list->count() - 1)->setSelected(true);
        }
    }
}

void TfrmUpdate::CreateQueries()
{
    // The old texts go before the selection is examined: with no key or no updated field selected,
    // the three memos stay empty.
    memUpdate->clear();
    memInsert->clear();
    memDelete->clear();
    const TUpdateStatements s =
        BuildUpdateStatements(cbTables->currentText(), SelectedNames(lbUpdateFields), SelectedNames(lbKeyFields));
    // Testing one statement is enough, since they are built all together or not at all.
    if (s.Update.isEmpty()) return;
    memUpdate->setPlainText(s.Update.join(u'\n'));
    memInsert->setPlainText(s.Insert.join(u'\n'));
    memDelete->setPlainText(s.Delete.join(u'\n'));
    Pages->setCurrentIndex(pgUpdate);
}

// The getters return the memos as they stand, with any changes the user made to the generated
// text.
QString TfrmUpdate::UpdateText() const { return memUpdate->toPlainText(); }
QString TfrmUpdate::InsertText() const { return memInsert->toPlainText(); }
QString TfrmUpdate::DeleteText() const { return memDelete->toPlainText(); }
