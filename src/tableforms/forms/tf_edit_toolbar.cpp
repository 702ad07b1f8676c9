/*
 * Builds and runs the designer's toolbar page: a list of a table form's buttons on the left, and
 * three tabs that edit the selected one. Row n of the list stands for item n of Form.Info.ToolBar,
 * while Current and shownRow_ name the button now in the controls. ToolsListClick copies an item
 * into the controls; AcceptToolItem checks the controls and writes them back, and has to succeed
 * before another button is shown, added or moved. The selecting_ flag silences the list while code
 * changes it, and Form.Tracking does the same for the marking of a button's origin.
 * InstallTfEditTools hooks the page, together with the events page, into the form's steps.
 */
#include "tableforms/forms/tf_edit_toolbar.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/std_buttons_form.h"
#include "tableforms/forms/tf_edit_events.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_page_widgets.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_fields.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TfToolMsg;
using TfEditMsg::Text;

namespace {

// The object name the constructor gives the page and Of() searches for, so the two have to use the
// same constant.
const char ToolbarObject[] = "TfEditToolbar";

// Auto-default is switched off because in a dialog Qt turns it on for push buttons, and Enter in
// one of the edits could then press a button of the page.
QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = Named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Returns an empty array when Qt can't encode the image, a null image included; callers take empty
// bytes as a failure and keep no picture from them.
QByteArray BmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) return {};
    return bytes;
}

// Sets image and bytes only on success, so a refused file leaves the caller's values as they were.
// The bytes are those of the file itself, not a new encoding of the decoded image.
bool LoadButtonPicture(const QString& path, QImage& image, QByteArray& bytes)
{
    QFile file(path);
    // A file larger than the largest picture can be is not read at all.
    const qint64 limit = qint64(kMaxPictureSide) * kMaxPictureSide * 4 + 4096;
    // A file that can't be opened leaves this empty. ReadButtonPicture then finds no BMP signature
    // and gives no reason of its own, so the message is the general one that names the path.
    QByteArray read;
    if (file.open(QIODevice::ReadOnly) && file.size() <= limit) read = file.readAll();
    QString refusal = file.size() > limit ? Text(PictureTooLarge) : QString();
    const QImage loaded = refusal.isEmpty() ? ReadButtonPicture(read, &refusal) : QImage();
    if (loaded.isNull()) {
        ErrorBox(Text(TfEditMsg::ErrorCaption), refusal.isEmpty() ? Text(BadPicture).arg(path) : refusal);
        return false;
    }
    image = loaded;
    bytes = read;
    return true;
}

// Tries the button glyph format first and a plain clipboard image second. The outputs are set only
// on success. A glyph keeps the bytes it came with, while a plain image is encoded as BMP, because
// the stored picture has to be one that ReadButtonPicture can read again.
bool PasteButtonPicture(QImage& image, QByteArray& bytes)
{
    TTfToolItem pasted;
    QString refusal;
    QImage read;
    if (PasteButtonGlyph(pasted)) {
        read = ReadButtonPicture(pasted.Picture, &refusal);
        // ReadButtonPicture gives a text only for a picture that is too large; any other failure
        // comes back with an empty refusal and needs a message from here.
        if (read.isNull() && refusal.isEmpty()) refusal = Text(BadClipboardPicture);
    } else if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasImage()) {
        // A picture another program put there in a format of its own.
        read = qvariant_cast<QImage>(data->imageData());
        // The clipboard hands over a decoded image, so its sides are measured directly and not
        // read from a BMP header.
        if (read.width() > kMaxPictureSide || read.height() > kMaxPictureSide) {
            refusal = Text(PictureTooLarge);
            read = QImage();
        } else {
            pasted.Picture = BmpBytes(read);
            // An image that can't be encoded is dropped as well: without bytes there would be
            // nothing to store in the button.
            if (pasted.Picture.isEmpty()) read = QImage();
            if (read.isNull()) refusal = Text(BadClipboardPicture);
        }
    } else {
        InfoBox(Text(TfEditMsg::InfoCaption), Text(NoClipboardPicture));
        return false;
    }
    if (read.isNull()) {
        ErrorBox(Text(TfEditMsg::ErrorCaption), refusal);
        return false;
    }
    image = read;
    bytes = pasted.Picture;
    return true;
}

