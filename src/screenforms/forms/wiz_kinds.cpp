/*
 * Builds the controls a user places on a screen form in the designer. The constructors pair a
 * design-time Qt widget with a kind object and, for most kinds, install the property object that
 * reads and writes its codes. AddNew passes a creator to Add; the creator's Make methods wrap the
 * new kind in a creation record, and AddNew returns the control held by that record. Added then
 * applies the preferences for edits and labels. The tab control's commands work directly on its
 * QTabWidget and report changes through MarkModified, while pages being read in are matched by
 * object name.
 */
#include "screenforms/forms/wiz_kinds.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/get_edit.h"
#include "common/free_name.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_font_text.h"
#include "screenforms/forms/wiz_kind_props.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"
#include "screenforms/forms/wiz_pages.h"
#include "screenforms/forms/wiz_pg_button.h"
#include "screenforms/forms/wiz_pg_grid.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/tf_man.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

// A widget made without a parent is 640 x 480 until given a size: each kind starts at the size
// its control has when dropped on a form.
namespace {

// The text must end in a zero unit, because no length is passed and fromUtf16 reads up to the
// terminator.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The kind needs a constructor without arguments. The record takes ownership of it through the
// moved unique_ptr.
template <class Kind>
std::unique_ptr<TCreateCtl> Make()
{
    return std::make_unique<TCWizCtl>(std::make_unique<Kind>());
}

constexpr int kImageWidth = 100;
constexpr int kImageHeight = 150;
constexpr int kImageLineStep = 10;

}  // namespace

// ---- design-time widgets ----

TWinLabel::TWinLabel(QWidget* parent) : QWidget(parent), Inner(new QLabel(this))
{
    // Without wrapping, the label's natural width follows its text, which is what Fit measures.
    Inner->setWordWrap(false);
    Inner->move(0, 0);
    Fit();
}

void TWinLabel::setText(const QString& text)
{
    Inner->setText(text);
    Fit();
}

// The inner label is measured first and the window copies its size. Anything that changes the text
// or the font has to call this afterwards, or the window keeps the old size.
void TWinLabel::Fit()
{
    Inner->adjustSize();
    resize(Inner->size());
}

void TWinLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size given from outside stretches the inner label with the window. After Fit both sizes
    // already agree, so this resize changes nothing and the two do not chase each other.
    Inner->resize(size());
}

TWinShape::TWinShape(QWidget* parent) : QWidget(parent) { resize(65, 65); }

void TWinShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The "mask" pen: the frame darkens what lies below and never covers it.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. For
    // a 65 x 65 widget the reduced rectangle puts them at 64, the last visible column and row.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TWinImage::TWinImage(QWidget* parent) : QWidget(parent) { resize(kImageWidth, kImageHeight); }

void TWinImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // Starts one step down, so the top edge gets no line. At the initial height of 150 the lines
    // fall at 10, 20 and so on to 140; a taller widget gets more of them.
    for (int y = kImageLineStep; y < height(); y += kImageLineStep) p.drawLine(0, y, width(), y);
}

// ---- the kinds ----

TWizCtlEdit::TWizCtlEdit() : TWizWinCtl(new TGetEdit)
{
    SetProps(std::make_unique<TWEditCtlProp>(*this));
    Control()->resize(121, 21);
}
QString TWizCtlEdit::DisplayName() const { return T(WizText::KindEdit); }

void TWizCtlEdit::Added()
{
    auto* edit = static_cast<TGetEdit*>(Control());
    edit->SetOKButtons(true);
    edit->SetOCButtons(WizParams().OCButtons);
}

TWizCtlButton::TWizCtlButton() : TWizWinCtl(new QPushButton)
{
    SetProps(std::make_unique<TWButtonCtlProp>(*this));
    // QPushButton has no property of this name, so Qt keeps the value as a dynamic property on the
    // widget. Readers must use the same spelling.
    Control()->setProperty("modalResult", kWizCommandResult);
    Control()->resize(75, 25);
}
QString TWizCtlButton::DisplayName() const { return T(WizText::KindButton); }

