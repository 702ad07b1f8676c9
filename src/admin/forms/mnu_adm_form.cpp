/*
 * Edits a menu tree in a dialog: the top level in a list, the submenu of the chosen top item in a
 * tree widget, the chosen item's settings on pages. FMain and FSub point at the items on screen,
 * and CommitMainItem and CommitSubItem write the controls back when the user moves on. Structural
 * changes in the submenu rebuild the tree widget through ShowSubMenu. FTracking tells edits from
 * loading, and the enabled state of SaveBtn records unsaved changes. SaveMenu commits, hands the
 * tree to the menu admin and then writes the rights events gathered in FEvents.
 */
#include "admin/forms/mnu_adm_form.h"

#include "admin/activator.h"
#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/forms/appl_title_form.h"
#include "admin/forms/menu_kind_chooser.h"
#include "admin/item_access.h"
#include "admin/menu_admin.h"
#include "admin/tool_buttons.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The editor's own texts.
namespace Text {
constexpr char16_t Caption[] = u"Администратор главного меню";
constexpr char16_t Ok[] = u"OK";
constexpr char16_t Cancel[] = u"Отменить";
constexpr char16_t Save[] = u"Сохранить";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t ButtonOrder[] = u"Порядок кнопок";
constexpr char16_t Titles[] = u"Заголовки";
constexpr char16_t MainGroup[] = u"Горизонтальное меню";
constexpr char16_t SubGroup[] = u"Выпадающее подменю";
constexpr char16_t Add[] = u"Добавить";
constexpr char16_t Delete[] = u"Удалить";
constexpr char16_t AddSub[] = u"Добавить пункт";
constexpr char16_t CreateSub[] = u"Создать подменю";
constexpr char16_t DescPage[] = u"Описание пункта";
constexpr char16_t SpecPage[] = u"Спец. настройка";
constexpr char16_t ToolPage[] = u"Инструменты";
constexpr char16_t VerPage[] = u"Версия";
constexpr char16_t CaptionLabel[] = u"Заголовок:";
constexpr char16_t MdiList[] = u"подменю MDI-окон";
constexpr char16_t Access[] = u"Разграничение доступа";
constexpr char16_t CodeLabel[] = u"Код пункта:";
constexpr char16_t NoDelete[] = u"запрет на удаление";
constexpr char16_t ShortCutLabel[] = u"Акселератор:";
constexpr char16_t ToolButton[] = u"Назначить кнопку на панели инструментов";
constexpr char16_t Load[] = u"Загрузить";
constexpr char16_t Copy[] = u"Копировать";
constexpr char16_t Paste[] = u"Вставить";
constexpr char16_t NumGlyphs[] = u"Число картинок:";
constexpr char16_t Panel[] = u"Панель";
constexpr char16_t UpperPanel[] = u"верхняя";
constexpr char16_t LowerPanel[] = u"нижняя";
constexpr char16_t VerFrom[] = u"Пункт используется, начиная с версии";
constexpr char16_t VerTo[] = u"Пункт более не нужен начиная с версии";
constexpr char16_t Notes[] = u"Краткая характеристика и история изменений:";
// Stands in the lists for an item whose caption is "-".
constexpr char16_t Line[] = u"<ЛИНИЯ>";
constexpr char16_t NoCode[] = u"Не задан код пункта меню!";
constexpr char16_t CodeNotUnique[] = u"Код пункта меню не уникальный!";
// Appended to NoCode or CodeNotUnique to form one question, hence the leading line break.
constexpr char16_t NewCode[] = u"\nСгенерировать новый код?";
constexpr char16_t ErrorCaption[] = u"Ошибка!";
constexpr char16_t ErrorSpaced[] = u"Ошибка !";
constexpr char16_t BadShortCut[] = u"Неверный акселератор";
constexpr char16_t EmptyCaption[] = u"Наименование пункта не может быть пустым !!!";
constexpr char16_t AskDelete[] = u"Удалить пункт меню?";
constexpr char16_t Attention[] = u"Внимание!";
constexpr char16_t NoDeleteItem[] = u"Удаление пункта запрещено!";
constexpr char16_t NoDeleteBelow[] = u"В подменю содержатся пункты,\nудаление которых запрещено!";
constexpr char16_t MessageCaption[] = u"Сообщение";
constexpr char16_t AskSave[] = u"Сохранить изменения?";
constexpr char16_t PictureTitle[] = u"Выбор изображения";
constexpr char16_t PictureFilter[] = u"Картинки (*.bmp)";
constexpr char16_t BadPicture[] = u"Изображение не подходит для кнопки";
// The item's code and a full stop follow, so the text ends in a space.
constexpr char16_t RightsRemoved[] = u"Удалены права доступа к объекту ";
}  // namespace Text

constexpr int kHelpContext = 2;
constexpr auto kHelpFile = u"..\\help\\Tramin2.hlp";
// Largest width or height of a button picture in pixels; 1024 itself is accepted.
constexpr int kMaxGlyphSide = 1024;

QPushButton* Button(const char* name, const char16_t* text, QWidget* parent)
{
    auto* b = new QPushButton(T(text), parent);
    b->setObjectName(QLatin1String(name));
    // Without this, QDialog would let Enter in an edit press one of the buttons.
    b->setAutoDefault(false);
    return b;
}

void Warn(const char16_t* caption, const QString& text)
{
    GetPrompts().Message(TMsgKind::Warning, T(caption), text, mbOK, mrOk);
}

// Whether the platform reads the text as exactly one known key combination.
bool ValidShortCut(const QString& text)
{
    // An item may go without a shortcut.
    if (text.isEmpty()) return true;
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    // "Ctrl+K, Ctrl+C" parses into two combinations and is refused here.
    if (seq.count() != 1) return false;
    const Qt::Key key = seq[0].key();
    // A modifier alone presses nothing.
    return key != Qt::Key_unknown && key != 0 && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
           key != Qt::Key_Meta && key != Qt::Key_AltGr;
}

bool HasNoDeleteBelow(const TCustMenuItems& level)
{
    return !level.AllDeletable();
}

}  // namespace

// "&File" is shown as "File"; a doubled ampersand disappears too. The change is made on a copy, so
// the item keeps its mnemonic.
QString TMnuAdmForm::DisplayCaption(const QString& caption)
{
    if (caption == QStringLiteral("-")) return T(Text::Line);
    QString s = caption;
    return s.remove(u'&');
}