// A null image means refusal. The refusal text is filled for an oversized picture and left empty
// for data that isn't a readable BMP, so that each caller can word that case itself. A null
// refusal pointer is allowed, and ToolsListClick uses it to read a stored picture without any
// message.
QImage ReadButtonPicture(const QByteArray& bytes, QString* refusal)
{
    auto refuse = [&](const QString& message) {
        if (refusal) *refusal = message;
        return QImage();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The size comes from the header: a picture too large is refused before it is decoded.
    const QSize size = bytes.startsWith("BM") ? reader.size() : QSize();
    if (!size.isValid()) return refuse(QString());
    // Each side is tested on its own, so a long, narrow picture is refused too, even if its area
    // is small.
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return refuse(Text(PictureTooLarge));
    QImage image = reader.read();
    if (image.isNull()) return refuse(QString());
    return image;
}

// Takes the alias out of a text of the kind DisplayTextOf builds. When none is found there, the
// trimmed text itself is the alias, which is what an alias typed by hand needs.
QString ProcAliasOf(const QString& text)
{
    const QString alias = AliasOfDisplayText(text);
    return alias.isEmpty() ? text.trimmed() : alias;
}

// An alias the procedure list doesn't know is still shown, with a mark after it, so the user sees
// what the button refers to.
QString ProcDisplayText(const QString& alias)
{
    QString title;
    if (GetTfProcedures().FindBPTitle(alias, title)) return DisplayTextOf(alias, title);
    return alias + Text(Unknown);
}

// The page is a QObject child of the group box and is deleted with it. The three sheets are built
// before the list's signals are connected, since the handlers reach straight into the sheets'
// controls.
TTfEditToolbar::TTfEditToolbar(TTfEditForm& form, QWidget* group) : QObject(group), Form(form)
{
    setObjectName(QLatin1String(ToolbarObject));
    auto* layout = new QHBoxLayout(group);
    auto* listSide = new QGridLayout;
    ToolsList = Named(new QListWidget(group), "ToolsList");
    ToolsList->setMinimumWidth(150);
    listSide->addWidget(ToolsList, 0, 0, 1, 2);
    listSide->addWidget(NewToolBtn = Button(group, "NewToolBtn", QStringLiteral("&Добавить")), 1, 0);
    listSide->addWidget(DelToolBtn = Button(group, "DelToolBtn", QStringLiteral("&Удалить")), 1, 1);
    listSide->addWidget(UpToolBtn = Button(group, "UpToolBtn", QStringLiteral("▲")), 2, 0);
    listSide->addWidget(DownToolBtn = Button(group, "DownToolBtn", QStringLiteral("▼")), 2, 1);
    UpToolBtn->setToolTip(QStringLiteral("Переместить кнопку вверх"));
    DownToolBtn->setToolTip(QStringLiteral("Переместить кнопку вниз"));
    layout->addLayout(listSide);

    ToolPropPage = Named(new QTabWidget(group), "ToolPropPage");
    ToolPropPage->setUsesScrollButtons(false);
    ToolBtnSheet = Named(new QWidget, "ToolBtnSheet");
    BProcSheet = Named(new QWidget, "BProcSheet");
    MenuSheet = Named(new QWidget, "MenuSheet");
    ToolPropPage->addTab(ToolBtnSheet, QStringLiteral("Кнопка"));
    ToolPropPage->addTab(BProcSheet, QStringLiteral("Действие"));
    ToolPropPage->addTab(MenuSheet, QStringLiteral("Пункт меню"));
    BuildButtonSheet(ToolBtnSheet);
    BuildActionSheet(BProcSheet);
    BuildMenuSheet(MenuSheet);
    layout->addWidget(ToolPropPage, 1);

    // Runs when the user moves to another line. With row 2 shown and row 4 clicked, AcceptToolItem
    // first checks button 2. If it is refused, SelectRow(2) puts the selection back without coming
    // through here again, and the controls keep the text to be corrected.
    connect(ToolsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (selecting_) return;
        // The button being left is checked and written back first; a refused one stays.
        if (Current && shownRow_ >= 0 && shownRow_ != row && !AcceptToolItem()) {
            SelectRow(shownRow_);
            return;
        }
        ToolsListClick();
    });
    connect(NewToolBtn, &QPushButton::clicked, this, &TTfEditToolbar::NewToolBtnClick);
    connect(DelToolBtn, &QPushButton::clicked, this, &TTfEditToolbar::DelToolBtnClick);
    connect(UpToolBtn, &QPushButton::clicked, this, [this] { MoveToolBtn(-1); });
    connect(DownToolBtn, &QPushButton::clicked, this, [this] { MoveToolBtn(1); });
}

void TTfEditToolbar::BuildButtonSheet(QWidget* sheet)
{
    auto* grid = new QGridLayout(sheet);
    ToolHintLabel = Named(new QLabel(QStringLiteral("Текст подсказки:"), sheet), "ToolHintLabel");
    ToolHintEdit = Named(new QLineEdit(sheet), "ToolHintEdit");
    ToolHintLabel->setBuddy(ToolHintEdit);
    grid->addWidget(ToolHintLabel, 0, 0);
    grid->addWidget(ToolHintEdit, 0, 1, 1, 4);
    ToolIDLabel = Named(new QLabel(QStringLiteral("Идентификатор:"), sheet), "ToolIDLabel");
    ToolIDEdit = Named(new QLineEdit(sheet), "ToolIDEdit");
    ToolIDLabel->setBuddy(ToolIDEdit);
    ToolIDBtn = TfChooserButton(sheet, "ToolIDBtn");
    ToolIDBtn->setToolTip(QStringLiteral("Стандартные кнопки"));
    grid->addWidget(ToolIDLabel, 1, 0);
    grid->addWidget(ToolIDEdit, 1, 1, 1, 3);
    grid->addWidget(ToolIDBtn, 1, 4);
    PictBtn = Named(new QToolButton(sheet), "PictBtn");
    PictBtn->setFixedSize(48, 48);
    PictBtn->setIconSize(QSize(32, 32));
    grid->addWidget(PictBtn, 2, 0, 2, 1, Qt::AlignCenter);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(PictLoadBtn = Button(sheet, "PictLoadBtn", QStringLiteral("Загрузить")));
    pictures->addWidget(PictCopyBtn = Button(sheet, "PictCopyBtn", QStringLiteral("Копировать")));
    pictures->addWidget(PictPasteBtn = Button(sheet, "PictPasteBtn", QStringLiteral("Вставить")));
    pictures->addStretch(1);
    grid->addLayout(pictures, 2, 1, 1, 3);
    PictNumGlyphsLabel = Named(new QLabel(QStringLiteral("Вариантов:"), sheet), "PictNumGlyphsLabel");
    PictNumGlyphsEdit = Named(new QLineEdit(sheet), "PictNumGlyphsEdit");
    PictNumGlyphsEdit->setMaximumWidth(60);
    PictNumGlyphsLabel->setBuddy(PictNumGlyphsEdit);
    auto* glyphs = new QHBoxLayout;
    glyphs->addWidget(PictNumGlyphsLabel);
    glyphs->addWidget(PictNumGlyphsEdit);
    glyphs->addStretch(1);
    grid->addLayout(glyphs, 3, 1, 1, 3);
    ToolDisableChkBx = Named(new QCheckBox(QStringLiteral("не показывать в панели инструментов"), sheet), "ToolDisableChkBx");
    grid->addWidget(ToolDisableChkBx, 4, 0, 1, 5);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);

    // textEdited comes from typing only, so filling the edit from ToolsListClick doesn't run the
    // hint handler. The identifier and variant edits use textChanged, which also fires on setText,
    // and therefore depend on Form.Tracking being off while code fills them.
    connect(ToolHintEdit, &QLineEdit::textEdited, this, &TTfEditToolbar::ToolHintEditChange);
    connect(ToolIDEdit, &QLineEdit::textChanged, this, &TTfEditToolbar::ToolIDEditChange);
    connect(ToolIDBtn, &QToolButton::clicked, this, &TTfEditToolbar::ToolIDBtnClick);
    connect(PictLoadBtn, &QPushButton::clicked, this, &TTfEditToolbar::PictLoadBtnClick);
    connect(PictCopyBtn, &QPushButton::clicked, this, &TTfEditToolbar::PictCopyBtnClick);
    connect(PictPasteBtn, &QPushButton::clicked, this, &TTfEditToolbar::PictPasteBtnClick);
    connect(PictNumGlyphsEdit, &QLineEdit::textChanged, this, &TTfEditToolbar::ButtonEdited);
    // Typing merely marks the button as edited. The number is taken into glyphs_, from which the
    // picture is drawn and the item stored, when the edit is left or Enter is pressed.
    connect(PictNumGlyphsEdit, &QLineEdit::editingFinished, this, &TTfEditToolbar::PictNumGlyphsEditExit);
    connect(ToolDisableChkBx, &QCheckBox::clicked, this, &TTfEditToolbar::ButtonEdited);
}