TWizCtlLabel::TWizCtlLabel() : TWizCtl(new TWinLabel) { SetProps(std::make_unique<TWLabelCtlProp>(*this)); }
QString TWizCtlLabel::DisplayName() const { return T(WizText::KindLabel); }

void TWizCtlLabel::Added()
{
    const QString font = WizParams().Font;
    if (font.trimmed().isEmpty()) return;
    auto* label = static_cast<TWinLabel*>(Control());
    TWizFont wf;
    // Parsing starts from the label's present font, and the result is set on the inner label, not
    // on the window around it.
    wf.Font = label->Inner->font();
    FontFromText(font, wf);
    label->Inner->setFont(wf.Font);
    // The new font changes the text's extent, so the window is measured again after the font is
    // set.
    label->Fit();
}

int TWizCtlLabel::Notify(int code, TWizCtl* first, TWizCtl*)
{
    // The link is a plain pointer that is not owned. Clearing it on this notice keeps it from
    // pointing at a destroyed control; the pointer is only compared here, not followed.
    if (code == wnDestroyed && first == Linked) Linked = nullptr;
    return 0;
}

TWizCtlPages::TWizCtlPages() : TWizWinCtl(new QTabWidget)
{
    SetProps(std::make_unique<TWPagesCtlProp>(*this));
    Control()->resize(185, 105);
}
QString TWizCtlPages::DisplayName() const { return T(WizText::KindPages); }
// With no pages ClientAt returns null, so the control counts as a container only once there is a
// page to hold children.
bool TWizCtlPages::IsContainer() const { return static_cast<QTabWidget*>(Control())->count() > 0; }
QWidget* TWizCtlPages::ClientAt(const QPoint&) { return static_cast<QTabWidget*>(Control())->currentWidget(); }

QTabWidget* TWizCtlPages::Tabs() const { return static_cast<QTabWidget*>(Control()); }

// The index fixes the command: 0 is new, 1 next, 2 previous, 3 choose, 4 delete, 5 rename. A
// command that does not apply now still holds its place as a hidden entry, so the numbers of the
// others do not shift. An index outside 0 to 5 gives a default TWizCmd.
TWizCmd TWizCtlPages::GetCommand(int index) const
{
    const int pages = Tabs()->count();
    // The handlers change the control although this method is const. They hold a bare pointer to
    // it, so a command must not be run after its control is gone.
    auto* self = const_cast<TWizCtlPages*>(this);
    const auto command = [](const char16_t* caption, std::function<void()> handler) {
        return TWizCmd{T(caption), std::move(handler), false, false};
    };
    const TWizCmd hidden{QString(), nullptr, true, false};
    switch (index) {
    case 0: return command(WizText::NewPage, [self] { self->AddPage(); });
    case 1: return pages >= 2 ? command(WizText::NextPage, [self] { self->NextPage(1); }) : hidden;
    case 2: return pages >= 2 ? command(WizText::PrevPage, [self] { self->NextPage(-1); }) : hidden;
    case 3: return pages >= 2 ? command(WizText::ChoosePage, [self] { self->ChoosePage(); }) : hidden;
    case 4: {
        if (pages < 1) return hidden;
        TWizCmd cmd = command(WizText::DeletePage, [self] { self->DeletePage(); });
        // The dots announce a question: this is the same test by which DeletePage decides whether
        // to ask.
        if (List() && List()->HasWizardControls(Tabs()->currentWidget())) cmd.Caption += QStringLiteral("...");
        return cmd;
    }
    case 5: return pages >= 1 ? command(WizText::RenamePage, [self] { self->RenamePage(); }) : hidden;
    default: return {};
    }
}

void TWizCtlPages::MarkModified() const
{
    // A control that is in no list, or whose list has no engine, has nothing to mark, and the call
    // does nothing.
    if (List() && List()->Engine()) List()->Engine()->SetModified(true);
}

