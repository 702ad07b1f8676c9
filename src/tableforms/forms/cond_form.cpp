/*
 * Edits groups of field conditions in dialogs and keeps them as named schemes in a configuration
 * store. TCondForm works on WorkGroup; TCondFilterForm adds a default mark and an import,
 * TCondColorForm edits a list of colour settings, each a group of its own. Selecting a row runs
 * CondSelect and ShowCondition, which checks a radio button; its toggled signal runs
 * RadioButtonClick, which fills the value fields. Leaving a field runs EditExitNotify, which
 * stores the value. CurCond points into the current WorkGroup and must be cleared before that
 * group goes.
 */
#include "tableforms/forms/cond_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/config_base.h"
#include "config/config_messages.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/ui/edit_mask.h"
#include "tableforms/forms/cond_form_messages.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tt_messages.h"
#include "tables/cond_editors.h"
#include "tables/cond_messages.h"
#include "tables/store_nodes.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The collection inside a scheme's part that holds the scheme's own properties; its item 1 is the
// default mark. The conditions lie beside it in collections named by their ID.
const QString kPropGroup = QStringLiteral("__PROP_GROUP");

// A control made with its object name, by which the tests find it.
template <class W, class... Args>
W* Named(const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
constexpr int kRowHeight = 18;
// Under this role a row holds the address of its TCondItem, not a copy, so the rows must be
// refilled whenever another group is shown.
constexpr int kConditionRole = Qt::UserRole + 1;

// The object names of the operator entries, in code order: radio button, value field, icon.
struct TOpNames {
    const char* Radio;
    const char* Edit;
    const char* Icon;
    const char16_t* Glyph;  // the icon's picture
};
// Indexed by operator code, so the order has to follow the codes. A null Edit or Icon makes
// BuildControls leave that control out; the second field of the range is made there separately.
constexpr TOpNames kOpNames[kCondOpCount] = {
    {"rbtnEQ", "EditEQ", "ImageEQ", u"="},          {"rbtnEQ2", "EditEQ2", "ImageEQ2", u"≡"},
    {"rbtnNEQ", "EditNEQ", "ImageNEQ", u"≠"},       {"rbtnGT", "EditGT", "ImageGT", u">"},
    {"rbtnLT", "EditLT", "ImageLT", u"<"},          {"rbtnGE", "EditGE", "ImageGE", u"≥"},
    {"rbtnLE", "EditLE", "ImageLE", u"≤"},          {"rbtnSUBS", "EditSUBS", "ImageSUBS", u"⊂"},
    {"rbtnINCL", "EditINCL", "ImageINCL", u"⊃"},    {"rbtnBW", "EditBW", "ImageBW", u"a…"},
    {"rbtnEW", "EditEW", "ImageEW", u"…a"},         {"rbtnLIKE", "EditLIKE", "ImageLIKE", u"≈"},
    {"rbtnRANGE", "EditRangeFrom", "ImageRANGE", u"↔"}, {"rbtnNOCOND", nullptr, nullptr, nullptr},
};

// The operator's 16 x 16 picture on a transparent ground, so that the row's brush shows through.
const QPixmap& OpIcon(int code)
{
    // The pictures are drawn on first use, since a QPixmap needs the application object to exist;
    // later calls reuse them.
    static std::array<QPixmap, kCondOpCount> icons;
    QPixmap& icon = icons[size_t(code)];
    if (icon.isNull()) {
        icon = QPixmap(16, 16);
        icon.fill(Qt::transparent);
        if (const char16_t* glyph = kOpNames[code].Glyph) {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(0, 0, 128));
            p.setBrush(QColor(255, 255, 224));
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            QFont f = p.font();
            f.setBold(true);
            // A picture of two characters such as "a…" is drawn 9 pixels high to fit the 16 pixel
            // square, a single character 12.
            f.setPixelSize(QString::fromUtf16(glyph).size() > 1 ? 9 : 12);
            p.setFont(f);
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf16(glyph));
        }
    }
    return icon;
}

// Draws the operator icon at (left, top); nothing for a condition that is off.
void DrawOpIcon(QPainter& painter, int left, int top, int code)
{
    if (code < 0 || code >= coNone) return;
    painter.drawPixmap(left, top, OpIcon(code));
}

// The rows of the condition list: the operator's icon of an active condition, then its caption.
class TCondListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // At least 18 pixels, so that the 16 pixel icon drawn one pixel below the top edge fits
        // into the row.
        s.setHeight(std::max(kRowHeight, option.fontMetrics.height() + 2));
        return s;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        painter->fillRect(option.rect, selected ? option.palette.color(group, QPalette::Highlight) : QColor(Qt::white));
        const auto* item = static_cast<const TCondItem*>(index.data(kConditionRole).value<void*>());
        if (item && item->Active()) DrawOpIcon(*painter, option.rect.left(), option.rect.top() + 1, item->Op);
        painter->setPen(selected ? option.palette.color(group, QPalette::HighlightedText)
                                 : option.palette.color(group, QPalette::Text));
        // The 17 pixels are kept free in rows without an icon too, so that the captions line up.
        const QRect text = option.rect.adjusted(17, 1, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
};

bool IsTextKind(const TCondItem& c) { return c.Kind == cvkText; }

// The names of a store path; empty for the root.
QStringList PathNames(const QString& path) { return path.split(u'\\', Qt::SkipEmptyParts); }

int OpenPathNode(TConfigBase& store, const QString& path)
{
    // An empty path is the root with handle 0. Otherwise missing parts are created on the way, and
    // a negative result becomes an exception, so callers get a usable node or none.
    if (PathNames(path).isEmpty()) return 0;
    const int node = store.OpenPath(0, path, true, false);
    if (node < 0)
        throw EConfigBase(ConfigText::Text(ConfigText::kCannotCreatePart) + path + ConfigText::Text(ConfigText::kNameClose));
    return node;
}

// A part below the node closed however the block ends; the root stays open.
class TPartHandle {
public:
    TPartHandle(TConfigBase& store, int handle) : store_(store), handle_(handle) {}
    ~TPartHandle()
    {
        // Handle 0 is the root and a negative one a part that was not opened; neither is closed.
        if (handle_ <= 0) return;
        // An exception that leaves a destructor ends the program, so a failure to close is dropped
        // here.
        try {
            store_.ClosePart(handle_);
        } catch (...) {
        }
    }
    int Handle() const { return handle_; }

private:
    TConfigBase& store_;
    int handle_;
};

