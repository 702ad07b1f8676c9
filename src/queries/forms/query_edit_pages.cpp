// The query editor's pages of the result window: its columns ("Колонки"), its tool buttons
// ("Панель инструментов") and its tree ("Форма").

#include "queries/forms/query_edit_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "tableforms/forms/tf_edit_toolbar.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_toolbar.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Copies a UTF-16 literal, which must end in a null character, into a QString; the Russian
// captions and the QueryMsg texts reach the widgets through it.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The values are indexes into pages_, so the order here has to match the order in which the form
// stores its pages.
enum Page { pgGeneral, pgSql, pgFields, pgColumns, pgToolBar, pgForm, pgVersion };
// Tab indexes of ColumnPages. They have to follow the order of the addTab calls in
// BuildColumnsPage, since EnableColumnControls hides tabs by these numbers.
enum ColumnSheet { csDescription, csView, csLink };

// Upper bound of the spin boxes made by Spin. A larger stored number is shown clamped, for example
// 5000 as 4096.
constexpr int kSpinLimit = 4096;

// The texts the column page offers.
const char16_t* const kTitleAligns[] = {u"Влево", u"Вправо", u"По центру"};
// The position in the list is the number stored in the column's Align. The default entry shifts
// the rest by one against kTitleAligns: "Влево" is 1 here but 0 for a title, so the two lists
// can't be swapped.
const char16_t* const kColumnAligns[] = {u"По умолчанию", u"Влево", u"Вправо", u"По центру"};
const char16_t* const kFormats[] = {u"0.00", u"0.000", u"###,###,##0.00", u"dd.mm.yy", u"dd.mm.yyyy \"года\"",
                                     u"dddd dd mmmm yyyy"};
const char16_t* const kNullFormats[] = {u"0.00", u"0.000", u"###,###,##0.00", u"0", u"ноль", u"(нет)"};
const char16_t* const kEditFormats[] = {u"!99/99/00;1; ", u"!\\(999\\)000-00-00;1; "};
// The position is stored as LinkType, and 0 has a special role: it switches off the reference book
// controls and clears the column's LinkTf and LinkField. New kinds can only go at the end, or
// stored numbers change their meaning.
const char16_t* const kLinkTypes[] = {u"связь отсутствует", u"допустим подбор по справочнику",
                                      u"контроль с возможностью игнорировать", u"строгий контроль",
                                      u"забор значений из справочника"};

// The standard pictures are dragged with this format, their BMP bytes as the data.
const QString kStdPictureFormat = QStringLiteral("application/x-tramin-standard-picture");
// Name of the dynamic property that carries a picture's BMP bytes on its button. BuildToolBarPage
// sets it and the dragger reads it back, so both must use this constant.
constexpr char kStdPictureBytes[] = "pictureBytes";

// The array length is deduced from the argument, so a list can grow without a count to maintain.
// The order is kept, which matters where a combo index is stored as a value.
template <size_t N>
QStringList Texts(const char16_t* const (&texts)[N])
{
    QStringList list;
    for (const char16_t* t : texts) list << T(t);
    return list;
}

QComboBox* TextCombo(QWidget* parent, const char* name, const QStringList& offered)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    // Without this, pressing Enter on a text of the user's own would add it to the offered list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(offered);
    // The box has to start empty, with no offered text chosen, so that an offered format is not
    // taken for the column's own.
    box->setCurrentIndex(-1);
    return box;
}

QComboBox* ListCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

QSpinBox* Spin(QWidget* parent, const char* name)
{
    auto* spin = Named(new QSpinBox(parent), name);
    // The lower bound 0 is allowed even where 0 is no valid value; those handlers skip it and put
    // the stored number back when the edit is left.
    spin->setRange(0, kSpinLimit);
    return spin;
}

void SetSpinSilently(QSpinBox* spin, int value)
{
    // The valueChanged handlers write into the query description, so showing a stored value must
    // not reach them. The blocker restores the previous state on return, which makes nested
    // blocking harmless.
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

void SetTextSilently(QComboBox* box, const QString& text)
{
    const QSignalBlocker block(box);
    // The order matters: choosing an index replaces the edit text, so the text is written
    // afterwards. A format missing from the list, such as "0.0000", gives index -1 and then still
    // appears as typed text.
    box->setCurrentIndex(box->findText(text));
    if (box->isEditable()) box->setEditText(text);
}

void SetAlignment(QPlainTextEdit* memo, int titleAlign)
{
    QTextOption option = memo->document()->defaultTextOption();
    // Uses the numbering of kTitleAligns: 0 is left, 1 is right, and any other value is centred,
    // which also covers stored numbers beyond the list.
    option.setAlignment(titleAlign == 0 ? Qt::AlignLeft : titleAlign == 1 ? Qt::AlignRight : Qt::AlignHCenter);
    memo->document()->setDefaultTextOption(option);
}

// The standard pictures: the program's small button pictures, as BMP.
std::vector<QByteArray> StandardPictures()
{
    std::vector<QByteArray> pictures;
    const QDir dir(QStringLiteral(":/glyphs"));
    // Sorting by name keeps the order of the pictures, and with it the numbers in the buttons'
    // object names, the same from run to run.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QImage image(dir.filePath(name));
        // A file that can't be read as an image is skipped. The rest are turned into BMP bytes,
        // the form in which a tool button keeps its picture.
        if (!image.isNull()) pictures.push_back(BmpBytes(image));
    }
    if (pictures.empty()) {
        // Without the resources a few plain squares of colour stand in.
        for (const QColor color : {QColor(Qt::darkBlue), QColor(Qt::darkGreen), QColor(Qt::darkRed), QColor(Qt::darkYellow)}) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(color);
            pictures.push_back(BmpBytes(image));
        }
    }
    return pictures;
}

// Starts the drag of a standard picture once the mouse moved far enough with its button held.
class TStdPictureDragger : public QObject {
public:
    using QObject::QObject;

protected:
    // Works as an event filter on the picture buttons. It returns false for the press and for
    // short moves, so the button still handles them, and true only after a drag has been run.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // The position is relative to the pressed button, as is the one in the move event, so
            // the two can be subtracted directly.
            pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            // The distance is the sum of both axes: a move by 6 and 5 pixels counts as 11 and
            // starts a drag when the start distance is 10. A smaller shake of the hand during a
            // click starts nothing.
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
                auto* drag = new QDrag(button);
                auto* data = new QMimeData;
                data->setData(kStdPictureFormat, button->property(kStdPictureBytes).toByteArray());
                // The drag takes ownership of the mime data, and Qt disposes of the drag object
                // itself after the drop, so neither is deleted here.
                drag->setMimeData(data);
                drag->setPixmap(button->icon().pixmap(16, 16));
                // Blocks in its own event loop until the picture is dropped or the drag is
                // cancelled. The drop is handled meanwhile by PictureDropEvent.
                drag->exec(Qt::CopyAction);
                return true;
            }
        }
        return false;
    }

private:
    // One point serves all picture buttons, since they share a single dragger and only one of them
    // is pressed at a time.
    QPoint pressAt_;
};

}  // namespace

// ---------------------------------------------------------------- building the pages

