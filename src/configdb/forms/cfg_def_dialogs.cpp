/*
 * Edits two string lists through modal dialogs, one for parameter definition lines and one for how
 * parameter codes are spread over named pages. The first dialog keeps the lines themselves as its
 * state: the grid and fields are filled from them, and an edit goes from the fields through the
 * checks into a rebuilt line and then back to the grid. The second parses its list once, changes
 * the parsed pages and recomputes both code lists from them after a change. In both, the stored
 * data changes first and the widgets are refilled from it, so the widgets never hold the only copy
 * of an accepted edit. The two functions at the end run the dialogs and copy the result out on
 * acceptance.
 */
#include "configdb/forms/cfg_def_dialogs.h"

#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

namespace {
namespace Txt {
constexpr char16_t DescriptsCaption[] = u"Параметры конфигурационной базы по умолчанию.";
constexpr char16_t TemplCaption[] = u"Шаблон ввода характеристик конфигурационной базы.";
constexpr char16_t Name[] = u"Наименование";
constexpr char16_t Value[] = u"Значение";
constexpr char16_t ShortName[] = u"Краткое наименование :";
constexpr char16_t FullName[] = u"Полное наименование характеристики :";
constexpr char16_t ValueLabel[] = u"Значение :";
constexpr char16_t Operator[] = u"Признак оператора";
constexpr char16_t Kind[] = u"Тип";
constexpr char16_t Add[] = u"Добавить";
constexpr char16_t Update[] = u"Обновить";
constexpr char16_t Delete[] = u"Удалить";
constexpr char16_t Save[] = u"Сохранить";
constexpr char16_t Cancel[] = u"Отменить";
constexpr char16_t Warning[] = u"Предупреждение!";
constexpr char16_t Exists[] = u"Такая характеристика уже существует !!!";
constexpr char16_t UpdateMissing[] = u"Вы пытаетесь обновить несуществующую характеристику !!!";
constexpr char16_t DeleteMissing[] = u"Вы пытаетесь удалить несуществующую характеристику !!!";
constexpr char16_t InputError[] = u"Ошибка ввода!";
constexpr char16_t TypeMismatch[] = u"Несоответствие значения типу !!!";
constexpr char16_t BlankCode[] = u"Введите краткое наименование характеристики";
constexpr char16_t BadChar[] =
    u"Знак \"&\" недопустим в характеристике, знак \"=\" - в ее кратком наименовании";
constexpr char16_t GroupName[] = u"Наименование группы:";
constexpr char16_t FreeCodes[] = u"Список характеристик:";
constexpr char16_t AddGroup[] = u"Добавить группу";
constexpr char16_t DeleteGroup[] = u"Удалить группу";
constexpr char16_t BlankGroup[] = u"Введите наименование группы";
constexpr char16_t GroupExists[] = u"Такая группа уже существует";
constexpr char16_t ToGroup[] = u"Добавить характеристику в группу";
constexpr char16_t ToFree[] = u"Убрать характеристику из группы";
}  // namespace Txt

// The position here is the kind number: it serves as the radio button's id, as TCfgDefLine::Kind
// and as the case in FitsKind, so the order must not change.
const char16_t* const kKinds[] = {u"целый", u"вещественный", u"строка", u"дата", u"логический"};
// QLineEdit applies these limits to text set by the program as well as to typed text.
constexpr int kCodeLength = 15;
constexpr int kCaptionLength = 80;
constexpr int kValueLength = 145;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void Warn(const char16_t* caption, const char16_t* text)
{
    GetPrompts().Message(TMsgKind::Warning, T(caption), T(text), mbOK, mrOk);
}

// A default that its kind can read: an integer, a real, a date written out in full, or
// exactly "True" or "False".
bool FitsKind(int kind, const QString& text)
{
    switch (kind) {
    case 0: {
        int v = 0;
        return TryStrToInt(text, v);
    }
    case 1: {
        double v = 0;
        return TryStrToFloat(text, v);
    }
    // The length test comes before parsing, so a short form such as "1.2.24", 6 characters, is
    // refused whatever the parser would make of it, while "01.02.2024", 10 characters, goes on to
    // it. Empty text is refused here too.
    case 3: {
        TDateTime v;
        return text.size() >= 10 && TryStrToDate(text, v);
    }
    case 4:
        return text == u"True" || text == u"False";
    // Kind 2, the string, lands here, so any text fits it, empty included.
    default:
        return true;
    }
}

QPushButton* Button(QWidget* parent, const char16_t* text, const char* name)
{
    auto* b = Named(new QPushButton(T(text), parent), name);
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in a line edit
    // would click one of them.
    b->setAutoDefault(false);
    return b;
}

// Cuts at the first "=" and trims, so "ABC =x=y" gives "ABC"; a line without "=" is taken whole as
// the code. FieldsLine refuses "=" inside a code so that this cut stays right.
QString CodeOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line.trimmed() : line.left(eq).trimmed();
}
}  // namespace