// A stored value text into a condition's value as the editor reads schemes: a text value
// may be empty but set; a number or date value is cleared by an empty text or one that does
// not convert.
void ReadSchemeValue(TConfigBase& store, int coll, int number, TCondItem& item, TParam& value)
{
    QString text;
    store.ReadString(coll, number, text);
    // An untyped value takes the type of the condition's first field before the choice below,
    // which treats text apart from numbers and dates.
    if (value.DataType == ftUnknown && item.FieldCount > 0 && item.BoundFields[0])
        value.DataType = item.BoundFields[0]->DataType();
    if (IsTextKind(item) && (value.DataType == ftUnknown || value.DataType == ftString || value.DataType == ftMemo)) {
        value.SetValue(text);
        return;
    }
    try {
        SetCondValueText(value, text);
    } catch (const std::exception&) {
        // One text that does not convert costs only its own value; the rest of the scheme is still
        // read.
        value.Clear();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCondForm

TCondForm::TCondForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CondForm"));
    BuildControls();
}

TCondForm::~TCondForm() = default;

void TCondForm::BuildControls()
{
    // Created in the order of the focus chain.
    CondList = Named<QListWidget>("CondList", this);
    CondList->setItemDelegate(new TCondListDelegate(CondList));
    CondList->setUniformItemSizes(true);
    CondList->setMinimumWidth(230);
    CondList->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    ClearAll = Named<QPushButton>("ClearAll", T(CondFormText::ClearAll), this);
    ClearAll->setEnabled(false);

    auto* opPanel = Named<QWidget>("OpPanel", this);
    opGrid_ = new QGridLayout(opPanel);
    opGrid_->setContentsMargins(4, 0, 4, 0);
    opGrid_->setHorizontalSpacing(4);
    opGrid_->setVerticalSpacing(2);
    pAll = Named<QWidget>("pAll", opPanel);
    bAll = Named<QToolButton>("bAll", pAll);
    pRangeTo = Named<QWidget>("pRangeTo", opPanel);
    bRangeTo = Named<QToolButton>("bRangeTo", pRangeTo);
    for (auto [panel, button] : {std::pair{pAll, bAll}, std::pair{pRangeTo, bRangeTo}}) {
        auto* l = new QHBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        button->setText(T(CondFormText::Choose));
        // Without a focus of its own the button leaves the focus in the value field when clicked,
        // so no leave check is started by the click.
        button->setFocusPolicy(Qt::NoFocus);
        l->addWidget(button);
        panel->hide();
    }
    RangeToLabel = Named<QLabel>("RangeToLabel", T(CondFormText::RangeTo), opPanel);
    RangeToLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    int row = 0;
    for (int code = 0; code < kCondOpCount; ++code) {
        TOpEntry& e = OpEntries[size_t(code)];
        e.Code = code;
        e.TextOnly = CondOpTextOnly(code);
        e.Radio = new QRadioButton(CondOpCaption(code), opPanel);
        e.Radio->setObjectName(QString::fromLatin1(kOpNames[code].Radio));
        // The operators start disabled; ShowCondition enables those that fit the condition shown,
        // and RadioButtonClick enables the fields of the one chosen.
        e.Radio->setEnabled(false);
        e.Row = row;
        opGrid_->addWidget(e.Radio, row, 1);
        if (kOpNames[code].Icon) {
            e.Icon = new QLabel(opPanel);
            e.Icon->setObjectName(QString::fromLatin1(kOpNames[code].Icon));
            e.Icon->setFixedSize(18, 18);
            e.Icon->setAlignment(Qt::AlignCenter);
            e.Icon->setPixmap(OpIcon(code));
            // A QLabel has no clicked signal, so eventFilter turns a press on the icon into
            // IconClick.
            e.Icon->installEventFilter(this);
            opGrid_->addWidget(e.Icon, row, 0);
        }
        if (kOpNames[code].Edit) {
            e.Edit1 = new QLineEdit(opPanel);
            e.Edit1->setObjectName(QString::fromLatin1(kOpNames[code].Edit));
            e.Edit1->setMinimumWidth(170);
            e.Edit1->setEnabled(false);
            e.Edit1->installEventFilter(this);
            opGrid_->addWidget(e.Edit1, row, 2);
        }
        if (code == coRange) {
            // The range takes two grid rows, so from here on the row is one ahead of the code:
            // code 12 has rows 12 and 13, and code 13 comes in row 14. Code that needs the row
            // must therefore read e.Row instead of the code.
            ++row;
            e.Edit2 = new QLineEdit(opPanel);
            e.Edit2->setObjectName(QStringLiteral("EditRangeTo"));
            e.Edit2->setEnabled(false);
            e.Edit2->installEventFilter(this);
            opGrid_->addWidget(RangeToLabel, row, 1);
            opGrid_->addWidget(e.Edit2, row, 2);
            opGrid_->addWidget(pRangeTo, row, 3);
        }
        const int c = code;
        // The signal is toggled and not clicked, so that a choice made in code by setChecked(true)
        // takes the same path as the user's. The test of `on` drops the second signal, the one
        // from the button that goes off.
        connect(e.Radio, &QRadioButton::toggled, this, [this, c](bool on) {
            if (on) Guarded([&] { RadioButtonClick(c); });
        });
        ++row;
    }
    // One button serves the first value of all operators; RadioButtonClick moves it to the row of
    // the operator chosen.
    opGrid_->addWidget(pAll, 0, 3);
    // The column keeps the button's width while the button is hidden; in a dialog that follows its
    // size hint the window would otherwise change width with each choice.
    opGrid_->setColumnMinimumWidth(3, bAll->sizeHint().width());
    opGrid_->setRowStretch(row, 1);

    OkBtn = Named<QPushButton>("OkBtn", T(CondFormText::Ok), this);
    OkBtn->setDefault(true);
    CancelBtn = Named<QPushButton>("CancelBtn", T(CondFormText::Cancel), this);
    HelpBtn = Named<QPushButton>("HelpBtn", T(CondFormText::Help), this);
    SchemaBox = Named<QGroupBox>("SchemaBox", T(CondFormText::SchemaBox), this);
    SchemaCmb = Named<QComboBox>("SchemaCmb", SchemaBox);
    SchemaCmb->setEditable(false);
    SchemaCmb->setMinimumWidth(220);
    SchemaCmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SaveBtn = Named<QPushButton>("SaveBtn", T(CondFormText::SaveAs), SchemaBox);
    DelBtn = Named<QPushButton>("DelBtn", T(CondFormText::Delete), SchemaBox);
    DelBtn->setEnabled(false);
    auto* schemaLayout = new QHBoxLayout(SchemaBox);
    schemaLayout->addWidget(SchemaCmb, 1);
    schemaLayout->addWidget(SaveBtn);
    schemaLayout->addWidget(DelBtn);

    auto* left = new QVBoxLayout;
    left->addWidget(CondList, 1);
    left->addWidget(ClearAll);
    buttonColumn_ = new QWidget(this);
    auto* right = new QVBoxLayout(buttonColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) {
        b->setMinimumWidth(90);
        right->addWidget(b);
    }
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(opPanel);
    top->addWidget(buttonColumn_);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(SchemaBox);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Row changes are ignored until the first show, because ShowSetup makes the first selection
    // itself, and while checking_ tells that the code and not the user is moving the focus.
    connect(CondList, &QListWidget::currentRowChanged, this, [this](int) {
        if (shown_ && !checking_) Guarded([&] { CondSelect(); });
    });
    connect(bAll, &QToolButton::clicked, this, [this] { Guarded([&] { bAllClick(false); }); });
    connect(bRangeTo, &QToolButton::clicked, this, [this] { Guarded([&] { bAllClick(true); }); });
    connect(ClearAll, &QPushButton::clicked, this, [this] { Guarded([&] { ClearAllClick(); }); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { Guarded([&] { OkClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Guarded([&] { HelpBtnClick(); }); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { Guarded([&] { SaveBtnClick(); }); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { Guarded([&] { DelBtnClick(); }); });
    // A combo box emits activated only for a choice of the user. Code that calls setCurrentIndex
    // loads no scheme and has to call SelSchema itself.
    connect(SchemaCmb, &QComboBox::activated, this, [this](int) { Guarded([&] { SelSchema(); }); });
}

// Slots and event filters run their work through here, because an exception must not pass through
// Qt's event dispatch. EAbort ends the work silently; any other std::exception is shown and the
// dialog stays open.
template <class Work>
void TCondForm::Guarded(Work work)
{
    try {
        work();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The dialog edits a copy, so cancelling leaves the caller's conditions as they were. The caller's
// group is kept by address for the selected index and for the assignment in OkClick, so it has to
// outlive the dialog.
void TCondForm::TakeGroup(TCondGroup& group)
{
    CallerGroup = &group;
    ownWork_ = std::make_unique<TCondGroup>(group.Name);
    ownWork_->Assign(group);
    WorkGroup = ownWork_.get();
    FillConditions(*WorkGroup);
}

void TCondForm::FillConditions(TCondGroup& group)
{
    // Clearing the list can move its current row, and that must not start CondSelect while the
    // rows are being replaced.
    const QSignalBlocker blocker(CondList);
    CondList->clear();
    // SetCount is the number of active conditions and decides whether ClearAll is enabled. It is
    // counted anew here and then kept in step by SetOperator, DropIfEmpty and ClearAllClick.
    SetCount = 0;
    for (int i = 0; i < group.Count(); ++i) {
        TCondItem& c = group.GetItem(i);
        auto* row = new QListWidgetItem(c.Name, CondList);
        row->setData(kConditionRole, QVariant::fromValue(static_cast<void*>(&c)));
        if (c.Active()) ++SetCount;
    }
}

TCondItem* TCondForm::RowCondition(int row) const
{
    const QListWidgetItem* item = CondList->item(row);
    // A row out of range gives null, so -1 for no selection may be passed.
    return item ? static_cast<TCondItem*>(item->data(kConditionRole).value<void*>()) : nullptr;
}

// False means the store did not open; a path that cannot be created throws instead. Callers put
// the node into a TPartHandle inside a block of its own, so that the node is closed before the
// store.
bool TCondForm::OpenStoreNode(TConfigBase& store, int& node)
{
    if (!store.Open(StoreName, true, QString())) return false;
    node = OpenPathNode(store, StorePath);
    return true;
}

bool TCondForm::ReadSchemes()
{
    TConfigBase store;
    int node = 0;
    if (!OpenStoreNode(store, node)) return false;
    {
        TPartHandle part(store, node);
        const QSignalBlocker blocker(SchemaCmb);
        SchemaCmb->clear();
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(node, name, rec); more; more = store.FindNext(node, name, rec))
            SchemaCmb->addItem(name);
        // Filling an empty combo box makes its first entry current. It is reset because no scheme
        // has been chosen yet, and OkClick would take the current text as the name of the group.
        SchemaCmb->setCurrentIndex(-1);
    }
    store.Close();
    return true;
}

void TCondForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The setup belongs to the first show only; a dialog hidden and shown again keeps its
    // selection and its edits.
    if (shown_) return;
    shown_ = true;
    Guarded([&] { ShowSetup(); });
}

void TCondForm::ShowSetup()
{
    if (CondList->count() > 0 && WorkGroup) {
        // The remembered index may not fit this list: with 3 rows, both 5 and -1 become 0.
        if (WorkGroup->CurIndex >= CondList->count() || WorkGroup->CurIndex < 0) WorkGroup->CurIndex = 0;
        {
            // setCurrentRow gives no signal for a row that is current already, so the signal is
            // blocked and CondSelect is called directly, which makes it run exactly once.
            const QSignalBlocker blocker(CondList);
            CondList->setCurrentRow(WorkGroup->CurIndex);
        }
        CondSelect();
    }
    ClearAll->setEnabled(SetCount > 0);
    // Ends the hourglass that RunEditor put up before the dialog was built.
    SetArrowCursor();
}

void TCondForm::CondSelect()
{
    // The condition being left is settled first, while CurCond still points to it: with an
    // operator but no value it is switched off again.
    if (CurCond) DropIfEmpty();
    HideEdits(true);
    CurIdx = CondList->currentRow();
    if (CurIdx < 0) return;
    if (WorkGroup) WorkGroup->CurIndex = CurIdx;
    // Recorded in the caller's group at once, so the position is remembered even when the dialog
    // is cancelled.
    if (CallerGroup) CallerGroup->CurIndex = CurIdx;
    if (TCondItem* c = RowCondition(CurIdx)) ShowCondition(*c);
    // ShowCondition has moved the focus into a value field by way of RadioButtonClick; the list
    // takes it back, so that the arrow keys go on through the conditions. The colour editor sets
    // no CallerGroup, and there the focus is left where it is.
    if (CallerGroup) CondList->setFocus();
}

void TCondForm::DropIfEmpty()
{
    if (!CurCond || CurCond->Op == coNone) return;
    // A range stays active with either bound: a null Value1 and a Value2 of 5 are enough. Any
    // other operator needs Value1, whatever Value2 holds.
    if (!CurCond->Value1.IsNull() || (CurCond->Op == coRange && !CurCond->Value2.IsNull())) return;
    // Must come before the operator is reset, because HideEdits finds the fields to clear by
    // CurCond->Op.
    HideEdits(true);
    --SetCount;
    ClearAll->setEnabled(SetCount > 0);
    CurCond->Op = coNone;
    CondList->viewport()->update();
}

void TCondForm::ShowCondition(TCondItem& condition)
{
    CurCond = &condition;
    TField* first = condition.FieldCount > 0 ? condition.BoundFields[0] : nullptr;
    if (condition.Op == coNone && first) {
        // A condition the user switches on starts with the current row's value.
        for (TParam* v : {&condition.Value1, &condition.Value2}) {
            // Both values get the type and the content of the field, so that whichever operator is
            // chosen next has a value to show. The condition itself stays off, as its Op is not
            // touched here.
            v->DataType = first->DataType();
            try {
                if (first->IsNull()) v->Clear();
                else v->SetValue(first->Value());
            } catch (const std::exception&) {
                v->Clear();
            }
        }
    }
    const bool impossible = condition.Classify(FilterMode, NoMemo);
    const QString mask = first ? first->EditMask : QString();
    for (TOpEntry& e : OpEntries) {
        // When Classify answers true, only the entry for no condition stays enabled. Otherwise the
        // text-only operators are disabled for a condition that is not of the text kind, and the
        // rest can be chosen.
        const bool disabled = (impossible && e.Code != coNone) || (e.TextOnly && condition.Kind != cvkText);
        e.Radio->setEnabled(!disabled);
        for (QLineEdit* edit : {e.Edit1, e.Edit2}) {
            if (!edit) continue;
            const QString m = disabled ? QString() : mask;
            // The mask is also kept as a property, because EditText needs it to tell typed
            // characters from the literals of the mask.
            edit->setProperty("storedMask", m);
            SetStoredEditMask(*edit, m);
        }
    }
    QRadioButton* radio = EntryOf(condition.Op).Radio;
    // Checking the button emits toggled, which runs RadioButtonClick and fills the fields. A
    // button that is checked already would send nothing, which is why the callers run
    // HideEdits(true) first: going from one "=" condition to another, it unchecks that button
    // silently.
    if (!radio->isChecked()) radio->setChecked(true);
}

void TCondForm::HideEdits(bool uncheck)
{
    if (!CurCond) return;
    // Disabling the field that has the focus makes it lose it, and the leave check would then
    // store the emptied text in the condition. checking_ holds that check off; it is a counter
    // because such sections can nest.
    ++checking_;
    // The fields are found by the operator still set in CurCond, so this method has to run before
    // Op is changed or overwritten.
    TOpEntry& e = EntryOf(CurCond->Op);
    for (QLineEdit* edit : {e.Edit1, e.Edit2}) {
        if (!edit) continue;
        edit->clear();
        edit->setEnabled(false);
    }
    if (e.Edit1) pAll->hide();
    if (e.Edit2) pRangeTo->hide();
    if (uncheck) SetRadioSilently(e.Radio, false);
    --checking_;
}

void TCondForm::RadioButtonClick(int code)
{
    if (!CurCond || code < 0 || code >= kCondOpCount) return;
    // CurCond still has the old operator, so this clears the fields of the one being left. The
    // radio buttons are not touched, as the new one is already checked.
    HideEdits(false);
    SetOperator(code);
    TOpEntry& e = EntryOf(code);
    bool offer = false;
    if (e.Edit1) {
        e.Edit1->setEnabled(true);
        // The values belong to the condition and not to the operator, so going from "=" to ">"
        // shows the same value in the other field.
        e.Edit1->setText(CondValueText(CurCond->Value1));
        e.Edit1->setFocus();
        offer = OffersValueChoice(*CurCond);
        if (offer) {
            // The shared button leaves its old cell before it is put beside the field now in use.
            opGrid_->removeWidget(pAll);
            opGrid_->addWidget(pAll, e.Row, 3);
        }
        pAll->setVisible(offer);
    }
    if (e.Edit2) {
        e.Edit2->setEnabled(true);
        e.Edit2->setText(CondValueText(CurCond->Value2));
        // The button of the upper bound has a fixed place and follows the answer found for the
        // first field, since both bounds belong to the same table field.
        pRangeTo->setVisible(offer);
    }
}

void TCondForm::SetOperator(int code)
{
    // Choosing the operator that is set already changes nothing. This also keeps the count right
    // when ShowCondition merely shows a condition: only a change between off and on moves
    // SetCount, so "=" to ">" leaves it, none to "=" adds one and "=" to none takes one away.
    if (!CurCond || CurCond->Op == code) return;
    if (CurCond->Op == coNone) {
        ++SetCount;
        ClearAll->setEnabled(true);
    }
    if (code == coNone) {
        --SetCount;
        ClearAll->setEnabled(SetCount > 0);
    }
    CurCond->Op = quint8(code);
    // The delegate reads the operator through the address kept in the row, so the list does not
    // notice the change and has to be repainted.
    CondList->viewport()->update();
}

bool TCondForm::OffersValueChoice(const TCondItem& condition) const
{
    if (!Table) return false;
    const TField* first = condition.FieldCount > 0 ? condition.BoundFields[0] : nullptr;
    if (!first) return false;
    const TTblField* desc = nullptr;
    // The table's description of the field is found by the field's address; a field that the table
    // does not describe offers no choice.
    for (const auto& d : Table->TblInfo().Fields)
        if (d->Field == first) desc = d.get();
    if (!desc) return false;
    if (condition.HasLookup || (condition.CallLookupEvent && Table->FOnDopCallLookup)) return true;
    const bool lookup = (desc->LookupType != 0 && desc->LookupType != 4) || (desc->LookupType == 0 && desc->LookupKeptForView);
    // A source of 2 is offered only if neither expression refers to the table itself. With the
    // alias T, a "T." in either of them, in upper or lower case, rules this way out; the value
    // list and the calendar or calculator below can still give the offer.
    if (lookup && desc->LookupSource != 1) {
        const QString own = Table->TblAlias() + u'.';
        if (desc->LookupSource != 2 ||
            (!desc->RestrictExpr.contains(own, Qt::CaseInsensitive) && !desc->FilterExpr.contains(own, Qt::CaseInsensitive)))
            return true;
    }
    if (desc->HasValueList && desc->ValueList.contains(u'\t')) return true;
    return HasCalendarOrCalculator(*desc);
}

QString TCondForm::EditText(const QLineEdit* edit) const
{
    const QString mask = edit->property("storedMask").toString();
    if (mask.isEmpty()) return edit->text();
    // With a mask, a text without a single letter or digit counts as empty: a date field that
    // shows nothing but its separators gives an empty string, and CheckValue then clears the
    // value.
    const QString text = MaskedEditText(mask, edit->displayText());
    // A mask left unfilled holds only its literals.
    for (const QChar ch : text)
        if (ch.isLetterOrNumber()) return text;
    return QString();
}

bool TCondForm::CheckValue(QLineEdit* edit, TParam& value)
{
    const QWidget* next = QApplication::focusWidget();
    // `next` is the control that the focus goes to. On the way to Cancel or ClearAll the value is
    // given up anyway, so a bad one must not bring up the message or hold the user in the field.
    if (next == CancelBtn || next == ClearAll) return true;
    const QString text = EditText(edit);
    // The state of this entry, set by ShowCondition, tells whether the condition is a text one.
    // There a text of blanks is a value of its own; for numbers and dates it clears the value just
    // as an empty field does.
    const bool textCondition = EntryOf(coLiteral).Radio->isEnabled();
    if (textCondition ? text.isEmpty() : text.trimmed().isEmpty()) {
        value.Clear();
        return true;
    }
    // Kept because a failed conversion may already have changed the value; the old text is
    // converted back in after the message.
    const QString before = CondValueText(value);
    try {
        SetCondValueText(value, text);
        return true;
    } catch (const std::exception&) {
    }
    // The message box takes the focus and gives it back, and the events of that must not start a
    // second check.
    ++checking_;
    ErrorBox(T(CondFormText::ErrorCaption), T(CondFormText::BadValue));
    --checking_;
    try {
        SetCondValueText(value, before);
    } catch (const std::exception&) {
        value.Clear();
    }
    return false;
}

void TCondForm::EditExitNotify(QWidget* sender)
{
    // Accepted is the answer that OkClick reads after its own call. It stays true when the sender
    // is neither a field nor the radio button of the current operator, as there is nothing to
    // check then.
    Accepted = true;
    if (!CurCond) return;
    TOpEntry& e = EntryOf(CurCond->Op);
    if (!e.Edit1) return;
    // The radio button stands for the first field too, because OkClick passes whatever control has
    // the focus, and that can be the operator's button.
    if (sender == e.Edit1 || sender == e.Radio) {
        if (!CheckValue(e.Edit1, CurCond->Value1)) {
            // The focus goes back into the field with the bad value. checking_ keeps the focus
            // change from checking another field on the way.
            ++checking_;
            e.Edit1->setFocus();
            --checking_;
            Accepted = false;
        }
    } else if (sender && sender == e.Edit2) {
        if (!CheckValue(e.Edit2, CurCond->Value2)) {
            ++checking_;
            e.Edit2->setFocus();
            --checking_;
            Accepted = false;
        }
    }
}

bool TCondForm::EditKeyDown(QLineEdit* edit, int key)
{
    if (!CurCond) return false;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int step = key == Qt::Key_Up ? -1 : 1;
        int code = CurCond->Op;
        for (int i = 0; i < kCondOpCount; ++i) {
            // The codes form a ring, and adding kCondOpCount keeps the left side of % from going
            // negative: with 14 codes, Up from 0 gives (0 - 1 + 14) % 14 = 13 and Down from 13
            // gives 0. Text-only operators are passed over for a condition of another kind.
            code = (code + step + kCondOpCount) % kCondOpCount;
            if (!OpEntries[size_t(code)].TextOnly || IsTextKind(*CurCond)) break;
        }
        QRadioButton* radio = EntryOf(code).Radio;
        // Moving the focus away makes the field check its value. A bad value pulls the focus back,
        // hasFocus() is then false and the operator stays as it was.
        radio->setFocus(Qt::OtherFocusReason);
        // The class library's radio button is chosen by taking the focus.
        if (radio->hasFocus() && !radio->isChecked()) radio->setChecked(true);
        return true;
    }
    if (key == Qt::Key_F7) {
        // F7 opens the choice for the bound whose field has the focus. The key counts as handled
        // even when no choice is offered.
        if (pAll->isVisible()) bAllClick(edit == EntryOf(coRange).Edit2);
        return true;
    }
    return false;
}

void TCondForm::IconClick(int code)
{
    QRadioButton* radio = EntryOf(code).Radio;
    if (!radio->isEnabled()) return;
    // The focus goes first, as in EditKeyDown, so that a bad value in the field being left
    // prevents the change of operator.
    radio->setFocus(Qt::OtherFocusReason);
    if (radio->hasFocus() && !radio->isChecked()) radio->setChecked(true);
}

void TCondForm::bAllClick(bool rangeTo)
{
    if (!CurCond || !Table) return;
    QLineEdit* edit = rangeTo ? EntryOf(coRange).Edit2 : EntryOf(CurCond->Op).Edit1;
    if (!edit) return;
    if (!edit->hasFocus()) {
        edit->setFocus();
        if (!edit->hasFocus()) return;  // the field left still holds a bad value
    }
    TField* first = CurCond->FieldCount > 0 ? CurCond->BoundFields[0] : nullptr;
    if (!first) return;
    TSelVals values;
    values.Text = EditText(edit);
    values.EditRect = QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    // The condition itself goes along only when the choice comes from it, by its own lookup or by
    // the table's lookup event; otherwise the choice rests on the field alone.
    TCondItem* handed = (CurCond->CallLookupEvent && Table->FOnDopCallLookup) || CurCond->HasLookup ? CurCond : nullptr;
    if (!Table->SelectFromRefBook(*first, true, handed, &values, nullptr)) return;
    edit->setText(values.Text);
    // The chosen value is stored at once and does not wait for the leave check of the field.
    SetCondValueText(rangeTo ? CurCond->Value2 : CurCond->Value1, values.Text);
}

void TCondForm::ClearAllClick()
{
    // The current condition is switched off through its radio button, so that its fields are
    // cleared and hidden as well.
    if (CurCond) {
        QRadioButton* none = EntryOf(coNone).Radio;
        if (!none->isChecked()) none->setChecked(true);
    }
    // The other conditions are not on display, so resetting their operators is enough. This goes
    // past SetOperator, which is why SetCount is set to 0 below.
    for (int i = 0; i < CondList->count(); ++i)
        if (TCondItem* c = RowCondition(i)) c->Op = coNone;
    CondList->viewport()->update();
    CondList->setFocus();
    SetCount = 0;
    ClearAll->setEnabled(false);
}

void TCondForm::OkClick()
{
    // Enter presses the default button without moving the focus, so the field being edited may not
    // have been checked yet.
    EditExitNotify(QApplication::focusWidget());
    if (!Accepted) {
        setResult(0);
        return;
    }
    // A condition left without a value must be off before the group is copied to the caller.
    if (CurCond) DropIfEmpty();
    if (CallerGroup && WorkGroup) {
        CallerGroup->Assign(*WorkGroup);
        // The group's name tells the caller which scheme was chosen; it is empty when none is
        // current in the box.
        CallerGroup->Name = SchemaCmb->currentIndex() >= 0 ? SchemaCmb->currentText() : QString();
    }
    accept();
}

void TCondForm::HelpBtnClick() { ShowHelp(CondFormText::HelpContext, T(CondFormText::HelpFile)); }

void TCondForm::SaveBtnClick()
{
    QString name = SchemaCmb->currentIndex() >= 0 ? SchemaCmb->currentText() : QString();
    // The dialog writes into `name` through a reference while the user types, so the text may be
    // used only after it was accepted.
    TSvSchemaForm form(this, name);
    if (form.exec() != QDialog::Accepted) return;
    SaveSchemeAs(name, true);
}

// With conditions the whole scheme is written; without them only its default mark, as for a click
// on the mark of a scheme that exists already.
void TCondForm::SaveSchemeAs(const QString& name, bool withConditions)
{
    TConfigBase store;
    int node = 0;
    if (!OpenStoreNode(store, node)) return;
    {
        TPartHandle nodeHandle(store, node);
        // Only the filter editor keeps a mark; for the other editor this does nothing, and its
        // schemes get no property collection.
        auto writeProps = [&](int part) {
            if (!FilterMode) return;
            TStoreNode props(store, CreatedNode(store.OpenCollection(part, kPropGroup, true), kPropGroup, false), false);
            store.WriteBool(props.Handle(), 1, DefaultFlag);
        };
        store.RunAtomic([&] {
            if (withConditions) {
                // Written beside the old scheme and swapped in whole, so a failed save keeps it.
                SavePartBySpare(store, node, name, [&](const QString& writeName) {
                    TPartHandle part(store, CreatedNode(store.OpenPart(node, writeName, true), writeName, true));
                    // A name other than the scheme's own means that a spare part is being filled.
                    // The old content is copied in first, so what this dialog does not edit is
                    // carried over.
                    if (writeName != name) {
                        TPartHandle old(store, store.OpenPart(node, name, false));
                        if (old.Handle() > 0) store.CopyParts(part.Handle(), store, old.Handle());
                    }
                    writeProps(part.Handle());
                    for (int i = 0; i < CondList->count(); ++i) {
                        const TCondItem* c = RowCondition(i);
                        if (!c) continue;
                        const QString id = QString::number(c->ID);
                        if (!c->Active()) {
                            // Off is stored as the absence of the collection. The copied or
                            // existing part may still hold one from an earlier save, so it has to
                            // be deleted and not just passed over.
                            store.DeleteCollection(part.Handle(), id);
                            continue;
                        }
                        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), id, true), id, false), false);
                        // Item 1 is the operator code, 2 and 3 are the texts of the two values.
                        // SelSchema, ReadScheme and WriteScheme use the same numbers, so a change
                        // of the layout has to be made in all of them.
                        store.WriteWord(coll.Handle(), 1, c->Op);
                        store.WriteString(coll.Handle(), 2, CondValueText(c->Value1));
                        store.WriteString(coll.Handle(), 3, CondValueText(c->Value2));
                    }
                });
            } else {
                TPartHandle part(store, CreatedNode(store.OpenPart(node, name, true), name, true));
                writeProps(part.Handle());
            }
            if (FilterMode && DefaultFlag) {
                // One filter scheme at most is the default.
                ForEachStoredPart(store, node, [&](const QString& other, int part) {
                    if (other == name) return;
                    TStoreNode props(store, CreatedNode(store.OpenCollection(part, kPropGroup, true), kPropGroup, false), false);
                    store.WriteBool(props.Handle(), 1, false);
                });
            }
        });
    }
    int index = -1;
    // Compared without regard to case: saving "Paid" while "paid" is listed selects the existing
    // entry and adds no second one.
    for (int i = 0; i < SchemaCmb->count() && index < 0; ++i)
        if (SchemaCmb->itemText(i).compare(name, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) {
        SchemaCmb->addItem(name);
        index = SchemaCmb->count() - 1;
    }
    SchemaCmb->setCurrentIndex(index);
    DelBtn->setEnabled(true);
    store.Close();
}

void TCondForm::SelSchema()
{
    if (SchemaCmb->currentIndex() < 0) return;
    // Has to come before the scheme is read: the loop below overwrites the operators, and
    // HideEdits would then look for the fields of the new operator and leave the old ones filled.
    HideEdits(true);
    const QString name = SchemaCmb->currentText();
    TConfigBase store;
    int node = 0;
    if (!OpenStoreNode(store, node)) return;
    {
        TPartHandle nodeHandle(store, node);
        // The part is created when missing, so a scheme that has gone from the store in the
        // meantime reads as one with no condition set.
        TPartHandle part(store, CreatedNode(store.OpenPart(node, name, true), name, true));
        if (FilterMode) {
            // Reset first, so that a scheme without a stored mark does not take over the mark of
            // the one shown before.
            DefaultFlag = false;
            TStoreNode props(store, store.OpenCollection(part.Handle(), kPropGroup, false), false);
            bool flag = false;
            if (props && store.ReadBool(props.Handle(), 1, flag)) DefaultFlag = flag;
        }
        SetCount = 0;
        for (int i = 0; i < CondList->count(); ++i) {
            TCondItem* c = RowCondition(i);
            if (!c) continue;
            TStoreNode coll(store, store.OpenCollection(part.Handle(), QString::number(c->ID), false), false);
            // Saving leaves out the conditions that are off, so a missing collection means off.
            if (!coll) {
                c->Op = coNone;
                continue;
            }
            quint16 op = coNone;
            store.ReadWord(coll.Handle(), 1, op);
            // A code outside the known operators switches the condition off, since the code is
            // used as an index into OpEntries.
            c->Op = op < kCondOpCount ? quint8(op) : quint8(coNone);
            ReadSchemeValue(store, coll.Handle(), 2, *c, c->Value1);
            // The second value matters only to a range; for the other operators it keeps what it
            // held.
            if (c->Op == coRange) ReadSchemeValue(store, coll.Handle(), 3, *c, c->Value2);
            if (c->Active()) ++SetCount;
        }
    }
    store.Close();
    CondList->viewport()->update();
    // Shows the selected condition with what the scheme gave it. SetOperator then finds the
    // operator set already and leaves the count made above alone.
    if (TCondItem* c = RowCondition(CurIdx)) ShowCondition(*c);
    DelBtn->setEnabled(true);
    ClearAll->setEnabled(SetCount > 0);
}

void TCondForm::DelBtnClick()
{
    if (GetPrompts().Message(TMsgKind::Confirmation, T(CondFormText::Attention), T(CondFormText::AskDelete),
                             mbYes | mbNo, mrYes) != mrYes)
        return;
    const QString name = SchemaCmb->currentText();
    TConfigBase store;
    int node = 0;
    if (!OpenStoreNode(store, node)) return;
    {
        TPartHandle nodeHandle(store, node);
        store.DeletePart(node, name);
    }
    store.Close();
    SchemaCmb->removeItem(SchemaCmb->currentIndex());
    // Removing an entry makes a neighbouring one current. That is undone, as the neighbour's
    // conditions have not been loaded.
    SchemaCmb->setCurrentIndex(-1);
    DelBtn->setEnabled(false);
    ClearAllClick();
}

bool TCondForm::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusOut && !checking_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A window that only loses the activation keeps its field.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                reason != Qt::MenuBarFocusReason)
                Guarded([&] { EditExitNotify(edit); });
        } else if (event->type() == QEvent::KeyPress) {
            // A key that was handled is kept from the field; others go on to it and are typed as
            // usual.
            bool handled = false;
            Guarded([&] { handled = EditKeyDown(edit, static_cast<QKeyEvent*>(event)->key()); });
            if (handled) return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (const TOpEntry& e : OpEntries)
            if (e.Icon == watched) {
                const int code = e.Code;
                Guarded([&] { IconClick(code); });
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Importing the settings of another store

namespace {

// The store file the user picks for an import, the dialog starting in `dir` (the start
// directory while empty), which then keeps the folder the dialog ended in; empty when
// cancelled.
QString ChooseImportFile(QWidget* owner, const char16_t* title, QString& dir)
{
    QFileDialog dialog(owner, T(title));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(T(CondFormText::ImportSuffix));
    dialog.setNameFilter(T(CondFormText::ImportFilter));
    dialog.setDirectory(dir.isEmpty() ? StartDirectory() : dir);
    dialog.selectFile(T(CondFormText::ImportDefault));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    dir = dialog.directory().absolutePath();
    return chosen ? QFileInfo(dialog.selectedFiles().first()).absoluteFilePath() : QString();
}

// The store in use cannot be imported into itself, however its path is spelt: refused with
// the message, true then.
bool RefuseOwnStore(const QString& storeName, const QString& file)
{
    // canonicalFilePath() resolves links and relative steps, so two spellings of one file compare
    // equal. It is empty for a file that does not exist, and such a store cannot be the file
    // picked.
    const QString own = QFileInfo(MapDatFilePath(ResolveDatPath(storeName))).canonicalFilePath();
    if (own.isEmpty() || own != QFileInfo(file).canonicalFilePath()) return false;
    ErrorBox(T(CondFormText::MessageCaption), TtMsg::Text(TtMsg::FileInUse).arg(file));
    return true;
}

// The node of `path` in another store, nothing created; -1 when missing.
int FindPathNode(TConfigBase& store, const QString& path)
{
    return PathNames(path).isEmpty() ? 0 : store.OpenPath(0, path, false, false);
}

// The names of the parts below a node.
QStringList PartNames(TConfigBase& store, int node)
{
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    // Collections on this level are passed over, since a scheme or a setting is stored as a part.
    for (bool more = store.FindFirst(node, name, rec); more; more = store.FindNext(node, name, rec))
        if (!rec.isCollection) names << name;
    return names;
}

void TellNoSection(const QString& file, const char16_t* what)
{
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                         T(CondFormText::NoSectionStart) + file + T(what) + T(CondFormText::NoSectionEnd), mbOK, mrOk);
}

bool AskImport(const char16_t* question)
{
    return GetPrompts().Message(TMsgKind::Confirmation, T(CondFormText::Attention), T(question), mbYes | mbNo, mrYes) ==
           mrYes;
}

// The part that `path` ends in (`fallback` for an empty path) written anew in the open store:
// `write` fills a new part, which takes the old one's place only when the whole write has
// succeeded, so a failure keeps what was stored.
void RewritePathPart(TConfigBase& store, const QString& path, const QString& fallback,
                     const std::function<void(int part)>& write)
{
    QStringList names = PathNames(path);
    // For the path A\B\C the last name is C and the parent is A\B; for C alone the parent is the
    // root. An empty path has no last name, so `fallback` is written below the root.
    const QString last = names.isEmpty() ? fallback : names.takeLast();
    TPartHandle parent(store, OpenPathNode(store, names.join(u'\\')));
    SavePartBySpare(store, parent.Handle(), last, [&](const QString& writeName) {
        // This handle closes the part when the lambda ends, so the part is no longer open when it
        // takes the old one's place.
        TPartHandle part(store, CreatedNode(store.OpenPart(parent.Handle(), writeName, true), writeName, true));
        write(part.Handle());
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCondFilterForm

TCondFilterForm::TCondFilterForm(QWidget* owner) : TCondForm(owner)
{
    setObjectName(QStringLiteral("CondFilterForm"));
    cbDefalt = Named<QCheckBox>("cbDefalt", SchemaBox);
    cbDefalt->setEnabled(false);
    QString label = T(CondFormText::UseByDefault);
    label.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Label1 = Named<QLabel>("Label1", label, SchemaBox);
    Label1->setEnabled(false);
    Label1->installEventFilter(this);
    ImportBtn = Named<QPushButton>("ImportBtn", T(CondFormText::ImportAll), SchemaBox);
    // Relies on the box having the QHBoxLayout that BuildControls gave it; another layout there
    // needs a change here as well.
    auto* layout = static_cast<QHBoxLayout*>(SchemaBox->layout());
    layout->addSpacing(8);
    layout->addWidget(cbDefalt);
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addWidget(ImportBtn);
    // The signal is clicked and not toggled, so showing the mark of a scheme in code does not
    // write it back to the store.
    connect(cbDefalt, &QCheckBox::clicked, this, [this] { Guarded([&] { cbDefaltClick(); }); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { Guarded([&] { ImportBtnClick(); }); });
}

bool TCondFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the label toggles the box.
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        // click() acts like the user's own click and emits clicked, so the new mark is also
        // stored.
        if (cbDefalt->isEnabled()) cbDefalt->click();
        return true;
    }
    return TCondForm::eventFilter(watched, event);
}

void TCondFilterForm::ShowMarkAvailability()
{
    // The mark is stored inside a scheme, so it can be set only while a scheme is chosen.
    const bool named = SchemaCmb->currentIndex() >= 0 && !SchemaCmb->currentText().isEmpty();
    cbDefalt->setEnabled(named);
    Label1->setEnabled(named);
}

void TCondFilterForm::ShowSetup()
{
    TCondForm::ShowSetup();
    ShowMarkAvailability();
}

void TCondFilterForm::SaveBtnClick()
{
    TCondForm::SaveBtnClick();
    ShowMarkAvailability();
}

void TCondFilterForm::DelBtnClick()
{
    // The inherited method reports nothing back; an unchanged number of entries tells that the
    // user declined or the store did not open.
    const int before = SchemaCmb->count();
    TCondForm::DelBtnClick();
    if (SchemaCmb->count() == before) return;  // not deleted
    DefaultFlag = false;
    SetCheckedSilently(cbDefalt, false);
    ShowMarkAvailability();
}

void TCondFilterForm::SelSchema()
{
    TCondForm::SelSchema();
    SetCheckedSilently(cbDefalt, DefaultFlag);
    ShowMarkAvailability();
}

void TCondFilterForm::cbDefaltClick()
{
    DefaultFlag = cbDefalt->isChecked();
    // Passing false stores the mark alone, so edits to the conditions that have not been saved
    // stay unsaved.
    if (SchemaCmb->currentIndex() >= 0 && !SchemaCmb->currentText().trimmed().isEmpty())
        SaveSchemeAs(SchemaCmb->currentText(), false);
}

void TCondFilterForm::ImportBtnClick()
{
    const QString file = ChooseImportFile(this, CondFormText::ImportTitle, FilterImportDir);
    if (file.isEmpty() || RefuseOwnStore(StoreName, file)) return;
    ImportFrom(file);
    ShowMarkAvailability();
}

void TCondFilterForm::ImportFrom(const QString& fileName)
{
    TConfigBase source;
    if (!source.Open(fileName, false, QString())) return;
    try {
        TPartHandle node(source, FindPathNode(source, StorePath));
        // A path that is missing and a path without parts both give an empty list and end in the
        // same message.
        const QStringList names = node.Handle() < 0 ? QStringList() : PartNames(source, node.Handle());
        if (names.isEmpty()) {
            source.Close();
            TellNoSection(fileName, CondFormText::NoFilterSection);
            return;
        }
        if (!AskImport(CondFormText::AskImportFilters)) {
            source.Close();
            return;
        }
        TConfigBase own;
        if (!own.Open(StoreName, true, QString())) {
            source.Close();
            return;
        }
        // WorkGroup becomes the buffer for the schemes read below, which overwrites the conditions
        // on display. The fields are cleared while CurCond is still valid, and SelSchema at the
        // end loads the first scheme for display.
        HideEdits(true);
        CurCond = nullptr;
        {
            const QSignalBlocker blocker(SchemaCmb);
            SchemaCmb->clear();
        }
        try {
            // Every scheme read and written into a new part, which replaces the old schemes
            // only when all went through; the first marked one stays the only default.
            bool marked = false;
            RewritePathPart(own, StorePath, QStringLiteral("TABLE_FILTER"), [&](int schemes) {
                for (const QString& name : names) {
                    WorkGroup->Name = name;
                    // One scheme at a time passes through WorkGroup, read from the source and
                    // written to the own store. If the second and the third of three schemes are
                    // marked, `marked` is true from the second on and the third loses its mark.
                    ReadScheme(source, node.Handle());
                    if (marked) WorkGroup->IsDefault = false;
                    marked = marked || WorkGroup->IsDefault;
                    WriteScheme(own, schemes);
                }
            });
        } catch (...) {
            own.Close();
            // The box was emptied above; it is filled again from the store, where a failed write
            // has left the old schemes in place.
            ReadSchemes();
            throw;
        }
        own.Close();
    } catch (...) {
        source.Close();
        throw;
    }
    source.Close();
    if (!ReadSchemes() || SchemaCmb->count() == 0) return;
    // Setting the index emits no activated signal, so the scheme has to be loaded by the direct
    // call that follows.
    SchemaCmb->setCurrentIndex(0);
    SelSchema();
}

void TCondFilterForm::ReadScheme(TConfigBase& store, int schemes)
{
    TPartHandle part(store, store.OpenPart(schemes, WorkGroup->Name, false));
    if (part.Handle() <= 0) return;
    // The group still carries the scheme read before it, so the mark here and the operators below
    // are reset wherever the store has no entry.
    WorkGroup->IsDefault = false;
    {
        TStoreNode props(store, store.OpenCollection(part.Handle(), kPropGroup, false), false);
        bool flag = false;
        if (props && store.ReadBool(props.Handle(), 1, flag)) WorkGroup->IsDefault = flag;
    }
    for (int i = 0; i < WorkGroup->Count(); ++i) {
        TCondItem& c = WorkGroup->GetItem(i);
        TStoreNode coll(store, store.OpenCollection(part.Handle(), QString::number(c.ID), false), false);
        if (!coll) {
            c.Op = coNone;
            continue;
        }
        quint16 op = coNone;
        store.ReadWord(coll.Handle(), 1, op);
        c.Op = op < kCondOpCount ? quint8(op) : quint8(coNone);
        ReadSchemeValue(store, coll.Handle(), 2, c, c.Value1);
        // Both values are read whatever the operator is, so that the second one of the scheme read
        // before does not get into this one.
        ReadSchemeValue(store, coll.Handle(), 3, c, c.Value2);
    }
}

void TCondFilterForm::WriteScheme(TConfigBase& store, int schemes)
{
    const QString& name = WorkGroup->Name;
    TPartHandle part(store, CreatedNode(store.OpenPart(schemes, name, true), name, true));
    {
        TStoreNode props(store, CreatedNode(store.OpenCollection(part.Handle(), kPropGroup, true), kPropGroup, false), false);
        store.WriteBool(props.Handle(), 1, WorkGroup->IsDefault);
    }
    for (int i = 0; i < WorkGroup->Count(); ++i) {
        const TCondItem& c = WorkGroup->GetItem(i);
        // The part is new and has nothing from earlier saves, so leaving out a condition that is
        // off is enough and nothing needs deleting.
        if (!c.Active()) continue;
        const QString id = QString::number(c.ID);
        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), id, true), id, false), false);
        store.WriteWord(coll.Handle(), 1, c.Op);
        store.WriteString(coll.Handle(), 2, CondValueText(c.Value1));
        store.WriteString(coll.Handle(), 3, CondValueText(c.Value2));
    }
}