QWidget* TWizCtlPages::AddPage()
{
    QTabWidget* tabs = Tabs();
    const int count = tabs->count();
    // Caption and object name are numbered separately, each among its own kind. RenamePage changes
    // only the caption, so the two numbers can differ on one page.
    const QString caption = NextFreeName([tabs](int i) { return tabs->tabText(i); }, count, T(WizText::NewPageCaption));
    const QString name =
        NextFreeName([tabs](int i) { return tabs->widget(i)->objectName(); }, count, T(WizText::NewPageName));
    auto* page = new QWidget;
    page->setObjectName(name);
    // addTab makes the tab control the page's parent and returns the new index, which becomes the
    // active page.
    tabs->setCurrentIndex(tabs->addTab(page, caption));
    tabs->update();
    MarkModified();
    return page;
}

void TWizCtlPages::NextPage(int step)
{
    QTabWidget* tabs = Tabs();
    if (tabs->count() == 0) return;
    // Adding the count before the remainder keeps a step back from going negative: with 3 pages,
    // step -1 from page 0 gives (0 - 1 + 3) % 3 = 2, and step 1 from page 2 gives 0. The early
    // return avoids a division by zero. Turning pages does not mark the form modified.
    tabs->setCurrentIndex((tabs->currentIndex() + step + tabs->count()) % tabs->count());
}

void TWizCtlPages::ChoosePage()
{
    TWizEngineSteps& steps = WizEngineSteps();
    TWizEngine* engine = List() ? List()->Engine() : nullptr;
    if (!steps.ChoosePage || !engine) {
        InfoBox(ApplicationTitle(), T(CommonText::CommandNotAvailable) + T(WizText::ChoosePageLater));
        return;
    }
    // The form is marked modified only when the chooser step returns true.
    if (steps.ChoosePage(*engine, *Tabs())) MarkModified();
}

void TWizCtlPages::DeletePage()
{
    QTabWidget* tabs = Tabs();
    QWidget* page = tabs->currentWidget();
    if (!page) return;
    if (List() && List()->HasWizardControls(page) &&
        ShowMsgBox(T(WizText::DeletePageQuestion), ApplicationTitle() + T(WizText::DeletePageCaptionTail),
                   QStringLiteral("YN")) != mrYes)
        return;
    // The controls are removed through the list while their page still exists, and only then does
    // the page itself go.
    if (List()) List()->DeleteChildren(page);
    const int index = tabs->currentIndex();
    tabs->removeTab(index);
    // removeTab takes the page out of the control without deleting it, so it is deleted here.
    delete page;
    // The page before the deleted one becomes active: deleting index 2 shows 1, and deleting index
    // 0 shows the new first page.
    if (tabs->count() > 0) tabs->setCurrentIndex(std::max(0, index - 1));
    MarkModified();
}

void TWizCtlPages::RenamePage()
{
    QTabWidget* tabs = Tabs();
    if (tabs->count() == 0) return;
    QString caption = tabs->tabText(tabs->currentIndex());
    // The caption goes in as the starting text and comes back edited. A refused prompt leaves the
    // tab and the modified mark alone.
    if (!GetPrompts().InputText(T(WizText::RenamePageCaption), T(WizText::RenamePagePrompt), caption)) return;
    tabs->setTabText(tabs->currentIndex(), caption);
    MarkModified();
}

// The match is on the object name, exactly and with case, since captions may repeat. A page made
// here does not mark the form modified, unlike one made by AddPage.
QWidget* TWizCtlPages::PageFor(const TParentProp& entry)
{
    QTabWidget* tabs = Tabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == entry.Name) return tabs->widget(i);
    auto* page = new QWidget;
    page->setObjectName(entry.Name);
    tabs->addTab(page, entry.Caption);
    return page;
}

// The base takes the control first, so the pointer is fetched back through Control(); the argument
// is already empty by then. The cast holds because the parameter admits only a TWizCtlPages.
TCWizPages::TCWizPages(std::unique_ptr<TWizCtlPages> control)
    : TCWizCtl(std::move(control)), pages_(static_cast<TWizCtlPages*>(Control()))
{
}

QWidget* TCWizPages::PageFor(const TParentProp& entry) { return pages_->PageFor(entry); }