// ---- the definition lines ----

TFPrCfgDB::TFPrCfgDB(const QStringList& descripts, QWidget* parent) : QDialog(parent), lines_(descripts)
{
    setObjectName(QStringLiteral("FPrCfgDB"));
    setWindowTitle(T(Txt::DescriptsCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 470);

    SG1 = Named(new QTableWidget(this), "SG1");
    SG1->setColumnCount(2);
    SG1->setHorizontalHeaderLabels({T(Txt::Name), T(Txt::Value)});
    // The grid only displays; changes go through the fields below it, where FieldsLine checks
    // them.
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(18);
    SG1->horizontalHeader()->resizeSection(0, 160);
    SG1->horizontalHeader()->setStretchLastSection(true);

    EKod = Named(new QLineEdit(this), "EKod");
    EKod->setMaxLength(kCodeLength);
    ENaim = Named(new QLineEdit(this), "ENaim");
    ENaim->setMaxLength(kCaptionLength);
    EValue = Named(new QLineEdit(this), "EValue");
    EValue->setMaxLength(kValueLength);
    CBOper = Named(new QCheckBox(T(Txt::Operator), this), "CBOper");

    auto* kinds = Named(new QGroupBox(T(Txt::Kind), this), "RGType");
    RGType = new QButtonGroup(this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    for (int k = 0; k < 5; ++k) {
        auto* radio = new QRadioButton(T(kKinds[k]), kinds);
        radio->setObjectName(QStringLiteral("RGType%1").arg(k));
        // The id is the kind number, which lets Kind read checkedId directly and SetKind find its
        // button.
        RGType->addButton(radio, k);
        kindsLayout->addWidget(radio);
    }
    // Gives the choice a starting value for an empty list, where FillGrid returns before showing a
    // line.
    SetKind(2);

    BAdd = Button(this, Txt::Add, "BAdd");
    BUpdate = Button(this, Txt::Update, "BUpdate");
    BDelete = Button(this, Txt::Delete, "BDelete");
    BSave = Button(this, Txt::Save, "BSave");
    BCancel = Button(this, Txt::Cancel, "BCancel");

    auto* fields = new QFormLayout;
    fields->addRow(T(Txt::ShortName), EKod);
    fields->addRow(T(Txt::FullName), ENaim);
    fields->addRow(T(Txt::ValueLabel), EValue);
    fields->addRow(QString(), CBOper);
    auto* middle = new QHBoxLayout;
    middle->addLayout(fields, 1);
    middle->addWidget(kinds);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BAdd);
    buttons->addWidget(BUpdate);
    buttons->addWidget(BDelete);
    buttons->addStretch(1);
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SG1, 1);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(SG1, &QTableWidget::currentCellChanged, this, [this](int row) { ShowLine(row); });
    connect(BAdd, &QPushButton::clicked, this, &TFPrCfgDB::Add);
    connect(BUpdate, &QPushButton::clicked, this, &TFPrCfgDB::Update);
    connect(BDelete, &QPushButton::clicked, this, &TFPrCfgDB::Delete);
    // Accepting adds nothing to lines_: text in the fields becomes part of the result through Add
    // or Update, not by closing the dialog.
    connect(BSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    FillGrid(0);
}

// checkedId is -1 while no button is checked, which becomes 0 here.
int TFPrCfgDB::Kind() const { return qMax(0, RGType->checkedId()); }

void TFPrCfgDB::SetKind(int kind)
{
    // A kind outside 0 to 4 falls back to 2, the string: 7 selects button 2.
    if (QAbstractButton* b = RGType->button(kind >= 0 && kind < 5 ? kind : 2)) b->setChecked(true);
}

void TFPrCfgDB::FillGrid(int current)
{
    // Resizing the grid and setting its current cell can emit currentCellChanged, which would run
    // ShowLine during the refill. With the signals blocked, the fields are filled once, by the
    // direct call at the end.
    const QSignalBlocker block(SG1);
    SG1->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        TCfgDefLine def;
        ParseCfgDefLine(lines_[r], def);
        // The code comes from CodeOf, not from the parsed definition, so the grid shows the same
        // text that IndexOf compares.
        SG1->setItem(r, 0, new QTableWidgetItem(CodeOf(lines_[r])));
        SG1->setItem(r, 1, new QTableWidgetItem(def.Default));
    }
    // With no lines left the fields keep their last text, so a line just deleted can be added
    // again.
    if (lines_.isEmpty()) return;
    // Callers may pass an index past the end: deleting row 2 of 3 passes 2 with two lines left,
    // and row 1 is selected.
    current = qBound(0, current, int(lines_.size()) - 1);
    SG1->setCurrentCell(current, 0);
    ShowLine(current);
}

