/*
 * Shows the stored forms of one kind, screen or printed, and lets the user create, copy, import,
 * delete and edit them. TFrmNew reads them through the manager from Man() into entries_, and row i
 * of the tree stands for entries_[i], so whatever changes one must change the other alike. Two
 * caches hang on the entries: open_ tells which forms are in a designer, bound_ what table forms
 * list as their printed forms. A handler typically copies the chosen entry, checks the
 * administrator right, asks, stores, logs and then refreshes the row. Designers report back
 * through the Wizard... methods. OpenFormList is the way in and keeps one window per kind.
 */
#include "screenforms/forms/form_list.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/common_messages.h"
#include "common/forms/control_utils.h"
#include "common/free_name.h"
#include "common/main_window.h"
#include "common/month_texts.h"
#include "common/protocol_view.h"
#include "common/wait_window.h"
#include "config/cfg_base_open.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "platform/os/registry.h"
#include "screenforms/choose_forms.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_list_messages.h"
#include "screenforms/forms/wiz_print.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/form_copy_doc.h"
#include "screenforms/forms/form_make_from.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/word_setup.h"
#include "screenforms/forms/word_setup_dialogs.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

constexpr int kScreenHelp = 27;
constexpr int kPrintedHelp = 32;
constexpr int kRowHeight = 16;
// The icon is drawn one pixel in and kRowHeight wide, 1 + 16 = 17, which leaves one free pixel
// before the text.
constexpr int kImageOffset = 18;

QString NotYet(const char16_t* name) { return T(CommonText::CommandNotAvailable) + T(name); }

// A handler's error is shown; what it stored before stays.
template <class Step>
void RunStep(Step&& step)
{
    // Exceptions must not travel out through Qt's signal and event code, so the handlers run
    // inside this catch. A handler can therefore throw at any point to give up, as it does for a
    // missing right or template.
    try {
        step();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void Plain(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

const QString& PlacementKey(bool printed)
{
    // Static, so that the returned reference stays valid after the call.
    static const QString screen = QStringLiteral("\\Software\\Tramin\\SQL\\Settings");
    static const QString print = QStringLiteral("\\Software\\Tramin\\SQL\\Settings\\PrintFormList");
    return printed ? print : screen;
}

QString PlacementName(bool printed, const char* value)
{
    // For the screen list "Left" becomes "FrmNew.Left". Place and SavePlacement both build their
    // value names here, so what one writes the other finds.
    return (printed ? QStringLiteral("") : QStringLiteral("FrmNew.")) + QLatin1String(value);
}

// A stored form as the list shows it.
void FillEntry(TWizIO::TFormPath& path, const TWMan::TItem& item)
{
    // Both branches below set the Word fields, so a path that was used before keeps nothing of its
    // former form.
    path.Alias = item.Alias;
    path.Caption = item.Caption;
    path.TableAlias = item.TableAlias;
    path.TfAlias = item.TfAlias;
    path.DatFile = item.DatFile;
    path.VersionFrom = item.VerFrom;
    path.VersionTo = item.VerTo;
    path.Description = item.History;
    // The type of the item decides, not the kind of the list: only a TPWItem carries a template, a
    // Word version and parameters.
    if (const auto* printed = dynamic_cast<const TPWMan::TPWItem*>(&item)) {
        path.WordFile = printed->TemplateFile;
        path.WordVersion = printed->WordVersion;
        path.Params.Assign(printed->Params);
    } else {
        path.WordFile.clear();
        path.WordVersion = -1;
        path.Params.Clear();
    }
}

bool LessByAlias(const TWizIO::TFormPath& a, const TWizIO::TFormPath& b)
{
    // Compares by the rules of the user's locale, so the order can differ from that of the
    // character codes.
    return QString::localeAwareCompare(a.Alias, b.Alias) < 0;
}

bool LessByCaption(const TWizIO::TFormPath& a, const TWizIO::TFormPath& b)
{
    return QString::localeAwareCompare(a.Caption, b.Caption) < 0;
}

// Whether the file lies in the folder itself, links followed.
bool InFolder(const QString& file, const QString& folder)
{
    const QString own = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    const QString base = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath gives an empty string for a path that does not exist, so without the first
    // test two missing folders would count as the same. A file in a subfolder does not match
    // either, since its own folder is the subfolder.
    return !own.isEmpty() && own == base;
}

// The rows drawn from the entries: the text colour and weight of a form open in a designer,
// the Word mark of a printed template, and the image column of a printed list.
class TFormRowDelegate final : public QStyledItemDelegate {
public:
    explicit TFormRowDelegate(TFrmNew* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The look is asked for at every paint and not stored in the tree items. After a change of
        // open_ or of an entry's Word version a repaint of the viewport is therefore enough.
        const TFrmNew::TRowLook look = list_->RowLook(index.row());
        if (look.Open) {
            const bool current = (opt.state & QStyle::State_Selected) || (opt.state & QStyle::State_HasFocus);
            const QColor colour = current ? QColor(Qt::red) : QColor(Qt::blue);
            opt.palette.setColor(QPalette::Text, colour);
            // A selected row is drawn with HighlightedText and the others with Text, so both roles
            // get the colour.
            opt.palette.setColor(QPalette::HighlightedText, colour);
            opt.font.setBold(look.Modified);
        }
        opt.textElideMode = Qt::ElideRight;
        // Any icon is taken out of the option here; the image of a printed list is painted by hand
        // further down.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        if (list_->Printed() && index.column() == 0) {
            QStyleOptionViewItem text(opt);
            text.rect.setLeft(opt.rect.left() + kImageOffset);
            // The base paint fills its option from the index once more. An invalid index has no
            // data to give, so the text, colour and weight prepared above survive.
            QStyledItemDelegate::paint(painter, text, QModelIndex());
            // The row's background under the image column.
            QStyleOptionViewItem back(opt);
            back.rect.setWidth(kImageOffset);
            back.text.clear();
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &back, painter, opt.widget);
            // -1 leaves the column blank, 2 draws the warning sign and other values the plain file
            // sign; WordImage chooses the number.
            if (look.Image >= 0) {
                const QIcon icon = QApplication::style()->standardIcon(look.Image == 2 ? QStyle::SP_MessageBoxWarning
                                                                                       : QStyle::SP_FileIcon);
                icon.paint(painter, QRect(opt.rect.left() + 1, opt.rect.top(), kRowHeight, opt.rect.height()));
            }
            return;
        }
        QStyledItemDelegate::paint(painter, opt, QModelIndex());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Never lower than the icon, whatever the font.
        size.setHeight(std::max(kRowHeight, size.height()));
        return size;
    }

private:
    TFrmNew* list_;
};

}  // namespace