void TfrmQueryEdit::BuildColumnsPage()
{
    // The page widgets must already exist in pages_ when the build methods run; these only put the
    // layout and controls inside them.
    QWidget* page = pages_[pgColumns];
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* listBox = Named(new QGroupBox(T(u"Список колонок"), page), "gbColumnList");
    auto* listLayout = new QGridLayout(listBox);
    ColumnList = Named(new QListWidget(listBox), "ColumnList");
    btUp = Named(new QPushButton(QStringLiteral("▲"), listBox), "btUp");
    btDown = Named(new QPushButton(QStringLiteral("▼"), listBox), "btDown");
    for (QPushButton* b : {btUp, btDown}) b->setFixedWidth(28);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(btUp);
    moves->addWidget(btDown);
    moves->addStretch(1);
    listLayout->addWidget(ColumnList, 0, 0);
    listLayout->addLayout(moves, 0, 1);
    auto* buttons = new QGridLayout;
    NewColBtn = Named(new QPushButton(T(u"&Новая"), listBox), "NewColBtn");
    DelColBtn = Named(new QPushButton(T(u"&Удалить"), listBox), "DelColBtn");
    AddAllColBtn = Named(new QPushButton(T(u"&Добавить все"), listBox), "AddAllColBtn");
    DelAllColBtn = Named(new QPushButton(T(u"Удалить &все"), listBox), "DelAllColBtn");
    buttons->addWidget(NewColBtn, 0, 0);
    buttons->addWidget(DelColBtn, 0, 1);
    buttons->addWidget(AddAllColBtn, 1, 0);
    buttons->addWidget(DelAllColBtn, 1, 1);
    listLayout->addLayout(buttons, 1, 0, 1, 2);
    left->addWidget(listBox, 1);
    auto* fixedRow = new QHBoxLayout;
    edFixed = Spin(page, "edFixed");
    fixedRow->addWidget(new QLabel(T(u"Фиксированные колонки"), page));
    fixedRow->addWidget(edFixed);
    left->addLayout(fixedRow);
    TestBtn = Named(new QPushButton(T(u"Тест формы..."), page), "TestBtn");
    left->addWidget(TestBtn);
    layout->addLayout(left, 2);

    ColumnPages = Named(new QTabWidget(page), "ColumnPages");
    auto* description = Named(new QWidget(ColumnPages), "tsColDescription");
    auto* view = Named(new QWidget(ColumnPages), "tsColView");
    auto* link = Named(new QWidget(ColumnPages), "tsColLink");
    // These three calls fix the tab indexes that ColumnSheet names.
    ColumnPages->addTab(description, T(u"Описание колонки"));
    ColumnPages->addTab(view, T(u"Вид на экране"));
    ColumnPages->addTab(link, T(u"Связь со справочником"));
    ColumnPages->setUsesScrollButtons(false);
    layout->addWidget(ColumnPages, 3);

    auto* d = new QFormLayout(description);
    cbFields = Named(new QComboBox(description), "cbFields");
    edColName = Named(new QLineEdit(description), "edColName");
    d->addRow(T(u"Имя поля:"), cbFields);
    d->addRow(T(u"Название колонки:"), edColName);
    // Both check boxes sit in one panel so that they can be hidden together when the query is not
    // editable.
    pnAdd = Named(new QWidget(description), "pnAdd");
    auto* add = new QVBoxLayout(pnAdd);
    add->setContentsMargins(0, 0, 0, 0);
    cbReadOnly = Named(new QCheckBox(T(u"запрет редактирования колонки"), pnAdd), "cbReadOnly");
    cbColHide = Named(new QCheckBox(T(QueryMsg::HideInEdit), pnAdd), "cbColHide");
    add->addWidget(cbReadOnly);
    add->addWidget(cbColHide);
    d->addRow(pnAdd);

    auto* v = new QVBoxLayout(view);
    auto* vf = new QFormLayout;
    edWidth = Spin(view, "edWidth");
    // The items must stay in the order of the array, because the handlers store the chosen index
    // and not the text.
    cbColTitleAlign = ListCombo(view, "cbColTitleAlign", Texts(kTitleAligns));
    cbColAlign = ListCombo(view, "cbColAlign", Texts(kColumnAligns));
    vf->addRow(T(u"Ширина колонки:"), edWidth);
    vf->addRow(T(u"Выравнивание заголовка:"), cbColTitleAlign);
    vf->addRow(T(u"Выравнивание колонки:"), cbColAlign);
    v->addLayout(vf);
    auto* titleBox = Named(new QGroupBox(T(u"Заголовок колонки"), view), "gbColTitle");
    auto* titleLayout = new QVBoxLayout(titleBox);
    edColTitle = Named(new QPlainTextEdit(titleBox), "edColTitle");
    edColTitle->setFixedHeight(48);
    titleLayout->addWidget(edColTitle);
    v->addWidget(titleBox);
    auto* formatBox = Named(new QGroupBox(T(u"Формат"), view), "gbFormat");
    auto* ff = new QFormLayout(formatBox);
    cbFormat = TextCombo(formatBox, "cbFormat", Texts(kFormats));
    cbFormatForNull = TextCombo(formatBox, "cbFormatForNull", Texts(kNullFormats));
    cbFormatForNeg = TextCombo(formatBox, "cbFormatForNeg", Texts(kFormats));
    cbEditFormat = TextCombo(formatBox, "cbEditFormat", Texts(kEditFormats));
    ff->addRow(T(u"Основной:"), cbFormat);
    ff->addRow(T(u"Для нул. значения:"), cbFormatForNull);
    ff->addRow(T(u"Для отриц. значений:"), cbFormatForNeg);
    ff->addRow(T(u"Шаблон для редактирования:"), cbEditFormat);
    v->addWidget(formatBox);
    v->addStretch(1);

    auto* l = new QVBoxLayout(link);
    cbLinkType = ListCombo(link, "cbLinkType", Texts(kLinkTypes));
    // Left empty here: the forms come from FillColumnAndToolLists, and the fields of the box below
    // from FillLinkFields each time a form is shown or chosen.
    cbLinkForm = Named(new QComboBox(link), "cbLinkForm");
    cbLinkField = Named(new QComboBox(link), "cbLinkField");
    edGroupNo = Spin(link, "edGroupNo");
    auto* groupLabel = new QLabel(T(u"Номер группы колонок, заполняемых из справочника одновременно с данной колонкой:"), link);
    groupLabel->setWordWrap(true);
    l->addWidget(new QLabel(T(u"Тип связи со справочником:"), link));
    l->addWidget(cbLinkType);
    // EnableLinkControls looks up this label and the two below by object name. If a name changes
    // in one place only, the lookup returns null and the label silently keeps its old state.
    l->addWidget(Named(new QLabel(T(u"Форма справочника:"), link), "lbLinkForm"));
    l->addWidget(cbLinkForm);
    l->addWidget(Named(new QLabel(T(u"Поле связи в справочнике:"), link), "lbLinkField"));
    l->addWidget(cbLinkField);
    l->addWidget(Named(groupLabel, "lbGroupNo"));
    l->addWidget(edGroupNo);
    l->addStretch(1);
}

