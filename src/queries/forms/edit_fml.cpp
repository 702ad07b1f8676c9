/*
 * Fills a three-page form from one table row and writes the controls back to that row. LoadRow
 * must run first: it remembers the table that SaveRow writes to, and it raises loading_ so that
 * signals fired while filling do not count as user edits. Whatever depends on the data source goes
 * through UpdateDependents, which ends in FillIndexes, so pages, edits and the index list follow
 * one set of rules. AutoType and CallBuilder share a single evaluator; each adds its identifier
 * sets before using it and removes them again afterwards, also when an exception passes through.
 */
#include "queries/forms/edit_fml.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/value_type.h"
#include "common/wait_window.h"
#include "commondb/collect_functions.h"
#include "commondb/field_ids.h"
#include "commondb/next_keys.h"
#include "commondb/tab_tran.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "formula/expr_arg_types.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/forms/edit_fml_messages.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QTreeWidgetItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// One caption of the form. Txt searches by id, so the order of the rows carries no meaning; the
// text must be null-terminated because its length is not stored.
struct TTextRow {
    EditFmlText id;
    const char16_t* text;
};

const TTextRow kTexts[] = {
    {EditFmlText::Caption, u"Переменная/функция"},
    {EditFmlText::NewPrefix, u"Новая "},
    {EditFmlText::PageDescr, u"Описание"},
    {EditFmlText::PageConds, u"Условия сбора"},
    {EditFmlText::PageIndex, u"Индекс"},
    {EditFmlText::Identifier, u"Идентификатор"},
    {EditFmlText::LatName, u"Латинский"},
    {EditFmlText::LocName, u"Локализованный"},
    {EditFmlText::Descr, u"Описание:"},
    {EditFmlText::RetType, u"Тип результата:"},
    {EditFmlText::Auto, u"&Авто"},
    {EditFmlText::Group, u"Группа:"},
    {EditFmlText::CreateGroup, u"Создать группу..."},
    {EditFmlText::CreateGroupCaption, u"Создать группу"},
    {EditFmlText::GroupPrompt, u"Введите имя группы:"},
    {EditFmlText::GroupExists, u"Группа с таким именем уже есть!"},
    {EditFmlText::FormulaFml, u"&Формула ЯФПТ:"},
    {EditFmlText::FormulaSql, u"&Формула SQL:"},
    {EditFmlText::Internal, u"В&нутренняя функция/переменная"},
    {EditFmlText::Source, u"Источник данных"},
    {EditFmlText::SourceTable, u"Таблица"},
    {EditFmlText::SourceQuery, u"Запрос"},
    {EditFmlText::Table, u"&Таблица:"},
    {EditFmlText::Sbor, u"&Функция сбора:"},
    {EditFmlText::UseSql, u"&Использовать только SQL"},
    {EditFmlText::SqlAlias, u"Псевдоним &запроса:"},
    {EditFmlText::DatFile, u"&Имя dat-файла:"},
    {EditFmlText::DatFileHint, u"Имя по умолчанию - "},
    {EditFmlText::DoSum, u"суммировать по всем записям"},
    {EditFmlText::SqlParams, u"Параметры..."},
    {EditFmlText::QueryList, u"Список запросов"},
    {EditFmlText::CondSql, u"Условие SQL:"},
    {EditFmlText::CondAnd, u"И"},
    {EditFmlText::CondFml, u"Условие ЯФПТ:"},
    {EditFmlText::Index, u"Индекс:"},
    {EditFmlText::Arguments, u"Аргументы"},
    {EditFmlText::Default, u"Умлч.:"},
    {EditFmlText::Save, u"&Сохранить"},
    {EditFmlText::Ok, u"OK"},
    {EditFmlText::Cancel, u"Отмена"},
    {EditFmlText::Help, u"Справка"},
    {EditFmlText::None, u"<(нет)>"},
    {EditFmlText::NoTable, u"<Без таблицы>"},
    {EditFmlText::UnknownQuery, u"<Неизвестный SQL-запрос>"},
    {EditFmlText::BadSbor, u"Указано неверное значение функции сбора"},
    {EditFmlText::NoTblInfo, u"Не удается загрузить информацию о таблице"},
    {EditFmlText::NoIndexIn, u"В таблице"},
    {EditFmlText::NoIndexName, u" отсутствует описание индекса "},
    {EditFmlText::ParamNoType, u"Не определен тип параметра '"},
    {EditFmlText::ParamsNoType, u"Не определен тип как минимум одного параметра '"},
    {EditFmlText::OpenQueryWizard, u"' в запросе.\nОткройте Мастер запросов и укажите тип параметра."},
    {EditFmlText::NoParams, u"Данный SQL-запрос не содержит параметров."},
    {EditFmlText::SumName, u"СУММА"},
    {EditFmlText::SumCaption, u"Сумма проводки"},
    {EditFmlText::SumGroup, u"Проводки в ЖХО"},
    {EditFmlText::BadName, u"Недопустимое имя!"},
    {EditFmlText::NoName, u"Не задано имя переменной/функции!"},
    {EditFmlText::NoFormula,
     u"Предупреждение! Остался незаполненным текст формулы. Данной переменной/функцией пользоваться будет нельзя!"},
    {EditFmlText::BackToFormula, u"Вы хотите вернуться и ввести формулу?"},
    {EditFmlText::NoRetType,
     u"Предупреждение! Остался незаполненным тип возвращаемого значения. Данной переменной/функцией пользоваться "
     u"будет нельзя!"},
    {EditFmlText::BackToType, u"Вы хотите вернуться и заполнить тип?"},
};

// The position in this array is the type index used across the form: the type lists are filled in
// this order, and ValueTypeOfIndex, EmptyValueOfIndex, IndexOfResultType and the letters below all
// rely on it. Entry 0 means that no type is chosen. A new type has to be added in each of these
// places and counted in kTypeCount.
const char16_t* const kTypeNames[] = {u"<(нет)>", u"Строковый", u"Числовой", u"Целый", u"Логический", u"Дата"};
const char* const kTypeLetters[] = {"", "C", "N", "I", "L", "D"};
constexpr int kTypeCount = 6;
// The query store a function of the SQL kind reads when its row names none.
const char16_t* const kDefaultStore = u"QUERTRAN.DAT";
// The entries of the drawn lists keep their description in this role; the text is the key.
constexpr int kDescrRole = Qt::UserRole + 1;

QString Column(TXTable& t, const QString& alias) { return t.FieldByAlias(alias).AsString(); }
// Builds the name of a numbered column: the stem "ARG%1TYPE" with n = 2 gives "ARG2TYPE". Callers
// pass n from 1, while the control arrays count from 0.
QString ArgColumn(const char* stem, int n) { return QString::fromLatin1(stem).arg(n); }
QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// The value type the formula constructor takes for an entry of a type list.
TValueType ValueTypeOfIndex(int index)
{
    switch (index) {
    case 1: return vtString;
    // Numeric and integer entries share one value type, so the integer choice survives only in the
    // type index and its stored letter.
    case 2:
    case 3: return vtNumber;
    case 4: return vtLogical;
    case 5: return vtDate;
    default: return vtOther;
    }
}

// The type-list entry of a compiled result type.
int IndexOfResultType(quint8 type)
{
    switch (type) {
    case evtNumber: return 2;
    case evtString: return 1;
    case evtDate: return 5;
    case evtLogical: return 4;
    case vtInteger: return 3;
    default: return 0;
    }
}

// An empty value of a type-list entry, for the arguments @1..@5 of a compilation.
Number_Value EmptyValueOfIndex(int index)
{
    switch (index) {
    case 1: return Number_Value(QString());
    // A logical value is made as the number 0 and then retagged, so the compilation sees a logical
    // type instead of a numeric one.
    case 4: {
        Number_Value v(0.0);
        v.Type = evtLogical;
        return v;
    }
    case 5: return Number_Value(TMDate());
    default: return Number_Value(0.0);
    }
}

// A query description's fields as the formula language names them.
TQueryFieldList QueryFields(const TQueryInfo& query)
{
    TQueryFieldList list;
    list.Caption = query.Caption;
    for (int i = 0; i < query.Fields.Count(); ++i) {
        const TFieldDesc* f = query.Fields.GetItem(i);
        // Hidden fields are left out of what a formula can name. A negative type code is raised to
        // 0 before the cast, since -1 would otherwise become 255 as a quint8.
        if (!f->Hidden) list.Fields.push_back({f->Name, quint8(std::max<qint8>(0, f->TypeCode)), f->Description});
    }
    return list;
}

// The entries of the table, collect-function and index lists: the key at the left, a line,
// the description right of it.
class TKeyDescrDelegate final : public QStyledItemDelegate {
public:
    TKeyDescrDelegate(int line, QObject* parent) : QStyledItemDelegate(parent), line_(line) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // With the text emptied, the style draws only the background, selection and focus of the
        // entry; the two columns are painted by hand afterwards.
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        // The pen follows the selection state, because the hand-drawn text does not get the
        // highlighted colour from the style.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect;
        // The key gets the space left of the line less a small margin: with line_ = 100 its text
        // runs from 2 to 98 and the description starts at 102. Both are elided to their own width,
        // so a long key cannot run into the description.
        const QRect keyRect(r.left() + 2, r.top(), line_ - 4, r.height());
        painter->drawText(keyRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, keyRect.width()));
        painter->drawLine(r.left() + line_, r.top(), r.left() + line_, r.bottom());
        const QRect descrRect(r.left() + line_ + 2, r.top(), r.width() - line_ - 2, r.height());
        painter->drawText(descrRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(kDescrRole).toString(), Qt::ElideRight, descrRect.width()));
        painter->restore();
    }