// ---------------------------------------------------------------------------------------
// TCondColorForm

namespace {

constexpr int kSettingRowHeight = 16;
// Under this role a row holds the address of its setting, which rules_ owns.
constexpr int kSettingRole = Qt::UserRole + 2;

// The rows of the settings: each name written as the grid would show a row it colours.
class TSettingListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(kSettingRowHeight, option.fontMetrics.height()));
        return s;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* setting = static_cast<const TCondGroup*>(index.data(kSettingRole).value<void*>());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
        QColor back = option.palette.color(group, QPalette::Base);
        QColor text = option.palette.color(group, QPalette::Text);
        // The selection colours win over the setting's own. In an unselected row the one stored
        // colour replaces either the text colour or the background, as ColorIsText says, and the
        // other stays the palette's.
        if (selected) {
            back = option.palette.color(group, QPalette::Highlight);
            text = option.palette.color(group, QPalette::HighlightedText);
        } else if (setting) {
            (setting->ColorIsText ? text : back) = ColorFromStored(setting->Color);
        }
        painter->fillRect(option.rect, back);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
};

QListWidgetItem* SettingRow(QListWidget* list, TCondGroup& setting)
{
    // The row is appended to the list, so settings must be added in the order of rules_: the row
    // number serves as the index into that vector.
    auto* row = new QListWidgetItem(setting.Name, list);
    row->setData(kSettingRole, QVariant::fromValue(static_cast<void*>(&setting)));
    return row;
}

}  // namespace