// Builds the widgets, connects them and only then loads the list. That order matters: LoadList
// selects the first row, and the selection handler runs UpdateButtons and UpdateCaption, which
// touch the buttons and the tree.
TFrmNew::TFrmNew(bool printed, TFormOpener first, TFormOpener second, QWidget* parent)
    : QWidget(parent),
      TWizardHost(printed ? TWizForms::Printed : TWizForms::Screen),
      printed_(printed),
      first_(std::move(first)),
      second_(std::move(second))
{
    setObjectName(QStringLiteral("FrmNew"));
    setWindowTitle(Base());
    resize(560, 420);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    // Creates a tool button and appends it to the row, so the order of the calls below is the
    // order on screen.
    const auto tool = [this, tools](const char* name, const char16_t* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(T(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setFixedSize(25, 25);
        tools->addWidget(b);
        return b;
    };
    btDatFiles = tool("btDatFiles", L::ServiceHint, QStyle::SP_DirOpenIcon);
    btCheckWord = tool("btCheckWord", L::CheckWordHint, QStyle::SP_FileDialogContentsView);
    btHelp = tool("btHelp", L::HelpHint, QStyle::SP_DialogHelpButton);
    SBexit = tool("SBexit", L::CloseHint, QStyle::SP_DialogCloseButton);
    tools->addStretch(1);
    WordPanel = new QWidget(this);
    WordPanel->setObjectName(QStringLiteral("WordPanel"));
    auto* wordRow = new QHBoxLayout(WordPanel);
    wordRow->setContentsMargins(0, 0, 0, 0);
    lWordVersion = new QLabel(WordPanel);
    lWordVersion->setObjectName(QStringLiteral("lWordVersion"));
    wordRow->addWidget(lWordVersion);
    tools->addWidget(WordPanel);
    outer->addLayout(tools);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    FrmList = new QTreeWidget(this);
    FrmList->setObjectName(QStringLiteral("FrmList"));
    FrmList->setColumnCount(2);
    FrmList->setHeaderLabels({T(L::AliasHeader), T(L::CaptionHeader)});
    FrmList->setRootIsDecorated(false);
    FrmList->setUniformRowHeights(true);
    FrmList->setAllColumnsShowFocus(true);
    FrmList->setSelectionMode(QAbstractItemView::SingleSelection);
    FrmList->setItemDelegate(new TFormRowDelegate(this));
    FrmList->header()->setSectionsClickable(true);
    FrmList->header()->setStretchLastSection(true);
    FrmList->setColumnWidth(0, 130);
    FrmList->setColumnWidth(1, 222);
    body->addWidget(FrmList, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    const auto button = [this, buttons](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    NewBtn = button("NewBtn", L::NewButton);
    NewFromBtn = button("NewFromBtn", L::NewFromButton);
    ImportBtn = button("ImportBtn", L::ImportButton);
    DelBtn = button("DelBtn", L::DeleteButton);
    ChngBtn = button("ChngBtn", L::EditButton);
    ChngBtn->setDefault(true);
    bTForm = button("bTForm", L::TableFormButton);
    // Hidden here, as is bWordVersion; UpdateButtons shows them again, but for a printed list
    // only.
    bTForm->hide();
    bProperties = button("bProperties", L::PropertiesButton);
    bWordVersion = button("bWordVersion", L::WordVersionButton);
    bWordVersion->hide();
    bDatFiles = button("bDatFiles", L::ServiceButton);
    bCheckWord = button("bCheckWord", L::CheckWordButton);
    buttons->addStretch(1);
    ExitBtn = button("ExitBtn", L::ExitButton);
    HelpBtn = button("HelpBtn", L::HelpButton);
    body->addLayout(buttons);
    outer->addLayout(body, 1);

    connect(NewBtn, &QPushButton::clicked, this, [this] { RunStep([this] { NewBtnClick(); }); });
    connect(NewFromBtn, &QPushButton::clicked, this, [this] { RunStep([this] { NewFromBtnClick(); }); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { RunStep([this] { ImportBtnClick(); }); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { RunStep([this] { DelBtnClick(); }); });
    connect(ChngBtn, &QPushButton::clicked, this, [this] { RunStep([this] { ChngBtnClick(); }); });
    connect(bProperties, &QPushButton::clicked, this, [this] { RunStep([this] { bPropertiesClick(); }); });
    connect(bTForm, &QPushButton::clicked, this, [this] { RunStep([this] { bTFormClick(); }); });
    connect(bWordVersion, &QPushButton::clicked, this, [this] { RunStep([this] { bWordVersionClick(); }); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(bDatFiles), static_cast<QAbstractButton*>(btDatFiles)})
        connect(b, &QAbstractButton::clicked, this, [this] { RunStep([this] { bDatFilesClick(); }); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(bCheckWord), static_cast<QAbstractButton*>(btCheckWord)})
        connect(b, &QAbstractButton::clicked, this, [this] { RunStep([this] { bCheckWordClick(); }); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(HelpBtn), static_cast<QAbstractButton*>(btHelp)})
        connect(b, &QAbstractButton::clicked, this, [this] { HelpBtnClick(); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ExitBtn), static_cast<QAbstractButton*>(SBexit)})
        connect(b, &QAbstractButton::clicked, this, [this] {
            // Inside an MDI area the frame is closed and not just the list. The frame carries
            // WA_DeleteOnClose, set in OpenFormList, and takes the list with it.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
            else close();
        });
    // Covers mouse, keyboard and Select alike, so code that moves the selection gets fitting
    // buttons and caption through this signal.
    connect(FrmList, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateButtons();
        UpdateCaption();
    });
    connect(FrmList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Tested before the edit step, because a double click can arrive when no row is selected.
        if (Selected() >= 0) RunStep([this] { ChngBtnClick(); });
    });
    connect(FrmList->header(), &QHeaderView::sectionClicked, this, &TFrmNew::HeaderSectionClick);
    connect(FrmList->header(), &QHeaderView::sectionResized, FrmList->viewport(), qOverload<>(&QWidget::update));
    // The tree receives the keys itself while it has the focus, so the filter sits on both the
    // window and the tree.
    installEventFilter(this);
    FrmList->installEventFilter(this);

    if (printed_) {
        QString startup, key, versionText;
        // Read once for the life of the window; WordImage compares each template with this number.
        // Below 1 the label says that Word is missing.
        wordVersion_ = CheckWordSetup(startup, false, key, versionText);
        lWordVersion->setText(wordVersion_ < 1 ? T(L::WordMissing) : T(L::WordInstalled) + versionText);
    }
    for (QWidget* w : {static_cast<QWidget*>(bCheckWord), static_cast<QWidget*>(btCheckWord),
                       static_cast<QWidget*>(WordPanel)})
        w->setVisible(printed_);
    LoadList();
    UpdateButtons();
}

// FrmList is a child widget and is destroyed by the QWidget base, after entries_ and open_ are
// gone. With the old delegate still in place, a late paint or size request would call RowLook on
// destroyed members.
TFrmNew::~TFrmNew()
{
    // The rows are no longer drawn from the entries.
    FrmList->setItemDelegate(new QStyledItemDelegate(FrmList));
}

TWMan& TFrmNew::Man() const { return GetFormsMan(printed_); }

QString TFrmNew::Base() const { return T(printed_ ? L::PrintedCaption : L::ScreenCaption); }

int TFrmNew::Selected() const
{
    QTreeWidgetItem* row = FrmList->currentItem();
    // clearSelection leaves the current item as it is, so a current row counts only if it is
    // selected too. Callers take -1 for "nothing chosen".
    if (!row || !row->isSelected()) return -1;
    const int index = FrmList->indexOfTopLevelItem(row);
    return index < int(entries_.size()) ? index : -1;
}

void TFrmNew::Select(int row)
{
    // A row out of range, such as -1, clears the selection instead of failing.
    if (row < 0 || row >= FrmList->topLevelItemCount()) {
        FrmList->clearSelection();
        return;
    }
    // In single-selection mode making the item current also selects it, which fires the selection
    // handler when the selection changes.
    FrmList->setCurrentItem(FrmList->topLevelItem(row));
    FrmList->scrollToItem(FrmList->topLevelItem(row));
}

TFrmNew::TRowLook TFrmNew::RowLook(int row) const
{
    TRowLook look;
    // The delegate can pass any row number; one without an entry gets the default look and does
    // not index past the end.
    if (row < 0 || row >= int(entries_.size())) return look;
    const TWizIO::TFormPath& entry = entries_[row];
    // The key joins file and alias, because the same alias can be listed from several stores.
    const auto open = open_.constFind(Key(entry.DatFile, entry.Alias));
    if (open != open_.cend()) {
        look.Open = true;
        // The stored value is the designer's modified flag, and it turns the row bold. Presence of
        // the key alone means that the form is open.
        look.Modified = *open;
    }
    look.Image = WordImage(entry);
    return look;
}

int TFrmNew::WordImage(const TWizIO::TFormPath& path) const
{
    if (!printed_ || path.WordFile.isEmpty()) return -1;
    // Gives 2 when the template wants a newer Word than the one found: with wordVersion_ 11 and a
    // template of 12 the result is 2, with a template of 9 it is 0. An installed version of -1 or
    // a template version below 1 cannot be compared and also gives 0.
    return wordVersion_ != -1 && path.WordVersion >= 1 && wordVersion_ < path.WordVersion ? 2 : 0;
}

void TFrmNew::AddRow(int entry)
{
    // The new row goes to the end of the tree, so the entry must be the last one of entries_ or
    // the rows must be added in ascending order, as LoadList does.
    auto* row = new QTreeWidgetItem(FrmList);
    row->setText(0, entries_[entry].Alias);
    row->setText(1, entries_[entry].Caption);
}

void TFrmNew::SetRow(int entry)
{
    QTreeWidgetItem* row = FrmList->topLevelItem(entry);
    if (!row) return;
    row->setText(0, entries_[entry].Alias);
    row->setText(1, entries_[entry].Caption);
}

// Appends to entries_ without clearing it, so it expects an empty list; ReloadList empties
// everything first.
void TFrmNew::LoadList()
{
    TWMan::TItemList items;
    Man().ListAll(items);
    for (int i = 0; i < items.Count(); ++i) {
        entries_.emplace_back();
        FillEntry(entries_.back(), *items[i]);
    }
    // Sorted before any row is made, so that row and entry numbers agree. CheckDuplicates at the
    // end also relies on equal aliases standing side by side.
    std::stable_sort(entries_.begin(), entries_.end(), LessByAlias);
    for (int i = 0; i < int(entries_.size()); ++i) AddRow(i);
    if (int(entries_.size()) > 0) Select(0);
    // Must follow the filling of entries_, since designers are looked up entry by entry.
    RescanDesigners();
    UpdateCaption();
    CheckDuplicates();
}

void TFrmNew::ReloadList()
{
    FrmList->clear();
    entries_.clear();
    // The cached links go as well, so the table forms are read afresh along with the list.
    bound_.clear();
    LoadList();
}

void TFrmNew::UpdateCaption()
{
    QString caption = Base();
    // An empty list names the default store; a list with rows but no selection shows the bare
    // title.
    if (FrmList->topLevelItemCount() == 0) {
        caption += T(L::CaptionSeparator) + ResolveDatPath(Man().DefaultDatFile());
    } else if (const int row = Selected(); row >= 0) {
        caption += T(L::CaptionSeparator) + ResolveDatPath(entries_[row].DatFile);
    }
    setWindowTitle(caption);
    // The MDI frame has a title of its own and must be given the text separately.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(caption);
}

// Gives the printed forms that a table form lists, or nullopt if it cannot be read. Failures are
// cached too, so moving through the rows does not load the same table form again and again;
// ForgetTableForm must be called after a change to it.
std::optional<QStringList> TFrmNew::BoundForms(const QString& tfAlias)
{
    const auto known = bound_.constFind(tfAlias);
    if (known != bound_.cend()) return *known;
    std::optional<QStringList> forms;
    try {
        TTfMan* man = GetTfMan();
        // Thrown only to reach the catch below, which makes a missing manager and a failed load
        // the same result.
        if (!man) throw Exception(T(L::TableFormMissing));
        TTfInfo info;
        man->LoadInfo(tfAlias, info, false, false);
        // "A;B" becomes the two aliases A and B.
        forms = info.PrtForms.split(u';');
    } catch (const std::exception&) {
        forms.reset();
    }
    bound_.insert(tfAlias, forms);
    return forms;
}

void TFrmNew::ForgetTableForm(const QString& tfAlias) { bound_.remove(tfAlias); }

// Brings the buttons in line with the selected entry and also sets linkState_, which bTFormClick
// later reads. It has to run after each change to the selection, to the entry or to a link.
void TFrmNew::UpdateButtons()
{
    const int row = Selected();
    const bool chosen = int(entries_.size()) > 0 && row >= 0;
    for (QPushButton* b : {NewFromBtn, DelBtn, ChngBtn, bProperties}) b->setEnabled(chosen);
    // The rest concerns table forms and Word templates, which only a printed list has.
    if (!printed_) return;
    bTForm->setVisible(true);
    // Reset first, so that no link state of the former row is left when this one has no table form
    // or an unreadable one.
    linkState_ = lsNone;
    if (!chosen) {
        bTForm->setEnabled(false);
        bWordVersion->setEnabled(false);
        return;
    }
    const TWizIO::TFormPath& entry = entries_[row];
    if (entry.TfAlias.isEmpty()) {
        bTForm->setText(T(L::NoTableForm));
        bTForm->setEnabled(false);
    } else if (const std::optional<QStringList> forms = BoundForms(entry.TfAlias); !forms) {
        bTForm->setText(T(L::TableFormMissing));
        bTForm->setEnabled(false);
    } else {
        // The alias is compared without regard to case, just as bTFormClick does when it removes
        // the link. Otherwise the button could offer to unlink a name that the click then fails to
        // find.
        const bool bound = std::any_of(forms->begin(), forms->end(), [&](const QString& alias) {
            return alias.compare(entry.Alias, Qt::CaseInsensitive) == 0;
        });
        bTForm->setText(T(bound ? L::UnlinkForm : L::LinkForm));
        linkState_ = bound ? lsUnlink : lsLink;
        bTForm->setEnabled(true);
    }
    bWordVersion->setVisible(true);
    bWordVersion->setEnabled(!entry.WordFile.isEmpty());
}

void TFrmNew::RescanDesigners()
{
    // Built anew from the entries each time, so closed designers and former aliases drop out
    // without separate bookkeeping.
    open_.clear();
    for (int i = 0; i < int(entries_.size()); ++i) {
        const TWizIO::TFormPath& entry = entries_[i];
        if (TWizAbstract* designer = FindWizardOfForm(Family(), entry.DatFile, entry.Alias))
            open_.insert(Key(entry.DatFile, entry.Alias), designer->IsModified());
    }
    FrmList->viewport()->update();
}

void TFrmNew::RepaintEntry(const QString& datFile, const QString& alias)
{
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].Alias == alias && entries_[i].DatFile == datFile) {
            if (QTreeWidgetItem* row = FrmList->topLevelItem(i)) {
                const QRect r = FrmList->visualItemRect(row);
                // The strip runs over the whole width of the viewport, so both columns and the
                // image are redrawn.
                FrmList->viewport()->update(QRect(0, r.top(), FrmList->viewport()->width(), r.height()));
            }
            return;
        }
}

// The arguments are not needed: the rescan asks every open designer of the listed forms for its
// flag again.
void TFrmNew::WizardModifiedChanged(const QString&, const QString&) { RescanDesigners(); }

void TFrmNew::WizardClosed(const QString& datFile, const QString& storedAlias)
{
    // The key is taken out directly, without a new search for the designer that is reporting its
    // close. Only the one row needs a repaint.
    open_.remove(Key(datFile, storedAlias));
    RepaintEntry(datFile, storedAlias);
}

void TFrmNew::WizardSaved(const QString& storedAliasBefore, const QString& alias, const QString&,
                          const QString& datFile)
{
    // The call comes from a designer, so a failed reload is shown here and not thrown back into
    // its save.
    try {
        RefreshEntry(storedAliasBefore, alias, datFile);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Outside the try, so it runs after a failure as well. A save can change the alias, and with
    // it the key in open_.
    RescanDesigners();
}

// Reads one form back from the store and puts it into the list. The entry found under oldAlias is
// replaced in place, without sorting again; with an empty oldAlias, or if no entry matches, the
// form is added at the end and selected.
void TFrmNew::RefreshEntry(const QString& oldAlias, const QString& newAlias, const QString& datFile)
{
    std::unique_ptr<TWMan::TItem> item = Man().NewItem();
    // Set before LoadItem, as it names the store from which the form is to be read.
    item->DatFile = datFile;
    Man().LoadItem(*item, newAlias);
    TWizIO::TFormPath fresh;
    FillEntry(fresh, *item);
    if (!oldAlias.isEmpty()) {
        for (int i = 0; i < int(entries_.size()); ++i)
            if (entries_[i].Alias == oldAlias && entries_[i].DatFile == datFile) {
                entries_[i] = fresh;
                SetRow(i);
                UpdateButtons();
                UpdateCaption();
                return;
            }
    }
    // Entry first, row second: AddRow takes its texts from entries_.
    entries_.push_back(fresh);
    AddRow(int(entries_.size()) - 1);
    Select(int(entries_.size()) - 1);
    UpdateCaption();
}

// Reports aliases that occur more than once. It counts runs of equal neighbours, so it is right
// only on a list sorted by alias: for A, A, B the first run goes from 0 to 2 and gives a line with
// the count 2, the second has length 1 and gives none.
void TFrmNew::CheckDuplicates()
{
    QStringList lines;
    for (int i = 0; i < int(entries_.size());) {
        int j = i + 1;
        while (j < int(entries_.size()) && entries_[j].Alias == entries_[i].Alias) ++j;
        if (j - i > 1)
            lines << entries_[i].Alias + T(L::DuplicateSeparator) + PluralFormText(T(L::TimesForms), j - i);
        // Jumps to the start of the next run, so an alias gets one line and not one per form.
        i = j;
    }
    if (lines.isEmpty()) return;
    TProtocolView view(lines, T(L::DuplicatesTitle));
    view.FileName = T(L::DuplicatesFile);
    view.Execute(0x100, 400);
}

void TFrmNew::SortEntries(int section)
{
    // Stable, so equal keys keep their former order: sorting by alias and then by caption leaves
    // forms of the same caption in alias order. Only entries_ moves here; the caller must rewrite
    // the rows.
    std::stable_sort(entries_.begin(), entries_.end(), section == 0 ? LessByAlias : LessByCaption);
}

void TFrmNew::HeaderSectionClick(int section)
{
    if (int(entries_.size()) == 0) return;
    const int row = Selected();
    // Kept before the sort, because the row number stands for another form afterwards.
    const QString alias = row >= 0 ? entries_[row].Alias : QString();
    SortEntries(section);
    // The rows stay and only their texts are rewritten. The selection thus remains on the old
    // position and is moved to the alias below.
    for (int i = 0; i < int(entries_.size()); ++i) SetRow(i);
    if (row >= 0)
        for (int i = 0; i < int(entries_.size()); ++i)
            if (entries_[i].Alias == alias) {
                Select(i);
                break;
            }
    FrmList->viewport()->update();
}

const TFormOpener& TFrmNew::OpenerFor(const TWizIO::TFormPath& path) const
{
    // A list without a Word-template opener opens templates with its first one.
    return !path.WordFile.isEmpty() && second_ ? second_ : first_;
}

void TFrmNew::NewBtnClick()
{
    // Throws when the right is missing, so no dialog appears.
    RequireAdministratorRight();
    TWizIO::TFormPath path;
    bool word = false;
    {
        // The inner block ends the dialog's life before a designer opens.
        TFMakeFrom dialog(printed_);
        if (dialog.ShowModal() != 1) return;
        path = dialog.Path();
        word = dialog.WordDocument();
    }
    // scratch_ is a member, so the reference handed to the opener outlives this handler.
    scratch_ = path;
    QString file;
    // ResolveTemplatePath answers 1 for a file that was found, 0 for one that is missing and
    // another value when there is no template folder, as bCheckWordClick spells out.
    const bool exists = word && ResolveTemplatePath(path.WordFile, file) == 1;
    if (!printed_ || !word || !exists) {
        const TFormOpener& open = word && second_ ? second_ : first_;
        // Mode 3 goes with a form that is not stored yet. Mode 1, used below and in ChngBtnClick,
        // goes with a stored one.
        if (open) open(3, scratch_);
    } else {
        // A template whose file is there already is stored at once and edited.
        scratch_.WordVersion = CheckWordSetup();
        // Must come before the opener: mode 1 works on a form that is already in the store.
        RegisterNewForm(scratch_);
        const TFormOpener& open = second_ ? second_ : first_;
        if (open) open(1, scratch_);
    }
    RescanDesigners();
    FrmList->setFocus();
    UpdateButtons();
    UpdateCaption();
}

QString TFrmNew::ProposedAlias(const QString& base) const
{
    // Looks only at the aliases in this list, which NextFreeName fetches by index through the
    // lambda.
    return NextFreeName([this](int i) { return entries_[size_t(i)].Alias; }, int(entries_.size()), base, true);
}

void TFrmNew::NewFromBtnClick()
{
    const int row = Selected();
    if (row < 0) return;
    RequireAdministratorRight();
    // Copies, not references: StoreForm appends to entries_, and a reallocation would leave a
    // reference dangling.
    const TWizIO::TFormPath source = entries_[row];
    TWizIO::TFormPath copy = source;
    copy.Alias = ProposedAlias(source.Alias);
    TMove move;
    if (copy.WordFile.isEmpty()) {
        if (!RunMakeFrom(printed_, T(L::NewFromCaption), copy)) return;
    } else {
        QString path;
        // The template is checked before the dialog, so the user is not asked about a copy that
        // cannot be made.
        if (ResolveTemplatePath(copy.WordFile, path) != 1)
            throw Exception(T(L::DocumentNotFound) + path);
        if (!CopyDocDialog(copy, QString())) return;
        // Names the target of the template copy; StoreForm takes the source from the stored form
        // itself.
        move.NewFile = copy.WordFile;
    }
    move.CopyTemplate = true;
    move.Caption = copy.Caption;
    move.VerFrom = copy.VersionFrom;
    move.VerTo = copy.VersionTo;
    move.History = copy.Description;
    StoreForm(false, QString(), source, copy.Alias, move);
    FrmList->setFocus();
    UpdateButtons();
    UpdateCaption();
}

void TFrmNew::ImportBtnClick()
{
    RequireAdministratorRight();
    TOpenFileArgs args;
    args.Title = T(printed_ ? L::PrintedOpenTitle : L::ScreenOpenTitle);
    args.Filter = T(printed_ ? L::PrintedOpenFilter : L::ScreenOpenFilter);
    args.FileName = Man().DefaultFileName();
    args.InitialDir = importFolder_;
    const QString file = GetPrompts().OpenFileName(args);
    if (file.isEmpty()) return;
    // Remembered in the window, so the next import starts in the same folder.
    importFolder_ = QFileInfo(file).absolutePath();
    {
        QString kind;
        if (!ReadStoreKind(file, kind)) return;
        kind = kind.trimmed();
        // A store that names no kind is let through; only one that names another kind is refused.
        if (!kind.isEmpty() && kind != Man().Signature()) {
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                                 T(L::ImportWrongHead) + file + T(L::ImportWrongMiddle) +
                                     T(printed_ ? L::ImportPrinted : L::ImportScreen),
                                 mbOK, mrOk);
            return;
        }
    }
    QStringList chosen;
    if (!ChooseStoredForms(printed_, file, chosen)) return;
    for (const QString& alias : std::as_const(chosen)) {
        TWizIO::TFormPath entry = ReadFormPath(alias, file);
        // Worked out anew for each form. StoreForm adds the previous import to entries_, so two
        // forms of one run are compared with each other as well.
        entry.Alias = ProposedAlias(alias);
        TMove move;
        move.CopyTemplate = true;
        if (entry.WordFile.isEmpty()) {
            // Cancelling skips this form only and goes on with the next one chosen.
            if (!RunMakeFrom(printed_, T(L::ImportCaption), entry)) continue;
        } else {
            // Only the file name of an imported template counts: it is looked for beside the
            // imported file, whatever folder the other store named.
            QString source = QFileInfo(file).absolutePath() + u'/' + QFileInfo(QString(entry.WordFile).replace(u'\\', u'/')).fileName();
            // A missing template can be looked for by hand. Declining, or closing the file dialog
            // without a choice, passes on to the next form.
            if (!QFileInfo::exists(source)) {
                if (GetPrompts().Message(TMsgKind::Confirmation, T(L::ImportTemplateCaption),
                                         T(L::ImportTemplateHead) + source + T(L::ImportTemplateTail), mbYes | mbNo,
                                         mrNo) != mrYes)
                    continue;
                TOpenFileArgs find;
                find.Title = T(L::FindTemplateTitle);
                find.Filter = T(L::FindTemplateFilter);
                find.FileName = QFileInfo(source).fileName();
                source = GetPrompts().OpenFileName(find);
                if (source.isEmpty()) continue;
            }
            entry.WordFile = source;
            if (!CopyDocDialog(entry, T(L::ImportCaption))) continue;
            // Source and target are kept apart: the dialog may have changed entry.WordFile, which
            // becomes the target, while the file to copy stays the one found above.
            move.SourceFile = source;
        }
        move.Caption = entry.Caption;
        move.NewFile = entry.WordFile;
        move.VerFrom = entry.VersionFrom;
        move.VerTo = entry.VersionTo;
        move.History = entry.Description;
        // StoreForm loads the form by alias and file alone, so nothing else is filled in. The
        // alias is the one used in the imported store, not the proposed one.
        TWizIO::TFormPath from;
        from.Alias = alias;
        from.DatFile = file;
        StoreForm(false, file, from, entry.Alias, move);
        FrmList->setFocus();
        UpdateButtons();
        UpdateCaption();
    }
}

void TFrmNew::bPropertiesClick()
{
    const int row = Selected();
    if (row < 0) return;
    const TWizIO::TFormPath entry = entries_[row];
    // An open designer holds its own state of the form, so the properties are edited there and not
    // stored behind its back.
    if (TWizAbstract* designer = FindWizardOfForm(Family(), entry.DatFile, entry.Alias)) {
        designer->Properties(1);
        return;
    }
    RequireAdministratorRight();
    TWizIO::TFormPath changed = entry;
    if (!RunMakeFrom(printed_, QString(), changed)) return;
    // With nothing changed the form is not written and no entry goes into the log. The compared
    // fields are the ones that UpdateProperties passes on.
    if (changed.Alias == entry.Alias && changed.Caption == entry.Caption && changed.TfAlias == entry.TfAlias &&
        changed.WordFile == entry.WordFile && changed.VersionFrom == entry.VersionFrom &&
        changed.VersionTo == entry.VersionTo && changed.Description == entry.Description)
        return;
    UpdateProperties(entry, changed);
    RefreshEntry(entry.Alias, changed.Alias, entry.DatFile);
    // RefreshEntry has already updated the buttons, perhaps from the cache. The link is therefore
    // forgotten and the buttons are worked out once more.
    if (!entry.TfAlias.isEmpty()) ForgetTableForm(entry.TfAlias);
    UpdateButtons();
    FrmList->setFocus();
}

void TFrmNew::UpdateProperties(const TWizIO::TFormPath& entry, const TWizIO::TFormPath& changed)
{
    TMove move;
    // Marks a change of the stored form itself; an empty caption or template is then taken over as
    // it stands.
    move.Properties = true;
    move.Caption = changed.Caption;
    move.NewFile = changed.WordFile;
    move.TfAlias = changed.TfAlias;
    move.VerFrom = changed.VersionFrom;
    move.VerTo = changed.VersionTo;
    move.History = changed.Description;
    StoreForm(true, entry.DatFile, entry, changed.Alias, move);
}

TWizIO::TFormPath TFrmNew::ReadFormPath(const QString& alias, const QString& datFile) const
{
    std::unique_ptr<TWMan::TItem> item = Man().NewItem();
    item->DatFile = datFile;
    Man().LoadItem(*item, alias);
    TWizIO::TFormPath path;
    FillEntry(path, *item);
    return path;
}

// Loads a form, applies the move and saves it, in two ways. With properties set, the stored form
// is changed and perhaps renamed in its own file. Without it, a new form is made in the default
// store, its template file copied if asked, and a row is added. Errors are thrown, and a template
// copied here is removed again if the save fails.
bool TFrmNew::StoreForm(bool properties, const QString& datFile, const TWizIO::TFormPath& source,
                        const QString& newAlias, const TMove& move)
{
    RequireAdministratorRight();
    std::unique_ptr<TWMan::TItem> item = Man().NewItem();
    // The source is read from the file it is listed in (an import: the imported file).
    item->DatFile = datFile.isEmpty() ? source.DatFile : datFile;
    // The whole item is loaded, so what TMove does not name, such as the parameters, is carried
    // over to the result.
    Man().LoadItem(*item, source.Alias);
    const QString storedAlias = item->Alias;
    // Without a file of its own the item falls to the default store below. This is how an imported
    // form leaves the file it came from.
    if (!properties) item->DatFile.clear();
    // For a copy, an empty caption means "keep the old one"; for a property change it is a value
    // like any other.
    if (properties || !move.Caption.isEmpty()) item->Caption = move.Caption;
    if (move.SetAttributes) {
        item->VerFrom = move.VerFrom;
        item->VerTo = move.VerTo;
        item->History = move.History;
    }
    QString copied;  // a template file made here, removed again when the store fails
    if (auto* printed = dynamic_cast<TPWMan::TPWItem*>(item.get())) {
        // Saved before TemplateFile is overwritten, since it is the source of the copy unless the
        // move names another.
        QString sourceFile = printed->TemplateFile;
        if (properties || !move.NewFile.isEmpty()) {
            if (!move.SourceFile.isEmpty()) sourceFile = move.SourceFile;
            printed->TemplateFile = move.NewFile;
        }
        if (properties) printed->TfAlias = move.TfAlias;
        if (!printed->TemplateFile.isEmpty() && move.CopyTemplate && !properties) {
            QString from, folder;
            if (ResolveTemplatePath(sourceFile, from, &folder) != 1)
                throw Exception(T(L::SourceNotFound));
            QString to;
            ResolveTemplatePath(printed->TemplateFile, to);
            // If no path could be worked out, the name is used as given.
            if (to.isEmpty()) to = printed->TemplateFile;
            // If source and target are the same file there is nothing to copy, and both forms go
            // on using that one template.
            if (QFileInfo(to).absoluteFilePath().compare(QFileInfo(from).absoluteFilePath(), Qt::CaseInsensitive) != 0) {
                // A file already there is never overwritten.
                if (QFileInfo::exists(to)) throw Exception(T(L::TargetExists) + to);
                // Copied under a temporary name and then renamed, so an interrupted copy does not
                // stand under the final name. A remnant of an earlier attempt is removed first,
                // because QFile::copy refuses an existing target.
                const QString temporary = to + QStringLiteral(".part");
                QFile::remove(temporary);
                if (!QFile::copy(from, temporary) || !QFile::rename(temporary, to)) {
                    QFile::remove(temporary);
                    throw Exception(T(L::CopyFailed));
                }
                // Set only after the file was made here. If the save fails, the handler below must
                // not delete a template that was there before.
                copied = to;
            }
            // A file lying directly in the template folder is stored by bare name, so it is found
            // through the folder even if that moves. One lying elsewhere keeps its path.
            if (!folder.isEmpty() && InFolder(to, folder)) printed->TemplateFile = QFileInfo(to).fileName();
        }
    }
    const QString target = item->DatFile.isEmpty() ? Man().DefaultDatFile() : item->DatFile;
    // Asked before the save; afterwards the form would be there in either case and the log could
    // not tell "created" from "changed".
    const bool existed = Man().ItemExists(newAlias, target);
    try {
        // A copy is a new node over the alias; a change renames the stored node, whose old
        // alias goes only once the new one is written.
        item->Alias = properties ? storedAlias : newAlias;
        item->DatFile = target;
        Man().SaveItem(7, *item, newAlias);
    } catch (...) {
        if (!copied.isEmpty()) QFile::remove(copied);
        throw;
    }
    // A property change adds no row: bPropertiesClick refreshes the existing one itself.
    if (!properties) {
        TWizIO::TFormPath entry;
        FillEntry(entry, *item);
        entries_.push_back(entry);
        AddRow(int(entries_.size()) - 1);
        Select(int(entries_.size()) - 1);
    }
    GetTblServices().LogMetaDataChange((existed ? T(WizText::AuditChanged) : T(WizText::AuditCreated)) +
                                       T(printed_ ? WizText::AuditPrinted : WizText::AuditScreen) +
                                       T(WizText::AuditForm) + newAlias);
    return true;
}

// path changes only when the dialog is confirmed, so after false the caller still has its old
// values.
bool TFrmNew::CopyDocDialog(TWizIO::TFormPath& path, const QString& caption)
{
    TTFCopyDoc dialog(path, true);
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    if (dialog.ShowModal() != 1) return false;
    path = dialog.Path();
    return true;
}

void TFrmNew::bTFormClick()
{
    const int row = Selected();
    if (!printed_ || row < 0 || entries_[row].TfAlias.isEmpty()) return;
    const TWizIO::TFormPath entry = entries_[row];
    RequireAdministratorRight();
    // Taken from the state behind the button's label, so the question and the action match what
    // the user clicked.
    const bool unlink = linkState_ == lsUnlink;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(L::LinkCaption) + entry.TfAlias,
                             T(unlink ? L::UnlinkQuestion : L::LinkQuestion), mbYes | mbNo, mrNo) != mrYes)
        return;
    TTfMan* man = GetTfMan();
    if (!man) return;
    TTfInfo info;
    // Read anew instead of taken from bound_, so changes made to the table form since then are not
    // written over.
    man->LoadInfo(entry.TfAlias, info, false, false);
    QStringList forms = info.PrtForms.split(u';');
    QString text;
    if (unlink) {
        for (qsizetype i = 0; i < forms.size(); ++i)
            if (forms[i].compare(entry.Alias, Qt::CaseInsensitive) == 0) {
                forms.removeAt(i);
                break;
            }
    } else {
        // A newly linked form goes to the front. Linking X to "A;B" gives "X;A;B"; unlinking A
        // from "A;B" gives "B".
        text = entry.Alias;
    }
    for (const QString& form : std::as_const(forms)) {
        // Empty parts are dropped, so stray semicolons do not pile up.
        if (form.isEmpty()) continue;
        if (!text.isEmpty()) text += u';';
        text += form;
    }
    info.PrtForms = text;
    StampAuthor(info);
    man->SaveInfo(info, false);
    // Without this, UpdateButtons would find the old list in the cache and the button would keep
    // its former label.
    ForgetTableForm(entry.TfAlias);
    UpdateButtons();
    FrmList->setFocus();
}