void TfrmQueryEdit::BuildToolBarPage()
{
    QWidget* page = pages_[pgToolBar];
    auto* layout = new QHBoxLayout(page);
    auto* listBox = Named(new QGroupBox(T(u"Список кнопок"), page), "gbToolsList");
    auto* listLayout = new QGridLayout(listBox);
    ToolsList = Named(new QListWidget(listBox), "ToolsList");
    UpToolBtn = Named(new QPushButton(QStringLiteral("▲"), listBox), "UpToolBtn");
    DownToolBtn = Named(new QPushButton(QStringLiteral("▼"), listBox), "DownToolBtn");
    for (QPushButton* b : {UpToolBtn, DownToolBtn}) b->setFixedWidth(28);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(UpToolBtn);
    moves->addWidget(DownToolBtn);
    moves->addStretch(1);
    NewToolBtn = Named(new QPushButton(T(u"&Добавить"), listBox), "NewToolBtn");
    DelToolBtn = Named(new QPushButton(T(u"&Удалить"), listBox), "DelToolBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewToolBtn);
    buttons->addWidget(DelToolBtn);
    listLayout->addWidget(ToolsList, 0, 0);
    listLayout->addLayout(moves, 0, 1);
    listLayout->addLayout(buttons, 1, 0, 1, 2);
    layout->addWidget(listBox, 2);

    auto* right = new QVBoxLayout;
    gbToolButton = Named(new QGroupBox(T(u"Кнопка"), page), "gbToolButton");
    auto* g = new QVBoxLayout(gbToolButton);
    auto* form = new QFormLayout;
    ToolIDEdit = Spin(gbToolButton, "ToolIDEdit");
    ToolHintEdit = Named(new QLineEdit(gbToolButton), "ToolHintEdit");
    ToolDisableChkBx = Named(new QCheckBox(T(u"не показывать"), gbToolButton), "ToolDisableChkBx");
    form->addRow(T(u"Идентификатор:"), ToolIDEdit);
    form->addRow(T(u"Текст подсказки:"), ToolHintEdit);
    form->addRow(ToolDisableChkBx);
    g->addLayout(form);
    auto* pictureBox = Named(new QGroupBox(T(u"Изображение"), gbToolButton), "gbPicture");
    auto* p = new QGridLayout(pictureBox);
    PictBtn = Named(new QToolButton(pictureBox), "PictBtn");
    PictBtn->setFixedSize(40, 40);
    PictBtn->setIconSize(QSize(24, 24));
    // A tool button refuses drops by default. With this set it receives the drag events, which the
    // event filter installed in ConnectToolBar hands to the form.
    PictBtn->setAcceptDrops(true);
    PictNumGlyphsEdit = Spin(pictureBox, "PictNumGlyphsEdit");
    PictLoadBtn = Named(new QPushButton(T(u"Загрузить"), pictureBox), "PictLoadBtn");
    PictCopyBtn = Named(new QPushButton(T(u"Скопировать"), pictureBox), "PictCopyBtn");
    PictPasteBtn = Named(new QPushButton(T(u"Вставить"), pictureBox), "PictPasteBtn");
    p->addWidget(PictBtn, 0, 0, 3, 1);
    p->addWidget(PictLoadBtn, 0, 1);
    p->addWidget(PictCopyBtn, 1, 1);
    p->addWidget(PictPasteBtn, 2, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(T(u"Число картинок:"), pictureBox));
    count->addWidget(PictNumGlyphsEdit);
    p->addLayout(count, 3, 0, 1, 2);
    g->addWidget(pictureBox);
    right->addWidget(gbToolButton);

    gbStdPictures = Named(new QGroupBox(T(u"Стандартные картинки"), page), "gbStdPictures");
    auto* grid = new QGridLayout(gbStdPictures);
    // The group box owns the dragger as well as the buttons it watches, so the filter lives as
    // long as they do.
    auto* dragger = new TStdPictureDragger(gbStdPictures);
    int n = 0;
    for (const QByteArray& bytes : StandardPictures()) {
        auto* b = new QToolButton(gbStdPictures);
        b->setObjectName(QStringLiteral("StdPicture%1").arg(n + 1));
        b->setAutoRaise(true);
        b->setToolTip(QStringLiteral("Перетащите выбранную картинку\r\nна изображение кнопки"));
        // The bytes travel with the button: a drag delivers exactly this data, so the picture is
        // not encoded again from the icon.
        b->setProperty(kStdPictureBytes, bytes);
        b->setIcon(QIcon(QPixmap::fromImage(QImage::fromData(bytes, "BMP"))));
        b->installEventFilter(dragger);
        // Fills rows of eight. The tenth picture has n = 9 and lands in row 1, column 1, while its
        // object name counts from one: StdPicture10.
        grid->addWidget(b, n / 8, n % 8);
        ++n;
    }
    right->addWidget(gbStdPictures);
    right->addStretch(1);
    layout->addLayout(right, 3);
}

void TfrmQueryEdit::BuildFormPage()
{
    QWidget* page = pages_[pgForm];
    auto* layout = new QVBoxLayout(page);
    cbShowTree = Named(new QCheckBox(T(u"Рисовать дерево"), page), "cbShowTree");
    layout->addWidget(cbShowTree);
    // Holds every control of the tree except the check box, so that enabling this one widget
    // switches them together and the check box itself stays usable.
    pnTree = Named(new QWidget(page), "pnTree");
    auto* tree = new QGridLayout(pnTree);
    tree->setContentsMargins(0, 0, 0, 0);
    edKeyFieldNo = Spin(pnTree, "edKeyFieldNo");
    edGroupFieldNo = Spin(pnTree, "edGroupFieldNo");
    edTextFieldNo = Spin(pnTree, "edTextFieldNo");
    edCaption1 = Named(new QLineEdit(pnTree), "edCaption1");
    edCaption2 = Named(new QLineEdit(pnTree), "edCaption2");
    edTopText = Named(new QLineEdit(pnTree), "edTopText");
    edSeparator = Named(new QLineEdit(pnTree), "edSeparator");
    edTreeSQL = Named(new QPlainTextEdit(pnTree), "edTreeSQL");
    // Lines of the query are shown as they are, with a scroll bar where they are long, so a
    // visible line is a real line of the text.
    edTreeSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    BitBtn1 = Named(new QPushButton(T(QueryMsg::MakeTreeQuery), pnTree), "BitBtn1");
    auto* numbers = new QFormLayout;
    numbers->addRow(T(u"Ключевое поле :"), edKeyFieldNo);
    numbers->addRow(T(u"Поле группировки :"), edGroupFieldNo);
    numbers->addRow(T(u"Отображаемое поле :"), edTextFieldNo);
    auto* texts = new QFormLayout;
    texts->addRow(T(u"Заголовок 1:"), edCaption1);
    texts->addRow(T(u"Заголовок 2 :"), edCaption2);
    texts->addRow(T(u"Код группы верхнего уровня :"), edTopText);
    texts->addRow(T(u"Разделитель в обозначении :"), edSeparator);
    tree->addLayout(numbers, 0, 0);
    tree->addLayout(texts, 0, 1);
    tree->addWidget(new QLabel(T(u"Запрос для дерева :"), pnTree), 1, 0);
    tree->addWidget(BitBtn1, 1, 1, Qt::AlignRight);
    tree->addWidget(edTreeSQL, 2, 0, 1, 2);
    tree->setColumnStretch(1, 1);
    layout->addWidget(pnTree, 1);
}

// ---------------------------------------------------------------- filling at opening

void TfrmQueryEdit::FillColumnAndToolLists()
{
    // The field and form lists have to be filled before SelectColumn, because ShowColumn finds the
    // column's field and form in them by text.
    FillColumnFields();
    QStringList forms;
    try {
        // A failure here must not stop the editor from opening, so the columns and the rest of the
        // query can still be edited.
        QueryMan().ListAliases(forms, true, true);
    } catch (const std::exception&) {
        // No store of reference books: the link page offers none.
    }
    {
        // Unblocked, clearing the list would run the handler of cbLinkForm, which empties LinkTf
        // and LinkField of the selected column.
        const QSignalBlocker block(cbLinkForm);
        cbLinkForm->clear();
        cbLinkForm->addItems(forms);
        // A combo box picks its first item by itself when an empty list is filled; the choice is
        // undone so that no form seems to be set.
        cbLinkForm->setCurrentIndex(-1);
    }
    ColumnList->clear();
    // Row i of the list stands for item i of FInfo->Columns. SelectedColumn relies on this, so
    // each insertion, deletion and move has to be made in both.
    for (int i = 0; i < FInfo->Columns.Count(); ++i) ColumnList->addItem(FInfo->Columns.GetItem(i)->ColName);
    EnableColumnControls(ColumnList->count() > 0);
    if (ColumnList->count() > 0) {
        const QSignalBlocker block(ColumnList);
        ColumnList->setCurrentRow(0);
    }
    // Called directly because the row was set with signals blocked. It also covers an empty list,
    // where it shows the blank state.
    SelectColumn();
    ToolsList->clear();
    // The same rule as for columns: the row number in ToolsList is the index in FInfo->ToolBar.
    for (int i = 0; i < FInfo->ToolBar.Count(); ++i) ToolsList->addItem(FInfo->ToolBar.GetItem(i)->Hint);
    EnableToolControls(ToolsList->count() > 0);
    if (ToolsList->count() > 0) {
        const QSignalBlocker block(ToolsList);
        ToolsList->setCurrentRow(0);
    }
    ShowToolItem();
    // The old value is kept and put back, not simply set to false, so that a nested call does not
    // end the updating state of its caller. Not every handler looks at FUpdating, which is why
    // signals are blocked below as well.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    // The check box is connected through clicked, which setChecked does not emit, so it needs no
    // blocker.
    cbShowTree->setChecked(FInfo->ShowTree);
    pnTree->setEnabled(FInfo->ShowTree);
    SetSpinSilently(edKeyFieldNo, FInfo->TreeKeyField);
    SetSpinSilently(edGroupFieldNo, FInfo->TreeGroupField);
    SetSpinSilently(edTextFieldNo, FInfo->TreeTextField);
    SetSpinSilently(edFixed, FInfo->FixedCols);
    for (auto [edit, text] : {std::pair{edCaption1, FInfo->TreeCaption1}, std::pair{edCaption2, FInfo->TreeCaption2},
                              std::pair{edTopText, FInfo->TreeTopCode}, std::pair{edSeparator, FInfo->TreeSeparator}}) {
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
    {
        const QSignalBlocker block(edTreeSQL);
        edTreeSQL->setPlainText(FInfo->TreeSQL);
    }
    // The read-only and hide options are offered only for a query whose data can be edited.
    pnAdd->setVisible(FInfo->Editable);
    FUpdating = wasUpdating;
}

void TfrmQueryEdit::FillColumnFields()
{
    const QSignalBlocker block(cbFields);
    cbFields->clear();
    // Hidden fields are left out, so an index in this box is not an index in FInfo->Fields.
    // Handlers have to go by the field's name.
    for (int i = 0; i < FInfo->Fields.Count(); ++i)
        if (!FInfo->Fields.GetItem(i)->Hidden) cbFields->addItem(FInfo->Fields.GetItem(i)->Name);
    // Undoes the automatic choice of the first item; otherwise a column without a field would seem
    // to have one.
    cbFields->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- columns

TTfColumn* TfrmQueryEdit::SelectedColumn() const { return FInfo->Columns.GetItem(ColumnList->currentRow()); }

void TfrmQueryEdit::SelectColumn()
{
    const bool wasUpdating = FUpdating;
    // FCurColumn and FTitleFollowsName must be set before ShowColumn, which may fill an empty
    // title from the name and writes it through FCurColumn.
    FUpdating = true;
    FCurColumn = SelectedColumn();
    // The title goes on following the name as long as it is empty or equal to it. Name "Цена" with
    // title "Цена" follows; with title "Цена, руб." it is treated as the user's own and left
    // alone.
    FTitleFollowsName = !FCurColumn || FCurColumn->ColTitle.isEmpty() || FCurColumn->ColTitle == FCurColumn->ColName;
    ShowColumn(FCurColumn);
    FUpdating = wasUpdating;
}

void TfrmQueryEdit::ShowColumn(TTfColumn* column)
{
    // Each of these controls has a handler that writes into the selected column. Without the
    // blockers, showing a column would write values back half way, for example a clamped width or
    // a cleared link.
    const QSignalBlocker b1(edColName), b2(edColTitle), b3(cbFields), b4(cbColAlign), b5(cbColTitleAlign), b6(edWidth),
        b7(edGroupNo), b8(cbLinkType), b9(cbLinkForm), b10(cbLinkField), b11(cbFormat), b12(cbFormatForNull),
        b13(cbFormatForNeg), b14(cbEditFormat), b15(cbReadOnly), b16(cbColHide);
    // The blank state, used when the list is empty and also by NewColumn, where a real row is
    // already current.
    if (!column) {
        edColName->clear();
        edColTitle->clear();
        cbFields->setCurrentIndex(-1);
        cbColAlign->setCurrentIndex(0);
        cbColTitleAlign->setCurrentIndex(2);
        SetAlignment(edColTitle, 2);
        edWidth->setValue(0);
        edGroupNo->setValue(0);
        cbLinkType->setCurrentIndex(0);
        cbLinkForm->setCurrentIndex(-1);
        cbLinkField->clear();
        for (QComboBox* box : {cbFormat, cbFormatForNull, cbFormatForNeg, cbEditFormat}) SetTextSilently(box, QString());
        cbReadOnly->setChecked(false);
        cbColHide->setChecked(false);
        EnableLinkControls(false);
        return;
    }
    edColName->setText(column->ColName);
    edColTitle->setPlainText(column->ColTitle);
    // A field that is hidden or no longer in the query is not found, so the box shows nothing
    // while the column keeps its FieldAlias.
    cbFields->setCurrentIndex(cbFields->findText(column->FieldAlias));
    // A number beyond the list is shown as the last entry, for example 7 as 3. Signals are
    // blocked, so the stored number stays until the user picks another.
    cbColAlign->setCurrentIndex(std::min<int>(column->Align, 3));
    cbColTitleAlign->setCurrentIndex(std::min<int>(column->TitleAlign, 2));
    SetAlignment(edColTitle, column->TitleAlign);
    edWidth->setValue(column->Width);
    // A column without a link keeps no reference book.
    EnableLinkControls(column->LinkType != 0);
    edGroupNo->setValue(column->LookupGroupNo);
    cbLinkType->setCurrentIndex(std::min<int>(column->LinkType, 4));
    // If the form is not among those offered, the box is left empty but LinkTf is not touched, so
    // a link survives being viewed without the store of reference books.
    cbLinkForm->setCurrentIndex(cbLinkForm->findText(column->LinkTf));
    // EnableLinkControls has just enabled the field box for any link; this narrows it to the case
    // where the form was found in the list.
    cbLinkField->setEnabled(column->LinkType != 0 && cbLinkForm->currentIndex() >= 0);
    // The fields have to be listed before the column's own one is looked up; the call leaves the
    // box with no choice.
    FillLinkFields(column->LinkTf);
    cbLinkField->setCurrentIndex(cbLinkField->findText(column->LinkField));
    SetTextSilently(cbFormat, column->Format);
    SetTextSilently(cbFormatForNull, column->FormatForNull);
    SetTextSilently(cbFormatForNeg, column->FormatForNeg);
    SetTextSilently(cbEditFormat, column->EditFormat);
    cbReadOnly->setChecked(column->ReadOnly);
    cbColHide->setChecked(column->Hidden);
    // A column without a title takes its name.
    if (column->ColTitle.isEmpty() && FTitleFollowsName) SetColumnTitle(column->ColName, true);
}

// Switches the column page between having columns and having none. The off state also blanks the
// name, title and field without touching the query.
void TfrmQueryEdit::EnableColumnControls(bool on)
{
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    if (!on) {
        const QSignalBlocker b1(edColName), b2(edColTitle), b3(cbFields);
        edColName->clear();
        edColTitle->clear();
        cbFields->setCurrentIndex(-1);
    }
    // The buttons for a new column and for adding all are left out on purpose of the list: with no
    // columns they are the way to get some.
    for (QWidget* w : std::initializer_list<QWidget*>{cbFields, edColName, cbColHide, cbReadOnly, btUp, btDown, DelColBtn,
                                                      DelAllColBtn})
        w->setEnabled(on);
    // With no column only the description tab remains, so the view and link settings can't be
    // reached without a column to store them in.
    ColumnPages->setTabVisible(csView, on);
    ColumnPages->setTabVisible(csLink, on);
    FUpdating = wasUpdating;
}

// Switching off does more than grey out the controls: it also erases the form and field of the
// selected column. LookupGroupNo is kept.
void TfrmQueryEdit::EnableLinkControls(bool on)
{
    if (!on) {
        const QSignalBlocker b1(cbLinkForm), b2(cbLinkField);
        cbLinkForm->setCurrentIndex(-1);
        cbLinkField->setCurrentIndex(-1);
        // The blocked combo boxes do not run their handlers, so the stored link has to be cleared
        // here. With no current row there is nothing to clear.
        if (TTfColumn* column = SelectedColumn()) {
            column->LinkTf.clear();
            column->LinkField.clear();
        }
    }
    for (const char* name : {"lbLinkForm", "lbLinkField", "lbGroupNo"})
        if (auto* label = findChild<QLabel*>(QLatin1String(name))) label->setEnabled(on);
    // The link type box is not among these, or a link once switched off could not be switched on
    // again. The field box is enabled even without a form, and callers correct that afterwards.
    for (QWidget* w : std::initializer_list<QWidget*>{edGroupNo, cbLinkForm, cbLinkField}) w->setEnabled(on);
}

void TfrmQueryEdit::FillLinkFields(const QString& formEntry)
{
    const QSignalBlocker block(cbLinkField);
    cbLinkField->clear();
    // Without a form the box stays empty and the store of queries is not asked.
    if (formEntry.isEmpty()) return;
    QStringList fields;
    try {
        QueryMan().ListFields(TQueryMan::RefAlias(formEntry), fields, true);
    } catch (const std::exception&) {
        // Drops whatever was listed before the failure, so the box offers either the whole list or
        // nothing.
        fields.clear();
    }
    cbLinkField->addItems(fields);
    cbLinkField->setCurrentIndex(-1);
}

// Shows the text in the title edit and, if asked, stores it in FCurColumn. The title's own handler
// is blocked, so setting a title this way does not count as the user typing one, and
// FTitleFollowsName stays as it is.
void TfrmQueryEdit::SetColumnTitle(const QString& text, bool store)
{
    SetAlignment(edColTitle, 2);
    {
        const QSignalBlocker block(edColTitle);
        // Semicolons become line breaks in the edit only: "Цена;руб." is shown on two lines, while
        // the stored title below keeps the semicolon.
        edColTitle->setPlainText(text.split(u';').join(u'\n').trimmed());
    }
    if (store && FCurColumn) FCurColumn->ColTitle = text;
}

void TfrmQueryEdit::NewColumn()
{
    // Appended to the query and to the list together, so that the new column is the last one in
    // both.
    TTfColumn* column = FInfo->Columns.Add();
    ColumnList->addItem(QString());
    {
        const QSignalBlocker block(ColumnList);
        // The new row has to be current before the controls are blanked, since the code and
        // handlers below find their column by the current row.
        ColumnList->setCurrentRow(ColumnList->count() - 1);
    }
    EnableColumnControls(true);
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    // Shows blank values although the column exists. SelectColumn is not used because the user is
    // about to choose the field, which fills in the name and title.
    ShowColumn(nullptr);
    FUpdating = wasUpdating;
    ColumnPages->setCurrentIndex(csDescription);
    cbFields->setFocus();
    FCurColumn = column;
    // Lets the title copy the name from the first field chosen or letter typed, until the user
    // edits the title.
    FTitleFollowsName = true;
    MarkChanged();
}

void TfrmQueryEdit::DeleteColumn()
{
    const int row = ColumnList->currentRow();
    if (row < 0) return;
    // Destroys the selected column's place in the query; FCurColumn is renewed below in both
    // branches so that it does not keep pointing at it.
    FInfo->Columns.Delete(row);
    {
        const QSignalBlocker block(ColumnList);
        delete ColumnList->takeItem(row);
    }
    if (ColumnList->count() == 0) {
        ColumnPages->setCurrentIndex(csDescription);
        FCurColumn = nullptr;
        EnableColumnControls(false);
        ShowColumn(nullptr);
    } else {
        {
            const QSignalBlocker block(ColumnList);
            // The next column moves up into the same row. Deleting row 2 of three leaves two, so
            // min(2, 1) selects row 1, the new last one.
            ColumnList->setCurrentRow(std::min(row, ColumnList->count() - 1));
        }
        // The row number may be the same as before while the column behind it is another, so the
        // page is reloaded explicitly.
        SelectColumn();
    }
    MarkChanged();
}

void TfrmQueryEdit::DeleteAllColumns()
{
    if (ColumnList->currentRow() < 0) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::Attention), T(QueryMsg::AskDeleteAllColumns), mbYes | mbNo,
                             mrYes) != mrYes)
        return;
    FInfo->Columns.Clear();
    {
        const QSignalBlocker block(ColumnList);
        // Clearing emits row changes; they are blocked because the columns behind the rows are
        // already gone.
        ColumnList->clear();
    }
    FCurColumn = nullptr;
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    ShowColumn(nullptr);
    FUpdating = wasUpdating;
    ColumnPages->setCurrentIndex(csDescription);
    EnableColumnControls(false);
    MarkChanged();
}