TCondColorForm::TCondColorForm(QWidget* owner) : TCondForm(owner)
{
    setObjectName(QStringLiteral("CondColorForm"));
    setWindowTitle(T(CondFormText::ColorCaption));
    // Passed to Classify by ShowCondition when it decides which operators can be chosen.
    NoMemo = true;
    // The list of settings takes the place of the named schemes here, so the box and its buttons
    // are not used.
    SchemaBox->hide();

    gbNastrList = Named<QGroupBox>("gbNastrList", T(CondFormText::RulesBox), this);
    NastrNameList = Named<QListWidget>("NastrNameList", gbNastrList);
    NastrNameList->setItemDelegate(new TSettingListDelegate(NastrNameList));
    NastrNameList->setUniformItemSizes(true);
    // Sorting would break the match between a row and its index in rules_, and the order of the
    // rows is also what gets stored.
    NastrNameList->setSortingEnabled(false);
    NastrNameList->setFixedHeight(110);
    NastrNameList->installEventFilter(this);
    NastrNameEdit = Named<QLineEdit>("NastrNameEdit", gbNastrList);
    NastrNameEdit->setEnabled(false);
    NewNastrBtn = Named<QPushButton>("NewNastrBtn", T(CondFormText::AddRule), gbNastrList);
    DelNastrBtn = Named<QPushButton>("DelNastrBtn", T(CondFormText::DeleteRule), gbNastrList);
    DelNastrBtn->setEnabled(false);
    CondMovUpBtn = Named<QToolButton>("CondMovUpBtn", gbNastrList);
    CondMovUpBtn->setArrowType(Qt::UpArrow);
    CondMovUpBtn->setToolTip(T(CondFormText::RuleUp));
    CondMovUpBtn->setEnabled(false);
    CondMovDownBtn = Named<QToolButton>("CondMovDownBtn", gbNastrList);
    CondMovDownBtn->setArrowType(Qt::DownArrow);
    CondMovDownBtn->setToolTip(T(CondFormText::RuleDown));
    CondMovDownBtn->setEnabled(false);
    ImportBtn = Named<QPushButton>("ImportBtn", T(CondFormText::ImportAll), gbNastrList);

    gbNastrColor = Named<QGroupBox>("gbNastrColor", T(CondFormText::ColorBox), this);
    gbNastrColor->setEnabled(false);
    EditColorBtn = Named<QPushButton>("EditColorBtn", T(CondFormText::ChooseColor), gbNastrColor);
    Label3 = Named<QLabel>("Label3", T(CondFormText::ColorLabel), gbNastrColor);
    InstColor = Named<QLabel>("InstColor", gbNastrColor);
    InstColor->setFixedSize(60, 20);
    InstColor->setFrameShape(QFrame::Box);
    InstColor->setAutoFillBackground(true);
    ColChar = Named<QRadioButton>("ColChar", T(CondFormText::TextColor), gbNastrColor);
    ColBackgr = Named<QRadioButton>("ColBackgr", T(CondFormText::BackColor), gbNastrColor);
    cbActiveGroup = Named<QCheckBox>("cbActiveGroup", T(CondFormText::RuleActive), this);

    auto* ruleButtons = new QVBoxLayout;
    ruleButtons->addWidget(NewNastrBtn);
    ruleButtons->addWidget(DelNastrBtn);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(CondMovUpBtn);
    arrows->addWidget(CondMovDownBtn);
    arrows->addStretch();
    ruleButtons->addLayout(arrows);
    ruleButtons->addStretch();
    auto* rulesTop = new QHBoxLayout;
    rulesTop->addWidget(NastrNameList, 1);
    rulesTop->addLayout(ruleButtons);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(NastrNameEdit, 1);
    nameRow->addWidget(ImportBtn);
    auto* rulesLayout = new QVBoxLayout(gbNastrList);
    rulesLayout->addLayout(rulesTop);
    rulesLayout->addLayout(nameRow);

    auto* colorGrid = new QGridLayout(gbNastrColor);
    colorGrid->addWidget(EditColorBtn, 0, 0, 1, 2);
    colorGrid->addWidget(Label3, 1, 0);
    colorGrid->addWidget(InstColor, 1, 1);
    colorGrid->addWidget(ColChar, 2, 0, 1, 2);
    colorGrid->addWidget(ColBackgr, 3, 0, 1, 2);
    auto* colorColumn = new QVBoxLayout;
    colorColumn->addWidget(gbNastrColor);
    colorColumn->addWidget(cbActiveGroup);
    colorColumn->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(gbNastrList, 1);
    bottom->addLayout(colorColumn);
    // Adds to the main layout that BuildControls made, which has to remain a QVBoxLayout for this
    // cast.
    static_cast<QVBoxLayout*>(layout())->addLayout(bottom);

    // showingRule_ marks changes made by the code, such as the move of a row, which must not be
    // taken for a choice of the user.
    connect(NastrNameList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!showingRule_) Guarded([&] { NastrNameListClick(row); });
    });
    connect(NewNastrBtn, &QPushButton::clicked, this, [this] { Guarded([&] { NewNastrBtnClick(); }); });
    connect(DelNastrBtn, &QPushButton::clicked, this, [this] { Guarded([&] { DelNastrBtnClick(); }); });
    connect(CondMovUpBtn, &QToolButton::clicked, this, [this] { Guarded([&] { MoveSetting(-1); }); });
    connect(CondMovDownBtn, &QToolButton::clicked, this, [this] { Guarded([&] { MoveSetting(1); }); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { Guarded([&] { ImportBtnClick(); }); });
    // textEdited comes only from typing, so ShowSetting can fill in the name without marking the
    // settings as modified.
    connect(NastrNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // NastrNameEditChange
        QListWidgetItem* item = NastrNameList->currentItem();
        if (!WorkGroup || !item) return;
        WorkGroup->Name = text;
        item->setText(text);
        Modified = true;
    });
    connect(EditColorBtn, &QPushButton::clicked, this, [this] { Guarded([&] { EditColorBtnClick(); }); });
    for (QRadioButton* r : {ColChar, ColBackgr})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on && !showingRule_) Guarded([&] { ColCharClick(); });
        });
    connect(cbActiveGroup, &QCheckBox::toggled, this, [this](bool on) {
        // cbActiveGroupClick
        if (!WorkGroup || showingRule_) return;
        WorkGroup->Active = on;
        Modified = true;
    });
}