private:
    // Distance in pixels from the left edge of an entry to the dividing line. FitPopup must be
    // given the same number for the same list, or its width estimate no longer matches what is
    // painted.
    int line_;
};

// Creates a list whose popup paints key and description. The delegate is a child of the box and
// goes with it, as a view does not take ownership of its delegate.
QComboBox* DrawnList(QWidget* parent, int line, int width)
{
    auto* box = new QComboBox(parent);
    box->setItemDelegate(new TKeyDescrDelegate(line, box));
    box->view()->setMinimumWidth(width);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void AddEntry(QComboBox* box, const QString& key, const QString& descr)
{
    box->addItem(key);
    // The description goes to the entry just appended, which is the last one as long as the box
    // does not sort or refuse insertions.
    box->setItemData(box->count() - 1, descr, kDescrRole);
}

// The dropped list at least as wide as its place, wider where a description would be cut.
void FitPopup(QComboBox* box, int line, int width)
{
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemData(i, kDescrRole).toString()));
    box->view()->setMinimumWidth(std::max(width, line + widest + 8 + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
}

QString EntryDescr(const QComboBox* box)
{
    // Without a current entry there is no description to read, and the label that shows the result
    // becomes blank.
    return box->currentIndex() < 0 ? QString() : box->currentData(kDescrRole).toString();
}

}  // namespace

// Looks the caption up by a linear search in which the first matching row wins. An id without a
// row gives an empty string and no error, so a new EditFmlText value needs its row in kTexts.
QString Txt(EditFmlText id)
{
    for (const TTextRow& row : kTexts)
        if (row.id == id) return QString::fromUtf16(row.text);
    return {};
}

// An index outside the table gives an empty string, so callers need not check the range.
QString TypeName(int index)
{
    return index >= 0 && index < kTypeCount ? QString::fromUtf16(kTypeNames[index]) : QString();
}

// Reads a stored type by its first letter after trimming: " N10" gives "N" and so entry 2. The
// comparison is case-sensitive, and a blank or unknown letter falls back to entry 0, no type.
int TEditFml::TypeIndex(const QString& letter)
{
    const QString first = letter.trimmed().left(1);
    if (first.isEmpty()) return 0;
    for (int i = 1; i < kTypeCount; ++i)
        if (first == QLatin1String(kTypeLetters[i])) return i;
    return 0;
}

// The inverse of TypeIndex for the columns that store a type. Entry 0 and indexes out of range
// become an empty string, which TypeIndex reads back as 0.
QString TEditFml::TypeLetter(int index)
{
    return index > 0 && index < kTypeCount ? QString::fromLatin1(kTypeLetters[index]) : QString();
}