// Builds the controls, loads the lists and the first item and connects the signals last, so that
// first load calls no slot of this form. tree is kept by reference and must outlive the dialog.
TMnuAdmForm::TMnuAdmForm(TCustMenuItems& tree, QWidget* parent) : QDialog(parent), FTree(tree)
{
    setObjectName(QStringLiteral("MnuAdmForm"));
    setWindowTitle(T(Text::Caption));

    // The horizontal menu.
    auto* mainGroup = Named(new QGroupBox(T(Text::MainGroup), this), "MainGroup");
    MainItemsList = Named(new QListWidget(mainGroup), "MainItemsList");
    MainItemsList->installEventFilter(this);
    AddMainItemBtn = Button("AddMainItemBtn", Text::Add, mainGroup);
    DelMainItemBtn = Button("DelMainItemBtn", Text::Delete, mainGroup);
    UpMainItemBtn = Button("UpMainItemBtn", u"\u2191", mainGroup);
    DownMainItemBtn = Button("DownMainItemBtn", u"\u2193", mainGroup);
    MainPages = Named(new QTabWidget(mainGroup), "MainPages");
    auto* mainDesc = new QWidget;
    MainItemCaptionEdit = Named(new QLineEdit(mainDesc), "MainItemCaptionEdit");
    WindowMenuChkBx = Named(new QCheckBox(T(Text::MdiList), mainDesc), "WindowMenuChkBx");
    Button1 = Button("Button1", Text::Access, mainDesc);
    {
        auto* f = new QFormLayout(mainDesc);
        f->addRow(T(Text::CaptionLabel), MainItemCaptionEdit);
        f->addRow(WindowMenuChkBx);
        f->addRow(Button1);
    }
    auto* mainSpec = new QWidget;
    MainItemCodeEdit = Named(new QLineEdit(mainSpec), "MainItemCodeEdit");
    MainItemNoDeleteChkBx = Named(new QCheckBox(T(Text::NoDelete), mainSpec), "MainItemNoDeleteChkBx");
    {
        auto* f = new QFormLayout(mainSpec);
        f->addRow(T(Text::CodeLabel), MainItemCodeEdit);
        f->addRow(MainItemNoDeleteChkBx);
    }
    // The pages were made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    MainPages->addTab(mainDesc, T(Text::DescPage));
    MainPages->addTab(mainSpec, T(Text::SpecPage));
    {
        auto* btns = new QHBoxLayout;
        for (QPushButton* b : {AddMainItemBtn, DelMainItemBtn, UpMainItemBtn, DownMainItemBtn}) btns->addWidget(b);
        auto* l = new QVBoxLayout(mainGroup);
        l->addWidget(MainItemsList, 1);
        l->addLayout(btns);
        l->addWidget(MainPages);
    }

    // The drop-down submenu.
    auto* subGroup = Named(new QGroupBox(T(Text::SubGroup), this), "SubGroup");
    SubMnuTreeView = Named(new QTreeWidget(subGroup), "SubMnuTreeView");
    SubMnuTreeView->setHeaderHidden(true);
    AddSubItemBtn = Button("AddSubItemBtn", Text::AddSub, subGroup);
    CreatSubMnuBtn = Button("CreatSubMnuBtn", Text::CreateSub, subGroup);
    DelSubItemBtn = Button("DelSubItemBtn", Text::Delete, subGroup);
    UpSubItemBtn = Button("UpSubItemBtn", u"\u2191", subGroup);
    DownSubItemBtn = Button("DownSubItemBtn", u"\u2193", subGroup);
    Button2 = Button("Button2", Text::Access, subGroup);
    SubPages = Named(new QTabWidget(subGroup), "SubPages");
    SubDescPage = Named(new QWidget, "SubDescPage");
    SubItemCaptionEdit = Named(new QLineEdit(SubDescPage), "SubItemCaptionEdit");
    ShortCutEdit = Named(new QLineEdit(SubDescPage), "ShortCutEdit");
    Kind = Named(new TMenuKindChooser(SubDescPage), "Kind");
    {
        auto* f = new QFormLayout;
        f->addRow(T(Text::CaptionLabel), SubItemCaptionEdit);
        f->addRow(T(Text::ShortCutLabel), ShortCutEdit);
        auto* l = new QVBoxLayout(SubDescPage);
        l->addLayout(f);
        l->addWidget(Kind, 1);
    }
    SubSpecPage = Named(new QWidget, "SubSpecPage");
    SubItemCodeEdit = Named(new QLineEdit(SubSpecPage), "SubItemCodeEdit");
    SubItemNoDeleteChkBx = Named(new QCheckBox(T(Text::NoDelete), SubSpecPage), "SubItemNoDeleteChkBx");
    {
        auto* f = new QFormLayout(SubSpecPage);
        f->addRow(T(Text::CodeLabel), SubItemCodeEdit);
        f->addRow(SubItemNoDeleteChkBx);
    }
    SubToolPage = Named(new QWidget, "SubToolPage");
    cbToolButton = Named(new QCheckBox(T(Text::ToolButton), SubToolPage), "cbToolButton");
    btnBmp = Named(new QToolButton(SubToolPage), "btnBmp");
    btnBmp->setIconSize(QSize(32, 32));
    btnBmp->setMinimumSize(48, 48);
    btnLoadBmp = Button("btnLoadBmp", Text::Load, SubToolPage);
    btnCopyBmp = Button("btnCopyBmp", Text::Copy, SubToolPage);
    btnPasteBmp = Button("btnPasteBmp", Text::Paste, SubToolPage);
    ebNumGlyphs = Named(new QLineEdit(SubToolPage), "ebNumGlyphs");
    ebNumGlyphs->setMaxLength(1);
    ebNumGlyphs->setMaximumWidth(40);
    rgTBcode = Named(new QGroupBox(T(Text::Panel), SubToolPage), "rgTBcode");
    rbUpperPanel = Named(new QRadioButton(T(Text::UpperPanel), rgTBcode), "rbUpperPanel");
    rbLowerPanel = Named(new QRadioButton(T(Text::LowerPanel), rgTBcode), "rbLowerPanel");
    {
        auto* r = new QVBoxLayout(rgTBcode);
        r->addWidget(rbUpperPanel);
        r->addWidget(rbLowerPanel);
        auto* pic = new QHBoxLayout;
        pic->addWidget(btnBmp);
        auto* picBtns = new QVBoxLayout;
        for (QPushButton* b : {btnLoadBmp, btnCopyBmp, btnPasteBmp}) picBtns->addWidget(b);
        pic->addLayout(picBtns);
        pic->addWidget(rgTBcode);
        pic->addStretch();
        auto* num = new QHBoxLayout;
        num->addWidget(new QLabel(T(Text::NumGlyphs), SubToolPage));
        num->addWidget(ebNumGlyphs);
        num->addStretch();
        auto* l = new QVBoxLayout(SubToolPage);
        l->addWidget(cbToolButton);
        l->addLayout(pic);
        l->addLayout(num);
        l->addStretch();
    }
    SubVerPage = Named(new QWidget, "SubVerPage");
    edVerBeg = Named(new QLineEdit(SubVerPage), "edVerBeg");
    edVerEnd = Named(new QLineEdit(SubVerPage), "edVerEnd");
    meOpis = Named(new QPlainTextEdit(SubVerPage), "meOpis");
    {
        auto* l = new QVBoxLayout(SubVerPage);
        l->addWidget(new QLabel(T(Text::VerFrom), SubVerPage));
        l->addWidget(edVerBeg);
        l->addWidget(new QLabel(T(Text::VerTo), SubVerPage));
        l->addWidget(edVerEnd);
        l->addWidget(new QLabel(T(Text::Notes), SubVerPage));
        l->addWidget(meOpis, 1);
    }
    SubPages->addTab(SubDescPage, T(Text::DescPage));
    SubPages->addTab(SubSpecPage, T(Text::SpecPage));
    SubPages->addTab(SubToolPage, T(Text::ToolPage));
    SubPages->addTab(SubVerPage, T(Text::VerPage));
    {
        auto* btns = new QHBoxLayout;
        for (QPushButton* b : {AddSubItemBtn, CreatSubMnuBtn, DelSubItemBtn, UpSubItemBtn, DownSubItemBtn, Button2})
            btns->addWidget(b);
        auto* l = new QVBoxLayout(subGroup);
        l->addWidget(SubMnuTreeView, 1);
        l->addLayout(btns);
        l->addWidget(SubPages, 2);
    }

    OkBtn = Button("OkBtn", Text::Ok, this);
    CancelBtn = Button("CancelBtn", Text::Cancel, this);
    SaveBtn = Button("SaveBtn", Text::Save, this);
    HelpBtn = Button("HelpBtn", Text::Help, this);
    Button3 = Button("Button3", Text::ButtonOrder, this);
    CaptionBtn = Button("CaptionBtn", Text::Titles, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(CaptionBtn);
    buttons->addStretch();
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    auto* groups = new QHBoxLayout;
    groups->addWidget(mainGroup, 2);
    groups->addWidget(subGroup, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
    resize(1100, 720);

    // Showing: the titles button only when there is a title to edit; the lists; the first item.
    TAdmUser& adm = GetAdmUser();
    CaptionBtn->setVisible(!adm.CurrentCaption.trimmed().isEmpty() || !adm.CurrentTitle.trimmed().isEmpty() ||
                           !adm.DefaultCaption.trimmed().isEmpty() || !adm.DefaultTitle.trimmed().isEmpty());
    // Has to come before an item is loaded, since the chooser finds a stored target among the rows
    // listed.
    Kind->FillLists();
    // Row i stands for FTree.Items(i); selecting, moving and deleting rely on the two staying in
    // step.
    for (int i = 0; i < FTree.Count(); ++i) MainItemsList->addItem(DisplayCaption(FTree.Items(i)->Caption));
    SaveBtn->setEnabled(false);
    if (FTree.Count() > 0) {
        SelectMain(0);
    } else {
        AddSubItemBtn->setEnabled(false);
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        MainPages->setEnabled(false);
        ClearSubControls(false);
    }

    connect(MainItemsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (FMoving) return;
        SelectMain(row);
    });
    connect(SubMnuTreeView, &QTreeWidget::currentItemChanged, this, &TMnuAdmForm::NodeChanged);
    connect(AddMainItemBtn, &QPushButton::clicked, this, &TMnuAdmForm::AddMainItem);
    connect(DelMainItemBtn, &QPushButton::clicked, this, &TMnuAdmForm::DeleteMainItem);
    connect(UpMainItemBtn, &QPushButton::clicked, this, [this] { MoveMainItem(-1); });
    connect(DownMainItemBtn, &QPushButton::clicked, this, [this] { MoveMainItem(1); });
    connect(AddSubItemBtn, &QPushButton::clicked, this, &TMnuAdmForm::AddSubItem);
    connect(CreatSubMnuBtn, &QPushButton::clicked, this, &TMnuAdmForm::CreateSubMenu);
    connect(DelSubItemBtn, &QPushButton::clicked, this, &TMnuAdmForm::DeleteSubItem);
    connect(UpSubItemBtn, &QPushButton::clicked, this, [this] { MoveSubItem(-1); });
    connect(DownSubItemBtn, &QPushButton::clicked, this, [this] { MoveSubItem(1); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (FMain) EditRights(*FMain);
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (FSub) EditRights(*FSub);
    });
    connect(MainItemCaptionEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FMain) return;
        // The typed caption is mirrored at once in the list row and the tree root; the item itself
        // gets it in CommitMainItem.
        if (QListWidgetItem* e = MainItemsList->currentItem()) e->setText(DisplayCaption(text));
        if (QTreeWidgetItem* root = SubMnuTreeView->topLevelItem(0)) root->setText(0, DisplayCaption(text));
        MarkChanged();
    });
    // textChanged and not textEdited, because captions also arrive through setText from the
    // chooser and must reach the tree node too. SubCaptionEdited ignores the signals of loading.
    connect(SubItemCaptionEdit, &QLineEdit::textChanged, this, &TMnuAdmForm::SubCaptionEdited);
    connect(SubItemCaptionEdit, &QLineEdit::editingFinished, this, &TMnuAdmForm::SubCaptionLeft);
    connect(Kind, &TMenuKindChooser::TargetCaption, this, &TMnuAdmForm::TargetCaption);
    connect(Kind, &TMenuKindChooser::AddInCaption, this, [this](const QString& description) {
        if (!description.isEmpty()) SubItemCaptionEdit->setText(description);
    });
    connect(Kind, &TMenuKindChooser::Changed, this, &TMnuAdmForm::MarkChanged);
    for (QLineEdit* e : {MainItemCodeEdit, SubItemCodeEdit, ShortCutEdit, edVerBeg, edVerEnd})
        connect(e, &QLineEdit::textEdited, this, &TMnuAdmForm::MarkChanged);
    // Unlike textEdited, this signal and the toggled ones below fire on loading too; MarkChanged
    // then does nothing, as FTracking is off.
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TMnuAdmForm::MarkChanged);
    for (QCheckBox* c : {WindowMenuChkBx, MainItemNoDeleteChkBx, SubItemNoDeleteChkBx})
        connect(c, &QCheckBox::toggled, this, &TMnuAdmForm::MarkChanged);
    for (QRadioButton* r : {rbUpperPanel, rbLowerPanel}) connect(r, &QRadioButton::toggled, this, &TMnuAdmForm::MarkChanged);
    connect(cbToolButton, &QCheckBox::toggled, this, &TMnuAdmForm::ToolChecked);
    connect(btnLoadBmp, &QPushButton::clicked, this, &TMnuAdmForm::LoadGlyph);
    connect(btnPasteBmp, &QPushButton::clicked, this, &TMnuAdmForm::PasteGlyph);
    connect(btnCopyBmp, &QPushButton::clicked, this, [this] {
        QImage image;
        // FGlyph holds the bytes of a BMP file, so it is decoded for the clipboard.
        if (image.loadFromData(FGlyph, "BMP")) QApplication::clipboard()->setImage(image);
    });
    connect(ebNumGlyphs, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int n = ebNumGlyphs->text().trimmed().toInt(&ok);
        // Text that is no number, or 0, becomes 1: "x" gives 1, "4" stays 4.
        FNumGlyphs = ok && n > 0 ? n : 1;
        ebNumGlyphs->setText(QString::number(FNumGlyphs));
    });
    connect(ebNumGlyphs, &QLineEdit::textEdited, this, &TMnuAdmForm::MarkChanged);
    connect(Button3, &QPushButton::clicked, this, [this] {
        // The order dialog works on FTree, so the panel chosen on the page has to be in the item
        // first.
        CommitSubItem();
        if (EditToolButtonOrder(FTree)) {
            // Tracking is off when no main item is loaded; a new button order has to count all the
            // same.
            FTracking = true;
            MarkChanged();
        }
    });
    connect(CaptionBtn, &QPushButton::clicked, this, [] { ShowApplTitleDialog(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (SaveBtn->isEnabled()) SaveMenu();
    });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // With nothing unsaved the window closes at once; a failed save keeps it open.
        if (!SaveBtn->isEnabled() || SaveMenu()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TMnuAdmForm::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile)); });
}