// Radio button, stacked page and TTfToolAction value share one index: 0 nothing, 1 procedure, 2
// program, 3 table. SetAction and Action depend on this, so a radio or a page can't be moved or
// inserted without changing the others in the same way.
void TTfEditToolbar::BuildActionSheet(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    ToolBPPanel = Named(new QWidget(sheet), "ToolBPPanel");
    auto* panel = new QVBoxLayout(ToolBPPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    BPSourceGroup = Named(new QGroupBox(QStringLiteral(" Результат "), ToolBPPanel), "BPSourceGroup");
    auto* radios = new QHBoxLayout(BPSourceGroup);
    const char* names[4] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton7"};
    const char16_t* captions[4] = {u"нет", u"процедура", u"программа", u"таблица"};
    for (int i = 0; i < 4; ++i) {
        ActionRbtn[i] = Named(new QRadioButton(Text(captions[i]), BPSourceGroup), names[i]);
        radios->addWidget(ActionRbtn[i]);
        connect(ActionRbtn[i], &QRadioButton::clicked, this, &TTfEditToolbar::RadioButton1Click);
    }
    radios->addStretch(1);
    panel->addWidget(BPSourceGroup);

    ToolBtnBPOptNoteBook = Named(new QStackedWidget(ToolBPPanel), "ToolBtnBPOptNoteBook");
    ToolBtnBPOptNoteBook->addWidget(Named(new QWidget, "BPNull"));
    auto* alias = Named(new QWidget, "BPAlias");
    auto* aliasGrid = new QGridLayout(alias);
    BPNamePanel = Named(new QWidget(alias), "BPNamePanel");
    auto* nameRow = new QGridLayout(BPNamePanel);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(new QLabel(QStringLiteral("Псевдоним бизнес-процедуры"), BPNamePanel), 0, 0, 1, 3);
    edBPName = Named(new QLineEdit(BPNamePanel), "edBPName");
    btBPName = TfChooserButton(BPNamePanel, "btBPName");
    btnEdit = Button(BPNamePanel, "btnEdit", QStringLiteral("Редактировать"));
    nameRow->addWidget(edBPName, 1, 0);
    nameRow->addWidget(btBPName, 1, 1);
    nameRow->addWidget(btnEdit, 1, 2);
    nameRow->setColumnStretch(0, 1);
    aliasGrid->addWidget(BPNamePanel, 0, 0);
    aliasGrid->setRowStretch(1, 1);
    ToolBtnBPOptNoteBook->addWidget(alias);
    auto* text = Named(new QWidget, "BPText");
    auto* textBox = new QVBoxLayout(text);
    textBox->setContentsMargins(0, 0, 0, 0);
    Memo1 = Named(new QPlainTextEdit(text), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    textBox->addWidget(Memo1);
    ToolBtnBPOptNoteBook->addWidget(text);

    auto* detail = Named(new QWidget, "BPDetail");
    auto* detailBox = new QVBoxLayout(detail);
    detailBox->setContentsMargins(0, 0, 0, 0);
    pcDetailT = Named(new QTabWidget(detail), "pcDetailT");
    pcDetailT->setUsesScrollButtons(false);
    tsDetailT = Named(new QWidget, "tsDetailT");
    tsKeyFields = Named(new QWidget, "tsKeyFields");
    tsCaption = Named(new QWidget, "tsCaption");
    pcDetailT->addTab(tsDetailT, QStringLiteral("Выбор формы"));
    pcDetailT->addTab(tsKeyFields, QStringLiteral("Ключевые поля"));
    pcDetailT->addTab(tsCaption, QStringLiteral("Заголовок"));
    // Puts a caption in the given row and its edit in the row below, so one call uses two rows. On
    // the key fields tab the calls with 0 and 2 fill rows 0 to 3.
    auto edited = [&](QWidget* page, int row, const QString& caption, QLineEdit*& edit, const char* name,
                      QToolButton** button, const char* buttonName) {
        auto* grid = static_cast<QGridLayout*>(page->layout());
        grid->addWidget(new QLabel(caption, page), row, 0, 1, 2);
        edit = Named(new QLineEdit(page), name);
        grid->addWidget(edit, row + 1, 0);
        if (button) grid->addWidget(*button = TfChooserButton(page, buttonName), row + 1, 1);
    };
    // The grids have to exist before the first call of the lambda above, which casts
    // page->layout() without a test.
    for (QWidget* page : {tsDetailT, tsKeyFields, tsCaption}) new QGridLayout(page);
    edited(tsDetailT, 0, QStringLiteral("Псевдоним подчиненной табличной формы"), LinkTFDetail, "LinkTFDetail", &btTFDetail,
           "btTFDetail");
    LinkTFDetail->setReadOnly(true);
    cbDetailReadonly = Named(new QCheckBox(QStringLiteral("только для чтения"), tsDetailT), "cbDetailReadonly");
    static_cast<QGridLayout*>(tsDetailT->layout())->addWidget(cbDetailReadonly, 2, 0, 1, 2);
    edited(tsKeyFields, 0, QStringLiteral("Ключевые поля в основной табл.форме"), MasterKeyEdit, "MasterKeyEdit", &btMasterKey,
           "btMasterKey");
    edited(tsKeyFields, 2, QStringLiteral("Ключевые поля в подчиненной табл.форме"), DetailKeyEdit, "DetailKeyEdit",
           &btDetailKey, "btDetailKey");
    edited(tsCaption, 0, QStringLiteral("Формула для вычисления заголовка"), DetailCaptionEdit, "DetailCaptionEdit", nullptr,
           nullptr);
    auto* formula = new QHBoxLayout;
    formula->addWidget(btCaptionWizard = Button(tsCaption, "btCaptionWizard", QStringLiteral("Конструктор")));
    formula->addWidget(btCaptionCheck = Button(tsCaption, "btCaptionCheck", QStringLiteral("Проверить")));
    formula->addStretch(1);
    static_cast<QGridLayout*>(tsCaption->layout())->addLayout(formula, 2, 0, 1, 2);
    // Row 6 lies below the rows in use on these tabs, so it takes the spare height and the edits
    // stay together at the top.
    for (QWidget* page : {tsDetailT, tsKeyFields, tsCaption}) static_cast<QGridLayout*>(page->layout())->setRowStretch(6, 1);
    detailBox->addWidget(pcDetailT);
    ToolBtnBPOptNoteBook->addWidget(detail);
    panel->addWidget(ToolBtnBPOptNoteBook, 1);
    v->addWidget(ToolBPPanel);

    // The procedure's chooser and list come from the procedure manager; without them the
    // alias is typed by hand.
    const TTfEditServices& services = TfEditServices();
    edBPName->setReadOnly(bool(services.SelectBP));
    connect(edBPName, &QLineEdit::textChanged, this, &TTfEditToolbar::ButtonEdited);
    connect(btBPName, &QToolButton::clicked, this, &TTfEditToolbar::BPNameChoose);
    connect(btnEdit, &QPushButton::clicked, this, &TTfEditToolbar::BPListClick);
    Form.AddChooser(edBPName, [this] { BPNameChoose(); });
    connect(Memo1, &QPlainTextEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    for (QLineEdit* e : {LinkTFDetail, MasterKeyEdit, DetailKeyEdit, DetailCaptionEdit})
        connect(e, &QLineEdit::textChanged, this, &TTfEditToolbar::ButtonEdited);
    connect(cbDetailReadonly, &QCheckBox::clicked, &Form, &TTfEditForm::TfDataChanged);
    Form.AddChooser(LinkTFDetail, [this] { LinkTFDetailChoose(); });
    connect(btTFDetail, &QToolButton::clicked, this, &TTfEditToolbar::LinkTFDetailChoose);
    auto masterKey = [this] {
        if (!Form.ChooseTblField(MasterKeyEdit, false).isEmpty()) Form.SetModified();
    };
    // The alias of the linked table form is read from its edit at the moment of choosing, so the
    // fields offered follow the form selected last. An empty answer means that nothing was chosen.
    auto detailKey = [this] {
        if (!Form.ChooseDetailTblField(DetailKeyEdit, AliasOfDisplayText(LinkTFDetail->text())).isEmpty())
            Form.SetModified();
    };
    Form.AddChooser(MasterKeyEdit, masterKey);
    Form.AddChooser(DetailKeyEdit, detailKey);
    // Wraps a chooser for a button click: an exception must not leave a slot and pass through Qt's
    // event loop, so it is shown here. The chooser is captured by value because the local lambdas
    // are gone once this method returns, long before the click.
    auto guarded = [this](std::function<void()> chooser) {
        return [this, chooser] {
            try {
                chooser();
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        };
    };
    connect(btMasterKey, &QToolButton::clicked, this, guarded(masterKey));
    connect(btDetailKey, &QToolButton::clicked, this, guarded(detailKey));
    connect(btCaptionWizard, &QPushButton::clicked, this, &TTfEditToolbar::CaptionWizardClick);
    connect(btCaptionCheck, &QPushButton::clicked, this, &TTfEditToolbar::CaptionCheckClick);
}

void TTfEditToolbar::BuildMenuSheet(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    LocalMenuGroupBox = Named(new QGroupBox(sheet), "LocalMenuGroupBox");
    auto* grid = new QGridLayout(LocalMenuGroupBox);
    LocalMenuChkBox = Named(new QCheckBox(QStringLiteral("Локальное меню"), LocalMenuGroupBox), "LocalMenuChkBox");
    HotKeyLabel = Named(new QLabel(QStringLiteral("Горячая клавиша"), LocalMenuGroupBox), "HotKeyLabel");
    HotKeyCmb = Named(new QKeySequenceEdit(LocalMenuGroupBox), "HotKeyCmb");
    HotKeyLabel->setBuddy(HotKeyCmb);
    grid->addWidget(LocalMenuChkBox, 0, 0, 1, 2);
    grid->addWidget(HotKeyLabel, 1, 0);
    grid->addWidget(HotKeyCmb, 1, 1);
    grid->setColumnStretch(1, 1);
    v->addWidget(LocalMenuGroupBox);
    v->addStretch(1);
    connect(LocalMenuChkBox, &QCheckBox::clicked, this, &TTfEditToolbar::LocalMenuChkBoxClick);
    // A hot key is one combination.
    connect(HotKeyCmb, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        // Typing Ctrl+K, Ctrl+D leaves Ctrl+K. Setting the shortened sequence raises this signal
        // once more, now with a count of 1, and it ends there.
        if (keys.count() > 1) HotKeyCmb->setKeySequence(QKeySequence(keys[0]));
    });
    // editingFinished follows the user's typing and isn't raised by setKeySequence, so SetHotKey
    // and the clearing of the edit don't report a change through this connection.
    connect(HotKeyCmb, &QKeySequenceEdit::editingFinished, &Form, &TTfEditForm::TfDataChanged);
}

// Returns null when the form has no toolbar page yet; the installed steps test for that before
// they use it.
TTfEditToolbar* TTfEditToolbar::Of(TTfEditForm& form)
{
    return form.findChild<TTfEditToolbar*>(QLatin1String(ToolbarObject));
}

// The item keeps its hot key as a 16-bit code and the control keeps a key sequence; this method
// and SetHotKey convert between the two.
quint16 TTfEditToolbar::HotKey() const { return ShortCutOfKeys(HotKeyCmb->keySequence()); }
void TTfEditToolbar::SetHotKey(quint16 key) { HotKeyCmb->setKeySequence(StoredShortCut(key)); }

// Records that a button which came from the table type now differs from it. Own buttons and those
// already marked stay as they are, and nothing is marked while Form.Tracking is off or no button
// is shown.
void TTfEditToolbar::MarkChanged()
{
    if (Form.Tracking && Current && Current->Origin == tboFromType) Current->Origin = tboTypeChanged;
}

void TTfEditToolbar::ButtonEdited()
{
    MarkChanged();
    Form.SetModified();
}

// Moves the selection without running the list's handler, so nothing is checked, stored or shown.
// A caller that really changes the row has to call ToolsListClick afterwards. The flag is simply
// reset at the end and doesn't nest, so a call made while selecting_ is already set would end that
// silence early.
void TTfEditToolbar::SelectRow(int row)
{
    selecting_ = true;
    ToolsList->setCurrentRow(row);
    selecting_ = false;
}

// Refills the list from the form's toolbar. Current is dropped without being written back, because
// the items it pointed into may have been replaced; then the first button is shown, or the
// controls are switched off if there is none.
void TTfEditToolbar::ShowTools()
{
    selecting_ = true;
    ToolsList->clear();
    for (const auto& b : Form.Info.ToolBar) ToolsList->addItem(b->Hint);
    selecting_ = false;
    Current = nullptr;
    shownRow_ = -1;
    if (ToolsList->count() > 0) {
        SelectRow(0);
        ToolsListClick();
    } else {
        EnableToolControls(false);
    }
}

void TTfEditToolbar::EnableToolControls(bool on)
{
    if (!on) {
        Current = nullptr;
        shownRow_ = -1;
        // Clearing the edits raises their textChanged signals, and this isn't an edit by the user.
        // The guard ends with the block, when the earlier tracking state returns.
        TTfTrackingOff off(Form);
        ToolIDEdit->clear();
        ToolHintEdit->clear();
        PictNumGlyphsEdit->clear();
        picture_ = QImage();
        pictureBytes_.clear();
        PictBtn->setIcon(QIcon());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ToolIDEdit, ToolIDLabel, ToolHintEdit, ToolHintLabel,
                                                      PictNumGlyphsEdit, PictNumGlyphsLabel, LocalMenuChkBox,
                                                      HotKeyLabel, HotKeyCmb, ActionRbtn[0], ActionRbtn[1],
                                                      ActionRbtn[2], ActionRbtn[3], ToolDisableChkBx})
        w->setEnabled(on);
    ToolIDBtn->setEnabled(on && !Form.ReadOnly);
    // In a read-only form whole containers are disabled, which covers the controls inside them
    // whatever their own state. The return keeps the lines below from enabling single buttons
    // again; the list itself stays usable, so the buttons can still be looked through.
    if (Form.ReadOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{MenuSheet, ToolBPPanel, BPSourceGroup, ToolBtnSheet,
                                                          BPNamePanel, pcDetailT, LocalMenuGroupBox})
            w->setEnabled(false);
        Memo1->setReadOnly(true);
        for (QWidget* w : {NewToolBtn, DelToolBtn, UpToolBtn, DownToolBtn}) w->setEnabled(false);
        return;
    }
    for (QWidget* w : {DelToolBtn, UpToolBtn, DownToolBtn, PictLoadBtn, PictPasteBtn}) w->setEnabled(on);
    static_cast<QWidget*>(PictBtn)->setEnabled(on);
    UpdateCopyEnabled();
    // The procedure's chooser and list stay off while the procedure manager gives none.
    const TTfEditServices& services = TfEditServices();
    btBPName->setEnabled(bool(services.SelectBP));
    btnEdit->setEnabled(bool(services.ChooseBP));
}

void TTfEditToolbar::UpdateCopyEnabled()
{
    PictCopyBtn->setEnabled(!Form.ReadOnly && Current && !picture_.isNull() && picture_.height() > 0);
}

// Draws from picture_ and glyphs_, so both have to be up to date before the call.
void TTfEditToolbar::ShowPicture()
{
    if (picture_.isNull()) {
        PictBtn->setIcon(QIcon());
        return;
    }
    // The first of the picture's variants, as a speed button shows it.
    const int width = glyphs_ > 1 ? picture_.width() / glyphs_ : picture_.width();
    // The variants lie side by side. A 64 by 16 picture with 4 variants shows its left 16 by 16
    // part. With 40 variants in a width of 32 the division gives 0, and the width is raised to 1
    // so that copy() still has a part to cut.
    PictBtn->setIcon(QIcon(QPixmap::fromImage(picture_.copy(0, 0, std::max(1, width), picture_.height()))));
}

// Expects 0 to 3, as the value indexes both the radio array and the stacked pages. The table page
// is turned back to its first tab so that each button opens the same way.
void TTfEditToolbar::SetAction(int action)
{
    for (QRadioButton* r : ActionRbtn) SetRadioSilently(r, false);
    SetRadioSilently(ActionRbtn[action], true);
    ToolBtnBPOptNoteBook->setCurrentIndex(action);
    pcDetailT->setCurrentWidget(tsDetailT);
}

int TTfEditToolbar::Action() const
{
    for (int i = 0; i < 4; ++i)
        if (ActionRbtn[i]->isChecked()) return i;
    return taNone;
}

// Fills the controls from the selected item without checking or saving the button shown before;
// whoever calls it has to have done that, or meant to drop it. Tracking is off until the end, so
// the signals raised by the filling don't alter the item's origin.
void TTfEditToolbar::ToolsListClick()
{
    const int row = ToolsList->currentRow();
    if (row < 0) return;
    TTfTrackingOff off(Form);
    EnableToolControls(true);
    Current = Form.Info.ToolBar.GetItem(row);
    shownRow_ = row;
    if (!Current) return;
    const TTfToolItem& b = *Current;
    ToolIDEdit->setText(b.ButtonID);
    ToolHintEdit->setText(b.Hint);
    glyphs_ = b.NumGlyphs;
    // A stored picture that can't be read is shown as none and leaves pictureBytes_ empty.
    // StoreToolItem writes a picture only when picture_ isn't null, so the stored bytes survive a
    // visit to the button.
    picture_ = b.Picture.isEmpty() ? QImage() : ReadButtonPicture(b.Picture, nullptr);
    pictureBytes_ = picture_.isNull() ? QByteArray() : b.Picture;
    ShowPicture();
    PictBtn->setToolTip(b.Hint);
    PictNumGlyphsEdit->setText(QString::number(b.NumGlyphs));
    // EnableToolControls ran while the previous button's picture was still held, so the state of
    // the copy button has to be worked out again.
    UpdateCopyEnabled();
    // Identifier and deletion are for the form's own buttons, not for those that come from the
    // table type. This has to follow EnableToolControls(true), which has just enabled these
    // controls for any button.
    const bool own = b.Origin == tboOwn && !Form.ReadOnly;
    for (QWidget* w : std::initializer_list<QWidget*>{ToolIDLabel, ToolIDBtn, ToolIDEdit, DelToolBtn}) w->setEnabled(own);
    ToolDisableChkBx->setChecked(b.NoShow);
    // The fields of the action kinds are emptied first, because the branches below fill one kind
    // at most and the previous button's texts would otherwise stay in the rest.
    edBPName->clear();
    Memo1->clear();
    LinkTFDetail->clear();
    MasterKeyEdit->clear();
    DetailKeyEdit->clear();
    DetailCaptionEdit->clear();
    cbDetailReadonly->setChecked(false);
    const TTfToolAction action = ToolActionOf(b);
    SetAction(action);
    if (action == taTable) {
        const TTfItem* item = Form.Man.FindItem(b.DetailTf);
        LinkTFDetail->setText(item ? DisplayTextOf(b.DetailTf, item->Title) : b.DetailTf + Text(Unknown));
        MasterKeyEdit->setText(b.MasterKey);
        DetailKeyEdit->setText(b.DetailKey);
        DetailCaptionEdit->setText(b.DetailCaption);
        cbDetailReadonly->setChecked(b.DetailReadOnly);
    } else if (action == taProgram) {
        // The stored text ends in its line feed; the memo shows the lines.
        QString text = b.Action;
        // One line feed is removed, the one StoreToolItem adds: a stored "A\nB\n" is shown as the
        // two lines A and B.
        if (text.endsWith(u'\n')) text.chop(1);
        Memo1->setPlainText(text);
    } else if (action == taProcedure) {
        edBPName->setText(ProcDisplayText(b.Action));
    }
    SetHotKey(b.HotKey);
    LocalMenuChkBox->setChecked(b.InMenu);
    // Called as if clicked, to enable or clear the hot key edit. With tracking off it doesn't
    // write into the item, so the key parked in a button outside the local menu is kept.
    LocalMenuChkBoxClick();
}

// SelectRow passes by the list's own check, so the shown button is accepted here first; if it is
// refused, nothing is added. The item and its empty list line are both added at the end, which
// keeps the rows matching.
void TTfEditToolbar::NewToolBtnClick()
{
    if (!AcceptToolItem()) return;
    Form.Info.ToolBar.Add();
    ToolsList->addItem(QString());
    SelectRow(ToolsList->count() - 1);
    ToolsListClick();
    ToolPropPage->setCurrentWidget(ToolBtnSheet);
    ToolHintEdit->setFocus();
    Form.SetModified();
}

void TTfEditToolbar::DelToolBtnClick()
{
    if (!Current) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, Text(TfEditMsg::QuestionCaption), Text(DeleteButton),
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    const int row = shownRow_;
    // Forgotten before the item is deleted, so that nothing reaches it through Current afterwards.
    // Its unsaved edits are dropped with it, unchecked.
    Current = nullptr;
    shownRow_ = -1;
    Form.Info.ToolBar.Delete(row);
    selecting_ = true;
    // takeItem gives the line to the caller, who has to delete it. Taking the current line also
    // moves the selection, hence the flag around it.
    delete ToolsList->takeItem(row);
    selecting_ = false;
    if (ToolsList->count() == 0) {
        EnableToolControls(false);
    } else {
        // The button that moved up into the gap is shown, or the new last one: of 5 buttons,
        // deleting row 1 shows row 1 again, and deleting row 4 shows row 3.
        SelectRow(std::min(row, ToolsList->count() - 1));
        ToolsListClick();
    }
    Form.SetModified();
}

// The step is -1 for up and 1 for down; a move past either end does nothing. The button is
// accepted before it moves, because StoreToolItem updates the list line at shownRow_, which is
// still the old row then.
void TTfEditToolbar::MoveToolBtn(int step)
{
    const int row = ToolsList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ToolsList->count()) return;
    if (!AcceptToolItem()) return;
    selecting_ = true;
    // The callback moves the stored item along with the list line, so that row and item index stay
    // equal.
    MoveListItem([this](int a, int b) { Form.Info.ToolBar.Move(a, b); }, ToolsList, row, to);
    selecting_ = false;
    shownRow_ = to;
    Current = Form.Info.ToolBar.GetItem(to);
    Form.SetModified();
}