TEditFml::TEditFml(QWidget* parent)
    : TKGetForm(parent),
      evaluator_(std::make_unique<TEvaluate>(QString(), 0, true)),
      tblInfo_(std::make_unique<TTblInfo>()),
      queryMan_(std::make_unique<TQueryMan>())
{
    // No index is chosen yet, so no key slot has a type; FillIndexes treats vtOther as an unused
    // slot.
    idxTypes_.fill(vtOther);
    setWindowTitle(Txt(EditFmlText::Caption));
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    root->addWidget(PageControl1);

    // --- "Описание" ---
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, Txt(EditFmlText::PageDescr));
    auto* pageLayout = new QVBoxLayout(TabSheet1);
    auto* names = new QGroupBox(Txt(EditFmlText::Identifier), TabSheet1);
    auto* namesLayout = new QFormLayout(names);
    geLatName = new QLineEdit(names);
    geLocName = new QLineEdit(names);
    geLatName->setMaxLength(40);
    geLocName->setMaxLength(40);
    lLocal = new QLabel(Txt(EditFmlText::LocName) + QLatin1Char(':'), names);
    namesLayout->addRow(Txt(EditFmlText::LatName) + QLatin1Char(':'), geLatName);
    namesLayout->addRow(lLocal, geLocName);
    pageLayout->addWidget(names);

    auto* form = new QFormLayout;
    geDescr = new QLineEdit(TabSheet1);
    form->addRow(Txt(EditFmlText::Descr), geDescr);
    auto* typeRow = new QHBoxLayout;
    gcbRetType = new QComboBox(TabSheet1);
    gbAutoType = new QPushButton(Txt(EditFmlText::Auto), TabSheet1);
    typeRow->addWidget(gcbRetType, 1);
    typeRow->addWidget(gbAutoType);
    form->addRow(Txt(EditFmlText::RetType), typeRow);
    auto* groupRow = new QHBoxLayout;
    gcbGroup = new QComboBox(TabSheet1);
    gbGroup = new QPushButton(Txt(EditFmlText::CreateGroup), TabSheet1);
    groupRow->addWidget(gcbGroup, 1);
    groupRow->addWidget(gbGroup);
    form->addRow(Txt(EditFmlText::Group), groupRow);
    lFml = new QLabel(Txt(EditFmlText::FormulaFml), TabSheet1);
    geFml = new QPlainTextEdit(TabSheet1);
    // Tab moves on to the next control instead of being typed into the formula.
    geFml->setTabChangesFocus(true);
    geFml->setMinimumHeight(60);
    lFml->setBuddy(geFml);
    form->addRow(lFml, geFml);
    pageLayout->addLayout(form);
    gcbInternal = new QCheckBox(Txt(EditFmlText::Internal), TabSheet1);
    pageLayout->addWidget(gcbInternal);

    grgQuery = new QGroupBox(Txt(EditFmlText::Source), TabSheet1);
    auto* sourceLayout = new QVBoxLayout(grgQuery);
    auto* radios = new QHBoxLayout;
    rbTable = new QRadioButton(Txt(EditFmlText::SourceTable), grgQuery);
    rbQuery = new QRadioButton(Txt(EditFmlText::SourceQuery), grgQuery);
    // The table is the default source. It is checked before the signals are connected, so
    // SourceChosen does not run on a half-built form.
    rbTable->setChecked(true);
    radios->addWidget(rbTable);
    radios->addWidget(rbQuery);
    radios->addStretch();
    sourceLayout->addLayout(radios);

    // This panel and pSQL below occupy the same part of the group box; one of them is shown at a
    // time, according to the chosen radio button.
    pAddFuncs = new QWidget(grgQuery);
    auto* tableGrid = new QGridLayout(pAddFuncs);
    tableGrid->setContentsMargins(0, 0, 0, 0);
    gcbTable = DrawnList(pAddFuncs, 100, 340);
    lTblDescr = new QLabel(pAddFuncs);
    auto* lTable = new QLabel(Txt(EditFmlText::Table), pAddFuncs);
    lTable->setBuddy(gcbTable);
    gcbSbor = DrawnList(pAddFuncs, 90, 240);
    lSbor = new QLabel(Txt(EditFmlText::Sbor), pAddFuncs);
    lSbor->setBuddy(gcbSbor);
    lSborDescr = new QLabel(pAddFuncs);
    gcbUseSQL = new QCheckBox(Txt(EditFmlText::UseSql), pAddFuncs);
    tableGrid->addWidget(lTable, 0, 0);
    tableGrid->addWidget(gcbTable, 0, 1);
    tableGrid->addWidget(lTblDescr, 0, 2);
    tableGrid->addWidget(lSbor, 1, 0);
    tableGrid->addWidget(gcbSbor, 1, 1);
    tableGrid->addWidget(lSborDescr, 1, 2);
    tableGrid->addWidget(gcbUseSQL, 2, 1, 1, 2);
    tableGrid->setColumnStretch(2, 1);
    sourceLayout->addWidget(pAddFuncs);

    pSQL = new QWidget(grgQuery);
    auto* sqlGrid = new QGridLayout(pSQL);
    sqlGrid->setContentsMargins(0, 0, 0, 0);
    gcbSQL = new QComboBox(pSQL);
    gcbSQL->setMinimumContentsLength(16);
    gbQueryList = new QPushButton(QStringLiteral("..."), pSQL);
    gbQueryList->setToolTip(Txt(EditFmlText::QueryList));
    gbQueryList->setFixedWidth(gbQueryList->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    lSQLDescr = new QLabel(pSQL);
    auto* lSql = new QLabel(Txt(EditFmlText::SqlAlias), pSQL);
    lSql->setBuddy(gcbSQL);
    geSqlDatFileName = new QLineEdit(pSQL);
    geSqlDatFileName->setToolTip(Txt(EditFmlText::DatFileHint));
    auto* lDat = new QLabel(Txt(EditFmlText::DatFile), pSQL);
    lDat->setBuddy(geSqlDatFileName);
    gcbSQLDoSum = new QCheckBox(Txt(EditFmlText::DoSum), pSQL);
    gbSQLParams = new QPushButton(Txt(EditFmlText::SqlParams), pSQL);
    sqlGrid->addWidget(lSql, 0, 0);
    sqlGrid->addWidget(gcbSQL, 0, 1);
    sqlGrid->addWidget(gbQueryList, 0, 2);
    sqlGrid->addWidget(lSQLDescr, 0, 3);
    sqlGrid->addWidget(lDat, 1, 0);
    sqlGrid->addWidget(geSqlDatFileName, 1, 1, 1, 3);
    sqlGrid->addWidget(gcbSQLDoSum, 2, 1, 1, 3);
    sqlGrid->addWidget(gbSQLParams, 3, 1, 1, 3, Qt::AlignRight);
    sqlGrid->setColumnStretch(3, 1);
    sourceLayout->addWidget(pSQL);
    pageLayout->addWidget(grgQuery);

    auto* args = new QGroupBox(Txt(EditFmlText::Arguments), TabSheet1);
    auto* grid = new QGridLayout(args);
    // Five argument rows, each with a type, a default and a "*" box. The same position in the four
    // arrays is the same argument, and position i is argument @(i + 1) in a formula.
    for (int i = 0; i < 5; ++i) {
        lArgType[i] = new QLabel(QString::number(i + 1) + QLatin1Char('.'), args);
        gcbArgType[i] = new QComboBox(args);
        geArgDef[i] = new QLineEdit(args);
        gcbArgAll[i] = new QCheckBox(QStringLiteral("*"), args);
        grid->addWidget(lArgType[i], i, 0);
        grid->addWidget(gcbArgType[i], i, 1);
        grid->addWidget(new QLabel(Txt(EditFmlText::Default), args), i, 2);
        grid->addWidget(geArgDef[i], i, 3);
        grid->addWidget(gcbArgAll[i], i, 4);
    }
    grid->setColumnStretch(3, 1);
    pageLayout->addWidget(args);
    // The type lists are filled before their signals are connected: the first item added to an
    // empty box makes it current, which would otherwise already report a change.
    for (QComboBox* box : gcbArgType) {
        for (int t = 0; t < kTypeCount; ++t) box->addItem(TypeName(t));
    }
    for (int t = 0; t < kTypeCount; ++t) gcbRetType->addItem(TypeName(t));

    // --- "Условия сбора" ---
    tsConds = new QWidget;
    PageControl1->addTab(tsConds, Txt(EditFmlText::PageConds));
    auto* condsLayout = new QHBoxLayout(tsConds);
    auto* sqlBox = new QVBoxLayout;
    auto* fmlBox = new QVBoxLayout;
    lCondSQL = new QLabel(Txt(EditFmlText::CondSql), tsConds);
    lCondJFPT = new QLabel(Txt(EditFmlText::CondFml), tsConds);
    sqlBox->addWidget(lCondSQL);
    fmlBox->addWidget(lCondJFPT);
    for (int i = 0; i < 6; ++i) {
        geCondSQL[i] = new QLineEdit(tsConds);
        geCondJFPT[i] = new QLineEdit(tsConds);
        sqlBox->addWidget(geCondSQL[i]);
        fmlBox->addWidget(geCondJFPT[i]);
        // The joining word stands between two conditions, so six edits get five of them and none
        // follows the last.
        if (i < 5) {
            sqlBox->addWidget(new QLabel(Txt(EditFmlText::CondAnd), tsConds), 0, Qt::AlignHCenter);
            fmlBox->addWidget(new QLabel(Txt(EditFmlText::CondAnd), tsConds), 0, Qt::AlignHCenter);
        }
    }
    sqlBox->addStretch();
    fmlBox->addStretch();
    condsLayout->addLayout(sqlBox, 1);
    condsLayout->addLayout(fmlBox, 1);

    // --- "Индекс" ---
    tsIndex = new QWidget;
    PageControl1->addTab(tsIndex, Txt(EditFmlText::PageIndex));
    auto* indexLayout = new QGridLayout(tsIndex);
    gcbIndex = DrawnList(tsIndex, 90, 240);
    lIndex = new QLabel(tsIndex);
    auto* lIndexCaption = new QLabel(Txt(EditFmlText::Index), tsIndex);
    lIndexCaption->setBuddy(gcbIndex);
    indexLayout->addWidget(lIndexCaption, 0, 0);
    indexLayout->addWidget(gcbIndex, 0, 1);
    indexLayout->addWidget(lIndex, 0, 2);
    // Six slots for the parts of an index key, in grid rows 1 to 6 under the index itself; row 7
    // below them takes the spare height. Labels stay blank until FillIndexes gives the slot a
    // field.
    for (int i = 0; i < 6; ++i) {
        lIdxVal[i] = new QLabel(tsIndex);
        geIdxVal[i] = new QLineEdit(tsIndex);
        indexLayout->addWidget(lIdxVal[i], i + 1, 0);
        indexLayout->addWidget(geIdxVal[i], i + 1, 1, 1, 2);
    }
    indexLayout->setColumnStretch(2, 1);
    indexLayout->setRowStretch(7, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    gbOk = new QPushButton(Txt(EditFmlText::Ok), this);
    gbCancel = new QPushButton(Txt(EditFmlText::Cancel), this);
    gbHelp = new QPushButton(Txt(EditFmlText::Help), this);
    gbSave = new QPushButton(Txt(EditFmlText::Save), this);
    gbOk->setDefault(true);
    buttons->addWidget(gbOk);
    buttons->addWidget(gbCancel);
    buttons->addWidget(gbHelp);
    buttons->addWidget(gbSave);
    root->addLayout(buttons);
    setMinimumWidth(560);

    connect(gbOk, &QPushButton::clicked, this, [this] { CloseGetForm(true); });
    connect(gbCancel, &QPushButton::clicked, this, [this] { CloseGetForm(false); });
    connect(gbSave, &QPushButton::clicked, this, [this] { SaveRow(); });
    connect(gbHelp, &QPushButton::clicked, this, [this] { ShowHelp(HelpContext); });
    connect(gbAutoType, &QPushButton::clicked, this, [this] { AutoType(); });
    connect(gbGroup, &QPushButton::clicked, this, [this] { CreateGroup(); });
    connect(gbSQLParams, &QPushButton::clicked, this, [this] { EditQueryParams(); });
    connect(gbQueryList, &QPushButton::clicked, this, [this] { ShowQueryList(); });
    // The name is checked when editing ends, not on each key, so a half-typed name raises no
    // message. textEdited reports typing only, not setText, and so stays silent while a row is
    // loaded.
    for (QLineEdit* edit : {geLatName, geLocName}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NameValid(edit); });
        connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    }
    connect(geDescr, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    // Unlike textEdited, these change signals also fire when the program sets a value. It is the
    // loading_ test in MarkChanged that keeps a load from enabling the save button.
    connect(geFml, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(gcbRetType, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(gcbGroup, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(gcbInternal, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    // The two radio buttons exclude each other, so listening to one of them reports a switch in
    // either direction exactly once.
    connect(rbQuery, &QRadioButton::toggled, this, [this] { SourceChosen(); });
    // activated is sent only for a choice made by the user, so filling the list or selecting an
    // entry in code does not start a new round of UpdateDependents.
    connect(gcbTable, &QComboBox::activated, this, [this] {
        if (loading_) return;
        MarkChanged();
        UpdateDependents();
    });
    // currentIndexChanged is used here because UpdateDependents also selects and clears the
    // collect function in code, and the description has to follow that too.
    connect(gcbSbor, &QComboBox::currentIndexChanged, this, [this] {
        lSborDescr->setText(EntryDescr(gcbSbor));
        MarkChanged();
    });
    connect(gcbUseSQL, &QCheckBox::clicked, this, [this] {
        MarkChanged();
        UpdateDependents();
    });
    connect(gcbSQLDoSum, &QCheckBox::clicked, this, [this] {
        MarkChanged();
        UpdateDependents();
    });
    connect(gcbSQL, &QComboBox::activated, this, [this] {
        MarkChanged();
        QueryChosen();
    });
    // editingFinished also comes when the focus merely leaves the edit, so the modified mark
    // decides whether there is anything to do. Clearing the mark stops the next loss of focus from
    // reading the store again.
    connect(geSqlDatFileName, &QLineEdit::editingFinished, this, [this] {
        if (!geSqlDatFileName->isModified()) return;
        geSqlDatFileName->setModified(false);
        // The list must be emptied before FillQueries, which returns at once when it still holds
        // entries and would keep showing the queries of the previous store.
        gcbSQL->clear();
        lSQLDescr->clear();
        if (geSqlDatFileName->text().trimmed().isEmpty()) geSqlDatFileName->setText(QString::fromUtf16(kDefaultStore));
        MarkChanged();
        FillQueries();
    });
    // Any SQL condition rules out the use of an index, so each keystroke here re-evaluates the
    // dependent controls, the index page among them. The formula conditions have no such effect
    // and only mark the change.
    for (QLineEdit* edit : geCondSQL) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            MarkChanged();
            UpdateDependents();
        });
    }
    for (QLineEdit* edit : geCondJFPT) connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    for (QLineEdit* edit : geIdxVal) connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(gcbIndex, &QComboBox::activated, this, [this] { IndexChosen(); });
    // While the list is dropped the description follows the entry under the cursor; closed,
    // it shows the chosen index's again.
    connect(gcbIndex, &QComboBox::highlighted, this,
            [this](int i) { lIndex->setText(i > 0 ? gcbIndex->itemData(i, kDescrRole).toString() : QString()); });
    // The parent of the view is the popup container, and its Hide event tells eventFilter that the
    // list has closed, whether or not an entry was picked.
    gcbIndex->view()->parentWidget()->installEventFilter(this);
    for (int i = 0; i < 5; ++i) {
        connect(gcbArgType[i], &QComboBox::activated, this, [this, i] { ArgTypeChosen(i); });
        connect(geArgDef[i], &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        connect(gcbArgAll[i], &QCheckBox::toggled, this, [this] { MarkChanged(); });
    }
    // F7 opens the formula constructor on each formula edit.
    geFml->installEventFilter(this);
    for (QLineEdit* edit : geArgDef) edit->installEventFilter(this);
    for (QLineEdit* edit : geCondJFPT) edit->installEventFilter(this);
    for (QLineEdit* edit : geIdxVal) edit->installEventFilter(this);
    // Applying the form goes through SaveRow; when the save is refused, Apply is turned off and
    // the entered data is still there to be corrected.
    OnValid = [this](TKGetForm*, TValidInfo& res) {
        if (!SaveRow()) res.Apply = false;
    };

    // Gives the controls object names equal to their member names. The numbered controls get
    // theirs in the loops below, counted from 1, so gcbArgType[0] is "gcbArg1Type".
    const std::pair<QObject*, const char*> named[] = {
        {PageControl1, "PageControl1"}, {TabSheet1, "TabSheet1"}, {tsConds, "tsConds"}, {tsIndex, "tsIndex"},
        {geLatName, "geLatName"}, {lLocal, "lLocal"}, {geLocName, "geLocName"}, {geDescr, "geDescr"},
        {gcbRetType, "gcbRetType"}, {gbAutoType, "gbAutoType"}, {gcbGroup, "gcbGroup"}, {gbGroup, "gbGroup"},
        {lFml, "lFml"}, {geFml, "geFml"}, {gcbInternal, "gcbInternal"}, {grgQuery, "grgQuery"},
        {pAddFuncs, "pAddFuncs"}, {gcbTable, "gcbTable"}, {lTblDescr, "lTblDescr"}, {gcbSbor, "gcbSbor"},
        {lSborDescr, "lSborDescr"}, {gcbUseSQL, "gcbUseSQL"}, {pSQL, "pSQL"}, {gcbSQL, "gcbSQL"},
        {lSQLDescr, "lSQLDescr"}, {geSqlDatFileName, "geSqlDatFileName"}, {gcbSQLDoSum, "gcbSQLDoSum"},
        {gbSQLParams, "gbSQLParams"}, {gbQueryList, "gbQueryList"}, {gcbIndex, "gcbIndex"}, {lIndex, "lIndex"},
        {gbOk, "gbOk"}, {gbCancel, "gbCancel"}, {gbHelp, "gbHelp"}, {gbSave, "gbSave"}};
    for (const auto& [object, name] : named) object->setObjectName(QLatin1String(name));
    for (int i = 0; i < 5; ++i) {
        gcbArgType[i]->setObjectName(QStringLiteral("gcbArg%1Type").arg(i + 1));
        geArgDef[i]->setObjectName(QStringLiteral("geArg%1Def").arg(i + 1));
        gcbArgAll[i]->setObjectName(QStringLiteral("gcbArg%1All").arg(i + 1));
    }
    for (int i = 0; i < 6; ++i) {
        geCondSQL[i]->setObjectName(QStringLiteral("geCondSQL%1").arg(i + 1));
        geCondJFPT[i]->setObjectName(QStringLiteral("geCondJFPT%1").arg(i + 1));
        geIdxVal[i]->setObjectName(QStringLiteral("geIdxVal%1").arg(i + 1));
    }
    // Brings the panels in line with the table source checked above. LoadRow sets the visibility
    // again from the row.
    pSQL->hide();
    EnableArgs();
}

// Defined here because the types held by the unique_ptr members are complete in this file, which
// their deletion requires.
TEditFml::~TEditFml() = default;

// Serves two kinds of watched objects: the popup of the index list and the edits that take a
// formula. Hide is only observed and returns false so that the popup handles it as usual.
bool TEditFml::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == gcbIndex->view()->parentWidget()) {
        ShowChosenIndex();
        return false;
    }
    // Only the bare key counts; F7 with Shift, Ctrl or Alt goes on to the base class. Returning
    // true keeps the key from the edit itself. The cast holds because the filter is installed on
    // widgets only.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        CallBuilder(static_cast<QWidget*>(watched));
        return true;
    }
    return TKGetForm::eventFilter(watched, event);
}