void TfrmQueryEdit::AddAllColumns()
{
    if (GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::Attention), T(QueryMsg::AskAddAllColumns), mbYes | mbNo,
                             mrYes) != mrYes)
        return;
    // A query without fields gives nothing to add, and the controls must not be enabled for it.
    if (FInfo->Fields.Count() == 0) return;
    EnableColumnControls(true);
    bool added = false;
    {
        const QSignalBlocker block(ColumnList);
        // Repainting is held back while items are added and has to be turned on again after the
        // loop.
        ColumnList->setUpdatesEnabled(false);
        for (int i = 0; i < FInfo->Fields.Count(); ++i) {
            const TFieldDesc* field = FInfo->Fields.GetItem(i);
            if (field->Hidden) continue;
            bool covered = false;
            // The search includes columns added earlier in this loop, so a field name that occurs
            // twice gets one column. Existing columns are kept with their settings, and only
            // missing fields are added at the end.
            for (int c = 0; c < FInfo->Columns.Count() && !covered; ++c)
                covered = FInfo->Columns.GetItem(c)->FieldAlias == field->Name;
            if (covered) continue;
            TTfColumn* column = FInfo->Columns.Add();
            column->FieldAlias = field->Name;
            // Name and title start out equal, so SelectColumn will treat the title as following
            // the name.
            column->ColName = field->Description;
            column->ColTitle = field->Description;
            ColumnList->addItem(column->ColName);
            added = true;
        }
        ColumnList->setUpdatesEnabled(true);
        if (ColumnList->count() > 0) ColumnList->setCurrentRow(0);
    }
    SelectColumn();
    // If every visible field already had its column, the query is unchanged and is not marked.
    if (added) MarkChanged();
}