// rules_ is destroyed before the base class part, so the pointer into it is taken away here.
TCondColorForm::~TCondColorForm() { WorkGroup = nullptr; }

void TCondColorForm::Setup(const TCondGroup& templ, std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots)
{
    colorSlots_ = &colorSlots;
    // The template supplies what NewSetting copies and the condition rows that are shown while
    // there is no setting.
    template_ = std::make_unique<TCondGroup>();
    template_->Assign(templ);
    template_->ClearConditions();
    {
        const QSignalBlocker blocker(NastrNameList);
        for (const auto& slot : colorSlots) {
            // An empty slot, or one with position 0, holds no setting and gets no row.
            if (!slot || slot->Position == 0) continue;
            // The editor works on copies of its own; the caller's slots are written only at the
            // end of OkClick.
            auto rule = std::make_unique<TCondGroup>();
            if (Table) rule->BindFields(*Table);
            rule->Assign(*slot);
            rule->Name = slot->Name;
            SettingRow(NastrNameList, *rule);
            rules_.push_back(std::move(rule));
        }
        if (!rules_.empty()) {
            NastrNameList->setCurrentRow(0);
            // Set directly, because the signal that would have chosen the setting is blocked.
            WorkGroup = rules_.front().get();
        }
    }
    EnableRuleControls(!rules_.empty());
    ShowSetting();
}