// The one place that turns the save button on; signals raised while a page is loading end here
// without effect.
void TMnuAdmForm::MarkChanged()
{
    if (FTracking) SaveBtn->setEnabled(true);
}

// The node carries its item as a plain pointer in UserRole, so the nodes must be rebuilt once an
// item is deleted or a level is replaced. A null node gives null.
TCustMenuItem* TMnuAdmForm::NodeItem(QTreeWidgetItem* node) const
{
    return node ? static_cast<TCustMenuItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TMnuAdmForm::FindNode(QTreeWidgetItem* from, const TCustMenuItem* item) const
{
    if (!from) return nullptr;
    if (NodeItem(from) == item) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem* n = FindNode(from->child(i), item)) return n;
    return nullptr;
}

// Making the node current raises NodeChanged, which loads its item. If the node is current
// already, no signal comes, so its page must be loaded by then, as ShowSubMenu does for the root.
// An item without a node changes nothing.
void TMnuAdmForm::SelectNode(TCustMenuItem* item)
{
    if (QTreeWidgetItem* node = FindNode(SubMnuTreeView->topLevelItem(0), item)) SubMnuTreeView->setCurrentItem(node);
}

// Commits the item being left, then loads the new one; if the commit is refused, the list goes
// back to FMain's row and nothing is loaded. A call for the item already shown is skipped, so code
// that changed the tree sets FMain to null first, which forces a reload and avoids a second
// commit. A row outside the tree, such as -1, clears the edits and the submenu.
void TMnuAdmForm::SelectMain(int row)
{
    TCustMenuItem* item = row >= 0 && row < FTree.Count() ? FTree.Items(row) : nullptr;
    if (item == FMain && item) return;
    if (FMain && !CommitMainItem()) {
        // Blocked, because setCurrentRow would otherwise call SelectMain again.
        const QSignalBlocker block(MainItemsList);
        MainItemsList->setCurrentRow(FTree.IndexOf(FMain));
        return;
    }
    // Off while the controls are filled. The case without an item returns with it still off, so
    // DeleteMainItem marks its change before it comes here.
    FTracking = false;
    FMain = item;
    FSub = nullptr;
    {
        const QSignalBlocker block(MainItemsList);
        MainItemsList->setCurrentRow(row);
    }
    MainPages->setEnabled(item != nullptr);
    AddSubItemBtn->setEnabled(item != nullptr);
    if (!item) {
        Button1->setEnabled(false);
        for (QLineEdit* e : {MainItemCodeEdit, MainItemCaptionEdit}) e->clear();
        const QSignalBlocker block(SubMnuTreeView);
        SubMnuTreeView->clear();
        ClearSubControls(false);
        Button2->setEnabled(false);
        return;
    }
    // The access button needs a rights entry under the item's code; EditRights returns at once
    // without one.
    Button1->setEnabled(GetAdmUser().IndexOfItemRights(item->Code) >= 0);
    MainItemCodeEdit->setText(item->Code);
    MainItemCaptionEdit->setText(item->Caption);
    MainItemNoDeleteChkBx->setChecked(item->NoDelete);
    WindowMenuChkBx->setChecked(item->WindowList);
    // A main item gets its own level even when that stays empty, as ShowSubMenu and AddSubItem use
    // SubItems without a check.
    if (!item->SubItems) item->SubItems = std::make_unique<TCustMenuItems>(item);
    ShowSubMenu();
    FTracking = true;
}