void TFrmNew::bWordVersionClick()
{
    const int row = Selected();
    if (!printed_ || row < 0 || entries_[row].WordFile.isEmpty()) return;
    const TWizIO::TFormPath entry = entries_[row];
    const int version = ChooseWordVersion(entry.WordVersion);
    // -1 or the version already set stores nothing, and then no right is needed.
    if (version != -1 && version != entry.WordVersion) {
        RequireAdministratorRight();
        std::unique_ptr<TWMan::TItem> item = Man().NewItem();
        item->DatFile = entry.DatFile;
        // The item is loaded in full and saved with one field changed, so the rest of the form
        // stays as stored.
        Man().LoadItem(*item, entry.Alias);
        // The plain cast rests on the printed_ test above: the manager of the printed list makes
        // TPWItem objects.
        static_cast<TPWMan::TPWItem&>(*item).WordVersion = version;
        Man().SaveItem(4, *item, entry.Alias);
        GetTblServices().LogMetaDataChange(T(WizText::AuditChanged) + T(WizText::AuditPrinted) + T(WizText::AuditForm) +
                                           entry.Alias);
        for (TWizIO::TFormPath& e : entries_)
            if (e.Alias == entry.Alias && e.DatFile == entry.DatFile) e.WordVersion = version;
        RepaintEntry(entry.DatFile, entry.Alias);
    }
    FrmList->setFocus();
}