// step is -1 for up and 1 for down. A move past either end or without a selection does nothing,
// for example row 0 with step -1 gives -1.
void TfrmQueryEdit::MoveColumn(int step)
{
    const int row = ColumnList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ColumnList->count()) return;
    // Keeps a change of the current row during the move from running SelectColumn while the list
    // and the query are out of step.
    const QSignalBlocker block(ColumnList);
    // The helper moves the list item and calls back to move the column, which keeps row and index
    // paired.
    MoveListItem([this](int a, int b) { FInfo->Columns.Move(a, b); }, ColumnList, row, to);
    FCurColumn = SelectedColumn();
    MarkChanged();
}

void TfrmQueryEdit::ConnectColumns()
{
    // The handlers ask SelectedColumn each time instead of capturing a column, because columns are
    // added, deleted and moved while the connections last.
    connect(ColumnList, &QListWidget::currentRowChanged, this, [this] { SelectColumn(); });
    connect(NewColBtn, &QPushButton::clicked, this, [this] { NewColumn(); });
    connect(DelColBtn, &QPushButton::clicked, this, [this] { DeleteColumn(); });
    connect(DelAllColBtn, &QPushButton::clicked, this, [this] { DeleteAllColumns(); });
    connect(AddAllColBtn, &QPushButton::clicked, this, [this] { AddAllColumns(); });
    connect(btUp, &QPushButton::clicked, this, [this] { MoveColumn(-1); });
    connect(btDown, &QPushButton::clicked, this, [this] { MoveColumn(1); });
    // The test gets the description being edited, so it runs with the changes made so far.
    connect(TestBtn, &QPushButton::clicked, this, [this] { QueryMan().TestQuery(FInfo.get(), false); });
    connect(edColName, &QLineEdit::textChanged, this, [this](const QString& text) {
        TTfColumn* column = SelectedColumn();
        if (!column) return;
        FCurColumn = column;
        const bool wasUpdating = FUpdating;
        // While the page is being filled, the name is shown but not written back to the column or
        // the list.
        if (!FUpdating) {
            column->ColName = text;
            ColumnList->currentItem()->setText(text);
        }
        // FUpdating is raised around the title so that copying the name does not look like the
        // user's own edit of the title.
        if (FTitleFollowsName) {
            FUpdating = true;
            SetColumnTitle(text, true);
        }
        FUpdating = wasUpdating;
        MarkChanged();
    });
    connect(cbFields, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        // An index of -1 comes from clearing the box and must not erase the column's field.
        if (!column || FUpdating || index < 0) return;
        column->FieldAlias = cbFields->itemText(index);
        if (const TFieldDesc* field = FInfo->Fields.Find(column->FieldAlias)) {
            const bool follows = FTitleFollowsName;
            // Setting the name below runs its handler at once, which would otherwise copy the name
            // into the title before the user is asked.
            FTitleFollowsName = false;  // the name's handler leaves the title to the question below
            edColName->setText(field->Description);
            column->ColName = field->Description;
            // Put back before the decision, because a title that still followed the name is
            // replaced without a question. A title the user wrote is replaced only on Yes; after
            // No it stays and keeps not following.
            FTitleFollowsName = follows;
            if (FTitleFollowsName || GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::Attention),
                                                          T(QueryMsg::AskChangeTitle), mbYes | mbNo, mrNo) == mrYes) {
                SetColumnTitle(field->Description, true);
                FTitleFollowsName = true;
            }
        }
        MarkChanged();
    });
    connect(edColTitle, &QPlainTextEdit::textChanged, this, [this] {
        TTfColumn* column = SelectedColumn();
        if (!column) return;
        // Lines typed by the user are stored with real line breaks.
        column->ColTitle = edColTitle->toPlainText();
        // The first edit by hand detaches the title from the name. It is attached again by a field
        // choice that replaces the title or by selecting a column whose title is empty or equals
        // its name.
        if (!FUpdating) FTitleFollowsName = false;
        MarkChanged();
    });
    connect(cbColTitleAlign, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        if (!column || index < 0) return;
        column->TitleAlign = quint8(index);
        // The title edit itself previews the alignment, using the same numbers as the list.
        SetAlignment(edColTitle, index);
        MarkChanged();
    });
    connect(cbColAlign, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        if (!column || index < 0) return;
        column->Align = quint8(index);
        MarkChanged();
    });
    connect(edWidth, &QSpinBox::valueChanged, this, [this](int value) {
        TTfColumn* column = SelectedColumn();
        if (!column) return;
        // 0 is not stored. If 120 is replaced by 0, the column keeps 120 and the editingFinished
        // handler below shows it again.
        if (value != 0) column->Width = value;
        MarkChanged();
    });
    connect(edWidth, &QSpinBox::editingFinished, this, [this] {
        if (TTfColumn* column = SelectedColumn(); column && edWidth->value() == 0) SetSpinSilently(edWidth, column->Width);
    });
    // One helper connects the four format boxes; the member pointer says which string of the
    // column a box writes. It listens to the text, not the index, so formats typed by hand are
    // stored too.
    const auto text = [this](QComboBox* box, QString TTfColumn::*member) {
        connect(box, &QComboBox::currentTextChanged, this, [this, member](const QString& value) {
            TTfColumn* column = SelectedColumn();
            if (!column) return;
            column->*member = value;
            MarkChanged();
        });
    };
    text(cbFormat, &TTfColumn::Format);
    text(cbFormatForNull, &TTfColumn::FormatForNull);
    text(cbFormatForNeg, &TTfColumn::FormatForNeg);
    text(cbEditFormat, &TTfColumn::EditFormat);
    // Uses clicked and not toggled, so setting a box from code when a column is shown does not
    // reach the column.
    const auto flag = [this](QCheckBox* box, bool TTfColumn::*member) {
        connect(box, &QCheckBox::clicked, this, [this, member](bool on) {
            TTfColumn* column = SelectedColumn();
            if (!column) return;
            column->*member = on;
            MarkChanged();
        });
    };
    flag(cbReadOnly, &TTfColumn::ReadOnly);
    flag(cbColHide, &TTfColumn::Hidden);
    connect(cbLinkType, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        if (!column || index < 0) return;
        column->LinkType = quint8(index);
        // Choosing 0 erases the chosen form and field of the column, so going back to another link
        // type means choosing them again.
        EnableLinkControls(index != 0);
        cbLinkField->setEnabled(index != 0 && cbLinkForm->currentIndex() >= 0);
        MarkChanged();
    });
    connect(cbLinkForm, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        if (!column) return;
        column->LinkTf = index >= 0 ? cbLinkForm->itemText(index) : QString();
        cbLinkField->setEnabled(index >= 0);
        if (auto* label = findChild<QLabel*>(QStringLiteral("lbLinkField"))) label->setEnabled(index >= 0);
        // The field list belongs to the form, so it is rebuilt for the new one. FillLinkFields
        // blocks the field box, whose handler would ignore -1 anyway, so the old LinkField is
        // cleared by the next line.
        FillLinkFields(column->LinkTf);
        column->LinkField.clear();
        MarkChanged();
    });
    connect(cbLinkField, &QComboBox::currentIndexChanged, this, [this](int index) {
        TTfColumn* column = SelectedColumn();
        if (!column || index < 0) return;
        column->LinkField = cbLinkField->itemText(index);
        MarkChanged();
    });
    connect(edGroupNo, &QSpinBox::valueChanged, this, [this](int value) {
        TTfColumn* column = SelectedColumn();
        if (!column) return;
        // Unlike a width, 0 is a value here and is stored, which lets a column leave its group.
        column->LookupGroupNo = value;
        MarkChanged();
    });
    connect(edFixed, &QSpinBox::valueChanged, this, [this](int value) {
        if (value < 0) return;
        // This count belongs to the whole query, so no selected column is needed, and 0 is stored
        // as well.
        FInfo->FixedCols = value;
        MarkChanged();
    });
}