// Goes depth first; giving parent to the constructor attaches the node behind its siblings, so the
// nodes keep the order of the items.
void TMnuAdmForm::AddSubNodes(QTreeWidgetItem* parent, TCustMenuItems& level)
{
    for (int i = 0; i < level.Count(); ++i) {
        TCustMenuItem* it = level.Items(i);
        auto* node = new QTreeWidgetItem(parent, QStringList{DisplayCaption(it->Caption)});
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(it)));
        if (it->SubItems) AddSubNodes(node, *it->SubItems);
    }
}

// Rebuilds the whole tree widget with FMain as its root. Signals are blocked, so NodeChanged does
// not run and nothing is committed: a caller that wants the edits kept commits beforehand.
// LoadNode is called by hand for the root and leaves FSub null; callers then go to their item with
// SelectNode.
void TMnuAdmForm::ShowSubMenu()
{
    const QSignalBlocker block(SubMnuTreeView);
    SubMnuTreeView->clear();
    if (!FMain) return;
    auto* root = new QTreeWidgetItem(SubMnuTreeView, QStringList{DisplayCaption(FMain->Caption)});
    root->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(FMain)));
    AddSubNodes(root, *FMain->SubItems);
    SubMnuTreeView->setCurrentItem(root);
    root->setExpanded(true);
    SubMnuTreeView->expandAll();
    LoadNode(root);
}

// FSub still names the item being left at this point, so CommitSubItem stores into the right one.
// When it refuses, the selection returns to previous with signals blocked, or this slot would run
// again.
void TMnuAdmForm::NodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (FMoving) return;
    if (!CommitSubItem()) {
        const QSignalBlocker block(SubMnuTreeView);
        SubMnuTreeView->setCurrentItem(previous);
        return;
    }
    LoadNode(current);
}

// The page is open for plain items in admin mode; submenu owners, separators and the root get it
// disabled and empty. StoreVersionPage reads that disabled state to know whether the texts belong
// to the item.
void TMnuAdmForm::SetVersionPage(TCustMenuItem* item)
{
    const bool on = item && IsAdminMode() && !item->SubItems && item->Caption != QStringLiteral("-");
    SubVerPage->setEnabled(on);
    edVerBeg->setText(on ? item->VerFrom : QString());
    edVerEnd->setText(on ? item->VerTo : QString());
    meOpis->setPlainText(on ? item->Description : QString());
}

void TMnuAdmForm::StoreVersionPage(TCustMenuItem& item)
{
    // A disabled page shows blanks that are not the item's; storing them would erase its version
    // texts.
    if (!SubVerPage->isEnabled()) return;
    item.VerFrom = edVerBeg->text().trimmed();
    item.VerTo = edVerEnd->text().trimmed();
    item.Description = meOpis->toPlainText().trimmed();
}