void TFrmNew::bCheckWordClick()
{
    QStringList lines;
    {
        // Lives in its own block, so the wait box is gone before the result is shown.
        TWaitBox wait(T(L::CheckWait));
        for (const TWizIO::TFormPath& entry : entries_) {
            if (entry.WordFile.isEmpty()) continue;
            const QString heading = entry.Alias + T(L::HeadingSeparator) + entry.Caption;
            wait.SetText(heading);
            QString path;
            switch (ResolveTemplatePath(entry.WordFile, path)) {
            case 1:
                // A template that was found is still reported if its name holds a path, since it
                // is then not given by file name alone.
                if (entry.WordFile.contains(u'/') || entry.WordFile.contains(u'\\'))
                    lines << heading << T(L::PathGiven) << entry.WordFile << QString();
                break;
            case 0:
                lines << heading << T(L::TemplateNotFound) + path << QString();
                break;
            default:
                lines << heading << T(L::NoTemplateFolder) << QString();
                break;
            }
        }
    }
    // Also reached when no form has a template at all.
    if (lines.isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(L::AllTemplatesFine), mbOK, mrOk);
        return;
    }
    TProtocolView view(lines, T(L::CheckTitle));
    view.FileName = T(L::CheckFile);
    view.Execute(0x100, 500);
}