// ---------------------------------------------------------------- tool buttons

TTfToolItem* TfrmQueryEdit::SelectedTool() const { return FInfo->ToolBar.GetItem(ToolsList->currentRow()); }

// Keeps the full picture bytes and the number of glyphs as the form's working copy and puts the
// icon on the button. Nothing is stored in the tool here; StorePictureInTool does that.
void TfrmQueryEdit::ShowPicture(const QByteArray& bmp, int glyphs)
{
    FPictBytes = bmp;
    // At least 1, since the width is divided by it below.
    FPictGlyphs = std::max(1, glyphs);
    QImage image = bmp.isEmpty() ? QImage() : QImage::fromData(bmp, "BMP");
    // The glyphs lie side by side and the button shows the first: a 64 pixel wide picture with 4
    // glyphs is cut to its left 16 pixels. FPictBytes still holds all 64.
    if (!image.isNull() && FPictGlyphs > 1) image = image.copy(0, 0, image.width() / FPictGlyphs, image.height());
    PictBtn->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    PictCopyBtn->setEnabled(!bmp.isEmpty());
}

void TfrmQueryEdit::ShowToolItem()
{
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    TTfToolItem* tool = SelectedTool();
    const QSignalBlocker b1(ToolIDEdit), b2(ToolHintEdit), b3(ToolDisableChkBx), b4(PictNumGlyphsEdit);
    // ButtonID is a text; one that is not a number is shown as 0.
    ToolIDEdit->setValue(tool ? tool->ButtonID.toInt() : 0);
    ToolHintEdit->setText(tool ? tool->Hint : QString());
    ToolDisableChkBx->setChecked(tool && tool->NoShow);
    // Also refreshes FPictBytes, so copying or changing the glyph count afterwards works on this
    // tool's picture and not on the previous one's.
    ShowPicture(tool ? tool->Picture : QByteArray(), tool ? tool->NumGlyphs : 1);
    PictBtn->setToolTip(tool ? tool->Hint + u'|' : QString());
    PictNumGlyphsEdit->setValue(tool ? tool->NumGlyphs : 1);
    FUpdating = wasUpdating;
}