void TCondColorForm::EnableRuleControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{EditColorBtn, InstColor, Label3, RangeToLabel, ColChar, ColBackgr,
                                                      cbActiveGroup, CondList, gbNastrColor, DelNastrBtn, NastrNameEdit})
        w->setEnabled(on);
    // There is no counterpart for switching on: ShowCondition enables the operators that fit the
    // condition, and ClearAll depends on SetCount.
    if (!on) {
        ClearAll->setEnabled(false);
        for (TOpEntry& e : OpEntries) e.Radio->setEnabled(false);
    }
    const int row = NastrNameList->currentRow();
    // With 3 settings, row 0 can only go down and row 2 only up, since 2 + 1 < 3 is false.
    CondMovUpBtn->setEnabled(on && row > 0);
    CondMovDownBtn->setEnabled(on && row >= 0 && row + 1 < RuleCount());
}

std::unique_ptr<TCondGroup> TCondColorForm::NewSetting() const
{
    auto setting = std::make_unique<TCondGroup>(QString(), kCondWhite, true, 0, true);
    setting->Assign(*template_);
    // The start values are set after Assign, so that nothing it takes from the template remains in
    // them. Position 0 means no order number yet: OkClick gives the number, and ImportFrom passes
    // over a setting whose position is still 0 after loading.
    setting->Name.clear();
    setting->ClearConditions();
    setting->Color = kCondWhite;
    setting->ColorIsText = true;
    setting->Position = 0;
    setting->Active = true;
    return setting;
}