// Resets the submenu controls apart from the version page. The picture controls are disabled
// whatever enabled says, because ToolChecked opens them for an item with a tool button.
// Kind->SetItem(nullptr) disables the chooser, so its state is set after that call.
void TMnuAdmForm::ClearSubControls(bool enabled)
{
    for (QLineEdit* e : {SubItemCodeEdit, SubItemCaptionEdit, ShortCutEdit, ebNumGlyphs}) {
        e->clear();
        e->setEnabled(enabled);
    }
    SubItemNoDeleteChkBx->setChecked(false);
    SubItemNoDeleteChkBx->setEnabled(enabled);
    Kind->SetItem(nullptr);
    Kind->setEnabled(enabled);
    {
        // Keeps ToolChecked out, which can move the sample picture between FGlyph and the item.
        const QSignalBlocker block(cbToolButton);
        cbToolButton->setChecked(false);
    }
    cbToolButton->setEnabled(enabled);
    FGlyph.clear();
    FNumGlyphs = 1;
    ShowGlyph();
    for (QWidget* w : {static_cast<QWidget*>(btnBmp), static_cast<QWidget*>(btnLoadBmp), static_cast<QWidget*>(btnCopyBmp),
                       static_cast<QWidget*>(btnPasteBmp), static_cast<QWidget*>(rgTBcode)})
        w->setEnabled(false);
    CreatSubMnuBtn->setEnabled(enabled);
}

// Fills the pages with both tracking flags off and turns them on at the end. The root, or no node,
// means that no submenu item is chosen: FSub becomes null, the controls are cleared and the
// chooser's own flag stays off.
void TMnuAdmForm::LoadNode(QTreeWidgetItem* node)
{
    FTracking = false;
    Kind->Tracking = false;
    TCustMenuItem* item = NodeItem(node);
    const bool root = !node || !node->parent();
    SetVersionPage(root ? nullptr : item);
    if (root || !item) {
        FSub = nullptr;
        ClearSubControls(false);
        Button2->setEnabled(false);
        // ClearSubControls(false) turned the button off; on the root it stays usable, and
        // CreateSubMenu then merely expands the node.
        CreatSubMnuBtn->setEnabled(true);
        FTracking = true;
        return;
    }
    FSub = item;
    ClearSubControls(true);
    SubItemCodeEdit->setText(item->Code);
    SubItemCaptionEdit->setText(item->Caption);
    SubItemNoDeleteChkBx->setChecked(item->NoDelete);
    // An item that has a caption keeps it when a target is chosen; a new one, still without, takes
    // over the target's caption through TargetCaption.
    FCaptionTyped = !item->Caption.isEmpty();
    if (item->SubItems) {
        // An item that opens a submenu runs nothing itself, so shortcut, target and tool button
        // are shut off.
        ShortCutEdit->setEnabled(false);
        Kind->setEnabled(false);
        cbToolButton->setEnabled(false);
    } else {
        ShortCutEdit->setText(item->ShortCut);
        {
            const QSignalBlocker block(cbToolButton);
            cbToolButton->setChecked(item->ToolPanel >= 0);
        }
        FGlyph = item->Glyph ? *item->Glyph : QByteArray();
        FNumGlyphs = item->NumGlyphs;
        (item->ToolPanel == 1 ? rbLowerPanel : rbUpperPanel)->setChecked(true);
        // Called by hand since the signal was blocked. With FTracking off it sets the enabled
        // states and draws the picture without moving it.
        ToolChecked(cbToolButton->isChecked());
        Kind->SetItem(item);
        const bool line = item->IsSeparator();
        // A separator gets neither a tool button nor a submenu.
        cbToolButton->setEnabled(!line);
        CreatSubMnuBtn->setEnabled(!line);
    }
    Button2->setEnabled(GetAdmUser().IndexOfItemRights(item->Code) >= 0);
    Kind->Tracking = true;
    FTracking = true;
}

// Checks the code typed for an item and, when it is accepted, stores it. An unchanged code passes
// without a search. For an empty or used code the user may have a new one generated, but the
// result is false even then: the new code sits in the edit, the focus goes there, and the next
// commit checks it again.
bool TMnuAdmForm::CheckCode(QLineEdit* edit, TCustMenuItem& item)
{
    const QString code = edit->text().trimmed();
    QString error;
    if (code.isEmpty()) {
        error = T(Text::NoCode);
    } else if (code != item.Code) {
        // The item itself is no other item, whatever letter case its code has.
        const auto other = [&](const TCustMenuItems& level, auto& self) -> bool {
            for (int i = 0; i < level.Count(); ++i) {
                const TCustMenuItem* it = level.Items(i);
                // Compared trimmed and without regard to case over the whole tree, so "item7"
                // clashes with the "ITEM7" of another item.
                if (it != &item && it->Code.trimmed().compare(code, Qt::CaseInsensitive) == 0) return true;
                if (it->SubItems && self(*it->SubItems, self)) return true;
            }
            return false;
        };
        if (other(FTree, other)) error = T(Text::CodeNotUnique);
    }
    if (error.isEmpty()) {
        if (code != item.Code) {
            TAdmUser& adm = GetAdmUser();
            const int index = adm.IndexOfItemRights(item.Code);
            if (index >= 0) {
                // Rights are found by code, so the entry is moved to the new one while the old is
                // still in the item; otherwise the item would lose its rights.
                adm.Rights[size_t(index)]->ItemCode = code;
                adm.RightsChanged();
            }
            item.Code = code;
        }
        return true;
    }
    const int answer = GetPrompts().Message(TMsgKind::Warning, T(Text::ErrorCaption), error + T(Text::NewCode),
                                            mbYes | mbNo, mrNo);
    if (answer == mrYes) {
        // A code the working tree does not hold, counted over it and the stored menu.
        const QString prefix = QStringLiteral("ITEM");
        // The larger number is used: 7 from the working tree and 9 from the stored menu give
        // ITEM9. setText raises no textEdited, hence the explicit MarkChanged below.
        const int n = std::max(FTree.NextCodeNumber(prefix, 1), GetMenuAdmin().Items().NextCodeNumber(prefix, 1));
        edit->setText(prefix + QString::number(n));
        FTracking = true;
        MarkChanged();
    }
    (edit == MainItemCodeEdit ? MainPages : SubPages)->setCurrentIndex(1);
    edit->setFocus();
    return false;
}