void TfrmQueryEdit::EnableToolControls(bool on)
{
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    // Blanks the edits and the working picture with signals blocked, so the selected tool keeps
    // its data.
    if (!on) {
        const QSignalBlocker b1(ToolIDEdit), b2(ToolHintEdit), b3(ToolDisableChkBx), b4(PictNumGlyphsEdit);
        ToolIDEdit->setValue(0);
        ToolHintEdit->clear();
        ToolDisableChkBx->setChecked(false);
        PictNumGlyphsEdit->setValue(1);
        ShowPicture(QByteArray(), 1);
    }
    // The add button is left out, as it has to work with an empty list.
    for (QWidget* w : std::initializer_list<QWidget*>{gbToolButton, DelToolBtn, UpToolBtn, DownToolBtn}) w->setEnabled(on);
    FUpdating = wasUpdating;
}

void TfrmQueryEdit::NewTool()
{
    int id = 0;
    // The new number is one above the highest in use, so gaps are not filled: after 1 and 5 comes
    // 6. Texts that are not numbers count as 0, and an empty toolbar gives 1.
    for (int i = 0; i < FInfo->ToolBar.Count(); ++i) id = std::max(id, FInfo->ToolBar.GetItem(i)->ButtonID.toInt());
    TTfToolItem* tool = FInfo->ToolBar.Add();
    tool->Origin = tboOwn;
    ToolsList->addItem(tool->Hint);
    {
        const QSignalBlocker block(ToolsList);
        ToolsList->setCurrentRow(ToolsList->count() - 1);
    }
    // Switching off and on again is a reset: the first call blanks the edits of the previous
    // button, the second makes them usable for the new one.
    EnableToolControls(false);
    EnableToolControls(true);
    // Not blocked on purpose of storing it: the edit was just set to 0, so this change runs the
    // handler that writes ButtonID and marks the query changed.
    ToolIDEdit->setValue(id + 1);
    // The hint's handler takes text only while the edit has the focus, so typing can start at
    // once.
    ToolHintEdit->setFocus();
}

void TfrmQueryEdit::DeleteTool()
{
    const int row = ToolsList->currentRow();
    if (row < 0) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::Attention), T(QueryMsg::AskDeleteTool), mbYes | mbNo,
                             mrYes) != mrYes)
        return;
    FInfo->ToolBar.Delete(row);
    {
        const QSignalBlocker block(ToolsList);
        delete ToolsList->takeItem(row);
        // The following button takes the freed row, or the new last one is selected when the last
        // was deleted.
        if (ToolsList->count() > 0) ToolsList->setCurrentRow(std::min(row, ToolsList->count() - 1));
    }
    EnableToolControls(ToolsList->count() > 0);
    // Row signals were blocked, so the page is reloaded by hand; with an empty list it shows the
    // blank state.
    ShowToolItem();
    MarkChanged();
}

void TfrmQueryEdit::MoveTool(int step)
{
    const int row = ToolsList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ToolsList->count()) return;
    const QSignalBlocker block(ToolsList);
    // Moves the button in the query and in the list together. The same button stays selected, so
    // its page needs no reload.
    MoveListItem([this](int a, int b) { FInfo->ToolBar.Move(a, b); }, ToolsList, row, to);
    MarkChanged();
}

// Tells whether the number in the edit is free, comparing it with every button but the selected
// one. On a clash it shows the message, returns the focus to the edit and gives false; the number
// has already been stored by then.
bool TfrmQueryEdit::CheckToolId()
{
    const int row = ToolsList->currentRow();
    if (row < 0) return true;
    for (int i = 0; i < FInfo->ToolBar.Count(); ++i) {
        // Compared as numbers and not as texts, so "07" and 7 clash.
        if (i == row || FInfo->ToolBar.GetItem(i)->ButtonID.toInt() != ToolIDEdit->value()) continue;
        ToolIDEdit->setFocus();
        ShowAppException(Exception(T(QueryMsg::ToolIdInUse)));
        return false;
    }
    return true;
}

void TfrmQueryEdit::StorePictureInTool()
{
    // Takes bytes and glyph count together from the working copy, so callers must run ShowPicture
    // first.
    if (TTfToolItem* tool = SelectedTool()) {
        tool->Picture = FPictBytes;
        tool->NumGlyphs = FPictGlyphs;
        MarkChanged();
    }
}

void TfrmQueryEdit::LoadPicture()
{
    using namespace TfToolMsg;
    TOpenFileArgs args;
    args.Title = T(u"Открыть файл");
    args.Filter = T(u"Файлы картинок |*.bmp");
    args.DefaultExt = QStringLiteral("bmp");
    args.InitialDir = FPictDir;
    const QString path = GetPrompts().OpenFileName(args);
    if (path.isEmpty()) return;
    // The next dialog opens in the folder of the last chosen file, even if that file is then
    // refused.
    FPictDir = QFileInfo(path).absolutePath();
    QFile file(path);
    // Room for a picture of the largest allowed side at four bytes a pixel, plus 4096 bytes for
    // headers. If the side were 100, the limit would be 40000 + 4096 = 44096 bytes. The product is
    // computed in 64 bits.
    const qint64 limit = qint64(kMaxPictureSide) * kMaxPictureSide * 4 + 4096;
    QByteArray bytes;
    // The size is checked before reading, so a huge file is never loaded into memory. A file that
    // can't be opened leaves the bytes empty.
    if (file.open(QIODevice::ReadOnly) && file.size() <= limit) bytes = file.readAll();
    QString refusal = file.size() > limit ? T(PictureTooLarge) : QString();
    // Decoding is only a test here: the file's own bytes are kept, not the decoded image. A file
    // already refused for its size is not decoded.
    const QImage image = refusal.isEmpty() ? ReadButtonPicture(bytes, &refusal) : QImage();
    if (image.isNull()) {
        // A specific reason is shown if there is one, otherwise the general message with the path.
        // The tool's old picture stays.
        GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption), refusal.isEmpty() ? T(BadPicture).arg(path) : refusal,
                             mbOK, mrOk);
        return;
    }
    // A loaded file starts as a single glyph; the user sets the number afterwards if it is a
    // strip.
    ShowPicture(bytes, 1);
    {
        // The new count is stored together with the bytes at the end, so the handler need not
        // store it first.
        const QSignalBlocker block(PictNumGlyphsEdit);
        PictNumGlyphsEdit->setValue(1);
    }
    StorePictureInTool();
}

void TfrmQueryEdit::PastePicture()
{
    using namespace TfToolMsg;
    TTfToolItem pasted;
    if (!PasteButtonGlyph(pasted)) {
        GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption), T(NoClipboardPicture), mbOK, mrOk);
    } else {
        QString refusal;
        // Clipboard data gets the same test as a file before it replaces the current picture.
        if (ReadButtonPicture(pasted.Picture, &refusal).isNull()) {
            GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption),
                                 refusal.isEmpty() ? T(BadClipboardPicture) : refusal, mbOK, mrOk);
            return;
        }
        // The glyph count in force is kept here, unlike loading from a file, which resets it to 1.
        ShowPicture(pasted.Picture, FPictGlyphs);
    }
    StorePictureInTool();
}