void TFrmNew::RegisterNewForm(const TWizIO::TFormPath& path)
{
    RequireAdministratorRight();
    std::unique_ptr<TWMan::TItem> item = Man().NewItem();
    item->Alias = path.Alias;
    item->Caption = path.Caption;
    item->TableAlias = path.TableAlias;
    item->TfAlias = path.TfAlias;
    // A blank file name stands for the default store.
    item->DatFile = path.DatFile.trimmed().isEmpty() ? Man().DefaultDatFile() : path.DatFile;
    item->VerFrom = path.VersionFrom;
    item->VerTo = path.VersionTo;
    item->History = path.Description;
    if (auto* printed = dynamic_cast<TPWMan::TPWItem*>(item.get())) {
        printed->TemplateFile = path.WordFile;
        printed->WordVersion = path.WordVersion;
        printed->Params.Assign(path.Params);
    }
    // Over a form of the alias the new node replaces the old one in one unit of the store.
    const bool existed = Man().ItemExists(item->Alias, item->DatFile);
    Man().SaveItem(2, *item, item->Alias);
    GetTblServices().LogMetaDataChange((existed ? T(WizText::AuditChanged) : T(WizText::AuditCreated)) +
                                       T(printed_ ? WizText::AuditPrinted : WizText::AuditScreen) +
                                       T(WizText::AuditForm) + item->Alias);
    // With a form of that alias there before, its row is replaced; otherwise the empty old alias
    // makes RefreshEntry add one.
    RefreshEntry(existed ? item->Alias : QString(), item->Alias, item->DatFile);
    Select(FrmList->topLevelItemCount() - 1);
    // A replaced form can stand anywhere in the list, so the row is looked up by alias and file.
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].Alias == item->Alias && entries_[i].DatFile == item->DatFile) Select(i);
}