// Writes the submenu pages into FSub; false means a check failed, the user was told and the item
// stays on screen. Caption, code and shortcut are checked before the remaining fields are written,
// though the version texts, and a code that passed, are stored by then. Without FSub there is
// nothing to check and the answer is true.
bool TMnuAdmForm::CommitSubItem()
{
    if (!FSub) {
        if (FMain) StoreVersionPage(*FMain);
        return true;
    }
    TCustMenuItem& item = *FSub;
    StoreVersionPage(item);
    const QString caption = SubItemCaptionEdit->text().trimmed();
    if (caption.isEmpty()) {
        Warn(Text::ErrorSpaced, T(Text::EmptyCaption));
        SubPages->setCurrentWidget(SubDescPage);
        SubItemCaptionEdit->setFocus();
        return false;
    }
    if (!CheckCode(SubItemCodeEdit, item)) return false;
    if (!item.SubItems && !ValidShortCut(ShortCutEdit->text().trimmed())) {
        Warn(Text::ErrorCaption, T(Text::BadShortCut));
        SubPages->setCurrentWidget(SubDescPage);
        ShortCutEdit->setFocus();
        return false;
    }
    item.Caption = caption;
    item.NoDelete = SubItemNoDeleteChkBx->isChecked();
    // A submenu owner stops here: its shortcut, target and button controls were shut off in
    // LoadNode and hold nothing to store.
    if (item.SubItems) return true;
    item.ShortCut = ShortCutEdit->text().trimmed();
    item.SysProc = Kind->SelectedSysProc();
    if (cbToolButton->isChecked()) {
        const int panel = rbLowerPanel->isChecked() ? 1 : 0;
        // An unchanged panel keeps ToolPos. On a change, the position is asked for while ToolPanel
        // still has its old value, so the item is not yet among the new panel's buttons, and the
        // old panel is renumbered after the item has left it. Going from panel 0 to 1 thus
        // renumbers panel 0.
        if (panel != item.ToolPanel) {
            const int old = item.ToolPanel;
            item.ToolPos = NextToolButtonIndex(FTree, panel);
            item.ToolPanel = panel;
            if (old >= 0) RenumberToolButtons(FTree, old);
        }
        if (FGlyph.isEmpty()) {
            item.Glyph.reset();
            item.NumGlyphs = 0;
        } else {
            item.Glyph = std::make_unique<QByteArray>(FGlyph);
            item.NumGlyphs = FNumGlyphs;
        }
    } else {
        // Remembered before it is overwritten, so the panel that loses the button can be
        // renumbered.
        const int old = item.ToolPanel;
        item.ToolPanel = kNoToolPanel;
        item.ToolPos = 0;
        item.Glyph.reset();
        if (old >= 0) RenumberToolButtons(FTree, old);
    }
    const int kind = Kind->SelectedKind();
    // Emptied first, so texts that KindClicked kept for kinds tried on the way do not stay in the
    // item.
    for (QString TCustMenuItem::* text : TCustMenuItem::CommandTexts) (item.*text).clear();
    // The chooser shows the texts it had: they are read back for the kind chosen.
    item.Kind = quint8(kind);
    Kind->StoreKindFields(item);
    return true;
}

// The submenu item goes first: if it is refused, the main item is not touched, and false lets the
// caller stop. With no main item there is nothing to store and the answer is true.
bool TMnuAdmForm::CommitMainItem()
{
    if (!FMain) return true;
    if (!CommitSubItem()) return false;
    if (!CheckCode(MainItemCodeEdit, *FMain)) return false;
    FMain->Caption = MainItemCaptionEdit->text();
    FMain->NoDelete = MainItemNoDeleteChkBx->isChecked();
    FMain->WindowList = WindowMenuChkBx->isChecked();
    return true;
}

// Adds a rights entry under the new code along with the item, because the access buttons are
// enabled by a lookup of that code. The number is worked out over both trees, as in CheckCode.
// level owns the item; the pointer returned is valid until the item is deleted there.
TCustMenuItem* TMnuAdmForm::NewItem(TCustMenuItems& level, int index)
{
    const QString prefix = QStringLiteral("ITEM");
    const int n = std::max(FTree.NextCodeNumber(prefix, 1), GetMenuAdmin().Items().NextCodeNumber(prefix, 1));
    TCustMenuItem* item = level.Insert(index, std::make_unique<TCustMenuItem>());
    item->Code = prefix + QString::number(n);
    GetAdmUser().AddItemRights(item->Code);
    return item;
}

void TMnuAdmForm::AddMainItem()
{
    if (!CommitMainItem()) return;
    TCustMenuItem* item = NewItem(FTree, FTree.Count());
    item->SubItems = std::make_unique<TCustMenuItems>(item);
    MainItemsList->addItem(QString());
    // The old item was committed above; null makes SelectMain skip a second commit and load the
    // new last row.
    FMain = nullptr;
    SelectMain(FTree.Count() - 1);
    MainPages->setCurrentIndex(0);
    MainItemCaptionEdit->setFocus();
    MarkChanged();
}

// noDelete comes from the check box on screen, so a tick that is not committed yet already counts;
// for the levels below, the stored flags decide.
bool TMnuAdmForm::CanDelete(const TCustMenuItem& item, bool noDelete)
{
    if (noDelete) {
        GetPrompts().Message(TMsgKind::Warning, T(Text::MessageCaption), T(Text::NoDeleteItem), mbOK, mrOk);
        return false;
    }
    if (item.SubItems && HasNoDeleteBelow(*item.SubItems)) {
        GetPrompts().Message(TMsgKind::Warning, T(Text::MessageCaption), T(Text::NoDeleteBelow), mbOK, mrOk);
        return false;
    }
    return true;
}

// Notes an event for each item that has a rights entry, those below before the item itself, and
// removes the entries afterwards; the other way round the lookup would find none. The events wait
// in FEvents until the menu is saved.
void TMnuAdmForm::RemoveRights(const TCustMenuItem& item)
{
    TAdmUser& adm = GetAdmUser();
    const auto note = [&](const TCustMenuItem& it, auto& self) -> void {
        // The lambda gets itself as self, since it cannot be called by its own name while auto is
        // still deducing its type.
        if (it.SubItems)
            for (int i = 0; i < it.SubItems->Count(); ++i) self(*it.SubItems->Items(i), self);
        if (adm.IndexOfItemRights(it.Code) < 0) return;
        const TChangeUserEvent event(T(Text::RightsRemoved) + it.Code + u'.');
        FEvents.Write(&event);
    };
    note(item, note);
    adm.RemoveItemRights(item);
}

void TMnuAdmForm::DeleteMainItem()
{
    if (!FMain || !CanDelete(*FMain, MainItemNoDeleteChkBx->isChecked())) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Text::Attention), T(Text::AskDelete), mbYes | mbNo, mrNo) != mrYes)
        return;
    const int row = FTree.IndexOf(FMain);
    RemoveRights(*FMain);
    // Both pointers are dropped before the item is destroyed; otherwise SelectMain would commit
    // the controls into a deleted object.
    FMain = nullptr;
    FSub = nullptr;
    FTree.Delete(row);
    {
        const QSignalBlocker block(MainItemsList);
        // takeItem gives up ownership, so the row is deleted here. Taking it out can change the
        // current row, and the blocker keeps that from calling SelectMain too early.
        delete MainItemsList->takeItem(row);
    }
    FTracking = true;
    MarkChanged();
    // Deleting row 2 of 3 selects min(2, 1) = 1, the new last row; deleting row 1 selects the item
    // that moved up into it. An empty tree gives -1.
    SelectMain(FTree.Count() == 0 ? -1 : std::min(row, FTree.Count() - 1));
}

// Exchanges the contents of two neighbours; the item objects stay in their places. FMain would
// then point at the other item's data, so it is reset and the row moved to is loaded. At either
// end nothing moves, but the commit has been done by then.
void TMnuAdmForm::MoveMainItem(int step)
{
    if (!FMain || !CommitMainItem()) return;
    const int row = FTree.IndexOf(FMain);
    const int to = row + step;
    if (to < 0 || to >= FTree.Count()) return;
    // The level owns its items: the two are exchanged by taking one out and putting it back.
    TCustMenuItem tmp;
    tmp.Assign(*FTree.Items(row));
    FTree.Items(row)->Assign(*FTree.Items(to));
    FTree.Items(to)->Assign(tmp);
    {
        const QSignalBlocker block(MainItemsList);
        MainItemsList->item(row)->setText(DisplayCaption(FTree.Items(row)->Caption));
        MainItemsList->item(to)->setText(DisplayCaption(FTree.Items(to)->Caption));
    }
    FMain = nullptr;
    SelectMain(to);
    MarkChanged();
}