void TCondColorForm::SetColor(quint32 color)
{
    if (WorkGroup) WorkGroup->Color = color;
    QPalette p = InstColor->palette();
    p.setColor(QPalette::Window, ColorFromStored(color));
    InstColor->setPalette(p);
    // The rows are painted from the settings themselves, so a new colour shows only after a
    // repaint.
    NastrNameList->viewport()->update();
}

void TCondColorForm::ShowSetting()
{
    // Showing a condition chooses its operator, which is no change of the user's.
    const bool modified = Modified;
    // Checking the box below emits toggled, which would otherwise be taken for a change of the
    // setting.
    showingRule_ = true;
    if (WorkGroup) {
        NastrNameEdit->setText(WorkGroup->Name);
        SetColor(WorkGroup->Color);
        SetRadioSilently(ColChar, WorkGroup->ColorIsText);
        SetRadioSilently(ColBackgr, !WorkGroup->ColorIsText);
        // CharColor and BackColor remember one colour for each kind. The kind in use takes the
        // setting's colour, the other starts with the grid's own: a red text setting gives red and
        // the grid's background.
        CharColor = WorkGroup->ColorIsText ? WorkGroup->Color : GridFontColor;
        BackColor = WorkGroup->ColorIsText ? GridBackColor : WorkGroup->Color;
        cbActiveGroup->setChecked(WorkGroup->Active);
    } else {
        NastrNameEdit->clear();
        SetRadioSilently(ColChar, true);
        cbActiveGroup->setChecked(false);
        SetColor(kCondWhite);
    }
    showingRule_ = false;
    // CurCond may still point into the setting shown before and is used once more to clear its
    // fields. It is then set to null, so that CondSelect does not run DropIfEmpty on a condition
    // that is no longer in the list.
    HideEdits(true);
    CurCond = nullptr;
    FillConditions(WorkGroup ? *WorkGroup : *template_);
    ClearAll->setEnabled(WorkGroup && SetCount > 0);
    if (WorkGroup && CondList->count() > 0) {
        {
            const QSignalBlocker blocker(CondList);
            // Each setting remembers its own selected condition; an index outside the list is
            // brought to the nearest row.
            CondList->setCurrentRow(std::clamp(WorkGroup->CurIndex, 0, CondList->count() - 1));
        }
        CondSelect();
    } else {
        const QSignalBlocker blocker(CondList);
        CondList->setCurrentRow(-1);
    }
    const int row = NastrNameList->currentRow();
    CondMovUpBtn->setEnabled(WorkGroup && row > 0);
    CondMovDownBtn->setEnabled(WorkGroup && row >= 0 && row + 1 < RuleCount());
    Modified = modified;
}

void TCondColorForm::NastrNameListClick(int row)
{
    // Has to run before WorkGroup changes, while CurCond and SetCount still belong to the setting
    // being left.
    if (CurCond) DropIfEmpty();
    WorkGroup = row >= 0 && row < RuleCount() ? rules_[size_t(row)].get() : nullptr;
    EnableRuleControls(WorkGroup != nullptr);
    ShowSetting();
}

void TCondColorForm::NewNastrBtnClick()
{
    // There are as many settings at most as colour slots to take them in OkClick.
    if (RuleCount() >= kColorSlotCount) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             T(CondFormText::TooManyRules) + QString::number(kColorSlotCount) + u'.', mbOK, mrOk);
        return;
    }
    if (CurCond) DropIfEmpty();
    auto setting = NewSetting();
    // A new setting colours the text, and with the grid's own text colour it changes nothing to be
    // seen until the user picks another.
    setting->Color = GridFontColor;
    // The reference stays valid after the move, and later when rules_ grows: the vector moves only
    // the pointers, not the groups.
    TCondGroup& added = *setting;
    rules_.push_back(std::move(setting));
    {
        const QSignalBlocker blocker(NastrNameList);
        SettingRow(NastrNameList, added);
        NastrNameList->setCurrentRow(RuleCount() - 1);
    }
    WorkGroup = &added;
    added.CurIndex = 0;
    EnableRuleControls(true);
    ShowSetting();
    NastrNameEdit->setFocus();
    Modified = true;
}

void TCondColorForm::DelNastrBtnClick()
{
    const int row = NastrNameList->currentRow();
    if (row < 0 || row >= RuleCount()) return;
    const QString question =
        T(CondFormText::AskDeleteRule) + u'"' + rules_[size_t(row)]->Name + u'"' + T(CondFormText::AskDeleteRuleEnd);
    if (GetPrompts().Message(TMsgKind::Confirmation, T(CondFormText::Attention), question, mbYes | mbNo, mrYes) != mrYes)
        return;
    // The setting is about to be destroyed, so the fields are cleared and the pointers into it
    // dropped first.
    HideEdits(true);
    CurCond = nullptr;
    WorkGroup = nullptr;
    {
        const QSignalBlocker blocker(NastrNameList);
        // takeItem hands the row over to the caller, who has to delete it.
        delete NastrNameList->takeItem(row);
        rules_.erase(rules_.begin() + row);
        // Deleting the last of 3 rows gives min(2, 1) = 1, the new last one. Deleting the only one
        // gives min(0, -1) = -1, which leaves no setting chosen.
        NastrNameList->setCurrentRow(std::min(row, RuleCount() - 1));
    }
    Modified = true;
    // The signal was blocked, and the row number may be the same as before with another setting
    // behind it, so the setting is shown by a direct call.
    NastrNameListClick(NastrNameList->currentRow());
}

void TCondColorForm::MoveSetting(int delta)
{
    const int row = NastrNameList->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= RuleCount()) return;
    showingRule_ = true;
    // The row and the entry of rules_ are moved together to keep their numbers equal. WorkGroup
    // needs no change, as the pointers are swapped and the groups stay where they are.
    MoveListItem([this](int a, int b) { std::swap(rules_[size_t(a)], rules_[size_t(b)]); }, NastrNameList, row, to);
    showingRule_ = false;
    // The order decides the order numbers.
    Modified = true;
    EnableRuleControls(true);
}