void TFrmNew::DelBtnClick()
{
    const int row = Selected();
    if (row < 0) return;
    const TWizIO::TFormPath entry = entries_[row];
    // Deleting under an open designer is refused, as that designer still works on the stored form.
    if (FindWizardOfForm(Family(), entry.DatFile, entry.Alias)) {
        GetPrompts().Message(TMsgKind::Error, T(L::Attention), T(L::DeleteOpenForm), mbOK, mrOk);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, T(L::Attention), T(L::DeleteForm), mbYes | mbNo, mrNo) != mrYes)
        return;
    RequireAdministratorRight();
    if (!entry.WordFile.isEmpty()) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(L::DeleteCaption), T(L::DeleteTemplateToo),
                                                mbYes | mbNo | mbCancel, mrYes);
        // No keeps the file and deletes the form; Cancel ends the whole step with nothing touched.
        if (answer != mrYes && answer != mrNo) return;
        if (answer == mrYes) {
            QString path, folder;
            const int found = ResolveTemplatePath(entry.WordFile, path, &folder);
            // Stays empty once the file is gone. Otherwise it says why the file was left, and the
            // user decides whether the form should go all the same.
            QString reason;
            if (found == -1) {
                reason = T(L::NoTemplateFolder);
            } else if (found == 0) {
                reason = T(L::TemplateNotFound) + path;
            } else if (folder.isEmpty() || !InFolder(path, folder)) {
                // Only the template folder's own files go with a form.
                reason = T(L::TemplateOutside) + path;
            } else if (!QFile::remove(path)) {
                reason = T(L::CannotDeleteFile);
            }
            if (!reason.isEmpty() &&
                GetPrompts().Message(TMsgKind::Confirmation, T(L::DeleteCaption),
                                     T(L::DeleteAnywayHead) + reason + T(L::DeleteAnywayTail), mbYes | mbNo,
                                     mrNo) != mrYes)
                return;
        }
    }
    Man().DeleteItem(entry.Alias, entry.DatFile);
    GetTblServices().LogMetaDataChange(T(L::AuditDeleted) + T(printed_ ? WizText::AuditPrinted : WizText::AuditScreen) +
                                       T(WizText::AuditForm) + entry.Alias);
    // Row and entry are removed together to keep the numbering equal. Taking the row out can fire
    // the selection handler while the entry is still there, so buttons and caption are set again
    // after the loop.
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].Alias == entry.Alias && entries_[i].DatFile == entry.DatFile) {
            delete FrmList->takeTopLevelItem(i);
            entries_.erase(entries_.begin() + i);
            break;
        }
    // Keeps the position, or takes the new last row: deleting row 4 of five leaves four rows, and
    // min(4, 3) selects row 3.
    if (FrmList->topLevelItemCount() > 0) Select(std::min(row, FrmList->topLevelItemCount() - 1));
    UpdateButtons();
    UpdateCaption();
    FrmList->setFocus();
}