// The group, like the shape, installs no property object of its own here.
TWizCtlGroup::TWizCtlGroup() : TWizWinCtl(new QGroupBox) { Control()->resize(185, 105); }
QString TWizCtlGroup::DisplayName() const { return T(WizText::KindGroup); }
QString TWizCtlGroup::ControlText() const { return static_cast<QGroupBox*>(Control())->title(); }
void TWizCtlGroup::SetControlText(const QString& text) { static_cast<QGroupBox*>(Control())->setTitle(text); }

TWizCtlShape::TWizCtlShape() : TWizCtl(new TWinShape) {}
QString TWizCtlShape::DisplayName() const { return T(WizText::KindShape); }

TWizCtlGrid::TWizCtlGrid() : TWizWinCtl(new TTfCtl)
{
    SetProps(std::make_unique<TWGridCtlProp>(*this));
    Control()->resize(320, 120);
}
QString TWizCtlGrid::DisplayName() const { return T(WizText::KindGrid); }
TTfCtl* TWizCtlGrid::TableControl() const { return static_cast<TTfCtl*>(Control()); }

void TWizCtlGrid::ShowTableForm(const QString& alias)
{
    TTfCtl* shown = TableControl();
    // The comparison ignores case, so an alias that differs only in case does not open the form
    // again.
    if (alias.isEmpty() || alias.compare(shown->TfAlias(), Qt::CaseInsensitive) == 0) return;
    // Only a designer shows it: a list of controls read outside one keeps the alias alone.
    if (!List() || !List()->Engine()) return;
    try {
        // A store that does not open has said so; the grid then stays empty.
        if (!GetTfMan()->FindItem(alias) || !shown->OpenAlias(alias)) return;
    } catch (const std::exception&) {
        return;
    }
    // Kept apart from the opening above, so that a failure to activate leaves the opened form's
    // columns in place.
    try {
        shown->SetActive(true);
    } catch (const std::exception&) {
        // The sample rows are a courtesy of the designer: the columns tell the form's look.
    }
}

TWizCtlCheckBox::TWizCtlCheckBox() : TWizWinCtl(new QCheckBox)
{
    SetProps(std::make_unique<TWCheckBoxCtlProp>(*this));
    Control()->resize(97, 17);
}
QString TWizCtlCheckBox::DisplayName() const { return T(WizText::KindCheckBox); }

TWizCtlRadioGroup::TWizCtlRadioGroup() : TWizWinCtl(new QGroupBox)
{
    SetProps(std::make_unique<TWRadioGroupCtlProp>(*this));
    Control()->resize(185, 105);
}

void TWizCtlRadioGroup::SetItems(const QStringList& captions)
{
    QWidget* box = Control();
    // The old buttons go first, so a second call replaces the items instead of adding to them.
    // Only direct children are taken.
    qDeleteAll(box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly));
    const int columns = std::max(1, Columns);
    // Rounds up and fills column by column. With 5 captions in 2 columns there are 3 rows; in a
    // 185 x 105 box the column width is 92 and the row height (105 - 18) / 3 = 29. Item 3 then
    // opens the second column at x 100, y 18, and item 4 stands below it at y 47.
    const int rows = (int(captions.size()) + columns - 1) / columns;
    const int top = 18;
    const int width = box->width() / columns;
    // With no captions there are no rows, and the test avoids dividing by zero. The lower bound of
    // 1 keeps a height when many rows share a low box.
    const int height = rows > 0 ? std::max(1, (box->height() - top) / rows) : 0;
    for (int i = 0; i < captions.size(); ++i) {
        auto* item = new QRadioButton(captions[i], box);
        item->setGeometry(8 + (i / rows) * width, top + (i % rows) * height, width - 8, std::min(height, 20));
        // Mouse events pass through to the group box beneath, so a click in the designer does not
        // switch the item.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setFocusPolicy(Qt::NoFocus);
        // A child created in a parent that is already visible stays hidden until it is shown.
        item->show();
    }
}
QString TWizCtlRadioGroup::DisplayName() const { return T(WizText::KindRadioGroup); }
QString TWizCtlRadioGroup::ControlText() const { return static_cast<QGroupBox*>(Control())->title(); }
void TWizCtlRadioGroup::SetControlText(const QString& text) { static_cast<QGroupBox*>(Control())->setTitle(text); }