// The place depends on the chosen node: for a plain item the end of its own level, for a submenu
// owner the end of that submenu, for the root the end of the main item's level. The caption starts
// empty, and CommitSubItem refuses to leave the item until there is one.
void TMnuAdmForm::AddSubItem()
{
    if (!FMain || !CommitSubItem()) return;
    TCustMenuItems* level = FMain->SubItems.get();
    int index = level->Count();
    if (FSub && !FSub->SubItems) {
        level = FSub->Collection();
        index = level->Count();
    } else if (FSub) {
        level = FSub->SubItems.get();
        index = level->Count();
    }
    TCustMenuItem* item = NewItem(*level, index);
    MarkChanged();
    FSub = nullptr;
    ShowSubMenu();
    // Raises NodeChanged for the new node; FSub is null by then, so the commit in it has no item
    // to check.
    SelectNode(item);
    SubPages->setCurrentWidget(SubDescPage);
    SubItemCaptionEdit->setFocus();
    FTracking = true;
    MarkChanged();
}

// Turns a plain item into the owner of a submenu with one new item in it. Its target and tool
// panel are reset first, as such an item runs nothing itself. For the root or an existing submenu
// the node is just expanded, and a separator is left alone.
void TMnuAdmForm::CreateSubMenu()
{
    if (!CommitSubItem()) return;
    QTreeWidgetItem* node = SubMnuTreeView->currentItem();
    if (!FSub || FSub->SubItems) {
        if (node) node->setExpanded(true);
        return;
    }
    if (FSub->IsSeparator()) return;
    TCustMenuItem* owner = FSub;
    owner->Kind = mikSysProc;
    for (QString TCustMenuItem::* text : TCustMenuItem::CommandTexts) (owner->*text).clear();
    owner->ToolPanel = kNoToolPanel;
    owner->SubItems = std::make_unique<TCustMenuItems>(owner);
    TCustMenuItem* item = NewItem(*owner->SubItems, 0);
    FSub = nullptr;
    ShowSubMenu();
    SelectNode(item);
    SubPages->setCurrentWidget(SubDescPage);
    SubItemCaptionEdit->setFocus();
    FTracking = true;
    MarkChanged();
}

void TMnuAdmForm::DeleteSubItem()
{
    if (!FSub || !CanDelete(*FSub, SubItemNoDeleteChkBx->isChecked())) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Text::Attention), T(Text::AskDelete), mbYes | mbNo, mrNo) != mrYes)
        return;
    TCustMenuItems* level = FSub->Collection();
    const int index = level->IndexOf(FSub);
    // Picked before the deletion: the following item, else the previous one, else the owner of the
    // level. In a level of three, deleting index 2 selects index 1; a sole item selects its owner,
    // which for the top level is the main item shown as the root.
    TCustMenuItem* next = index + 1 < level->Count() ? level->Items(index + 1)
                          : index > 0                ? level->Items(index - 1)
                                                     : level->Owner();
    RemoveRights(*FSub);
    if (FSub->ToolPanel >= 0) {
        const int panel = FSub->ToolPanel;
        FSub = nullptr;
        level->Delete(index);
        // Runs after the deletion, so the removed button is no longer in the tree that is
        // renumbered; the panel was read beforehand because the item is gone now.
        RenumberToolButtons(FTree, panel);
    } else {
        FSub = nullptr;
        level->Delete(index);
    }
    // A submenu left empty turns back into a plain item; the main item keeps its own level.
    if (level->Count() == 0 && level->Owner() && level->Owner() != FMain) level->Owner()->SubItems.reset();
    // level may have been destroyed just above. next is then its owner, which still exists, so
    // selecting it is possible.
    ShowSubMenu();
    SelectNode(next);
    FTracking = true;
    MarkChanged();
}

// Swaps the contents and leaves both objects in their level, so references to a and b stay valid;
// afterwards b holds what was in a.
void TMnuAdmForm::SwapSubItems(TCustMenuItem& a, TCustMenuItem& b)
{
    TCustMenuItem tmp;
    tmp.Assign(a);
    a.Assign(b);
    b.Assign(tmp);
    // Sub-items keep pointing at the item that now holds them.
    for (TCustMenuItem* it : {&a, &b})
        if (it->SubItems) {
            // Copied before the old level is replaced, because that is the source. The sub-items
            // are new objects afterwards, so pointers to the old ones, such as those in the tree
            // nodes, must not be used; ShowSubMenu renews them.
            auto level = std::make_unique<TCustMenuItems>(it);
            level->Assign(*it->SubItems);
            it->SubItems = std::move(level);
        }
}

// Moves an item within its level, not into or out of a submenu. At the end of the level the range
// check returns before the commit, so no warning can come up. After the swap the moved contents
// live in other, and that node is selected.
void TMnuAdmForm::MoveSubItem(int step)
{
    if (!FSub) return;
    TCustMenuItems* level = FSub->Collection();
    const int index = level->IndexOf(FSub);
    const int to = index + step;
    if (to < 0 || to >= level->Count() || !CommitSubItem()) return;
    TCustMenuItem* other = level->Items(to);
    SwapSubItems(*FSub, *other);
    FSub = nullptr;
    ShowSubMenu();
    SelectNode(other);
    FTracking = true;
    MarkChanged();
}

void TMnuAdmForm::EditRights(TCustMenuItem& item)
{
    TAdmUser& adm = GetAdmUser();
    const int index = adm.IndexOfItemRights(item.Code);
    if (index < 0) return;
    const bool main = &item == FMain;
    QStringList access;
    const QStringList* activator = nullptr;
    if (!main && Kind->SelectedKind() == mikActivator) {
        // Not null for an item of this kind even when FindActivator finds nothing; the dialog then
        // gets an empty access list.
        activator = &access;
        if (TActivator* a = GetMenuAdmin().FindActivator(item.ActivatorName)) access = a->Access;
    }
    const bool tableForm = !main && Kind->SelectedKind() == mikTableForm;
    // Taken from the edits, so the dialog shows a caption that is not committed yet.
    const QString caption = main ? MainItemCaptionEdit->text() : SubItemCaptionEdit->text();
    if (EditItemAccess(caption, *adm.Rights[size_t(index)], activator, tableForm, FEvents)) {
        FTracking = true;
        MarkChanged();
    }
}

void TMnuAdmForm::SubCaptionEdited(const QString& text)
{
    if (!FTracking || !FSub) return;
    if (QTreeWidgetItem* node = SubMnuTreeView->currentItem()) node->setText(0, DisplayCaption(text));
    // Focus tells typing from setText: a caption put in by the chooser does not count as typed, so
    // the next target may replace it.
    if (SubItemCaptionEdit->hasFocus() && !text.isEmpty()) FCaptionTyped = true;
    if (text == QStringLiteral("-")) {
        CreatSubMnuBtn->setEnabled(false);
        // click() and not setChecked, because KindClicked hangs on the clicked signal; it stores
        // the old kind's texts and sets the item to mikSysProc.
        Kind->rbNone->click();
    } else {
        CreatSubMnuBtn->setEnabled(!FSub->SubItems || FSub->SubItems->Count() == 0);
    }
    MarkChanged();
}