// Shows the hint in the list and as the picture's tooltip while it is being typed; the item itself
// gets the text in StoreToolItem.
void TTfEditToolbar::ToolHintEditChange()
{
    if (!Current) return;
    if (QListWidgetItem* line = ToolsList->item(shownRow_)) line->setText(ToolHintEdit->text());
    PictBtn->setToolTip(ToolHintEdit->text());
    ButtonEdited();
}

void TTfEditToolbar::ToolIDEditChange()
{
    if (Form.Tracking && Current && Current->Origin == tboTypeChanged) Current->Origin = tboOwn;
    Form.SetModified();
}

void TTfEditToolbar::PictNumGlyphsEditExit()
{
    bool ok = false;
    const int n = PictNumGlyphsEdit->text().trimmed().toInt(&ok);
    // An empty text, "abc", "0" or "-2" counts as 1 variant, so glyphs_ never becomes zero or
    // negative here.
    glyphs_ = ok && n > 0 ? n : 1;
    ShowPicture();
}

// The variant count is fitted to the new picture's size before it is drawn, since ShowPicture
// divides the width by it. The item isn't written here; StoreToolItem or the caller does that.
void TTfEditToolbar::TakePicture(const QImage& image, const QByteArray& bytes)
{
    picture_ = image;
    pictureBytes_ = bytes;
    UpdateCopyEnabled();
    if (!picture_.isNull() && picture_.height() > 0) {
        glyphs_ = GlyphVariants(picture_.width(), picture_.height(), glyphs_);
        PictNumGlyphsEdit->setText(QString::number(glyphs_));
    }
    ShowPicture();
}