// Enables saving after a user edit. While loading_ is set it does nothing, as LoadRow decides the
// state of the button itself.
void TEditFml::MarkChanged()
{
    if (!loading_) gbSave->setEnabled(true);
}

// Checks one name with a temporary evaluator, so the shared one keeps its text. A blank name
// passes, since one of the two names may be missing; SaveRow requires that at least one is given.
// On a bad name a fixed message is shown and the focus returns to the edit.
bool TEditFml::NameValid(QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return true;
    TEvaluate ev;
    QString message;
    if (ev.CheckName(text, message)) return true;
    ShowError(Txt(EditFmlText::BadName));
    edit->setFocus();
    return false;
}

// Keeps the argument list contiguous: a type can be chosen only in the first row or after a typed
// one, and default and "*" need a type of their own. With types in rows 1 and 2, row 3 accepts a
// type while rows 4 and 5 stay disabled.
void TEditFml::EnableArgs()
{
    for (int i = 0; i < 5; ++i) {
        const bool typed = gcbArgType[i]->currentIndex() > 0;
        const bool reachable = i == 0 || gcbArgType[i - 1]->currentIndex() > 0;
        lArgType[i]->setEnabled(reachable);
        gcbArgType[i]->setEnabled(reachable);
        geArgDef[i]->setEnabled(typed);
        gcbArgAll[i]->setEnabled(typed);
    }
}

// Handles a choice in argument row n. Clearing a type closes the gap: with string, number and date
// in rows 1 to 3, clearing row 2 leaves string and date in rows 1 and 2.
void TEditFml::ArgTypeChosen(int n)
{
    if (gcbArgType[n]->currentIndex() == 0) {
        // The list has no gaps: the arguments after the cleared one move up a place.
        for (int i = n; i < 4; ++i) {
            // setCurrentIndex does not send activated, so moving the rows does not call this
            // method again.
            gcbArgType[i]->setCurrentIndex(gcbArgType[i + 1]->currentIndex());
            geArgDef[i]->setText(geArgDef[i + 1]->text());
            gcbArgAll[i]->setChecked(gcbArgAll[i + 1]->isChecked());
        }
        // The last row has no successor to copy from and is emptied explicitly; otherwise argument
        // 5 would appear twice after the move.
        gcbArgType[4]->setCurrentIndex(0);
        geArgDef[4]->clear();
        gcbArgAll[4]->setChecked(false);
        // A default or "*" without a type has no meaning, and its controls are about to be
        // disabled, so both are wiped in the untyped rows.
        for (int i = 0; i < 5; ++i) {
            if (gcbArgType[i]->currentIndex() > 0) continue;
            geArgDef[i]->clear();
            gcbArgAll[i]->setChecked(false);
        }
    }
    EnableArgs();
    MarkChanged();
}

// --- lists ---

void TEditFml::FillGroups()
{
    // Requires table_ to be set, because the database to query comes from it. The entry for "no
    // group" is not added here: LoadRow puts it in front once the group of the row has been
    // selected.
    gcbGroup->clear();
    TQuery q;
    // The groups live beside the table on its server, also when the form works on a local copy.
    q.DatabaseName = table_->TblInfo().Database;
    q.SQL << QStringLiteral("Select GRP From TABGROUP Group By GRP Order By GRP");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // Names are trimmed and blank ones dropped, so a blank GRP in the row finds no entry and
        // ends up as "no group".
        const QString group = q.Fields()[0].AsString().trimmed();
        if (!group.isEmpty()) gcbGroup->addItem(group);
    }
    q.Close();
}

// The order is relied on throughout the form: entry 0 is no table, entry 1 is MEMORY, and real
// tables start at 2. Tests for > 0 therefore mean "something chosen" and tests for >= 2 mean "a
// table with a description". Without a table manager the list ends after the two fixed entries.
void TEditFml::FillTables()
{
    gcbTable->clear();
    AddEntry(gcbTable, Txt(EditFmlText::None), QString());
    AddEntry(gcbTable, QStringLiteral("MEMORY"), Txt(EditFmlText::NoTable));
    if (TTblMan* man = GetTblMan())
        for (const auto& item : man->GetItems()) AddEntry(gcbTable, item->Alias(), item->Info.Caption);
    FitPopup(gcbTable, 100, 340);
    gcbTable->setCurrentIndex(0);
}

void TEditFml::FillSbor()
{
    gcbSbor->clear();
    const TFSList& list = CollectFunctions();
    for (int i = 0; i < list.Count(); ++i) AddEntry(gcbSbor, list.Item(i)->Name, list.Item(i)->Caption);
    FitPopup(gcbSbor, 90, 240);
    // Nothing is selected at first, although adding the first item made it current.
    // UpdateDependents picks a function once a table is chosen.
    gcbSbor->setCurrentIndex(-1);
}

// Entry 0 gives an empty alias instead of its caption. MEMORY is returned like a table alias, so
// code that needs a real table has to test the list index as well.
QString TEditFml::TableAlias() const
{
    return gcbTable->currentIndex() > 0 ? gcbTable->currentText().trimmed() : QString();
}

// A blank edit stands for the default store, so the query manager is given a file name in either
// case.
QString TEditFml::DatFileName() const
{
    const QString name = geSqlDatFileName->text().trimmed();
    return name.isEmpty() ? QString::fromUtf16(kDefaultStore) : name;
}

bool TEditFml::QueryMode() const { return rbQuery->isChecked(); }