void TFPrCfgDB::ShowLine(int row)
{
    // The grid reports row -1 when it has no current cell.
    if (row < 0 || row >= lines_.size()) return;
    TCfgDefLine def;
    ParseCfgDefLine(lines_[row], def);
    EKod->setText(CodeOf(lines_[row]));
    ENaim->setText(def.Caption);
    EValue->setText(def.Default);
    CBOper->setChecked(def.Private);
    SetKind(def.Kind);
}

// Both sides are trimmed before comparing, and the first match wins if the list arrived with
// duplicates.
int TFPrCfgDB::IndexOf(const QString& code) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (CodeOf(lines_[i]).compare(code.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Builds the line from trimmed fields. "&" is refused in all three texts but "=" in the code
// alone, since CodeOf looks no further than the first one. A blank code is not tested here; Add
// does that before calling.
QString TFPrCfgDB::FieldsLine()
{
    TCfgDefLine def;
    def.Code = EKod->text().trimmed();
    def.Caption = ENaim->text().trimmed();
    def.Default = EValue->text().trimmed();
    def.Kind = Kind();
    def.Private = CBOper->isChecked();
    // A sign that ends a part of the line would cut it where nobody meant it to end.
    if (def.Code.contains(u'=') || def.Code.contains(u'&') || def.Caption.contains(u'&') ||
        def.Default.contains(u'&')) {
        Warn(Txt::Warning, Txt::BadChar);
        return {};
    }
    // Tests the trimmed default, the same text that goes into the line, against the kind selected
    // now.
    if (!FitsKind(def.Kind, def.Default)) {
        Warn(Txt::InputError, Txt::TypeMismatch);
        return {};
    }
    return CfgDefLine(def);
}

void TFPrCfgDB::Add()
{
    if (EKod->text().trimmed().isEmpty()) {
        Warn(Txt::Warning, Txt::BlankCode);
        return;
    }
    if (IndexOf(EKod->text()) >= 0) {
        Warn(Txt::Warning, Txt::Exists);
        return;
    }
    const QString line = FieldsLine();
    // An empty line means FieldsLine has already shown its warning, so nothing more is said.
    if (line.isEmpty()) return;
    lines_ << line;
    FillGrid(int(lines_.size()) - 1);
}

// The target is found by the code in the field, not by the selected row. With row "A" selected and
// "b" typed, line "B" is replaced and takes the spelling "b"; a code that matches no line is
// refused, so this cannot rename a parameter.
void TFPrCfgDB::Update()
{
    const int at = IndexOf(EKod->text());
    if (at < 0) {
        Warn(Txt::Warning, Txt::UpdateMissing);
        return;
    }
    const QString line = FieldsLine();
    if (line.isEmpty()) return;
    lines_[at] = line;
    FillGrid(at);
}

void TFPrCfgDB::Delete()
{
    const int at = IndexOf(EKod->text());
    if (at < 0) {
        Warn(Txt::Warning, Txt::DeleteMissing);
        return;
    }
    lines_.removeAt(at);
    // After the removal this index belongs to the following line, which becomes current; FillGrid
    // steps back when the last line was removed.
    FillGrid(at);
}

// ---- the layout of the pages ----

TFPtCfgDB::TFPtCfgDB(const QStringList& templEdit, QWidget* parent)
    : QDialog(parent),
      head_(templEdit.mid(0, CfgTemplatePagesStart(templEdit))),
      template_(ParseCfgTemplate(templEdit))
{
    setObjectName(QStringLiteral("FPtCfgDB"));
    setWindowTitle(T(Txt::TemplCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 470);

    // A page keeps only the codes that are parameters, each once.
    QStringList placed;
    // With parameters A and B, pages {A, Z} and {a, B} become {A} and {B}: Z is no parameter and
    // "a" repeats A. A page left without codes stays. FillLists and the moves rely on a code being
    // on one page at most.
    for (auto& [name, codes] : template_.Pages) {
        QStringList kept;
        for (const QString& code : codes)
            if (IsParam(code) && !placed.contains(code, Qt::CaseInsensitive)) kept << code, placed << code;
        codes = kept;
    }

    TC1 = Named(new QTabBar(this), "TC1");
    TC1->setExpanding(false);
    // A tab's index is also its index in template_.Pages, so whatever adds or removes a page must
    // do the same to the tabs.
    for (const auto& page : template_.Pages) TC1->addTab(page.first);
    EGroup = Named(new QLineEdit(this), "EGroup");
    LBGroup = Named(new QListWidget(this), "LBGroup");
    LBFree = Named(new QListWidget(this), "LBFree");
    ENaim = Named(new QLineEdit(this), "ENaim");
    ENaim->setReadOnly(true);
    SBToGroup = Button(this, u"<", "SBToGroup");
    SBToGroup->setToolTip(T(Txt::ToGroup));
    SBToFree = Button(this, u">", "SBToFree");
    SBToFree->setToolTip(T(Txt::ToFree));
    BAddGroup = Button(this, Txt::AddGroup, "BAddGroup");
    BDeleteGroup = Button(this, Txt::DeleteGroup, "BDeleteGroup");
    BSave = Button(this, Txt::Save, "BSave");
    BCancel = Button(this, Txt::Cancel, "BCancel");

    auto* groupSide = new QVBoxLayout;
    groupSide->addWidget(new QLabel(T(Txt::GroupName), this));
    groupSide->addWidget(EGroup);
    groupSide->addWidget(LBGroup, 1);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(SBToGroup);
    arrows->addWidget(SBToFree);
    arrows->addStretch(1);
    auto* freeSide = new QVBoxLayout;
    freeSide->addWidget(new QLabel(T(Txt::FreeCodes), this));
    freeSide->addWidget(LBFree, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(groupSide, 1);
    lists->addLayout(arrows);
    lists->addLayout(freeSide, 1);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(T(Txt::FullName), this));
    caption->addWidget(ENaim, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BAddGroup);
    buttons->addWidget(BDeleteGroup);
    buttons->addStretch(1);
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TC1);
    layout->addLayout(lists, 1);
    layout->addLayout(caption);
    layout->addLayout(buttons);

    // Connected after the initial tabs are added, so their currentChanged does not reach FillLists
    // while the lists are still being built; the constructor calls it once at the end instead.
    connect(TC1, &QTabBar::currentChanged, this, [this] { FillLists(); });
    connect(LBGroup, &QListWidget::currentRowChanged, this, [this] { ShowCaption(LBGroup); });
    connect(LBFree, &QListWidget::currentRowChanged, this, [this] { ShowCaption(LBFree); });
    // Both lists share ENaim, and clicking a row that is already current emits no
    // currentRowChanged. The click handlers bring the caption back when the user returns to such a
    // row from the other list.
    connect(LBGroup, &QListWidget::itemClicked, this, [this] { ShowCaption(LBGroup); });
    connect(LBFree, &QListWidget::itemClicked, this, [this] { ShowCaption(LBFree); });
    connect(LBFree, &QListWidget::itemDoubleClicked, this, [this] { MoveToGroup(); });
    connect(LBGroup, &QListWidget::itemDoubleClicked, this, [this] { MoveToFree(); });
    connect(SBToGroup, &QPushButton::clicked, this, &TFPtCfgDB::MoveToGroup);
    connect(SBToFree, &QPushButton::clicked, this, &TFPtCfgDB::MoveToFree);
    connect(BAddGroup, &QPushButton::clicked, this, &TFPtCfgDB::AddGroup);
    connect(BDeleteGroup, &QPushButton::clicked, this, &TFPtCfgDB::DeleteGroup);
    connect(BSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    FillLists();
}

QString TFPtCfgDB::CaptionOf(const QString& code) const
{
    for (const auto& [c, caption] : template_.Params)
        if (c.compare(code, Qt::CaseInsensitive) == 0) return caption;
    return {};
}

// Kept apart from CaptionOf, whose empty result cannot tell an unknown code from a parameter with
// a blank caption.
bool TFPtCfgDB::IsParam(const QString& code) const
{
    for (const auto& param : template_.Params)
        if (param.first.compare(code, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TFPtCfgDB::FillLists()
{
    const int tab = TC1->currentIndex();
    LBGroup->clear();
    LBFree->clear();
    QStringList placed;
    // Gathers the codes of all pages, not just the current one, so a parameter placed on another
    // tab is not offered as free.
    for (const auto& page : template_.Pages) placed << page.second;
    for (const auto& param : template_.Params)
        if (!placed.contains(param.first, Qt::CaseInsensitive)) LBFree->addItem(param.first);
    // The tab index is -1 when there are no groups; the free list is still filled, but the group
    // side is emptied and disabled.
    const bool hasGroup = tab >= 0 && tab < int(template_.Pages.size());
    if (hasGroup) LBGroup->addItems(template_.Pages[tab].second);
    // This field shows the current group's name and is also where AddGroup reads the new one, so
    // typed text that was not added is lost on a refill.
    EGroup->setText(hasGroup ? template_.Pages[tab].first : QString());
    LBGroup->setEnabled(hasGroup);
    SBToGroup->setEnabled(hasGroup);
    SBToFree->setEnabled(hasGroup);
    BDeleteGroup->setEnabled(hasGroup);
    // After a refill neither list has a selected code to caption.
    ENaim->clear();
}

void TFPtCfgDB::ShowCaption(QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    ENaim->setText(item ? CaptionOf(item->text()) : QString());
    ENaim->setCursorPosition(0);
}

void TFPtCfgDB::MoveToGroup()
{
    const int tab = TC1->currentIndex();
    const QListWidgetItem* item = LBFree->currentItem();
    // Disabling the button is not enough: a double click on the free list also leads here, even
    // when no group exists.
    if (tab < 0 || tab >= int(template_.Pages.size()) || !item) return;
    // The text and row are copied first because FillLists clears the list and deletes the item
    // pointed to.
    const QString code = item->text();
    const int row = LBFree->currentRow();
    template_.Pages[tab].second << code;
    FillLists();
    // The code was appended to the page, so it is the last row.
    LBGroup->setCurrentRow(LBGroup->count() - 1);
    // Keeps the place in the free list for moving several codes in a row: taking row 2 of three
    // leaves two, and row 1 is selected.
    if (LBFree->count() > 0) LBFree->setCurrentRow(qMin(row, LBFree->count() - 1));
    LBGroup->setFocus();
    // Selecting a row in the free list may have put that row's caption in ENaim; this last call
    // returns it to the moved code.
    ShowCaption(LBGroup);
}

void TFPtCfgDB::MoveToFree()
{
    const int tab = TC1->currentIndex();
    const QListWidgetItem* item = LBGroup->currentItem();
    if (tab < 0 || tab >= int(template_.Pages.size()) || !item) return;
    const QString code = item->text();
    const int row = LBGroup->currentRow();
    // Removing by row works because FillLists adds the page's codes to LBGroup in their stored
    // order.
    template_.Pages[tab].second.removeAt(row);
    FillLists();
    if (LBGroup->count() > 0) LBGroup->setCurrentRow(qMin(row, LBGroup->count() - 1));
    // The free list uses the spelling from Params and this match is case-sensitive, so a page's
    // code that differs in case is not found. Then nothing is selected and ShowCaption blanks the
    // caption.
    const QList<QListWidgetItem*> found = LBFree->findItems(code, Qt::MatchExactly);
    if (!found.isEmpty()) LBFree->setCurrentItem(found.first());
    LBFree->setFocus();
    ShowCaption(LBFree);
}

void TFPtCfgDB::AddGroup()
{
    const QString name = EGroup->text().trimmed();
    if (name.isEmpty()) {
        Warn(Txt::Warning, Txt::BlankGroup);
        return;
    }
    // Names are compared trimmed but with case, so "Net" and "net" count as two groups.
    for (const auto& page : template_.Pages)
        if (page.first.trimmed() == name) {
            Warn(Txt::Warning, Txt::GroupExists);
            return;
        }
    if (name.contains(u'=') || name.contains(u'&')) {
        Warn(Txt::Warning, Txt::BadChar);
        return;
    }
    // The page must exist before its tab: the first tab added to an empty bar becomes current at
    // once, and the signal runs FillLists, which reads the page at that index.
    template_.Pages.emplace_back(name, QStringList());
    TC1->addTab(name);
    TC1->setCurrentIndex(TC1->count() - 1);
    FillLists();
}

void TFPtCfgDB::DeleteGroup()
{
    const int tab = TC1->currentIndex();
    if (tab < 0 || tab >= int(template_.Pages.size())) return;
    // The group's codes need no moving: once their page is gone, FillLists finds them unplaced and
    // lists them as free.
    template_.Pages.erase(template_.Pages.begin() + tab);
    {
        // Removing the current tab changes the current index and would run FillLists through the
        // signal; blocked, the refill happens once, after the tabs match the pages again.
        const QSignalBlocker block(TC1);
        TC1->removeTab(tab);
    }
    FillLists();
}

QStringList TFPtCfgDB::TemplEdit() const
{
    // head_ was cut from the input before parsing and is not edited, so only the page lines are
    // generated anew, including the constructor's removal of unknown and repeated codes.
    return head_ + CfgPageLines(template_.Pages);
}

bool EditCfgDescripts(QStringList& lines, QWidget* parent)
{
    TFPrCfgDB dialog(lines, parent);
    // Closing the window by its frame or with Escape also counts as rejection, so the caller's
    // list is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    lines = dialog.Lines();
    return true;
}

bool EditCfgTemplEdit(QStringList& lines, QWidget* parent)
{
    TFPtCfgDB dialog(lines, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    lines = dialog.TemplEdit();
    return true;
}