void TTfEditToolbar::PictLoadBtnClick()
{
    if (!Current) return;
    TOpenFileArgs args;
    args.Title = Text(PictureTitle);
    args.Filter = Text(PictureFilter);
    args.DefaultExt = QStringLiteral("bmp");
    args.InitialDir = PictDir;
    const QString path = GetPrompts().OpenFileName(args);
    if (path.isEmpty()) return;
    // The folder is remembered even if the picture is then refused, so the next attempt opens in
    // the same place.
    PictDir = QFileInfo(path).absolutePath();
    QImage image;
    QByteArray bytes;
    if (!LoadButtonPicture(path, image, bytes)) return;
    TakePicture(image, bytes);
    ButtonEdited();
}

// Copies the bytes held for the shown picture, not those in the item, so a picture just loaded and
// not yet stored can be copied too.
void TTfEditToolbar::PictCopyBtnClick()
{
    if (!Current || pictureBytes_.isEmpty()) return;
    TTfToolItem copy;
    copy.Picture = pictureBytes_;
    CopyButtonGlyph(copy);
}

void TTfEditToolbar::PictPasteBtnClick()
{
    if (!Current) return;
    QImage image;
    QByteArray bytes;
    if (!PasteButtonPicture(image, bytes)) return;
    TakePicture(image, bytes);
    Current->Picture = bytes;
    ButtonEdited();
}