void TCondColorForm::EditColorBtnClick()
{
    if (!WorkGroup) return;
    QColorDialog dialog(ColorFromStored(WorkGroup->Color), this);
    dialog.setObjectName(QStringLiteral("cdGetColor"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const quint32 color = ColorToStored(dialog.selectedColor());
    // SetColor puts the colour into the setting; the statement after it also remembers the colour
    // for its kind, so that ColCharClick can return to it.
    SetColor(color);
    (WorkGroup->ColorIsText ? CharColor : BackColor) = color;
    Modified = true;
}

void TCondColorForm::ColCharClick()
{
    if (!WorkGroup) return;
    const bool characters = ColChar->isChecked();
    if (characters == WorkGroup->ColorIsText) return;
    WorkGroup->ColorIsText = characters;
    // Each kind keeps the colour it was last given.
    (characters ? BackColor : CharColor) = WorkGroup->Color;
    // The colour of the kind being left has just been remembered. A red text setting switched to
    // background takes the remembered background colour, and switched back it is red again.
    SetColor(characters ? CharColor : BackColor);
    Modified = true;
}

void TCondColorForm::ShowSetup()
{
    // A grid made just for this moment supplies the default text and background colours from its
    // palette.
    TXDBGrid grid;
    GridFontColor = ColorToStored(grid.palette().color(QPalette::Text));
    GridBackColor = ColorToStored(grid.palette().color(QPalette::Base));
    if (WorkGroup) {
        // Worked out again, because Setup has already shown the setting before the grid's colours
        // were known.
        CharColor = WorkGroup->ColorIsText ? WorkGroup->Color : GridFontColor;
        BackColor = WorkGroup->ColorIsText ? GridBackColor : WorkGroup->Color;
        TCondForm::ShowSetup();
        NastrNameList->setFocus();
    } else {
        for (TOpEntry& e : OpEntries) e.Radio->setEnabled(false);
        {
            const QSignalBlocker blocker(CondList);
            CondList->setCurrentRow(-1);
        }
        ClearAll->setEnabled(false);
        NewNastrBtn->setFocus();
        SetArrowCursor();
    }
    // Comes last: showing the first condition goes through RadioButtonClick, which sets Modified
    // although the user has changed nothing.
    Modified = false;
}

void TCondColorForm::RadioButtonClick(int code)
{
    TCondForm::RadioButtonClick(code);
    Modified = true;
}

void TCondColorForm::EditExitNotify(QWidget* sender)
{
    TCondForm::EditExitNotify(sender);
    // Leaving a field counts as a change even when its text is the same as before.
    Modified = true;
}

void TCondColorForm::ClearAllClick()
{
    TCondForm::ClearAllClick();
    Modified = true;
}

bool TCondColorForm::eventFilter(QObject* watched, QEvent* event)
{
    // NastrNameListKeyDown: Delete deletes the current setting.
    if (watched == NastrNameList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (DelNastrBtn->isEnabled()) Guarded([&] { DelNastrBtnClick(); });
        return true;
    }
    return TCondForm::eventFilter(watched, event);
}

void TCondColorForm::OkClick()
{
    // The base version is named here because the override sets Modified, and the test for an
    // unchanged dialog below would then never succeed.
    TCondForm::EditExitNotify(QApplication::focusWidget());
    if (!Accepted) return;
    if (CurCond) DropIfEmpty();
    if (!Modified) {
        // Nothing was changed, so neither the store nor the slots are written and the caller gets
        // false.
        reject();
        return;
    }
    // Each setting is stored as the part of its name: a blank or repeated name would lose one.
    QStringList names;
    for (int i = 0; i < RuleCount(); ++i) {
        const QString name = rules_[size_t(i)]->Name.trimmed();
        const bool blank = name.isEmpty();
        // The names are compared trimmed and without regard to case, so "Late" and " late " count
        // as the same name.
        if (blank || names.contains(name, Qt::CaseInsensitive)) {
            // Choosing the row shows the setting through its signal, so that the name field holds
            // the name to be corrected.
            NastrNameList->setCurrentRow(i);
            ErrorBox(T(CondFormText::ErrorCaption),
                     blank ? T(CondFormText::RuleNameBlank) : T(CondFormText::RuleNameTwice).arg(name));
            NastrNameEdit->setFocus();
            return;
        }
        names << name;
    }
    for (size_t i = 0; i < rules_.size(); ++i)
        for (size_t j = i + 1; j < rules_.size(); ++j) {
            const TCondGroup& a = *rules_[i];
            const TCondGroup& b = *rules_[j];
            // Two settings clash when one gives the text the colour that the other gives the
            // background. As j starts at i + 1, each pair is looked at once; an answer other than
            // yes closes the editor with nothing stored.
            if (a.Color != b.Color || a.ColorIsText == b.ColorIsText) continue;
            const QString text = T(CondFormText::ClashStart) + u'"' + a.Name + u'"' + T(CondFormText::ClashAnd) + u'"' +
                                 b.Name + u'"' + T(CondFormText::ClashEnd);
            if (GetPrompts().Message(TMsgKind::Confirmation, T(CondFormText::Attention), text, mbYes | mbNo, mrYes) !=
                mrYes) {
                reject();
                return;
            }
        }
    TConfigBase store;
    // When the store does not open, the dialog stays up and the slots keep their old settings.
    if (!store.Open(StoreName, true, QString())) return;
    try {
        // The settings go into a new part that replaces COLOR_COND only when all are written.
        RewritePathPart(store, StorePath, QStringLiteral("COLOR_COND"), [&](int colours) {
            for (size_t i = 0; i < rules_.size(); ++i) {
                TCondGroup copy(rules_[i]->Name.trimmed(), rules_[i]->Color, rules_[i]->ColorIsText, qint32(i + 1),
                                rules_[i]->Active);
                copy.Assign(*rules_[i]);
                // The place in the list becomes the order number: row 0 is stored as 1, since 0
                // stands for an unused slot. It is set after Assign so that the number of the
                // edited copy does not replace it.
                copy.Position = qint32(i + 1);
                copy.SaveScheme(store, colours, cskColorRule);
            }
        });
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
    bool active = false;
    // Reached only after the store has been written, so a failed save leaves the caller's slots as
    // they were. With 3 settings, slots 0 to 2 are filled and 3 to 15 are emptied.
    for (size_t i = 0; i < colorSlots_->size(); ++i) {
        auto& slot = (*colorSlots_)[i];
        if (i >= rules_.size()) {
            slot.reset();
            continue;
        }
        if (!slot) slot = std::make_unique<TCondGroup>();
        rules_[i]->Name = rules_[i]->Name.trimmed();
        rules_[i]->Position = qint32(i + 1);
        slot->AssignWithName(*rules_[i]);
        active = active || slot->Active;
    }
    // True when at least one of the stored settings is active.
    if (Table) Table->Conds.ColorRulesActive = active;
    accept();
}

void TCondColorForm::ImportBtnClick()
{
    const QString file = ChooseImportFile(this, CondFormText::ColorImportTitle, ColorImportDir);
    if (file.isEmpty() || RefuseOwnStore(StoreName, file)) return;
    ImportFrom(file);
}

void TCondColorForm::ImportFrom(const QString& fileName)
{
    TConfigBase source;
    if (!source.Open(fileName, false, QString())) return;
    // Read whole before anything changes; only settings of order numbers 1 to 16 are taken,
    // at most sixteen of them.
    std::vector<std::unique_ptr<TCondGroup>> read;
    try {
        TPartHandle node(source, FindPathNode(source, StorePath));
        if (node.Handle() >= 0) {
            for (const QString& name : PartNames(source, node.Handle())) {
                if (int(read.size()) >= kColorSlotCount) break;
                auto setting = NewSetting();
                if (Table) setting->BindFields(*Table);
                setting->LoadScheme(source, node.Handle(), false, name);
                // A stored position of 0 or 17 is passed over; the settings taken are numbered
                // afresh by their rows on OK.
                if (setting->Position < 1 || setting->Position > kColorSlotCount) continue;
                setting->Name = name;
                read.push_back(std::move(setting));
            }
        }
    } catch (...) {
        source.Close();
        throw;
    }
    source.Close();
    if (read.empty()) {
        TellNoSection(fileName, CondFormText::NoColorSection);
        return;
    }
    if (!AskImport(CondFormText::AskImportColors)) return;
    HideEdits(true);
    // The settings that these pointers lead into are destroyed when rules_ is replaced below. The
    // rows go first for the same reason, as they hold addresses of the old settings.
    CurCond = nullptr;
    WorkGroup = nullptr;
    {
        const QSignalBlocker blocker(NastrNameList);
        NastrNameList->clear();
        rules_ = std::move(read);
        for (const auto& setting : rules_) SettingRow(NastrNameList, *setting);
        NastrNameList->setCurrentRow(0);
    }
    WorkGroup = rules_.front().get();
    WorkGroup->CurIndex = 0;
    EnableRuleControls(true);
    NastrNameList->setFocus();
    ShowSetting();
    // ShowSetting puts back the old value of Modified, so it is set after it. Nothing has been
    // written yet: unlike the import of filters, this one reaches the store only through OkClick.
    Modified = true;
}

// ---------------------------------------------------------------------------------------
// TSvSchemaForm

TSvSchemaForm::TSvSchemaForm(QWidget* owner, QString& name) : QDialog(owner), name_(name)
{
    setObjectName(QStringLiteral("SvSchemaForm"));
    setWindowTitle(T(CondFormText::SaveCaption));
    auto* label = new QLabel(T(CondFormText::SaveLabel), this);
    NameEdit = Named<QLineEdit>("NameEdit", this);
    NameEdit->setMinimumWidth(240);
    label->setBuddy(NameEdit);
    OKBtn = Named<QPushButton>("OKBtn", T(CondFormText::Ok), this);
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    CancelBtn = Named<QPushButton>("CancelBtn", T(CondFormText::Cancel), this);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(NameEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    connect(NameEdit, &QLineEdit::textChanged, this, &TSvSchemaForm::CheckName);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtn->isEnabled()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    NameEdit->setText(name);
    // An empty starting name changes nothing in the field and so emits no textChanged; the direct
    // call sets the OK button in that case too.
    CheckName();
    NameEdit->selectAll();
}

void TSvSchemaForm::CheckName()
{
    // name_ refers to the caller's string, which therefore follows every change of the text, even
    // if the dialog is cancelled later. A name of blanks is trimmed to nothing and keeps the OK
    // button disabled.
    name_ = NameEdit->text().trimmed();
    OKBtn->setEnabled(!name_.isEmpty());
}

// ---------------------------------------------------------------------------------------
// The editors as the callers reach them

std::unique_ptr<TCondForm> MakeCondForm(TCondGroup& group, const QString& storeName, const QString& path,
                                        TDataSet* dataSet, bool filterEditor, QWidget* owner)
{
    std::unique_ptr<TCondForm> form;
    if (filterEditor) form = std::make_unique<TCondFilterForm>(owner);
    else form = std::make_unique<TCondForm>(owner);
    // Null for any other kind of data set; the editor then works without the choice of values.
    form->Table = dynamic_cast<TXTable*>(dataSet);
    form->FilterMode = filterEditor;
    form->setWindowTitle(group.Name);
    form->TakeGroup(group);
    form->StoreName = storeName;
    form->StorePath = path;
    // Needs StoreName and StorePath, so it comes after them. When the store does not open no
    // dialog is returned, and RunEditor then gives false without showing anything.
    if (!form->ReadSchemes()) return nullptr;
    return form;
}

namespace {

// Shows the editor that `make` prepares (none: nothing to show) under the hourglass until it
// is up; an error on the way is shown and gives false.
bool RunEditor(const std::function<std::unique_ptr<QDialog>()>& make)
{
    bool accepted = false;
    try {
        SetWaitCursor();
        if (std::unique_ptr<QDialog> form = make()) accepted = form->exec() == QDialog::Accepted;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The hourglass goes before the message is shown, so that the user has a normal pointer to
        // answer it.
        SetArrowCursor();
        ShowAppException(e);
    }
    // Covers the ways out on which no dialog was shown, and with it no ShowSetup that would have
    // restored the pointer.
    SetArrowCursor();
    return accepted;
}

}  // namespace

bool EditCondGroup(TCondGroup& group, const QString& storeName, const QString& path, TDataSet* dataSet,
                   bool filterEditor)
{
    return RunEditor([&]() -> std::unique_ptr<QDialog> {
        return MakeCondForm(group, storeName, path, dataSet, filterEditor, QApplication::activeWindow());
    });
}

bool EditColorConds(const TCondGroup& templ, std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots,
                    const QString& storeName, const QString& path, TXTable& table)
{
    return RunEditor([&]() -> std::unique_ptr<QDialog> {
        auto form = std::make_unique<TCondColorForm>(QApplication::activeWindow());
        form->Table = &table;
        form->FilterMode = false;
        form->StoreName = storeName;
        form->StorePath = path;
        // Comes after the fields are set, because Setup binds the settings to Table.
        form->Setup(templ, colorSlots);
        return form;
    });
}

void InstallCondEditors()
{
    SetEditCondGroup([](TCondGroup& group, int mode, const QString& store, const QString& node, TXTable& table) {
        return EditCondGroup(group, store, node, &table, mode == kCondEditFilter);
    });
    SetEditColorConds([](std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots, const QString& store, const QString& node,
                         TXTable& table) {
        // The template decides which conditions the settings offer: those of slot 0 if it is
        // filled, otherwise those of the table's filter. A slot 0 with position 0 serves as the
        // template only, since Setup gives it no row.
        const TCondGroup& templ = colorSlots[0] ? *colorSlots[0] : table.Conds.Filter;
        return EditColorConds(templ, colorSlots, store, node, table);
    });
}