void TFrmNew::ChngBtnClick()
{
    const int row = Selected();
    if (row < 0) return;
    scratch_ = entries_[row];
    // A form already open is brought to the front instead of being opened a second time.
    if (TWizAbstract* designer = FindWizardOfForm(Family(), scratch_.DatFile, scratch_.Alias)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(designer->parentWidget())) {
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
            sub->raise();
        } else {
            designer->raise();
            designer->activateWindow();
        }
    } else {
        const TFormOpener& open = OpenerFor(scratch_);
        if (open) open(1, scratch_);
        // The opener may have created a designer, and the row takes its colour from the rescan.
        RescanDesigners();
        RepaintEntry(scratch_.DatFile, scratch_.Alias);
    }
    FrmList->setFocus();
}

void TFrmNew::bDatFilesClick()
{
    // False leaves the list as it is; otherwise the set of stores may differ and everything is
    // read again.
    if (!Man().EditDatFiles(T(printed_ ? L::PrintedKindWord : L::ScreenKindWord), printed_ ? kPrintedHelp : kScreenHelp))
        return;
    ReloadList();
    UpdateButtons();
    FrmList->setFocus();
}

void TFrmNew::HelpBtnClick() { ShowHelp(printed_ ? kPrintedHelp : kScreenHelp, T(WizText::HelpFile)); }