// The standard buttons form receives the present identifier and picture and changes them in place;
// false leaves the page untouched.
void TTfEditToolbar::ToolIDBtnClick()
{
    if (!Current || Form.ReadOnly) return;
    QString id = ToolIDEdit->text();
    QString hint;
    QPixmap bitmap = picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_);
    if (!TfStdButtonsForm(Form.TfAliasEdit->text(), Form.TblInfo.TableType, id, &bitmap, hint, &Form)) return;
    ToolIDEdit->setText(id);
    if (!hint.isEmpty()) {
        ToolHintEdit->setFocus();
        ToolHintEdit->setText(hint);
        // setText doesn't raise textEdited, so the handler is called directly to bring the list
        // line and the tooltip up to date.
        ToolHintEditChange();
    }
    Form.SetModified();
    if (!bitmap.isNull()) {
        const QImage image = bitmap.toImage();
        // A pixmap carries no file bytes, so they are made here. If that fails, the button keeps
        // its former picture but still gets the new identifier and hint.
        const QByteArray bytes = BmpBytes(image);
        if (!bytes.isEmpty()) {
            TakePicture(image, bytes);
            Current->Picture = bytes;
        }
    }
}

// Only the visible page changes. Texts entered for another action stay in their controls, so going
// back to it before the button is stored brings them back.
void TTfEditToolbar::RadioButton1Click()
{
    const int action = Action();
    ToolBtnBPOptNoteBook->setCurrentIndex(action);
    pcDetailT->setCurrentWidget(tsDetailT);
    Form.SetModified();
}