TWizCtlComboBox::TWizCtlComboBox() : TWizWinCtl(new QComboBox)
{
    SetProps(std::make_unique<TWComboBoxCtlProp>(*this));
    Control()->resize(145, 21);
}
QString TWizCtlComboBox::DisplayName() const { return T(WizText::KindComboBox); }
// The text of a combo box is what it shows while no item is chosen.
QString TWizCtlComboBox::ControlText() const { return Control()->property("wizText").toString(); }

// The text is kept in a dynamic property, from which ControlText reads it back, and is displayed
// as the placeholder. Qt shows a placeholder only while no item is current, hence the index of -1.
void TWizCtlComboBox::SetControlText(const QString& text)
{
    auto* box = static_cast<QComboBox*>(Control());
    box->setProperty("wizText", text);
    box->setPlaceholderText(text);
    box->setCurrentIndex(-1);
}

TWizCtlImage::TWizCtlImage() : TWizWinCtl(new TWinImage) { SetProps(std::make_unique<TWImageCtlProp>(*this)); }
QString TWizCtlImage::DisplayName() const { return T(WizText::KindImage); }

// ---- the creator and the list ----

std::unique_ptr<TCreateCtl> TCWizCtls::MakeEdit(const QString&) { return Make<TWizCtlEdit>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeButton(const QString&) { return Make<TWizCtlButton>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakePages(const QString&)
{
    // Pages need their own record instead of Make, because its PageFor leads controls being read
    // to their page by name.
    return std::make_unique<TCWizPages>(std::make_unique<TWizCtlPages>());
}
std::unique_ptr<TCreateCtl> TCWizCtls::MakeGroup(const QString&) { return Make<TWizCtlGroup>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeLabel(const QString&) { return Make<TWizCtlLabel>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeShape(const QString&) { return Make<TWizCtlShape>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeGrid(const QString&) { return Make<TWizCtlGrid>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeCheckBox(const QString&) { return Make<TWizCtlCheckBox>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeRadioGroup(const QString&) { return Make<TWizCtlRadioGroup>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeComboBox(const QString&) { return Make<TWizCtlComboBox>(); }
std::unique_ptr<TCreateCtl> TCWizCtls::MakeImage(const QString&) { return Make<TWizCtlImage>(); }

TWizCtl* TFormWizCtls::AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX,
                              bool snapY, const QString& name, bool visible)
{
    TCWizCtls creator(*this);
    auto* made = dynamic_cast<TCWizCtl*>(Add(creator, container, className, rect, snapX, snapY, name, visible));
    // The cast gives null both when Add returns nothing and when the record is not a TCWizCtl, so
    // callers must be ready for a null result.
    return made ? made->Control() : nullptr;
}

// ---- the kinds' property pages ----

QWidget* TWizCtlButton::PageOp(int step) { return RunPageOp<TWizPGButton>(Page, *this, step); }
QWidget* TWizCtlLabel::PageOp(int step) { return RunPageOp<TWizPGLabel>(Page, *this, step); }
QWidget* TWizCtlEdit::PageOp(int step) { return RunPageOp<TWizPGEdit>(Page, *this, step); }
QWidget* TWizCtlCheckBox::PageOp(int step) { return RunPageOp<TWizPGCheckBox>(Page, *this, step); }
// The radio group and the combo box share one page class; the last argument tells them apart, true
// here and false for the combo box.
QWidget* TWizCtlRadioGroup::PageOp(int step) { return RunPageOp<TWizPGList>(Page, *this, step, true); }
QWidget* TWizCtlComboBox::PageOp(int step) { return RunPageOp<TWizPGList>(Page, *this, step, false); }
QWidget* TWizCtlImage::PageOp(int step) { return RunPageOp<TWizPGImage>(Page, *this, step); }
QWidget* TWizCtlGrid::PageOp(int step) { return RunPageOp<TWizPGGrid>(Page, *this, step); }