void TfrmQueryEdit::TakeStandardPicture(const QByteArray& bmp, int glyphs)
{
    ShowPicture(bmp, glyphs);
    {
        const QSignalBlocker block(PictNumGlyphsEdit);
        // Shows the count as ShowPicture corrected it, not as it was passed, so the edit agrees
        // with what is stored.
        PictNumGlyphsEdit->setValue(FPictGlyphs);
    }
    StorePictureInTool();
}

void TfrmQueryEdit::ConnectToolBar()
{
    connect(ToolsList, &QListWidget::currentRowChanged, this, [this] { ShowToolItem(); });
    connect(NewToolBtn, &QPushButton::clicked, this, [this] { NewTool(); });
    connect(DelToolBtn, &QPushButton::clicked, this, [this] { DeleteTool(); });
    connect(UpToolBtn, &QPushButton::clicked, this, [this] { MoveTool(-1); });
    connect(DownToolBtn, &QPushButton::clicked, this, [this] { MoveTool(1); });
    connect(ToolHintEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        TTfToolItem* tool = SelectedTool();
        // Accepts only what is typed: text set from code, as when another button is selected,
        // arrives without focus or with FUpdating raised and must not change a tool.
        if (!tool || !ToolHintEdit->hasFocus() || FUpdating) return;
        tool->Hint = text;
        ToolsList->currentItem()->setText(text);
        PictBtn->setToolTip(text + u'|');
        MarkChanged();
    });
    connect(ToolIDEdit, &QSpinBox::valueChanged, this, [this](int value) {
        TTfToolItem* tool = SelectedTool();
        if (!tool) return;
        // 0 is passed over and the old number stays, to be shown again by the next handler.
        if (value != 0) tool->ButtonID = QString::number(value);
        MarkChanged();
    });
    connect(ToolIDEdit, &QSpinBox::editingFinished, this, [this] {
        // The stored number has to be back in the edit before CheckToolId, which compares the
        // edit's value with the other buttons.
        if (TTfToolItem* tool = SelectedTool(); tool && ToolIDEdit->value() == 0)
            SetSpinSilently(ToolIDEdit, tool->ButtonID.toInt());
        CheckToolId();
    });
    connect(ToolDisableChkBx, &QCheckBox::clicked, this, [this](bool on) {
        TTfToolItem* tool = SelectedTool();
        if (!tool) return;
        tool->NoShow = on;
        MarkChanged();
    });
    connect(PictNumGlyphsEdit, &QSpinBox::valueChanged, this, [this](int value) {
        TTfToolItem* tool = SelectedTool();
        // 0 would mean a picture without glyphs; it is ignored and the last count stays in force.
        if (!tool || value == 0) return;
        tool->NumGlyphs = value;
        // Cuts the icon anew from the full bytes, so trying 2 and then 4 loses nothing of the
        // picture.
        ShowPicture(FPictBytes, value);
        MarkChanged();
    });
    connect(PictLoadBtn, &QPushButton::clicked, this, [this] { LoadPicture(); });
    connect(PictCopyBtn, &QPushButton::clicked, this, [this] {
        if (FPictBytes.isEmpty()) return;
        TTfToolItem copy;
        // Only the picture goes into the temporary item, so the copy carries no number or hint of
        // this button.
        copy.Picture = FPictBytes;
        CopyButtonGlyph(copy);
    });
    connect(PictPasteBtn, &QPushButton::clicked, this, [this] { PastePicture(); });
    // The form itself filters the button's events, which is how the drag of a standard picture can
    // be taken without a button class of its own.
    PictBtn->installEventFilter(this);
}

// ---------------------------------------------------------------- the tree

void TfrmQueryEdit::MakeTreeQuery()
{
    const int number = edGroupFieldNo->value();
    // Field numbers shown to the user count from one: 3 means item 2. A number with no field
    // behind it ends in the message below.
    const TFieldDesc* field = FInfo->Fields.GetItem(number - 1);
    if (!field) {
        GetPrompts().Message(TMsgKind::Error, T(QueryMsg::ErrorCaption), T(QueryMsg::NoGroupField) + QString::number(number),
                             mbOK, mrOk);
        return;
    }
    // Starts from the text now in the SQL edit, so the tree query reflects changes typed a moment
    // ago.
    QStringList lines = memSQLText->toPlainText().split(u'\n');
    // Works on the copied lines; the main query keeps its own order.
    SetOrderBy(lines, field->Name);
    // Replaces whatever tree query was there. Signals are not blocked, so the handler of edTreeSQL
    // stores the text and marks the query changed.
    edTreeSQL->setPlainText(lines.join(u'\n'));
}

void TfrmQueryEdit::ConnectForm()
{
    connect(cbShowTree, &QCheckBox::clicked, this, [this](bool on) {
        FInfo->ShowTree = on;
        // Switching the tree off only disables its controls; the numbers and texts stay in the
        // query and return when it is switched on.
        pnTree->setEnabled(on);
        MarkChanged();
    });
    // One helper for the three field numbers; the member pointer names the number of the query
    // that the spin box writes.
    const auto number = [this](QSpinBox* spin, qint32 TQueryInfo::*member) {
        connect(spin, &QSpinBox::valueChanged, this, [this, member](int value) {
            if (value != 0) (*FInfo).*member = value;
            MarkChanged();
        });
    };
    // A 0 typed leaves the number as it was, and the edit shows it again when left.
    for (auto [spin, member] : {std::pair{edKeyFieldNo, &TQueryInfo::TreeKeyField},
                                std::pair{edGroupFieldNo, &TQueryInfo::TreeGroupField},
                                std::pair{edTextFieldNo, &TQueryInfo::TreeTextField}})
        connect(spin, &QSpinBox::editingFinished, this, [this, spin, member] {
            if (spin->value() == 0) SetSpinSilently(spin, (*FInfo).*member);
        });
    number(edKeyFieldNo, &TQueryInfo::TreeKeyField);
    number(edGroupFieldNo, &TQueryInfo::TreeGroupField);
    number(edTextFieldNo, &TQueryInfo::TreeTextField);
    // Unlike the numbers, an empty text is a value and is stored as it is.
    const auto text = [this](QLineEdit* edit, QString TQueryInfo::*member) {
        connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& value) {
            (*FInfo).*member = value;
            MarkChanged();
        });
    };
    text(edTopText, &TQueryInfo::TreeTopCode);
    text(edSeparator, &TQueryInfo::TreeSeparator);
    text(edCaption1, &TQueryInfo::TreeCaption1);
    text(edCaption2, &TQueryInfo::TreeCaption2);
    connect(edTreeSQL, &QPlainTextEdit::textChanged, this, [this] {
        // Also runs when MakeTreeQuery fills the edit, so both ways of changing the text are
        // stored here.
        FInfo->TreeSQL = edTreeSQL->toPlainText();
        MarkChanged();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { MakeTreeQuery(); });
}

// Handles a standard picture dragged onto the tool's picture button. It returns true for drag
// enter and drop, accepted or not, so the button does not see them, and false for any other event.
bool TfrmQueryEdit::PictureDropEvent(QEvent* event)
{
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        // Foreign data is left unaccepted, so the cursor shows that it can't be dropped here.
        if (enter->mimeData()->hasFormat(kStdPictureFormat)) enter->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(kStdPictureFormat)) return true;
        drop->acceptProposedAction();
        // The dropped bytes are the BMP data the dragger attached, and a standard picture counts
        // as one glyph. With no tool selected the picture is shown but not stored.
        TakeStandardPicture(drop->mimeData()->data(kStdPictureFormat), 1);
        return true;
    }
    return false;
}