// Loads the store only into an empty list; to read it again the caller clears gcbSQL first. When
// loading fails the message is shown and the list stays empty.
void TEditFml::FillQueries()
{
    if (gcbSQL->count() > 0) return;
    try {
        queryMan_->Path = DatFileName();
        queryMan_->Load();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    for (int i = 0; i < queryMan_->Count(); ++i) {
        const TQueryInfo* info = queryMan_->Item(i);
        // Each entry is "alias=description". The other methods recover the alias by cutting at the
        // first '=', so the alias itself must not contain one.
        gcbSQL->addItem(info->ReferenceAlias() + u'=' + info->Description);
    }
    if (gcbSQL->count() > 0) {
        // Selecting in code sends no activated signal, so QueryChosen is called explicitly to load
        // the parameters of the first query.
        gcbSQL->setCurrentIndex(0);
        QueryChosen();
    }
}

// Rebuilds Params from the selected query, dropping whatever was set for the previous one. LoadRow
// therefore restores stored parameter values only after this call.
void TEditFml::QueryChosen()
{
    const QString entry = gcbSQL->currentText();
    const QString name = entry.section(u'=', 0, 0).trimmed();
    // Everything after the first '=' belongs to the description: "A1=Sum = total" gives the alias
    // "A1" and the description "Sum = total".
    lSQLDescr->setText(entry.section(u'=', 1));
    Params.Clear();
    // An entry that LoadRow added for an unknown query is recognised by its description and is not
    // looked up; it stays selected without parameters.
    const TQueryInfo* info = name.isEmpty() || entry.section(u'=', 1) == Txt(EditFmlText::UnknownQuery)
                                 ? nullptr
                                 : queryMan_->FindQuery(name, fqReport | fqReturnsRows);
    if (info) {
        for (int i = 0; i < info->Params.Count(); ++i) {
            const TQueryParam* p = info->Params.GetItem(i);
            // Deleted parameters and those of a kind other than 0 are not offered for editing and
            // are not stored with the row.
            if (p->Deleted || p->Kind != 0) continue;
            const TValueType type = TblFieldTypeToValueType(quint8(p->TypeCode < 0 ? 7 : p->TypeCode), false);
            // A parameter without a usable type is reported but still added. EditQueryParams finds
            // it by vtOther and refuses to open until the type is known.
            if (type == vtOther)
                ShowWarning(Txt(EditFmlText::ParamNoType) + p->Name + Txt(EditFmlText::OpenQueryWizard));
            Params.Add(new TFConditionQuery::TMyParam(p->Name, p->Description, p->Value, qint16(type)));
        }
    }
    gbSQLParams->setEnabled(Params.Count() > 0);
}

void TEditFml::ShowQueryList()
{
    // The alias is remembered before the list is cleared, because the store may come back changed.
    // If the query no longer exists, the first entry chosen by FillQueries stays selected.
    const QString kept = gcbSQL->currentText().section(u'=', 0, 0);
    queryMan_->ShowQueryList(DatFileName());
    gcbSQL->clear();
    FillQueries();
    for (int i = 0; i < gcbSQL->count(); ++i) {
        if (gcbSQL->itemText(i).section(u'=', 0, 0) != kept) continue;
        gcbSQL->setCurrentIndex(i);
        QueryChosen();
        break;
    }
}

void TEditFml::EditQueryParams()
{
    if (Params.Count() == 0) {
        ShowWarning(Txt(EditFmlText::NoParams));
        return;
    }
    // One parameter of unknown type blocks the whole dialog; the warning names the first such
    // parameter.
    for (int i = 0; i < Params.Count(); ++i) {
        if (Params.Items(i)->Type != vtOther) continue;
        ShowWarning(Txt(EditFmlText::ParamsNoType) + Params.Items(i)->Name + Txt(EditFmlText::OpenQueryWizard));
        return;
    }
    TFConditionQuery::TTypes types;
    // The dialog receives the types of the five arguments by position; an untyped row is passed as
    // vtOther.
    for (int i = 0; i < 5; ++i) types[i] = ValueTypeOfIndex(gcbArgType[i]->currentIndex());
    TFConditionQuery dialog(nullptr, nullptr, &types, Params);
    if (dialog.ShowModal() == mrOk) MarkChanged();
}

// Reacts to the user switching between table and query. During a load it returns at once, since
// LoadRow sets the panels itself after all the fields are in place. The query store is read only
// when the query panel is actually chosen.
void TEditFml::SourceChosen()
{
    if (loading_) return;
    if (geSqlDatFileName->text().trimmed().isEmpty()) geSqlDatFileName->setText(QString::fromUtf16(kDefaultStore));
    MarkChanged();
    const bool query = QueryMode();
    pSQL->setVisible(query);
    pAddFuncs->setVisible(!query);
    UpdateDependents();
    if (query) FillQueries();
}

// Derives the state of the source-dependent controls from the source, the table entry, the
// SQL-only box and the summing box. It is safe to repeat on any change, as it computes everything
// anew and ends by rebuilding the index list.
void TEditFml::UpdateDependents()
{
    const bool query = QueryMode();
    const int entry = gcbTable->currentIndex();
    // MEMORY shows the difference between the two flags: as entry 1 it counts as chosen, so a
    // collect function is available, but it is no real table, so SQL conditions and indexes are
    // not.
    const bool tableChosen = !query && entry > 0;
    const bool realTable = !query && entry >= 2;
    const bool summing = query && gcbSQLDoSum->isChecked();
    const bool useSql = gcbUseSQL->isChecked();
    // Formula conditions apply to a real table unless only SQL is used, and to a query whose
    // records are summed. A query without summing leaves the whole conditions page disabled.
    const bool fmlConds = (realTable && !useSql) || summing;
    lTblDescr->setText(EntryDescr(gcbTable));
    PageControl1->setTabEnabled(1, realTable || summing);
    gcbSbor->setEnabled(tableChosen);
    lSbor->setEnabled(tableChosen);
    gcbUseSQL->setEnabled(realTable);
    // The box cannot stay checked without a real table. useSql was read earlier, which makes no
    // difference to fmlConds because realTable is false in that case.
    if (!realTable) gcbUseSQL->setChecked(false);
    lCondSQL->setEnabled(realTable);
    for (QLineEdit* edit : geCondSQL) edit->setEnabled(realTable);
    lCondJFPT->setEnabled(fmlConds);
    for (QLineEdit* edit : geCondJFPT) {
        edit->setEnabled(fmlConds);
        // Conditions that cannot apply are emptied, so a later save does not store them.
        if (!fmlConds) edit->clear();
    }
    // The box is read again here, since it may have been unchecked a few lines above.
    lFml->setText(query || gcbUseSQL->isChecked() ? Txt(EditFmlText::FormulaSql) : Txt(EditFmlText::FormulaFml));
    // A chosen table always gets a collect function if the list has any, the first one by default;
    // without a table the selection is removed, and SaveRow then stores an empty name.
    if (tableChosen && gcbSbor->currentIndex() < 0 && gcbSbor->count() > 0) gcbSbor->setCurrentIndex(0);
    if (!tableChosen) gcbSbor->setCurrentIndex(-1);
    lSborDescr->setText(EntryDescr(gcbSbor));
    bool sqlEmpty = true;
    for (QLineEdit* edit : geCondSQL) sqlEmpty = sqlEmpty && edit->text().trimmed().isEmpty();
    // The chosen index survives the rebuild only if it can still be used: a real table, formula
    // conditions available and no SQL condition. Entry 0 is "none", so there is nothing to keep
    // there.
    const bool keepIndex = fmlConds && realTable && sqlEmpty && gcbIndex->count() > 1 && gcbIndex->currentIndex() > 0;
    FillIndexes(keepIndex ? gcbIndex->currentText() : QString());
}

void TEditFml::FillIndexes(const QString& wanted)
{
    // Types and list are reset first, so each path that finds no index, including a failed load,
    // leaves all six slots untyped and they are cleared at the end.
    idxTypes_.fill(vtOther);
    gcbIndex->clear();
    const bool query = QueryMode();
    const bool realTable = !query && gcbTable->currentIndex() >= 2;
    bool usable = false;
    if (realTable) {
        const QString alias = TableAlias();
        // A fresh description object keeps fields and indexes of the previously chosen table from
        // mixing with the new one.
        tblInfo_ = std::make_unique<TTblInfo>();
        bool loaded = false;
        try {
            loaded = GetTblMan() && GetTblMan()->GetTblInfo(alias, *tblInfo_);
        } catch (const std::exception&) {
            // An exception is treated like a table that was not found, and both end in the same
            // message.
            loaded = false;
        }
        if (!loaded) {
            ShowError(Txt(EditFmlText::NoTblInfo) + u' ' + Quoted(alias));
        } else {
            bool sqlEmpty = true;
            for (QLineEdit* edit : geCondSQL) sqlEmpty = sqlEmpty && edit->text().trimmed().isEmpty();
            // An index can be chosen only if the table has one, no SQL condition is filled in and
            // the SQL-only box is off. The list is filled even when it is not usable, but it stays
            // disabled.
            usable = tblInfo_->Indexes.Count() > 0 && sqlEmpty && !gcbUseSQL->isChecked();
            AddEntry(gcbIndex, Txt(EditFmlText::None), QString());
            for (int i = 0; i < tblInfo_->Indexes.Count(); ++i) {
                const TTblIndex* index = tblInfo_->Indexes.GetItem(i);
                AddEntry(gcbIndex, index->Name, index->Caption);
            }
            FitPopup(gcbIndex, 90, 240);
            const QString name = wanted.trimmed();
            const TTblIndex* index = nullptr;
            // A blank name or the "none" entry asks for no index and raises no error. Any other
            // name missing from the table is reported, and the selection falls back to entry 0.
            if (!name.isEmpty() && name != Txt(EditFmlText::None)) {
                index = tblInfo_->Indexes.FindByName(name);
                if (!index)
                    ShowError(Txt(EditFmlText::NoIndexIn) + u' ' + Quoted(alias) + Txt(EditFmlText::NoIndexName) +
                              Quoted(name));
            }
            if (usable) {
                gcbIndex->setCurrentIndex(index ? gcbIndex->findText(index->Name) : 0);
                if (index) {
                    int slot = 0;
                    // Splits the key into its fields and assigns them to slots in order: "A;B"
                    // fills slots 0 and 1. Blank parts use up no slot, and parts beyond the sixth
                    // are ignored.
                    for (const QString& part : index->Key.split(u';')) {
                        const QString fieldName = part.trimmed();
                        if (fieldName.isEmpty() || slot >= 6) continue;
                        const TTblField* field = tblInfo_->FindFieldByName(fieldName);
                        // A part whose field is not found keeps its slot with type vtOther and no
                        // label, so the following parts still line up with their position in the
                        // key.
                        idxTypes_[size_t(slot)] = field ? TblKindToValueType(field->Kind, field->SubType) : TValueType(vtOther);
                        lIdxVal[size_t(slot)]->setText(
                            field ? (field->Caption.isEmpty() ? field->FieldName : field->Caption) + u':' : QString());
                        ++slot;
                    }
                }
            }
        }
    }
    PageControl1->setTabEnabled(2, usable);
    gcbIndex->setEnabled(usable);
    if (usable && gcbIndex->currentIndex() < 0 && gcbIndex->count() > 0) gcbIndex->setCurrentIndex(0);
    ShowChosenIndex();
    for (int i = 0; i < 6; ++i) {
        const bool typed = idxTypes_[size_t(i)] != vtOther;
        // Slots without a type lose their text, while typed ones keep what was entered. That is
        // why LoadRow must set the stored values after this method and not before.
        if (!typed) {
            geIdxVal[i]->clear();
            geIdxVal[i]->setToolTip(QString());
            lIdxVal[i]->clear();
        } else {
            geIdxVal[i]->setToolTip(ValueTypeName(idxTypes_[size_t(i)], 0));
        }
        geIdxVal[i]->setEnabled(typed);
    }
}

// Entry 0 stands for "no index" and shows no description. eventFilter calls this when the popup
// closes, to replace the text of the entry last pointed at.
void TEditFml::ShowChosenIndex()
{
    lIndex->setText(gcbIndex->currentIndex() > 0 ? EntryDescr(gcbIndex) : QString());
}

void TEditFml::IndexChosen()
{
    MarkChanged();
    // The name is copied first, because FillIndexes clears the list it comes from and then selects
    // the entry again by name.
    const QString name = gcbIndex->currentText();
    FillIndexes(name);
}

// --- the formula's sets, the return type and the constructor ---

void TEditFml::AddSourceIds(std::vector<QString>& names, bool memoryForNoTable, bool conditions)
{
    // Makes the fields of the current data source known to the shared evaluator. The name of each
    // added set goes into names, which the caller must hand to RemoveIds afterwards. With a query
    // the method ends here, even if the query is not found and nothing was added.
    if (QueryMode()) {
        const QString name = gcbSQL->currentText().section(u'=', 0, 0).trimmed();
        const TQueryInfo* info = name.isEmpty() ? nullptr : queryMan_->FindQuery(name);
        if (!info) return;
        std::unique_ptr<TEvIdsBF> ids = MakeQueryFieldIds(QueryFields(*info), false, 0);
        // The set is released to the evaluator, and its name is read back from what AddIds
        // returns, because that is the name RemoveIds looks for.
        if (ids) names.push_back(evaluator_->AddIds(ids.release(), true, true)->GetName());
        return;
    }
    const int entry = gcbTable->currentIndex();
    // Only real tables have fields to offer. For no table and for MEMORY the branch below may
    // supply the posting sum instead, and only when the caller asks for it outside a condition.
    if (entry >= 2 && !TableAlias().isEmpty()) {
        auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
        ids->AddAlias(TEvSId(TableAlias()));
        names.push_back(evaluator_->AddIds(ids, true, true)->GetName());
    } else if (memoryForNoTable && !conditions) {
        // A function without a collect table is calculated over the posting being made.
        auto* ids = new TEvIdsBF(QString(), QString());
        ids->AddId(std::make_unique<TEvIdMem>(QString(), Txt(EditFmlText::SumName), evtNumber, nullptr,
                                              Txt(EditFmlText::SumCaption), TEvGroup(4, Txt(EditFmlText::SumGroup))));
        names.push_back(evaluator_->AddIds(ids, true, true)->GetName());
    }
}

// Defines @1 to @5 as constants with an empty value of the chosen type, which is enough to
// determine types. Types N and C give a numeric @1 and a string @2. The loop ends at the first
// untyped row, as the list has no gaps.
void TEditFml::AddArgIds(std::vector<QString>& names)
{
    if (gcbArgType[0]->currentIndex() == 0) return;
    auto* ids = new TEvIdsBF(QString(), QString());
    for (int i = 0; i < 5 && gcbArgType[i]->currentIndex() > 0; ++i) {
        const QString name = u'@' + QString::number(i + 1);
        ids->AddId(std::make_unique<TEvIdConst>(name, name, EmptyValueOfIndex(gcbArgType[i]->currentIndex()), QString(),
                                                TEvGroup()));
    }
    names.push_back(evaluator_->AddIds(ids, true, true)->GetName());
}

// Undoes AddSourceIds and AddArgIds. Sets left behind would still be visible to the next formula,
// even after another table or query was chosen.
void TEditFml::RemoveIds(const std::vector<QString>& names)
{
    for (const QString& name : names) evaluator_->RemoveIdsByName(name, true);
}

// Finds the result type by running the formula in syntax-only mode with the source fields and
// typed arguments defined. A blank formula or one with an error sets the type to "none" without a
// message.
void TEditFml::AutoType()
{
    const QString text = geFml->toPlainText();
    if (text.trimmed().isEmpty()) {
        gcbRetType->setCurrentIndex(0);
        return;
    }
    std::vector<QString> names;
    int index = 0;
    try {
        if (QueryMode() || gcbTable->currentIndex() >= 2) AddSourceIds(names, false, false);
        AddArgIds(names);
        // The flag stays on the shared evaluator until removed, so both the normal path and the
        // rethrowing one take it off; otherwise it would carry over into CallBuilder.
        evaluator_->Flags |= TEvaluate::efSyntaxOnly;
        evaluator_->SetText(text);
        evaluator_->Calc();
        index = IndexOfResultType(evaluator_->Result.Type);
    } catch (const EEvExcept&) {
        // An error of the formula gives no type and no message.
        index = 0;
    } catch (...) {
        evaluator_->Flags &= ~quint32(TEvaluate::efSyntaxOnly);
        RemoveIds(names);
        throw;
    }
    evaluator_->Flags &= ~quint32(TEvaluate::efSyntaxOnly);
    RemoveIds(names);
    gcbRetType->setCurrentIndex(index);
}

// Opens the constructor on the text of one edit and copies the result back if it was confirmed.
// Which edit it is decides which identifiers are offered and which result type is expected. A
// disabled edit is ignored.
void TEditFml::CallBuilder(QWidget* edit)
{
    if (!edit->isEnabled()) return;
    // For the main formula, a QPlainTextEdit, this is null; line is used only in the branches for
    // the single-line edits.
    auto* line = qobject_cast<QLineEdit*>(edit);
    const bool formula = edit == geFml;
    if (formula && gcbUseSQL->isChecked() && !QueryMode()) return;  // an SQL formula has no constructor
    TExprArgTypes types;
    for (int i = 0; i < 5; ++i) types.Types[i] = ValueTypeOfIndex(gcbArgType[i]->currentIndex());
    std::vector<QString> names;
    bool ok = false;
    evaluator_->SetText(formula ? geFml->toPlainText() : line->text());
    try {
        if (formula) {
            // The formula may have any result type, hence vtOther, and without a real table it can
            // refer to the posting sum.
            AddSourceIds(names, true, false);
            ok = ShowExprBuilderForTypes(*evaluator_, &types, vtOther);
        } else if (const auto cond = std::find(geCondJFPT.begin(), geCondJFPT.end(), line); cond != geCondJFPT.end()) {
            // A collect condition must give a logical result, and it sees the fields of the source
            // but not the posting sum.
            AddSourceIds(names, false, true);
            ok = ShowExprBuilderForTypes(*evaluator_, &types, vtLogical);
        } else if (const auto idx = std::find(geIdxVal.begin(), geIdxVal.end(), line); idx != geIdxVal.end()) {
            // An index value must have the type of its key field; the position of the edit in the
            // array is the slot. No source fields are added here, so names stays empty.
            ok = ShowExprBuilderForTypes(*evaluator_, &types, idxTypes_[size_t(idx - geIdxVal.begin())]);
        } else if (const auto def = std::find(geArgDef.begin(), geArgDef.end(), line); def != geArgDef.end()) {
            // A default is built for the type of its own argument and is not given the list of
            // argument types.
            ok = ShowExprBuilder(*evaluator_, ValueTypeOfIndex(gcbArgType[size_t(def - geArgDef.begin())]->currentIndex()),
                                 QString());
        }
    } catch (...) {
        RemoveIds(names);
        throw;
    }
    RemoveIds(names);
    if (!ok) return;
    if (formula)
        geFml->setPlainText(evaluator_->GetText());
    else
        line->setText(evaluator_->GetText());
    // setText on a line edit does not send textEdited, so the change has to be reported
    // explicitly.
    MarkChanged();
}

// --- groups ---

void TEditFml::CreateGroup()
{
    QString name;
    if (!GetPrompts().InputText(Txt(EditFmlText::CreateGroupCaption), Txt(EditFmlText::GroupPrompt), name)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    // The match is on the whole name and is case-sensitive, so "Sales" and "SALES" count as two
    // groups.
    if (gcbGroup->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
        ShowError(Txt(EditFmlText::GroupExists));
        gcbGroup->setFocus();
        return;
    }
    // In a tree window the new group hangs under the tree's root, or under the selected group
    // when that lies below the first level of groups (for a node of the top level, the node
    // after it is looked at).
    const bool inTree = GroupTree && GroupData;
    QString parentCode;
    if (inTree) {
        // The root of the tree is the parent unless a deeper group is selected below.
        parentCode = GroupTree->TopGroupText;
        QTreeWidgetItem* node = GroupTree->currentItem();
        if (node && !node->parent()) node = GroupTree->NodeAt(GroupTree->AbsoluteIndex(node) + 1);
        // depth counts the ancestors of the node: 0 for a top-level node, 1 for a first-level
        // group, 2 and more below that. Only from 2 on does the code of the node replace the root;
        // a node without an entry leaves the root in place.
        int depth = 0;
        for (QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) ++depth;
        if (depth >= 2)
            if (const TCodes* entry = GroupTree->NodeEntry(node)) parentCode = entry->Code;
    }
    // Outside a tree window the group table is opened just for this call. In one, the table of the
    // window is used and stays open, and own remains untouched.
    TXTable own;
    TXTable& groups = inTree ? *GroupData : own;
    try {
        if (!inTree) {
            own.SetTblAlias(QStringLiteral("TABGROUP"));
            own.Open();
        }
        // A group that is already stored but missing from the list gets no second row; it is
        // simply added to the list and selected.
        if (!groups.Locate(groups.FieldByAlias(QStringLiteral("GRP")).FieldName(), Variant(name), {})) {
            groups.Append();
            groups.FieldByAlias(QStringLiteral("GRP")).SetValue(name);
            groups.FieldByAlias(QStringLiteral("DESCR")).SetValue(name);
            if (!parentCode.isEmpty()) groups.FieldByAlias(QStringLiteral("SUBCOD")).SetValue(parentCode);
            groups.Post();
            // The node goes where the stored parent puts it, so that the tree shows what its
            // next reading shows.
            if (inTree) {
                // The stored parent may have no node in the tree, in which case the selected node
                // is used. Without either, the row is stored and no node is added.
                QTreeWidgetItem* under = GroupTree->FindNode(parentCode);
                if (!under) under = GroupTree->currentItem();
                if (under) {
                    auto added = std::make_unique<TCodes>();
                    added->Code = name;
                    added->GroupCode = parentCode;
                    // The item is created without a parent, and addChild then puts it under the
                    // tree's ownership. The entry that refers to it is moved into GroupTree, so
                    // added must not be used after that.
                    added->Node = new QTreeWidgetItem(QStringList{name});
                    added->Node->setFlags(under->flags());
                    under->addChild(added->Node);
                    GroupTree->AddEntry(std::move(added));
                    under->setExpanded(true);
                }
            }
        }
        if (!inTree) own.Close();
    } catch (const std::exception& e) {
        // Only a row still being inserted is cancelled; if the error came before Append or after
        // Post, there is nothing to undo. The name does not get into the list either.
        if (groups.State() == dsInsert) groups.Cancel();
        ShowError(QString::fromUtf8(e.what()));
        gcbGroup->setFocus();
        return;
    }
    gcbGroup->addItem(name);
    // The new group sits at the end, after the sorted names, and becomes the choice for the
    // current row.
    gcbGroup->setCurrentIndex(gcbGroup->count() - 1);
    MarkChanged();
    gcbGroup->setFocus();
}

// --- loading and saving ---

bool TEditFml::LoadRow(TXTable& table)
{
    TWaitCursor wait;
    // From here on the change handlers must take no action: the controls are filled one after
    // another and do not fit together until the end.
    loading_ = true;
    // Only the address is kept, so the table has to live as long as SaveRow can be called.
    table_ = &table;
    gbHelp->setEnabled(HelpContext > 0);
    try {
        // The groups come first because the query needs table_, and because the group of the row
        // is looked up in the filled list below.
        FillGroups();
        // The state of the table on entry tells a new row from an existing one. A new row can be
        // saved at once; an existing one only after a change.
        IsNew = table.State() == dsInsert;
        gbSave->setEnabled(IsNew);
        const QString language = QLocale::system().nativeLanguageName().left(100);
        // The second name is labelled with the native name of the system language. If there is
        // none, or the system runs with the C locale, the general caption stays.
        if (!language.isEmpty() && QLocale::system().language() != QLocale::C) lLocal->setText(language + u':');
        for (QComboBox* box : gcbArgType) box->setCurrentIndex(0);
        gcbRetType->setCurrentIndex(0);
        geSqlDatFileName->setToolTip(Txt(EditFmlText::DatFileHint) + Quoted(QString::fromUtf16(kDefaultStore)));
        if (IsNew) {
            setWindowTitle(Txt(EditFmlText::NewPrefix) + Txt(EditFmlText::Caption));
        } else {
            geLatName->setText(Column(table, QStringLiteral("LATNAME")).trimmed());
            geLocName->setText(Column(table, QStringLiteral("LOCNAME")).trimmed());
            geDescr->setText(Column(table, QStringLiteral("DESCR")));
            gcbGroup->setCurrentIndex(gcbGroup->findText(Column(table, QStringLiteral("GRP")).trimmed()));
            const QString sqlName = Column(table, QStringLiteral("SQL_NAME")).trimmed();
            // A stored query name is what marks the row as using a query; otherwise the table
            // source stays checked.
            if (!sqlName.isEmpty()) {
                // The store name must be set before FillQueries, which reads it through
                // DatFileName.
                geSqlDatFileName->setText(Column(table, QStringLiteral("SQL_DATFILE_NAME")).trimmed());
                gcbSQLDoSum->setChecked(Column(table, QStringLiteral("SQL_DOSUM")).trimmed() == u"1");
                rbQuery->setChecked(true);
                FillQueries();
                int found = -1;
                for (int i = 0; i < gcbSQL->count() && found < 0; ++i)
                    if (gcbSQL->itemText(i).section(u'=', 0, 0).trimmed() == sqlName) found = i;
                if (found < 0) {
                    // A query missing from the store still gets an entry, so the stored name stays
                    // visible and is written back on save instead of being lost.
                    gcbSQL->insertItem(0, sqlName + u'=' + Txt(EditFmlText::UnknownQuery));
                    found = 0;
                }
                gcbSQL->setCurrentIndex(found);
                QueryChosen();
                const QString kinds = Column(table, QStringLiteral("SQL_PRM_ISVAL"));
                for (int n = 1; n <= 5; ++n) {
                    const QString name = Column(table, ArgColumn("SQL_PRM_NAME%1", n)).trimmed();
                    if (name.isEmpty()) continue;
                    const QString text = Column(table, ArgColumn("SQL_PRM_VALUE%1", n));
                    // Character n of SQL_PRM_ISVAL tells how parameter n is stored: '1' is a
                    // value, '2' an empty value, anything else text to be evaluated. With "12",
                    // parameter 3 lies past the end, reads as a blank and so is taken as text.
                    const QChar kind = n <= kinds.size() ? kinds[n - 1] : QChar(u' ');
                    for (int i = 0; i < Params.Count(); ++i) {
                        TFConditionQuery::TMyParam* p = Params.Items(i);
                        // Parameters are matched by name, not by position, so values stay with
                        // their parameter when the order in the query has changed. A stored name
                        // the query no longer has is skipped.
                        if (p->Name != name) continue;
                        if (kind == u'1') {
                            p->IsValue = true;
                            // The text is parsed into an empty value already changed to the type
                            // of the parameter, so it is read by that type.
                            TMValue parsed = TMValue().ChangeType(TValueType(p->Type));
                            try {
                                if (parsed.SetFromText(text, true)) p->Value = parsed;
                                p->IsEmpty = false;
                            } catch (const std::exception&) {
                                // A stored value that no longer parses by the type stays empty.
                            }
                        } else if (kind == u'2') {
                            p->IsValue = true;
                            p->IsEmpty = true;
                        } else {
                            p->IsValue = false;
                            p->IsEmpty = text.trimmed().isEmpty();
                            p->Value = TMValue(text);
                        }
                    }
                }
            }
            // The whole option string is kept, because SaveRow replaces only characters 1 and 2
            // and must hand the others back unchanged.
            options_ = Column(table, QStringLiteral("OPTIONS"));
            gcbInternal->setChecked(OptionChar(options_, 1) == QLatin1String("1"));
            gcbUseSQL->setChecked(OptionChar(options_, 2) == QLatin1String("1"));
            geFml->setPlainText(Column(table, QStringLiteral("FORMULA")));
            for (int i = 0; i < 5; ++i) {
                gcbArgType[i]->setCurrentIndex(TypeIndex(Column(table, ArgColumn("ARG%1TYPE", i + 1))));
                geArgDef[i]->setText(Column(table, ArgColumn("ARG%1DEF", i + 1)));
                const TField& all = table.FieldByAlias(ArgColumn("ARG%1ALL", i + 1));
                // A NULL in the column counts as unchecked, like 0.
                gcbArgAll[i]->setChecked(!all.IsNull() && all.AsInteger() != 0);
            }
            gcbRetType->setCurrentIndex(TypeIndex(Column(table, QStringLiteral("RETTYPE"))));
        }
        // The "none" entry goes in front after the group was selected; Qt moves the current index
        // along with its entry. From now on index 0 means no group, which is what SaveRow tests
        // for.
        gcbGroup->insertItem(0, Txt(EditFmlText::None));
        if (gcbGroup->currentIndex() < 0) gcbGroup->setCurrentIndex(0);
        FillTables();
        FillSbor();
        QString wantedIndex;
        if (!IsNew) {
            const QString sborTable = Column(table, QStringLiteral("SBORTABLE")).trimmed();
            const QString sborFunc = Column(table, QStringLiteral("SBORFUNC")).trimmed();
            // The search starts at 1 to pass over "none" but includes MEMORY, and it ignores case.
            // An empty or unknown table leaves entry 0 selected.
            for (int i = 1; i < gcbTable->count() && !sborTable.isEmpty(); ++i)
                if (gcbTable->itemText(i).compare(sborTable, Qt::CaseInsensitive) == 0) {
                    gcbTable->setCurrentIndex(i);
                    break;
                }
            // An unknown function gives -1, which is worth a message only if the row names a
            // table.
            gcbSbor->setCurrentIndex(gcbSbor->findText(sborFunc, Qt::MatchFixedString | Qt::MatchCaseSensitive));
            if (!sborTable.isEmpty() && gcbSbor->currentIndex() < 0)
                ShowError(Txt(EditFmlText::BadSbor) + u' ' + Quoted(sborFunc));
            for (int i = 0; i < 6; ++i) {
                // The conditions have to be in place before UpdateDependents, since a filled SQL
                // condition decides whether an index is usable.
                geCondSQL[i]->setText(Column(table, ArgColumn("SBORSQL%1", i + 1)));
                geCondJFPT[i]->setText(Column(table, ArgColumn("SBORJFPT%1", i + 1)));
            }
            // The index name is only noted here. UpdateDependents rebuilds the list without a
            // selection, so the stored index is applied after it.
            wantedIndex = Column(table, QStringLiteral("SBORINDEX")).trimmed();
        }
        EnableArgs();
        // The data source as the row has it; the controls that depend on it follow.
        const bool query = QueryMode();
        pSQL->setVisible(query);
        pAddFuncs->setVisible(!query);
        UpdateDependents();
        if (!IsNew) {
            FillIndexes(wantedIndex);
            // The key values come last: FillIndexes has just enabled the slots the index really
            // has, and the remaining ones stay empty.
            for (int i = 0; i < 6; ++i)
                if (geIdxVal[i]->isEnabled()) geIdxVal[i]->setText(Column(table, ArgColumn("SBORIND%1", i + 1)));
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    loading_ = false;
    return true;
}

// Checks the entries, writes the row and reports whether it was stored. On false nothing has been
// posted by this call's failed checks, and the form keeps what was typed, so the user can correct
// it and save again.
bool TEditFml::SaveRow()
{
    // Nothing can be saved before LoadRow has supplied a table.
    if (!table_) return false;
    if (!NameValid(geLatName) || !NameValid(geLocName)) return false;
    const auto toFront = [this](QWidget* control) {
        // The first page is brought up before the focus is set, because the control could not take
        // the focus on a page that is not shown.
        PageControl1->setCurrentIndex(0);
        control->setFocus();
    };
    if (geLatName->text().trimmed().isEmpty() && geLocName->text().trimmed().isEmpty()) {
        ShowError(Txt(EditFmlText::NoName));
        toFront(geLatName);
        return false;
    }
    // A missing formula, like the missing type below, is only a warning: Yes goes back to the
    // control and stops the save, any other answer continues with it.
    if (geFml->toPlainText().trimmed().isEmpty() &&
        ShowMsgBox(Txt(EditFmlText::NoFormula) + QLatin1Char('\n') + Txt(EditFmlText::BackToFormula), windowTitle(),
                   QStringLiteral("YN")) == mrYes) {
        toFront(geFml);
        return false;
    }
    if (gcbRetType->currentIndex() == 0 &&
        ShowMsgBox(Txt(EditFmlText::NoRetType) + QLatin1Char('\n') + Txt(EditFmlText::BackToType), windowTitle(),
                   QStringLiteral("YN")) == mrYes) {
        toFront(gcbRetType);
        return false;
    }
    TXTable& t = *table_;
    const bool query = QueryMode();
    try {
        if (IsNew) {
            // The table may still be in the insert state in which LoadRow received it. After a
            // failed attempt was cancelled it no longer is, and a new insert is started.
            if (t.State() != dsInsert) t.Insert();
        } else {
            t.Edit();
        }
        // The source decides which columns are filled: the query columns are blank for a table,
        // and the table and function columns are blank for a query. LoadRow relies on this when it
        // takes a non-empty SQL_NAME as a query.
        const auto set = [&t](const QString& alias, const QVariant& value) { t.FieldByAlias(alias).SetValue(value); };
        set(QStringLiteral("LATNAME"), geLatName->text().trimmed());
        set(QStringLiteral("LOCNAME"), geLocName->text().trimmed());
        set(QStringLiteral("GRP"), gcbGroup->currentIndex() > 0 ? gcbGroup->currentText() : QString());
        set(QStringLiteral("FORMULA"), geFml->toPlainText());
        set(QStringLiteral("DESCR"), geDescr->text());
        set(QStringLiteral("SQL_NAME"), query ? gcbSQL->currentText().section(u'=', 0, 0).trimmed() : QString());
        set(QStringLiteral("SQL_DATFILE_NAME"), query ? geSqlDatFileName->text().trimmed() : QString());
        set(QStringLiteral("SQL_DOSUM"), query && gcbSQLDoSum->isChecked() ? QStringLiteral("1") : QString());
        QString kinds;
        // The row holds five parameter places. For three parameters holding a text, an empty value
        // and a value, kinds becomes "021"; places without a parameter add no character and get
        // blank columns.
        for (int i = 0; i < 5; ++i) {
            const TFConditionQuery::TMyParam* p = query && i < Params.Count() ? Params.Items(i) : nullptr;
            QString value;
            if (p) {
                if (!p->IsValue) {
                    kinds += u'0';
                    value = p->Value.AsString();
                } else if (p->IsEmpty) {
                    kinds += u'2';
                } else {
                    kinds += u'1';
                    // A value is written with AsText and read back with SetFromText in LoadRow,
                    // while the text of a non-value parameter is stored as it stands.
                    value = p->Value.AsText();
                }
            }
            set(ArgColumn("SQL_PRM_NAME%1", i + 1), p ? p->Name : QString());
            set(ArgColumn("SQL_PRM_VALUE%1", i + 1), value);
        }
        set(QStringLiteral("SQL_PRM_ISVAL"), kinds);
        // Positions 1 and 2 are the ones LoadRow reads for the same two boxes; both sides have to
        // change together.
        options_ = SetOptionChar(options_, 1, gcbInternal->isChecked() ? QStringLiteral("1") : QString());
        options_ = SetOptionChar(options_, 2, gcbUseSQL->isChecked() ? QStringLiteral("1") : QString());
        set(QStringLiteral("OPTIONS"), options_);
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1TYPE", i + 1), TypeLetter(gcbArgType[i]->currentIndex()));
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1DEF", i + 1), geArgDef[i]->text());
        for (int i = 0; i < 5; ++i) set(ArgColumn("ARG%1ALL", i + 1), gcbArgAll[i]->isChecked());
        set(QStringLiteral("RETTYPE"), TypeLetter(gcbRetType->currentIndex()));
        set(QStringLiteral("SBORTABLE"), query ? QString() : TableAlias());
        set(QStringLiteral("SBORFUNC"), !query && gcbSbor->currentIndex() >= 0 ? gcbSbor->currentText() : QString());
        for (int i = 0; i < 6; ++i) set(ArgColumn("SBORSQL%1", i + 1), geCondSQL[i]->text());
        for (int i = 0; i < 6; ++i) set(ArgColumn("SBORJFPT%1", i + 1), geCondJFPT[i]->text());
        set(QStringLiteral("SBORINDEX"), gcbIndex->currentIndex() > 0 ? gcbIndex->currentText() : QString());
        for (int i = 0; i < 6; ++i) set(ArgColumn("SBORIND%1", i + 1), geIdxVal[i]->text());
        // A new row takes the table's next free number.
        if (IsNew)
            InsertWithNextKey(t, QStringLiteral("ID"));
        else
            t.Post();
    } catch (const std::exception& e) {
        // The table must not be left in an edit state after an error, or a later move or edit
        // would work on the half-written row. IsNew stays as it was, so the next attempt takes the
        // same path.
        if (t.State() == dsEdit || t.State() == dsInsert) t.Cancel();
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Called only after the row has been stored, so the refresh can take the saved state into
    // account.
    TEvaluate::RefreshTabTran();
    // From now on the row exists, and a further save from the open form edits it instead of
    // inserting a second one.
    IsNew = false;
    gbSave->setEnabled(false);
    return true;
}