void TTfEditToolbar::LocalMenuChkBoxClick()
{
    const bool checked = LocalMenuChkBox->isChecked();
    // isEnabled is false when a parent is disabled as well, so in a read-only form the hot key
    // stays off even with the box ticked.
    const bool on = checked && LocalMenuChkBox->isEnabled();
    HotKeyCmb->setEnabled(on);
    HotKeyLabel->setEnabled(on);
    if (Current) {
        if (checked) {
            SetHotKey(Current->HotKey);
        } else {
            // The key is parked in the button, so that ticking the box again brings it back.
            if (Form.Tracking) Current->HotKey = HotKey();
            HotKeyCmb->clear();
        }
    }
    ButtonEdited();
}

// Reads the controls and changes nothing in the item. It answers true when there is nothing to
// check: no button shown, or a read-only form.
bool TTfEditToolbar::CheckToolItem()
{
    if (!Current || Form.ReadOnly) return true;
    TTfToolTexts t;
    t.HotKey = HotKey();
    t.ButtonID = ToolIDEdit->text();
    t.Action = TTfToolAction(Action());
    t.DetailTf = LinkTFDetail->text();
    t.MasterKey = MasterKeyEdit->text();
    t.DetailKey = DetailKeyEdit->text();
    const TTfEditResult fault = CheckToolTexts(t, Form.Info.ToolBar, Current);
    // The check may change the identifier it is given. A changed, non-blank one goes back into the
    // edit, where StoreToolItem will read it; tracking is off so that this doesn't count as the
    // user's edit.
    if (!t.ButtonID.trimmed().isEmpty() && t.ButtonID != ToolIDEdit->text()) {
        TTfTrackingOff off(Form);
        ToolIDEdit->setText(t.ButtonID);
    }
    if (!fault) return true;
    Form.ShowFault(*fault);
    return false;
}

// Writes the controls into Current without checking them, so CheckToolItem has to pass first;
// AcceptToolItem keeps that order.
void TTfEditToolbar::StoreToolItem()
{
    if (!Current) return;
    TTfToolItem& b = *Current;
    b.ButtonID = ToolIDEdit->text().trimmed();
    b.Hint = ToolHintEdit->text();
    b.NoShow = ToolDisableChkBx->isChecked();
    if (!picture_.isNull()) b.Picture = pictureBytes_;
    b.NumGlyphs = glyphs_;
    b.InMenu = LocalMenuChkBox->isChecked();
    // Outside the local menu the edit is empty, and storing it would wipe the key that
    // LocalMenuChkBoxClick parked in the item.
    if (b.InMenu) b.HotKey = HotKey();
    // The action kind isn't written as a value of its own. It shows in what is left in the item:
    // DetailTf for a table, an Action ending in a line feed for a program, an Action without one
    // for a procedure.
    switch (Action()) {
    case taProcedure:
        b.Action = ProcAliasOf(edBPName->text());
        b.DetailTf.clear();
        break;
    case taProgram: {
        QString text = Memo1->toPlainText();
        while (text.endsWith(u'\n')) text.chop(1);
        // Exactly one line feed ends the text, however many were typed: "A\n\n" is stored as
        // "A\n". An empty memo gives "\n", which still differs from no action.
        b.Action = text + u'\n';
        b.DetailTf.clear();
        break;
    }
    case taTable:
        b.DetailTf = AliasOfDisplayText(LinkTFDetail->text());
        if (b.DetailTf.isEmpty()) b.DetailTf = LinkTFDetail->text().trimmed();
        b.MasterKey = MasterKeyEdit->text();
        b.DetailKey = DetailKeyEdit->text();
        b.DetailCaption = DetailCaptionEdit->text();
        b.DetailReadOnly = cbDetailReadonly->isChecked();
        break;
    default:
        b.Action.clear();
        b.DetailTf.clear();
    }
    if (QListWidgetItem* line = ToolsList->item(shownRow_)) line->setText(b.Hint);
}