void TMnuAdmForm::SubCaptionLeft()
{
    if (!FSub) return;
    const QString trimmed = SubItemCaptionEdit->text().trimmed();
    if (trimmed != SubItemCaptionEdit->text()) SubItemCaptionEdit->setText(trimmed);
    // With the focus still here, as after Enter, the user is warned at once; when it has moved on,
    // CommitSubItem makes the check.
    if (FCaptionTyped && trimmed.isEmpty() && SubItemCaptionEdit->hasFocus()) {
        Warn(Text::ErrorSpaced, T(Text::EmptyCaption));
        SubItemCaptionEdit->setFocus();
    }
}

void TMnuAdmForm::TargetCaption(const QString& caption)
{
    if (FCaptionTyped || caption.isEmpty()) return;
    // This runs SubCaptionEdited, which renames the tree node and marks the change.
    SubItemCaptionEdit->setText(caption);
}

// Unchecking stores the sample FGlyph in the item and empties it; checking again fetches it, so
// the picture comes back. While a page loads, FTracking is off and just the controls are set. If
// the box is still unchecked at the commit, CommitSubItem drops the picture.
void TMnuAdmForm::ToolChecked(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(btnBmp), static_cast<QWidget*>(btnLoadBmp),
                       static_cast<QWidget*>(btnPasteBmp), static_cast<QWidget*>(rgTBcode),
                       static_cast<QWidget*>(ebNumGlyphs)})
        w->setEnabled(on);
    if (FTracking && FSub && !on) {
        // A picture in the sample stays with the item.
        if (FGlyph.isEmpty())
            FSub->Glyph.reset();
        else {
            FSub->Glyph = std::make_unique<QByteArray>(FGlyph);
            FSub->NumGlyphs = FNumGlyphs;
        }
        FGlyph.clear();
    } else if (FTracking && FSub && on) {
        FGlyph = FSub->Glyph ? *FSub->Glyph : QByteArray();
        FNumGlyphs = FSub->NumGlyphs;
    }
    ShowGlyph();
    MarkChanged();
}

// A picture may be a strip of several images side by side, and the icon shows the first: a 64 by
// 32 strip is cut to 32 by 32, a 16 by 32 picture stays whole. Bytes that do not decode give an
// empty icon and a disabled copy button.
void TMnuAdmForm::ShowGlyph()
{
    QImage image;
    const bool has = !FGlyph.isEmpty() && image.loadFromData(FGlyph, "BMP") && image.height() >= 1;
    btnBmp->setIcon(has ? QIcon(QPixmap::fromImage(image.copy(0, 0, std::min(image.width(), image.height()), image.height())))
                        : QIcon());
    btnCopyBmp->setEnabled(cbToolButton->isChecked() && has);
    ebNumGlyphs->setText(cbToolButton->isChecked() ? QString::number(FNumGlyphs) : QString());
}

// Takes a picture from a file or the clipboard into the sample; the item gets it in CommitSubItem.
// image has to be bmp decoded, since the size is checked on the one and the bytes of the other are
// kept. A null image is refused with a warning, and the old sample stays.
bool TMnuAdmForm::TakeGlyph(const QImage& image, const QByteArray& bmp)
{
    if (image.isNull() || image.height() < 1 || image.width() > kMaxGlyphSide || image.height() > kMaxGlyphSide) {
        Warn(Text::ErrorCaption, T(Text::BadPicture));
        return false;
    }
    FGlyph = bmp;
    // 64 by 32 gives 2 images; 16 by 32 would give 0 and is raised to 1.
    FNumGlyphs = std::max(1, image.width() / image.height());
    ShowGlyph();
    FTracking = true;
    MarkChanged();
    return true;
}

void TMnuAdmForm::LoadGlyph()
{
    QFileDialog dialog(this, T(Text::PictureTitle), QString(), T(Text::PictureFilter));
    dialog.setObjectName(QStringLiteral("OpenBmpDlg"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QFile file(dialog.selectedFiles().constFirst());
    QByteArray data;
    // A file that cannot be opened leaves data empty, which fails the "BM" test below and ends in
    // the same warning as a wrong format.
    if (file.open(QIODevice::ReadOnly)) data = file.readAll();
    QImage image;
    // Only a BMP file is a button's picture.
    if (!data.startsWith("BM") || !image.loadFromData(data, "BMP")) image = QImage();
    TakeGlyph(image, data);
}

void TMnuAdmForm::PasteGlyph()
{
    const QImage image = QApplication::clipboard()->image();
    // A clipboard without a picture is ignored without a message.
    if (image.isNull()) return;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The size is tested before the encoding, so a huge picture is not written into memory first.
    // BMP is needed because ShowGlyph and the copy button decode FGlyph as such.
    if (image.width() > kMaxGlyphSide || image.height() > kMaxGlyphSide || !image.save(&buffer, "BMP")) {
        Warn(Text::ErrorCaption, T(Text::BadPicture));
        return;
    }
    TakeGlyph(image, bmp);
}

// False leaves the save button enabled, so the changes still count as unsaved. EAbort ends without
// a message, other exceptions are shown. Once SetItems has returned, the result is true even if
// writing the events fails.
bool TMnuAdmForm::SaveMenu()
{
    if (!CommitMainItem()) return false;
    try {
        GetMenuAdmin().SetItems(FTree);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    SaveBtn->setEnabled(false);
    // The menu is saved: an audit log that cannot be written is told, never thrown into the
    // window's event loop.
    try {
        // Comes after the save, so the log does not report rights changes for a menu that was not
        // stored; after a failed save the events stay in FEvents for the next try.
        FlushRightsEvents(FEvents);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return true;
}

void TMnuAdmForm::reject()
{
    // Every way of closing asks about unsaved changes: the button, Escape and the frame.
    if (!SaveBtn->isEnabled()) {
        QDialog::reject();
        return;
    }
    // Yes closes if the save succeeds, No closes without saving the tree, and Cancel keeps the
    // window open.
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(Text::Attention), T(Text::AskSave),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) {
        if (SaveMenu()) QDialog::reject();
    } else if (answer == mrNo) {
        QDialog::reject();
    }
}

bool TMnuAdmForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the list commits the open items, so a bad code or caption is reported before
    // another row is picked. The result is not used and the event goes on to the list; SelectMain
    // commits again when the row changes.
    if (watched == MainItemsList && event->type() == QEvent::FocusIn && FMain && !FMoving) CommitMainItem();
    return QDialog::eventFilter(watched, event);
}

// Registers a function that opens the dialog on the tree handed to it. exec blocks, so the tree
// needs to live just for that call; its result is not needed, as SaveMenu has stored the changes
// by then.
void InstallMenuEditor()
{
    SetMenuEditor([](TCustMenuItems& copy) {
        // An open modal dialog is the preferred parent, because the windows under it are blocked
        // for input.
        QWidget* parent = QApplication::activeModalWidget();
        TMnuAdmForm form(copy, parent ? parent : QApplication::activeWindow());
        form.exec();
    });
}