bool TFrmNew::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == this || watched == FrmList)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is let through so that Enter on the number pad works; combinations
        // with Ctrl, Alt or Shift go on to Qt.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Insert:
                RunStep([this] { NewBtnClick(); });
                return true;
            case Qt::Key_Delete:
                // The key counts as handled even with the button disabled, so it does not reach
                // the tree.
                if (DelBtn->isEnabled()) RunStep([this] { DelBtnClick(); });
                return true;
            case Qt::Key_F1:
                HelpBtnClick();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (ChngBtn->isEnabled()) RunStep([this] { ChngBtnClick(); });
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmNew::changeEvent(QEvent* event)
{
    // Designers opened elsewhere while the list stood behind are seen once it is active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RescanDesigners();
        UpdateButtons();
    }
    QWidget::changeEvent(event);
}

// Tries three places in turn: a step away from the other list if that is open, the saved position,
// the centre of the parent.
void TFrmNew::Place()
{
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) frame = this;
    if (TFrmNew* other = FindFormList(!printed_)) {
        QWidget* otherFrame = qobject_cast<QMdiSubWindow*>(other->parentWidget());
        if (!otherFrame) otherFrame = other;
        const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // With the other list at (100, 80) and a title bar of 24 this one goes to (124, 104), so
        // both titles stay visible.
        frame->move(otherFrame->pos() + QPoint(step, step));
        return;
    }
    try {
        TRegistry reg;
        // Both coordinates must be there; half a position is not used.
        if (reg.OpenKeyReadOnly(PlacementKey(printed_)) && reg.ValueExists(PlacementName(printed_, "Left")) &&
            reg.ValueExists(PlacementName(printed_, "Top"))) {
            frame->move(reg.ReadInteger(PlacementName(printed_, "Left")), reg.ReadInteger(PlacementName(printed_, "Top")));
            return;
        }
    } catch (const std::exception&) {
        // A damaged placement centres the window.
    }
    QWidget* area = frame->parentWidget();
    // A top-level window has no parent to centre in and stays where the system puts it.
    if (!area) return;
    const QSize client = area->size();
    // In a parent of 800 x 700 a frame of 560 x 420 goes to x = 120 and y = (700 - 420 - 75) / 2 =
    // 102. A frame too large for its parent starts at 0, not at a negative position.
    frame->move(std::max(0, (client.width() - frame->width()) / 2),
                std::max(0, (client.height() - frame->height() - 75) / 2));
}

void TFrmNew::SavePlacement()
{
    // Saves the position of the same widget that Place moves, the MDI frame if there is one.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) frame = this;
    try {
        TRegistry reg;
        if (!reg.OpenKey(PlacementKey(printed_), true)) return;
        reg.WriteInteger(PlacementName(printed_, "Left"), frame->pos().x());
        reg.WriteInteger(PlacementName(printed_, "Top"), frame->pos().y());
    } catch (const std::exception&) {
        // The placement is a convenience: a registry that refuses it loses nothing.
    }
}

void TFrmNew::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed at the first showing and not in the constructor, since the MDI frame is there only
    // after addSubWindow. Later showings leave the window where the user put it.
    if (placed_) return;
    placed_ = true;
    Place();
    UpdateButtons();
}

void TFrmNew::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    QWidget::closeEvent(event);
}

TFrmNew* FindFormList(bool printed)
{
    // Gives null when no such host is open.
    return dynamic_cast<TFrmNew*>(FindWizardHost(printed ? TWizForms::Printed : TWizForms::Screen));
}

TFrmNew* OpenFormList(bool printed)
{
    try {
        RequireAdministratorRight();
    } catch (const std::exception& e) {
        Plain(QString::fromUtf8(e.what()));
        return nullptr;
    }
    // One list per kind: an open one is activated and returned. Place counts on this when it looks
    // for the other kind.
    if (TFrmNew* open = FindFormList(printed)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        } else {
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    // second stays empty for screen forms, and OpenerFor then falls back on first.
    TFormOpener first, second;
    if (printed) {
        first = [](int mode, const TWizIO::TFormPath& path) { OpenPrintDesigner(mode, path); };
        second = [](int mode, const TWizIO::TFormPath& path) { OpenWordDesigner(mode, path); };
    } else {
        first = [](int mode, const TWizIO::TFormPath& path) { OpenScreenFormDesigner(mode, path); };
    }
    TFrmNew* list = nullptr;
    try {
        // The constructor reads the store, so it can throw; the error is shown and the caller gets
        // null.
        list = new TFrmNew(printed, first, second);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return nullptr;
    }
    QMdiArea* area = MainWindow().MdiArea();
    // Without an MDI area the list becomes a window of its own and must delete itself on closing.
    if (!area) {
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        return list;
    }
    // Taken before addSubWindow, which may resize the list.
    const QSize size = list->size();
    QMdiSubWindow* sub = area->addSubWindow(list);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(list->windowTitle());
    sub->show();
    // Adds the thickness of the frame, so the list keeps its own size: for 560 x 420 and a frame 8
    // wider and 30 higher the sub-window becomes 568 x 450.
    sub->resize(size + (sub->size() - sub->widget()->size()));
    area->setActiveSubWindow(sub);
    return list;
}

void InstallFormLists()
{
    // Reports the command as handled even if no list came up, because OpenFormList has then
    // already shown the reason.
    SetCommandWindow(TCommandWindow::FormWizard, [](const QString&) {
        OpenFormList(false);
        return true;
    });
    SetCommandWindow(TCommandWindow::PrintWizard, [](const QString&) {
        OpenFormList(true);
        return true;
    });
}