// The gate to pass before the shown button is left. False means that it was refused and the fault
// shown, and the caller has to stay on it; true without a button or in a read-only form, where
// nothing is stored.
bool TTfEditToolbar::AcceptToolItem()
{
    if (!Current) return true;
    if (!CheckToolItem()) return false;
    if (!Form.ReadOnly) StoreToolItem();
    return true;
}

void TTfEditToolbar::BPNameChoose()
{
    const TTfEditServices& services = TfEditServices();
    if (!services.SelectBP || Form.ReadOnly) return;
    edBPName->setFocus();
    QString alias, title;
    if (!services.SelectBP(&Form, alias, title)) return;
    edBPName->setText(DisplayTextOf(alias, title));
    Form.SetModified();
}

// Opens the procedure list on the present alias. The display text is renewed even if the same
// alias comes back, as its title may differ, but only another alias sets the form as modified
// here.
void TTfEditToolbar::BPListClick()
{
    const TTfEditServices& services = TfEditServices();
    if (!services.ChooseBP) return;
    const QString old = ProcAliasOf(edBPName->text());
    QString alias = old, title;
    if (!services.ChooseBP(&Form, alias, title)) return;
    if (alias != old) Form.SetModified();
    TTfTrackingOff off(Form);
    edBPName->setText(DisplayTextOf(alias, title));
}

void TTfEditToolbar::LinkTFDetailChoose()
{
    if (!LinkTFDetail->isEnabled() || Form.ReadOnly) return;
    LinkTFDetail->setFocus();
    TTfCollect& list = Form.Man.GetList();
    QStringList aliases;
    // One entry is added for each table form, in the same order, so the number returned by the
    // chooser can index the list directly. Sorting or skipping entries here would link the wrong
    // form.
    for (int i = 0; i < list.Count(); ++i) aliases << list.GetItem(i)->TfAlias;
    const QString current = AliasOfDisplayText(LinkTFDetail->text());
    // The first line is preselected when the linked form isn't in the list or none is set.
    int at = 0;
    for (int i = 0; i < aliases.size(); ++i)
        if (aliases[i].compare(current, Qt::CaseInsensitive) == 0) at = i;
    const int chosen = ChooseTfLine(&Form, Text(DetailChooser), aliases, at);
    if (chosen < 0) return;
    const TTfItem* item = list.GetItem(chosen);
    LinkTFDetail->setText(DisplayTextOf(item->TfAlias.trimmed(), item->Title));
}

namespace {
// The form's table with its calculated columns, over which the caption formula is written.
void FormulaTable(TTfEditForm& form, TTblInfo& table) { MergeTfColumns(table, form.Info, &form.TblInfo); }
}  // namespace

// Works on a temporary table built for this call, so the form's own data isn't touched. The
// formula is put in the edit only if the dialog reports success.
void TTfEditToolbar::CaptionWizardClick()
{
    try {
        TTblInfo table;
        FormulaTable(Form, table);
        QString formula = DetailCaptionEdit->text();
        int kind = 1;
        if (table.EditExpression(formula, kind, true, nullptr)) DetailCaptionEdit->setText(formula);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfEditToolbar::CaptionCheckClick()
{
    const QString formula = DetailCaptionEdit->text().trimmed();
    if (formula.isEmpty()) return;
    try {
        TTblInfo table;
        FormulaTable(Form, table);
        // Starts at a value other than 1, which is the kind accepted below as a string, so a kind
        // left unset can't pass for one.
        int kind = -1;
        if (!table.CheckExpression(formula, &kind, true, nullptr, nullptr)) {
            DetailCaptionEdit->setFocus();
            return;
        }
        if (kind == 1) {
            InfoBox(Text(FormulaCheck), Text(NoErrors));
            return;
        }
        // The formula is valid here but its result isn't a string, and a caption needs one.
        ErrorBox(Text(TfEditMsg::ErrorCaption), Text(NotString));
        DetailCaptionEdit->setFocus();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Form.ReadOnly has to be set before this call, as EnableToolControls reads it. Passing whether a
// button is shown keeps that button's data in the controls.
void TTfEditToolbar::SetReadOnly()
{
    EnableToolControls(Current != nullptr);
}

// Has to run before a form builds its page, since the form reaches the toolbar and events pages
// through these steps.
void InstallTfEditTools()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    steps.BuildTools = [](TTfEditForm& form, QWidget* sheet) {
        auto* layout = new QVBoxLayout(sheet);
        auto* buttons = Named(new QGroupBox(QStringLiteral("Список кнопок"), sheet), "ToolListGroupBox");
        // The pointer isn't kept: the group box owns the page, and Of() finds it again through the
        // form.
        new TTfEditToolbar(form, buttons);
        auto* events = Named(new QGroupBox(QStringLiteral("Реакция на события"), sheet), "GroupBox6");
        new TTfEditEvents(form, events);
        layout->addWidget(buttons, 3);
        layout->addWidget(events, 2);
    };
    steps.ShowTools = [](TTfEditForm& form) {
        if (auto* page = TTfEditToolbar::Of(form)) page->ShowTools();
        if (auto* events = TTfEditEvents::Of(form)) events->EvListClick();
    };
    steps.AcceptToolItem = [](TTfEditForm& form) {
        // The event being edited is stored first and whatever the button's check then says, so a
        // refused button doesn't lose it. Without a toolbar page there is nothing to refuse and
        // the answer is true.
        if (auto* events = TTfEditEvents::Of(form)) events->StoreEvent();
        auto* page = TTfEditToolbar::Of(form);
        return !page || page->AcceptToolItem();
    };
    // The step set earlier is copied and called first, so this one adds to it. The other steps are
    // replaced outright. A second call of this function would wrap its own step and run the page's
    // part twice.
    auto readOnly = steps.SetReadOnly;
    steps.SetReadOnly = [readOnly](TTfEditForm& form) {
        if (readOnly) readOnly(form);
        if (auto* page = TTfEditToolbar::Of(form)) page->SetReadOnly();
        if (auto* events = TTfEditEvents::Of(form)) events->SetReadOnly();
    };
}
