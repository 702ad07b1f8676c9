/*
 * Shows a modal dialog in which a formula is put together from typed text, button templates and
 * identifiers picked from lists or a tree, while a shared evaluator checks it. The launchers at
 * the end create or reuse a window, run it and report whether it was confirmed. Insertions from
 * buttons, lists and tree end in InsertFormulaText, and a text change leads to FormulaChanged and
 * a quiet check that writes the text to the evaluator. The tree is filled in timer slices, and its
 * nodes keep names, so an identifier is looked up again when needed. Caret and selection are kept
 * for the whole process.
 */
#include "formula/forms/expr_builder.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/help_topic_forms.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "common/value_type.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder_texts.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace T = ExprBuilderText;

namespace {

// The text must end with a zero character, since no length is passed to fromUtf16; the QString
// holds its own copy.
QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// One definition serves both the read in the constructor and the write in EnglishClicked, so the
// two cannot drift apart in code or default.
const TParamDef& TransLangParam()
{
    static const TParamDef def{QStringLiteral("cfg_translang"), Txt(T::TransLangCaption), 0, true,
                               QStringLiteral("0")};
    return def;
}

// The caret and selection of the formula edit, shared by every constructor window.
int& SavedCaret()
{
    // -1 means that no window has recorded a caret yet; FormulaEntered then goes to the end of the
    // text.
    static int caret = -1;
    return caret;
}

int& SavedSelection()
{
    // -1 stands for no recorded selection, which FormulaEntered turns into a length of 0.
    static int length = -1;
    return length;
}

// An identifier the evaluator or a set handed out, given back when done with.
struct TIdLease {
    // Takes over one identifier and accepts null, so the result of a search can be wrapped before
    // it is tested. Copying is disabled because two leases on one identifier would release it
    // twice.
    explicit TIdLease(TEvId* id) : Id(id) {}
    ~TIdLease()
    {
        // An identifier goes back to the set that owns it; one without an owner is left alone.
        if (Id && Id->Owner()) Id->Owner()->ReleaseId(Id);
    }
    TIdLease(const TIdLease&) = delete;
    TIdLease& operator=(const TIdLease&) = delete;
    TEvId* Id;
};

// Codes 0 to 3 have a text of their own, and a negative code or one above 3 takes the text at
// index 4.
QString TypeText(int type)
{
    return Txt(T::IdTypes[type >= 0 && type <= 3 ? std::size_t(type) : 4]);
}

// The language the system's locale names, for the translation's hint; empty when unknown.
QString UserLanguageName()
{
    // The C locale names no real user language, so it counts as unknown, like a blank name.
    // TranslateHint then falls back to its general wording.
    const QString name = QLocale::system().nativeLanguageName().left(100);
    return name.trimmed().isEmpty() || QLocale::system().language() == QLocale::C ? QString() : name;
}

// Draws a 16 by 16 icon in code: 0 is the check mark, 1 the search, 2 the next search, and other
// values give the undo arrow.
QIcon Glyph(int kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        // A check mark.
        QPen pen(QColor(0, 128, 0), 2.2);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (kind == 1 || kind == 2) {
        // A magnifier; the next search has an arrow beside it.
        p.setPen(QPen(QColor(0, 0, 128), 1.6));
        p.drawEllipse(QRectF(2, 2, 7.5, 7.5));
        p.setPen(QPen(QColor(0, 0, 128), 2.4));
        p.drawLine(QPointF(8.5, 8.5), QPointF(12.5, 12.5));
        if (kind == 2) {
            p.setPen(QPen(Qt::black, 1.2));
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(15, 5), QPointF(11, 8)}));
        }
    } else {
        // Undo: a bent arrow.
        p.setPen(QPen(QColor(0, 0, 128), 1.6));
        QPainterPath path(QPointF(12.5, 12));
        path.cubicTo(QPointF(13.5, 5), QPointF(8, 4), QPointF(4, 6.5));
        p.drawPath(path);
        p.setBrush(QColor(0, 0, 128));
        p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(6, 3.5), QPointF(4.5, 8.5)}));
    }
    return QIcon(pm);
}

}  // namespace

// A tree node keeps its data; the order of a level is the constructor's rule.
class TExprBuilder::TreeItem : public QTreeWidgetItem {
public:
    // Data is borrowed: the record belongs to FNodeData, so it has to stay there as long as the
    // node can be sorted, searched or selected.
    TreeItem(const QString& caption, TMyId* data) : Data(data) { setText(0, caption); }
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* o = dynamic_cast<const TreeItem*>(&other);
        // Nodes of different kinds, or without data, count as equal in both directions, so neither
        // is placed before the other.
        if (!o || !Data || !o->Data || Data->Kind != o->Data->Kind) return false;
        // The comparison is reversed on purpose: in an ascending sort a group with Order 7 is
        // "less" than one with Order 3 and so stands above it.
        if (Data->Kind == 1 && Data->Order != o->Data->Order) return Data->Order > o->Data->Order;
        // Groups of equal Order, and identifiers within a group, follow the alphabet of the
        // current locale.
        return QString::localeAwareCompare(text(0), other.text(0)) < 0;
    }
    TMyId* Data;
};

// The order of steps matters. Both halves must be built before the lists are filled, because
// IdDisplayName reads cbEnglish, which BuildLower creates. The arguments' set must be registered
// before the sets are counted and the tree filling starts, so that it can be recognised by name
// and left out.
TExprBuilder::TExprBuilder(TEvaluate& evaluator, int resultType, const TExprArgTypes& types, QWidget* parent)
    : TKGetForm(parent), FEvaluate(evaluator), FResultType(resultType)
{
    setObjectName(QStringLiteral("ExprBuilder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setWindowTitle(Txt(T::Caption));
    BuildUpper();
    BuildLower();
    setFixedSize(390, 426);

    // Creation.
    if (FResultType != vtOther)
        setWindowTitle(windowTitle() + Txt(T::ReturnType) + ValueTypeName(TValueType(FResultType), 0));
    cbFindSign->setCurrentIndex(2);
    // Set before the first Calc of this window, which comes with the formula text further down.
    FEvaluate.Flags |= TEvaluate::efSyntaxOnly;
    cbEnglish->setChecked(ReadIntegerParam(TransLangParam().code).value_or(0) != 0);
    // The clicked signal comes from the user and not from setChecked, so restoring the stored
    // state above does not write the parameter back.
    connect(cbEnglish, &QCheckBox::clicked, this, [this] { EnglishClicked(); });
    FillStdCombos();
    if (!cbEnglish->isChecked()) sbTranslate->setToolTip(TranslateHint(false));
    // The count stops at the first missing type. With types present at 1, 2 and 4 but not at 3,
    // args is 2 and the fourth is ignored.
    int args = 0;
    while (args < 5 && types.Types[args] != vtOther) ++args;
    if (args > 0) {
        // The arguments become identifiers named @1, @2 and so on, so that the evaluator can
        // resolve them while the formula is checked. They carry a type but no caption.
        auto* set = new TEvIdsBF(QString(), QString());
        for (int i = 0; i < args; ++i)
            set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("@%1").arg(i + 1), QString(),
                                                  quint8(types.Types[i] & 0xFF), nullptr, QString(),
                                                  TEvGroup(TEvGroup::Other, QString())));
        // The name is kept because FillStep skips the set by it and the destructor removes the set
        // by it. It stays empty when there are no arguments.
        FArgsIdsName = FEvaluate.AddIds(set, true, true)->GetName();
    }
    // Looks for a set besides the arguments' own. An empty FArgsIdsName means that no such set was
    // added, so whichever set is present counts.
    bool others = false;
    for (int i = 0; i < FEvaluate.Ids.Count() && !others; ++i)
        others = FEvaluate.Ids.Items(i)->Ids->GetName() != FArgsIdsName || FArgsIdsName.isEmpty();
    if (args > 0) {
        pArgs->show();
        // Only the arguments the formula can refer to: those before the first missing type.
        for (int i = 0; i < args; ++i) {
            sbArg[i]->setEnabled(true);
            sbArg[i]->setToolTip(Txt(T::ArgHints[std::size_t(i)]) + QStringLiteral(": ") +
                                 ValueTypeName(types.Types[i], 0));
        }
        // The strip of argument buttons lies where the lower panel begins, so the panel moves down
        // and the window grows to make room for it.
        pBottom->move(pBottom->x(), pBottom->y() + 20);
        setFixedSize(width(), height() + 25);
    }
    if (!others) {
        // With nothing to put in the tree the window is cut above it. Without arguments 426
        // becomes 245, while the tree's group box starts at 166 + 80 = 246; with arguments 451
        // becomes 270.
        setFixedSize(width(), height() - 426 + 245);
    } else {
        StartFill();
    }
    eFormula->setPlainText(FEvaluate.GetText());
    CheckFormulaQuiet();

    // The quiet check already passes nonblank text to the evaluator during editing, but it skips
    // blank text. Without this step an emptied formula would leave the last nonblank one in the
    // evaluator.
    OnValid = [this](TKGetForm*, TValidInfo&) { FEvaluate.SetText(eFormula->toPlainText()); };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The evaluator belongs to the caller and outlives the window, so both things taken from or added
// to it are undone here: the identifier the filling still holds, and the set of arguments.
TExprBuilder::~TExprBuilder()
{
    StopFill();
    if (!FArgsIdsName.isEmpty()) FEvaluate.RemoveIdsByName(FArgsIdsName, true);
}

// Makes a text button owned by its parent. The object name is more than a label: ButtonClicked
// chooses its action by it.
QToolButton* TExprBuilder::SpeedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // A click must not take the focus from the formula, or its caret and selection would be saved
    // and restored around each press.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Creates the lists, the button pad, the function row, the dialog buttons and the hidden argument
// strip. It runs before BuildLower, whose signal handlers use sbUndo and sbTranslate from here.
void TExprBuilder::BuildUpper()
{
    auto* group = new QGroupBox(Txt(T::StdFunctions), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(4, 2, 200, 108);
    // Ties each label to the member that receives the list, so the loop below can create the four
    // lists alike. The order here is the order on screen and differs from the order of group kinds
    // in FillStdCombos.
    const struct {
        const char16_t* label;
        TGetComboBox** combo;
        const char* name;
    } lists[] = {{T::StrLabel, &cbStr, "cbStr"}, {T::DateLabel, &cbDate, "cbDate"}, {T::NumLabel, &cbNum, "cbNum"},
                 {T::BoolLabel, &cbBool, "cbBool"}};
    int y = 18;
    for (const auto& l : lists) {
        auto* label = new QLabel(Txt(l.label), group);
        label->setGeometry(6, y + 3, 84, 16);
        auto* combo = new TGetComboBox(group);
        combo->setObjectName(QString::fromLatin1(l.name));
        combo->setGeometry(90, y, 104, 20);
        combo->MultiColumn = true;
        combo->ColumnsWidths = QStringLiteral("80");
        combo->DroppedWidth = 320;
        combo->OnValid = [this, combo](QWidget*, TValidInfo& res) { StdComboChosen(combo, res); };
        // While a list is open the keys go to its view, so the filter sits there to catch F1 for
        // the highlighted function.
        combo->view()->installEventFilter(this);
        label->setBuddy(combo);
        *l.combo = combo;
        y += 22;
    }

    // The pad: four rows of eight.
    for (std::size_t i = 0; i < T::Pad.size(); ++i) {
        const T::TButton& d = T::Pad[i];
        QToolButton* b = SpeedButton(this, d.name, Txt(d.caption), Txt(d.hint));
        // Column and row come from the index: button 10 is in column 2 of row 1, at x = 208 + 44 =
        // 252 and y = 8 + 25 = 33.
        b->setGeometry(208 + int(i % 8) * 22, 8 + int(i / 8) * 25, 22, 23);
        const QString insert = Txt(d.insert);
        // A button with an insert text puts that text into the formula; one with an empty text is
        // recognised by its object name.
        connect(b, &QToolButton::clicked, this, [this, b, insert] { ButtonClicked(b, insert); });
        if (QLatin1String(d.name) == QLatin1String("sbUndo")) {
            sbUndo = b;
            b->setIcon(Glyph(3));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setEnabled(false);
        }
    }
    // One width for each entry of T::Row, so a longer row needs more widths here. The widths add
    // up to 368, and with seven gaps of 2 the row runs from x = 4 to x = 386 in a window 390 wide.
    static constexpr int rowWidths[] = {38, 38, 42, 54, 42, 52, 46, 56};
    int x = 4;
    for (std::size_t i = 0; i < T::Row.size(); ++i) {
        const T::TButton& d = T::Row[i];
        QToolButton* b = SpeedButton(this, d.name, Txt(d.caption), Txt(d.hint));
        b->setGeometry(x, 114, rowWidths[i], 23);
        x += rowWidths[i] + 2;
        connect(b, &QToolButton::clicked, this, [this, b] { ButtonClicked(b, QString()); });
        if (QLatin1String(d.name) == QLatin1String("sbTranslate")) {
            sbTranslate = b;
            b->setEnabled(false);
        }
    }

    gbOk = new TGetButton(Txt(T::Ok), this);
    gbOk->setObjectName(QStringLiteral("gbOk"));
    gbOk->setDefault(true);
    // RunBuilder takes the modal result 1 as confirmation; the 2 of the other button, like other
    // values, counts as a refusal.
    gbOk->ModalResult = 1;
    gbOk->AutoClose = true;
    GetButton2 = new TGetButton(Txt(T::Cancel), this);
    GetButton2->setObjectName(QStringLiteral("GetButton2"));
    GetButton2->Cancel = true;
    GetButton2->ModalResult = 2;
    GetButton2->AutoClose = true;
    gbHelp = new TGetButton(Txt(T::Help), this);
    gbHelp->setObjectName(QStringLiteral("gbHelp"));
    gbHelp->SetNoFocus(true);
    gbHelp->OnClick = [this](TGetButton*) { HelpClicked(); };
    gbOk->setGeometry(130, 140, 80, 24);
    GetButton2->setGeometry(216, 140, 80, 24);
    gbHelp->setGeometry(302, 140, 80, 24);

    pArgs = new QWidget(this);
    pArgs->setObjectName(QStringLiteral("pArgs"));
    pArgs->setGeometry(4, 166, 382, 22);
    // Hidden until the constructor finds at least one argument type; it then shows the strip and
    // enables the buttons that have a type.
    pArgs->hide();
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "sbArg" + QByteArray::number(i + 1);
        sbArg[i] = SpeedButton(pArgs, name.constData(), Txt(T::ArgCaption) + QString::number(i + 1),
                               Txt(T::ArgHints[std::size_t(i)]));
        sbArg[i]->setGeometry(i * 64, 0, 60, 21);
        sbArg[i]->setEnabled(false);
        // A copy is captured by the lambda below, because the loop variable is gone by the time a
        // button is clicked.
        const int tag = i + 1;
        connect(sbArg[i], &QToolButton::clicked, this,
                [this, tag] { InsertFormulaText(QStringLiteral("@") + QString::number(tag), -1, -1); });
    }
}

// Creates the formula edit, the message line, the tree with its details and the search row. These
// sit on one panel, so the constructor can shift them together when the argument strip is shown.
void TExprBuilder::BuildLower()
{
    pBottom = new QWidget(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setGeometry(0, 166, 390, 260);
    eFormula = new QPlainTextEdit(pBottom);
    eFormula->setObjectName(QStringLiteral("eFormula"));
    eFormula->setGeometry(4, 2, 356, 50);
    // Tab moves to the next control instead of putting a tab character into the formula.
    eFormula->setTabChangesFocus(true);
    eFormula->installEventFilter(this);
    connect(eFormula, &QPlainTextEdit::textChanged, this, [this] { FormulaChanged(); });
    // The signal covers changes of the undo history; FormulaChanged sets the same state after a
    // text change.
    connect(eFormula, &QPlainTextEdit::undoAvailable, this, [this](bool on) { sbUndo->setEnabled(on); });
    sbCheck = SpeedButton(pBottom, "sbCheck", QString(), Txt(T::NoErrors));
    sbCheck->setIcon(Glyph(0));
    sbCheck->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sbCheck->setAccessibleName(Txt(T::Check));
    sbCheck->setGeometry(364, 2, 22, 22);
    connect(sbCheck, &QToolButton::clicked, this, [this] { CheckClicked(); });
    lMsg = new QLabel(pBottom);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setGeometry(4, 54, 382, 18);

    GroupBox2 = new QGroupBox(Txt(T::FuncsAndVars), pBottom);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(4, 80, 382, 176);
    tvFuncs = new QTreeWidget(GroupBox2);
    tvFuncs->setObjectName(QStringLiteral("tvFuncs"));
    tvFuncs->setGeometry(6, 18, 186, 104);
    tvFuncs->setHeaderHidden(true);
    tvFuncs->setColumnCount(1);
    tvFuncs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the tree measure one row for all of them, which matters when there are many
    // identifiers.
    tvFuncs->setUniformRowHeights(true);
    tvFuncs->installEventFilter(this);
    connect(tvFuncs, &QTreeWidget::currentItemChanged, this, [this] { TreeSelectionChanged(); });
    // A group is sorted when it is opened, so groups that stay closed cost no sorting; FillStep
    // sorts just the top level at its end.
    connect(tvFuncs, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { SortLevel(item); });
    connect(tvFuncs, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click on a group keeps its usual meaning of opening or closing; nothing is
        // inserted for it.
        const TMyId* data = NodeData(item);
        if (data && data->Kind == 2) AddSelected();
    });
    auto label = [this](const char16_t* text, int x, int y, int w) {
        auto* l = new QLabel(Txt(text), GroupBox2);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    label(T::NameLabel, 198, 18, 36)->setObjectName(QStringLiteral("Label6"));
    label(T::TypeLabel, 198, 36, 36)->setObjectName(QStringLiteral("Label7"));
    Label8 = label(T::DescrLabel, 198, 54, 178);
    Label8->setObjectName(QStringLiteral("Label8"));
    lName = label(u"", 236, 18, 140);
    lName->setObjectName(QStringLiteral("lName"));
    lType = label(u"", 236, 36, 140);
    lType->setObjectName(QStringLiteral("lType"));
    lDescr = new QLabel(GroupBox2);
    lDescr->setObjectName(QStringLiteral("lDescr"));
    lDescr->setGeometry(198, 70, 178, 34);
    lDescr->setWordWrap(true);
    lDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bAdd = new QPushButton(Txt(T::AddToFormula), GroupBox2);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bAdd->setGeometry(198, 104, 178, 22);
    bAdd->setEnabled(false);
    // Being the default button is left to UpdateDefaultButton, which follows the focus.
    bAdd->setAutoDefault(false);
    connect(bAdd, &QPushButton::clicked, this, [this] { AddSelected(); });
    cbEnglish = new QCheckBox(Txt(T::Latin), GroupBox2);
    cbEnglish->setObjectName(QStringLiteral("cbEnglish"));
    cbEnglish->setGeometry(198, 128, 178, 16);

    label(T::FindLabel, 6, 129, 36)->setObjectName(QStringLiteral("Label1"));
    cbFindSign = new QComboBox(GroupBox2);
    cbFindSign->setObjectName(QStringLiteral("cbFindSign"));
    for (const char16_t* mode : T::FindModes) cbFindSign->addItem(Txt(mode));
    cbFindSign->setGeometry(44, 126, 148, 21);
    cbFindSign->installEventFilter(this);
    // The prompt is put in by the constructor of the edit, before textChanged is connected, so it
    // is not taken for a typed search.
    eFindVal = new QLineEdit(Txt(T::FindPrompt), GroupBox2);
    eFindVal->setObjectName(QStringLiteral("eFindVal"));
    eFindVal->setGeometry(6, 150, 324, 21);
    eFindVal->setCursorPosition(0);
    eFindVal->installEventFilter(this);
    // Prompts and messages are also shown in this edit. findQuiet_ is set while they are written,
    // which keeps them from resetting the search state.
    connect(eFindVal, &QLineEdit::textChanged, this, [this] {
        if (!findQuiet_) FindTextChanged();
    });
    // The hint may hold two parts divided by '|'; the part before the bar becomes the tool tip.
    FindBtn = SpeedButton(GroupBox2, "FindBtn", QString(), Txt(T::FindFirstHint).section(u'|', 0, 0));
    FindBtn->setIcon(Glyph(1));
    FindBtn->setAutoRaise(true);
    FindBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FindBtn->setGeometry(332, 148, 21, 21);
    FindBtn->setEnabled(false);
    connect(FindBtn, &QToolButton::clicked, this, [this] { FindFirstClicked(); });
    FindNextBtn = SpeedButton(GroupBox2, "FindNextBtn", QString(), Txt(T::FindNextHint).section(u'|', 0, 0));
    FindNextBtn->setIcon(Glyph(2));
    FindNextBtn->setAutoRaise(true);
    FindNextBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FindNextBtn->setGeometry(355, 148, 21, 21);
    FindNextBtn->setEnabled(false);
    connect(FindNextBtn, &QToolButton::clicked, this, [this] { FindInTree(); });
}

// Brings a reused window up to date with the evaluator's present text. setPlainText also drops the
// undo history, so the previous session cannot be undone into this one.
void TExprBuilder::TakeText()
{
    eFormula->setPlainText(FEvaluate.GetText());
    eFormula->setFocus();
}

bool TExprBuilder::LatinMode() const { return cbEnglish->isChecked(); }

// The checkbox states a preference, and an empty name gives way to the other one. In Latin mode an
// identifier without a Latin name shows its local name; outside it, one without a local name shows
// the Latin one.
QString TExprBuilder::IdDisplayName(const TEvId& id) const
{
    const QString latin = id.LatinName().Text();
    const QString local = id.LocalName().Text();
    if ((LatinMode() && !latin.isEmpty()) || local.isEmpty()) return latin;
    return local;
}

// An explicit key of the identifier comes first, then its Latin name. An empty result means no
// topic, and the callers use it to choose the general help or the plain description label.
QString TExprBuilder::IdHelpKeyword(const TEvId& id)
{
    if (!id.GetHelpKey().trimmed().isEmpty()) return id.GetHelpKey();
    const QString latin = id.LatinName().Text();
    // A dot or '@' in the name rules it out as a keyword; HelpClicked also uses '@' to mark where
    // the help file begins.
    if (latin.trimmed().isEmpty() || latin.contains(u'.') || latin.contains(u'@')) return {};
    const QString local = id.LocalName().Text();
    // Recognises numbered parameters by equal endings: "PARAM12" without its 5 characters and
    // "ПАРАМЕТР_12" without its 9 both leave "12". Such an identifier gets no topic.
    const bool parameter = latin.startsWith(QLatin1String("PARAM")) && local.startsWith(QStringLiteral("ПАРАМЕТР_")) &&
                           latin.mid(5) == local.mid(9);
    return parameter ? QString() : latin;
}

// Replaces the selection with text and places the caret. The value a is a position in the inserted
// text counted from 1, and b is the length to select from there; a negative a puts the caret
// behind the text, and a negative b selects nothing. With start 10 and a = 2 the caret goes to 11.
void TExprBuilder::InsertFormulaText(const QString& text, int a, int b)
{
    // Read before the insertion, since the caret moves with the characters sent.
    const int start = eFormula->textCursor().selectionStart();
    const bool was = FInserting;
    // The text arrives as single characters, and a check after each would evaluate unfinished
    // formulas. The flag holds the checks back, and one check follows below; the former value is
    // restored so that an outer insertion stays unchecked.
    FInserting = true;
    SendTextAsChars(eFormula, text);
    FInserting = was;
    if (!was) CheckFormulaQuiet();
    QTextCursor c = eFormula->textCursor();
    const int caret = a >= 0 ? start + a - 1 : start + int(text.size());
    c.setPosition(caret);
    const int length = b >= 0 ? b : 0;
    c.setPosition(caret + length, QTextCursor::KeepAnchor);
    eFormula->setTextCursor(c);
    // Saved at once, because callers may set the focus next and FormulaEntered then restores the
    // caret from these values.
    SavedCaret() = caret;
    SavedSelection() = length;
}

// Inserts the name with a placeholder for each argument, or the bare name when there are none.
// Mandatory arguments stand in angle brackets and optional ones in square brackets.
void TExprBuilder::InsertIdCall(TEvId& id)
{
    const QString name = IdDisplayName(id);
    QStringList args;
    // Numbers run separately for each kind: two arguments of type 0 around one of type 1 are
    // numbered 1, 1, 2. Types above 3 share the fifth counter.
    int counters[5] = {};
    QString firstOpen, firstClose;
    for (int i = 0; i < id.ArgCount(); ++i) {
        const TEvCallArg arg = id.Arg(i);
        const bool optional = arg.Flags != 0;
        const QString open = optional ? QStringLiteral("[") : QStringLiteral("<");
        const QString close = optional ? QStringLiteral("]") : QStringLiteral(">");
        const int kind = arg.Type <= 3 ? arg.Type : 4;
        args << open + Txt(T::ArgKinds[std::size_t(kind)]) + QString::number(++counters[kind]) + close;
    }
    if (args.isEmpty()) {
        InsertFormulaText(name, -1, -1);
        return;
    }
    const QString text = name + u'(' + args.join(u',') + u')';
    // The first placeholder is selected.
    const int a = int(name.size()) + 2;
    // For a name of 3 characters a is 5, which puts the caret 4 characters in, just behind the
    // opening parenthesis. The selection covers the placeholder with its brackets, so typing
    // replaces it whole.
    InsertFormulaText(text, a, int(args.first().size()));
}

// With basic set the name is sought in the base set, otherwise through the evaluator. A blank or
// unknown name inserts nothing.
void TExprBuilder::InsertIdByName(const QString& name, bool basic)
{
    if (name.trimmed().isEmpty()) return;
    TIdLease id(basic ? TEvaluate::BaseIds().Find(TEvSId(name)) : FEvaluate.FindId(name));
    if (id.Id) InsertIdCall(*id.Id);
}

// Sorts the identifiers of the base set into the four lists by group kind. It runs again when the
// language changes, since the items carry display names.
void TExprBuilder::FillStdCombos()
{
    // The index is the group kind, 0 to 3, so the order of this array must not be changed to match
    // the screen.
    TGetComboBox* combos[4] = {cbStr, cbNum, cbDate, cbBool};
    // Filling the lists chooses nothing.
    const QSignalBlocker b0(cbStr), b1(cbNum), b2(cbDate), b3(cbBool);
    for (TGetComboBox* c : combos) c->clear();
    TEvIdsBF& base = TEvaluate::BaseIds();
    // Starts the walk; the identifier from FindFirst is not needed and is given back at once.
    // Those from FindNext are released by the lease at the end of each pass.
    base.ReleaseId(base.FindFirst());
    while (TEvId* raw = base.FindNext()) {
        TIdLease id(raw);
        const quint8 kind = raw->Group().Kind;
        if (kind > 3) continue;
        TGetComboBox* combo = combos[kind];
        const QString name = IdDisplayName(*raw);
        // Names are compared without regard to case, so the first identifier of a name stays and
        // later ones are dropped.
        bool present = false;
        for (int i = 0; i < combo->count() && !present; ++i)
            present = combo->itemText(i).section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0;
        if (!present) combo->addItem(name + u'=' + raw->Caption());
    }
    for (TGetComboBox* c : combos) c->SetItemIndexSilently(-1);
}

// Items read "name=caption", so the part before the first '=' is the name. It is sought in the
// base set because FillStdCombos took the items from there.
void TExprBuilder::StdComboChosen(TGetComboBox* combo, TValidInfo& res)
{
    res.Apply = false;
    const int index = combo->currentIndex();
    const QString name = index >= 0 ? combo->itemText(index).section(u'=', 0, 0) : QString();
    if (combo != FHelpCombo) InsertIdByName(name, true);
    eFormula->setFocus();
}

// Runs on text changes and after an insertion. It shows its verdict on the check button alone:
// enabled with an error hint when something is wrong, disabled when the formula is good. Blank
// text counts as good and is not passed to the evaluator.
void TExprBuilder::CheckFormulaQuiet()
{
    if (FInserting) return;
    bool good = true;
    const QString text = eFormula->toPlainText();
    if (!text.trimmed().isEmpty()) {
        try {
            FEvaluate.SetText(text);
            FEvaluate.Calc();
            // A formula that evaluates can still be wrong for the caller by its type; vtOther
            // means that the caller accepts whatever type comes out.
            if (FResultType != vtOther)
                good = SameValueType(TValueType(FEvaluate.Result.Type), TValueType(FResultType));
        } catch (...) {
            // The cause is dropped on purpose, since half-typed formulas fail all the time.
            // CheckClicked repeats the evaluation and reports the reason.
            good = false;
        }
    }
    sbCheck->setEnabled(!good);
    sbCheck->setToolTip(Txt(good ? T::NoErrors : T::HasErrors));
}

// The text stays until the formula changes, when FormulaChanged clears it.
void TExprBuilder::ShowMessage(const QString& text)
{
    QPalette p = lMsg->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lMsg->setPalette(p);
    lMsg->setText(text);
}

// The spoken form of the quiet check: it names the expected type or shows the evaluator's message
// and moves the caret to the error.
void TExprBuilder::CheckClicked()
{
    const QString text = eFormula->toPlainText();
    if (text.trimmed().isEmpty()) {
        ShowMessage(QString());
    } else {
        FEvaluate.SetText(text);
        FEvaluate.Flags |= TEvaluate::efSyntaxOnly;
        try {
            FEvaluate.Calc();
            if (FResultType != vtOther &&
                !SameValueType(TValueType(FEvaluate.Result.Type), TValueType(FResultType)))
                ShowMessage(Txt(T::TypeMustBe) + ValueTypeName(TValueType(FResultType), 0));
            else
                ShowMessage(Txt(T::NoErrors));
        } catch (const EEvExcept& e) {
            ShowMessage(e.Message());
            QTextCursor c = eFormula->textCursor();
            // The reported position is limited to the text, as setPosition refuses one outside the
            // document: 12 in a text of 10 characters becomes 10.
            c.setPosition(std::clamp(e.Position, 0, int(text.size())));
            eFormula->setTextCursor(c);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    eFormula->setFocus();
}

// The argument is the target: true gives the hint for translation into Latin names, false the one
// for the user's language.
QString TExprBuilder::TranslateHint(bool latin) const
{
    if (latin) return Txt(T::TranslateToLatin);
    const QString language = UserLanguageName();
    return language.isEmpty() ? Txt(T::TranslateToLocal) : Txt(T::TranslateTo) + language + Txt(T::Language);
}

void TExprBuilder::EnglishClicked()
{
    const bool latin = cbEnglish->isChecked();
    sbTranslate->setToolTip(TranslateHint(latin));
    WriteParamText(TransLangParam(), latin ? QStringLiteral("1") : QStringLiteral("0"));
    // The displayed name depends on the mode, so the details of a selected identifier are written
    // anew, as are the lists below.
    if (const TMyId* data = NodeData(tvFuncs->currentItem()); data && data->Kind == 2) ShowIdInfo(data);
    FillStdCombos();
}

// Translates the formula in the direction set by cbEnglish. On an error the edit keeps its text
// and the caret goes to the place reported; otherwise the evaluator's new text replaces it.
void TExprBuilder::TranslateClicked()
{
    const QString text = eFormula->toPlainText();
    if (text.trimmed().isEmpty()) return;
    FEvaluate.SetText(text);
    TStringList remarks;
    const TEvError error = FEvaluate.Translate(cbEnglish->isChecked(), &remarks);
    if (error.Code != 0) {
        ShowMessage(error.GetMessage());
        QTextCursor c = eFormula->textCursor();
        // Pos counts from 1 here, unlike the caret: 1 becomes 0, and a Pos of 0 gives -1, which is
        // raised to 0.
        c.setPosition(std::clamp(error.Pos - 1, 0, int(text.size())));
        eFormula->setTextCursor(c);
    } else {
        ShowMessage(QString());
        if (remarks.Count() > 0) {
            QStringList lines;
            for (int i = 0; i < remarks.Count(); ++i) lines << remarks[i];
            // Remarks do not stop the translation: they are shown in one warning, one to a line,
            // before the new text is put in.
            ShowWarning(Txt(T::TranslatedWithRemarks) + lines.join(u'\n'));
        }
        eFormula->setPlainText(FEvaluate.GetText());
    }
    eFormula->setFocus();
}

// Lets the edit carry out the key itself, so selection and undo behave as with the keyboard.
// sendEvent is synchronous and does not take ownership, so the events can live on the stack.
void TExprBuilder::SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(eFormula, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(eFormula, &release);
}

// A selected "ab" becomes "(ab)" with the caret behind it. Without a selection the pair is
// inserted and a position of 2 leaves the caret between the two characters.
void TExprBuilder::Bracket(QChar open, QChar close)
{
    const QString selected = eFormula->textCursor().selectedText();
    if (!selected.isEmpty())
        InsertFormulaText(open + selected + close, -1, -1);
    else
        InsertFormulaText(QString(open) + close, 2, -1);
}

// A nonempty insert text settles the action; otherwise the object name does. Renaming a button
// therefore means changing this chain as well.
void TExprBuilder::ButtonClicked(QToolButton* button, const QString& insert)
{
    const QString name = button->objectName();
    if (!insert.isEmpty()) {
        InsertFormulaText(insert, -1, -1);
    } else if (name == u"sbTrue" || name == u"sbFalse") {
        const bool t = name == u"sbTrue";
        InsertFormulaText(LatinMode() ? QString::fromLatin1(t ? "TRUE" : "FALSE") : button->text(), -1, -1);
    } else if (name == u"sbMin" || name == u"sbMax") {
        // The numbers fit the wording of the templates: seven characters are selected from the
        // fifth on. A change to a template must keep to them.
        InsertFormulaText(Txt(name == u"sbMin" ? T::MinTemplate : T::MaxTemplate), 5, 7);
    } else if (name == u"sbIIF") {
        const QString head = LatinMode() ? QStringLiteral("IF") : button->text();
        // The start follows the length of the head: with "IF" it is 4, so three characters are
        // passed over and the next five are selected.
        InsertFormulaText(head + Txt(T::IfArgs), int(head.size()) + 2, 5);
    } else if (name == u"SpeedButton2") {
        Bracket(u'(', u')');
    } else if (name == u"SpeedButton3") {
        Bracket(u'[', u']');
    } else if (name == u"SpeedButton4") {
        Bracket(u'"', u'"');
    } else if (name == u"SpeedButton5") {
        SendKey(Qt::Key_Backspace);
    } else if (name == u"SpeedButton7") {
        SendKey(Qt::Key_Left);
    } else if (name == u"SpeedButton6") {
        SendKey(Qt::Key_Right);
    } else if (name == u"sbHome") {
        SendKey(Qt::Key_Home, Qt::ControlModifier);
    } else if (name == u"SpeedButton9") {
        SendKey(Qt::Key_End, Qt::ControlModifier);
    } else if (name == u"sbUndo") {
        eFormula->undo();
        eFormula->setFocus();
    } else if (name == u"sbTranslate") {
        TranslateClicked();
    }
}

// Runs for typed and programmatic changes alike. An old message no longer fits the new text and is
// cleared first.
void TExprBuilder::FormulaChanged()
{
    lMsg->clear();
    sbUndo->setEnabled(eFormula->document()->isUndoAvailable());
    sbTranslate->setEnabled(!eFormula->toPlainText().trimmed().isEmpty());
    // Returns without a check while InsertFormulaText is still sending characters.
    CheckFormulaQuiet();
}

// Restores the caret and selection saved earlier, possibly by another window with a longer
// formula, so both ends are limited: caret 8 with length 3 in a text of 10 selects 8 to 10.
void TExprBuilder::FormulaEntered()
{
    QTextCursor c = eFormula->textCursor();
    const int size = int(eFormula->toPlainText().size());
    const int caret = SavedCaret() < 0 ? size : std::min(SavedCaret(), size);
    if (SavedSelection() < 0) SavedSelection() = 0;
    c.setPosition(caret);
    c.setPosition(std::min(caret + SavedSelection(), size), QTextCursor::KeepAnchor);
    eFormula->setTextCursor(c);
}

void TExprBuilder::FormulaLeft() { SavedCaret() = eFormula->textCursor().selectionStart(); }

// Shows the topic of the selected tree identifier if it has one, else the general help page.
void TExprBuilder::HelpClicked()
{
    // While a standard list is open, F1 concerns its highlighted function and is handled by
    // ComboHelp.
    for (TGetComboBox* c : {cbStr, cbNum, cbDate, cbBool})
        if (c->Dropped()) return;
    if (const TMyId* data = NodeData(tvFuncs->currentItem()); data && data->Kind == 2) {
        TIdLease id(FEvaluate.FindId(data->Name));
        QString key = id.Id ? IdHelpKeyword(*id.Id) : QString();
        if (!key.trimmed().isEmpty()) {
            // Missing parts of the key are added in order, the help file after '@' and then the
            // window after '>'. A key that already has a part keeps its own.
            if (!key.contains(u'@')) key += u'@' + ApplicationHelpFile();
            if (!key.contains(u'>')) key += QStringLiteral(">trans");
            ShowHelpTopic(this, key);
            return;
        }
    }
    ShowHelp(T::HelpContext, Txt(T::HelpFile));
}

// Shows help for the highlighted line of the open list, and returns true when there was such a
// line, even if no topic could be found for it.
bool TExprBuilder::ComboHelp()
{
    // Pointers to members let one static table serve all windows; the prefix of the topic depends
    // on the list.
    static const struct {
        TGetComboBox* TExprBuilder::*combo;
        const char* prefix;
    } lists[] = {{&TExprBuilder::cbStr, "STR_F_"},
                 {&TExprBuilder::cbNum, "NUM_F_"},
                 {&TExprBuilder::cbBool, "BOOL_F_"},
                 {&TExprBuilder::cbDate, "DATE_F_"}};
    for (const auto& l : lists) {
        TGetComboBox* combo = this->*l.combo;
        if (!combo->Dropped()) continue;
        const QModelIndex index = combo->view()->currentIndex();
        if (!index.isValid()) continue;
        const QString name = combo->itemText(index.row()).section(u'=', 0, 0);
        if (name.trimmed().isEmpty()) return true;
        TIdLease id(FEvaluate.FindId(name));
        if (!id.Id) return true;
        FHelpCombo = combo;
        const QString latin = id.Id->LatinName().Text();
        ShowHelpTopic(this, QString::fromLatin1(l.prefix) + (latin.isEmpty() ? id.Id->LocalName().Text() : latin) +
                                u'@' + Txt(T::HelpFile));
        return true;
    }
    return false;
}

bool TExprBuilder::event(QEvent* event)
{
    // Back from the help window: the list whose help was shown opens again.
    if (event->type() == QEvent::WindowActivate && FHelpCombo && !FHelpCombo->Dropped()) {
        TGetComboBox* combo = FHelpCombo;
        // The list is opened from the event loop, once the activation has been handled. With the
        // combo as context the call is dropped if the combo is destroyed first.
        QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    }
    return TKGetForm::event(event);
}

void TExprBuilder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpClicked();
        return;
    }
    TKGetForm::keyPressEvent(event);
}

bool TExprBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eFormula) {
        // Focus events are noted and then passed on, since the edit needs them for its own caret.
        if (event->type() == QEvent::FocusIn) FormulaEntered();
        if (event->type() == QEvent::FocusOut) FormulaLeft();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter closes the dialog as in any field of it; the formula stays one text.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                keyPressEvent(key);
                return true;
            }
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                HelpClicked();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress &&
               (watched == cbStr->view() || watched == cbNum->view() || watched == cbDate->view() ||
                watched == cbBool->view())) {
        auto* key = static_cast<QKeyEvent*>(event);
        // F1 is consumed whatever ComboHelp returns, so it does not also act on the list.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) return ComboHelp() || true;
    } else if (watched == eFindVal || watched == cbFindSign) {
        if (event->type() == QEvent::FocusIn) {
            if (watched == eFindVal) FindEntered();
            else UpdateDefaultButton();
        }
        if (event->type() == QEvent::FocusOut) {
            if (watched == eFindVal) FindLeft();
            else UpdateDefaultButton();
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter on the numeric keypad carries the keypad modifier; without removing it that
            // key would not match.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (enter && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
                if (!eFindVal->hasFocus()) eFindVal->setFocus();
                if (FindBtn->isEnabled()) {
                    // A disabled Next button means that no search can be continued, so this one
                    // starts at the top. Ctrl+Enter starts over in the middle of a search too.
                    if (!FindNextBtn->isEnabled() || mods == Qt::ControlModifier) FFindPos = 0;
                    FindInTree();
                }
                // Consumed even when no search is possible, so Enter in the search row does not
                // close the dialog.
                return true;
            }
        }
    } else if (watched == tvFuncs && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        UpdateDefaultButton();
    }
    return TKGetForm::eventFilter(watched, event);
}

void TExprBuilder::closeEvent(QCloseEvent* event)
{
    StopFill();
    TKGetForm::closeEvent(event);
}

// The tree.

bool TExprBuilder::Filling() const { return fillTimer_ && fillTimer_->isActive(); }

// A timer with interval 0 fires when the event loop has nothing else waiting. The number of sets
// is taken now, so sets added later do not lengthen the filling.
void TExprBuilder::StartFill()
{
    fillSet_ = 0;
    fillSetCount_ = FEvaluate.Ids.Count();
    fillIds_ = nullptr;
    fillId_ = nullptr;
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] { FillStep(); });
    fillTimer_->start();
}

// Gives back the identifier fetched for the next slice. Clearing the pointers makes a second call
// harmless, which is needed because both closing and destruction come here.
void TExprBuilder::StopFill()
{
    if (fillTimer_) fillTimer_->stop();
    if (fillIds_ && fillId_) fillIds_->ReleaseId(fillId_);
    fillId_ = nullptr;
    fillIds_ = nullptr;
}

// Adds up to kFillSlice identifiers and returns. The position is kept in fillSet_, fillIds_ and
// fillId_, so the next tick goes on where this one ended.
void TExprBuilder::FillStep()
{
    // The filling runs in slices between the user's events, so the dialog stays usable and
    // a close stops it before its next identifier.
    int budget = kFillSlice;
    const QSignalBlocker blocker(tvFuncs);
    // Puts the collected children into the tree on each way out of the slice, including an
    // exception. Being declared after the blocker, it is destroyed first, so the insertion still
    // happens with signals blocked.
    struct TFlush {
        TExprBuilder* self;
        ~TFlush() { self->FlushChildren(); }
    } flush{this};
    while (budget > 0) {
        if (!fillIds_) {
            if (fillSet_ >= fillSetCount_ || fillSet_ >= FEvaluate.Ids.Count()) {
                FlushChildren();
                SortLevel(nullptr);
                fillTimer_->stop();
                return;
            }
            TEvIds* set = FEvaluate.Ids.Items(fillSet_++)->Ids;
            // The arguments have buttons of their own and are not repeated in the tree.
            if (!FArgsIdsName.isEmpty() && set->GetName() == FArgsIdsName) continue;
            set->ReleaseId(set->FindFirst());
            fillIds_ = set;
            fillId_ = set->FindNext();
        }
        // When the budget ends, fillId_ already holds an identifier that is not yet in the tree;
        // the next slice adds it, or StopFill releases it.
        while (fillId_ && budget > 0) {
            AddTreeId(*fillIds_, *fillId_);
            fillIds_->ReleaseId(fillId_);
            fillId_ = fillIds_->FindNext();
            --budget;
        }
        if (!fillId_) fillIds_ = nullptr;
    }
}

// Puts one identifier under the group of its caption, creating the group when it is first met.
// Hidden identifiers are skipped, and a blank group caption leads to the common group for the
// rest.
void TExprBuilder::AddTreeId(TEvIds&, TEvId& id)
{
    if (id.IsHidden()) return;
    const TEvGroup group = id.Group();
    const QString groupCaption = group.Caption.trimmed().isEmpty() ? Txt(T::Others) : group.Caption;
    // A reference into the map, so the node created below is stored for later identifiers with the
    // same caption.
    QTreeWidgetItem*& node = groupNodes_[groupCaption];
    if (!node) {
        FNodeData.push_back(std::make_unique<TMyId>(TMyId{QString(), 1, group.Number}));
        node = new TreeItem(groupCaption, FNodeData.back().get());
        tvFuncs->addTopLevelItem(node);
    } else if (TMyId* data = static_cast<TreeItem*>(node)->Data) {
        // Identifiers of one caption can bring different numbers; the group takes the greatest.
        // After 3, 7 and 5 its Order is 7.
        data->Order = std::max(data->Order, group.Number);
    }
    const QString name = id.DisplayName();
    QString caption = id.Caption();
    // Only the first line of the caption fits a tree row, so it is cut at the first line break.
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == u'\r' || caption[i] == u'\n') {
            caption.truncate(i);
            break;
        }
    if (!caption.trimmed().isEmpty())
        caption[0] = caption[0].toUpper();
    else
        caption = name;
    // The record keeps the name and not the identifier, which is released right after this call;
    // later uses find it again through the evaluator.
    FNodeData.push_back(std::make_unique<TMyId>(TMyId{name, 2, 0}));
    // The new node has no parent until FlushChildren hands it to its group.
    pendingChildren_[node].append(new TreeItem(caption, FNodeData.back().get()));
}

void TExprBuilder::FlushChildren()
{
    // The children of a slice join their groups at once: one insertion per group.
    for (auto& [node, children] : pendingChildren_) node->addChildren(children);
    // The nodes now belong to their groups; left in the map they would be added once more by the
    // next flush.
    pendingChildren_.clear();
}

// Sorts the children of parent, or the groups when parent is null. The current node is set again
// with signals blocked, so the details shown for it are not rebuilt.
void TExprBuilder::SortLevel(QTreeWidgetItem* parent)
{
    const QSignalBlocker blocker(tvFuncs);
    QTreeWidgetItem* current = tvFuncs->currentItem();
    if (parent)
        parent->sortChildren(0, Qt::AscendingOrder);
    else
        tvFuncs->sortItems(0, Qt::AscendingOrder);
    if (current) tvFuncs->setCurrentItem(current);
}

// Accepts null, as when nothing is selected, and returns null for it.
const TExprBuilder::TMyId* TExprBuilder::NodeData(const QTreeWidgetItem* item) const
{
    const auto* node = dynamic_cast<const TreeItem*>(item);
    return node ? node->Data : nullptr;
}

void TExprBuilder::TreeSelectionChanged()
{
    const TMyId* data = NodeData(tvFuncs->currentItem());
    const bool identifier = data && data->Kind == 2;
    bAdd->setEnabled(identifier);
    if (identifier) {
        ShowIdInfo(data);
    } else {
        lName->clear();
        lType->clear();
        lDescr->clear();
        Label8->setText(Txt(T::DescrLabel));
    }
}

// Fills the details from a fresh search by name. A name the evaluator does not find is still
// shown, but without type and description.
void TExprBuilder::ShowIdInfo(const TMyId* data)
{
    Label8->setText(Txt(T::DescrLabel));
    if (!data || data->Name.isEmpty()) {
        lName->clear();
        lType->clear();
        lDescr->clear();
        return;
    }
    TIdLease id(FEvaluate.FindId(data->Name));
    if (!id.Id) {
        lName->setText(data->Name);
        lType->clear();
        lDescr->clear();
        return;
    }
    lName->setText(IdDisplayName(*id.Id));
    lType->setText(TypeText(id.Id->ResultType()));
    lDescr->setText(id.Id->Caption());
    // The label has room for a short text, so the tool tip holds the caption in full.
    lDescr->setToolTip(id.Id->Caption());
    if (!IdHelpKeyword(*id.Id).trimmed().isEmpty()) Label8->setText(Txt(T::DescrHelpLabel));
}

void TExprBuilder::AddSelected()
{
    const TMyId* data = NodeData(tvFuncs->currentItem());
    if (!data || data->Kind != 2) return;
    InsertIdByName(data->Name, false);
    eFormula->setFocus();
}

// Mode 0 asks for a word equal to the text, mode 1 for a word the text begins with, and from 2 on
// the text must contain all words. For "ab cd", "abx" fits mode 1 but not mode 2, and "xcdab" the
// reverse. Case is ignored.
bool TExprBuilder::FindMatches(int mode, const QStringList& words, const QString& text)
{
    // Blank words take no part in any mode.
    for (const QString& w : words) {
        if (w.trimmed().isEmpty()) continue;
        if (mode == 0 && QString::localeAwareCompare(w.toUpper(), text.toUpper()) == 0) return true;
        if (mode == 1 && text.left(w.size()).compare(w, Qt::CaseInsensitive) == 0) return true;
        if (mode >= 2 && !text.toUpper().contains(w.toUpper())) return false;
    }
    // Reached in modes 0 and 1 when no word fitted, and from mode 2 on when none was missing; with
    // no words at all the latter accept the text.
    return mode >= 2;
}

void TExprBuilder::SetFindTextQuietly(const QString& text)
{
    findQuiet_ = true;
    eFindVal->setText(text);
    findQuiet_ = false;
}

// Uses the search edit as a message line. It leaves the colour, hidden cursor, read-only state and
// text in place, so the caller must save what it needs and restore them.
void TExprBuilder::FlashFindText(const QString& text, const QColor& color, int waitMs)
{
    QPalette p = eFindVal->palette();
    p.setColor(QPalette::Text, color);
    eFindVal->setPalette(p);
    SetFindTextQuietly(text);
    eFindVal->setCursor(Qt::BlankCursor);
    eFindVal->setReadOnly(true);
    // Paints the message before the caller goes on with work that would block the window.
    QApplication::processEvents();
    if (waitMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        // Waits without freezing the window: painting and timers go on, while keys and clicks are
        // held back until the loop ends.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// Goes on from FFindPos to the next matching identifier; the callers set it to 0 for a new search.
// What the user typed is read first, because the messages overwrite the edit.
void TExprBuilder::FindInTree()
{
    QStringList words;
    SplitText(eFindVal->text().trimmed(), words, QStringLiteral(" "));
    const QString text = eFindVal->text();
    const int selStart = eFindVal->selectionStart();
    const int selLength = int(eFindVal->selectedText().size());
    const QPalette palette = eFindVal->palette();
    const int mode = cbFindSign->currentIndex();
    FlashFindText(Txt(T::Searching), Qt::blue, 0);

    QTreeWidgetItem* found = nullptr;
    int count = 0;
    try {
        // Collected after the message above was painted, since handling events there may let
        // FillStep add nodes.
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tvFuncs); *it; ++it) items.push_back(*it);
        count = int(items.size());
        while (FFindPos < count && !found) {
            QTreeWidgetItem* item = items[std::size_t(FFindPos++)];
            const TMyId* data = NodeData(item);
            if (!data || data->Kind != 2) continue;
            // The stored name is tried first; the evaluator is asked only if it does not fit, and
            // then both names and the caption are compared.
            bool match = FindMatches(mode, words, data->Name);
            if (!match) {
                TIdLease id(FEvaluate.FindId(data->Name));
                if (id.Id)
                    match = FindMatches(mode, words, id.Id->LatinName().Text()) ||
                            FindMatches(mode, words, id.Id->LocalName().Text()) ||
                            FindMatches(mode, words, id.Id->Caption());
            }
            if (match) found = item;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (!found) FlashFindText(Txt(T::NotFound), Qt::red, 1000);
    eFindVal->setPalette(palette);
    eFindVal->setReadOnly(false);
    eFindVal->unsetCursor();
    SetFindTextQuietly(text);
    // selectionStart gives -1 when nothing was selected, and then there is nothing to restore.
    if (selStart >= 0) eFindVal->setSelection(selStart, selLength);
    if (found) SelectFoundNode(found);
    // Next needs a hit and nodes left to look at. After a hit on the last of 12 nodes FFindPos is
    // 12 and the button is disabled, so Enter starts from the top.
    FindNextBtn->setEnabled(found && FFindPos < count);
}

void TExprBuilder::SelectFoundNode(QTreeWidgetItem* item)
{
    tvFuncs->setUpdatesEnabled(false);
    const TMyId* data = NodeData(item);
    // Opening the parents sorts their children, which moves the node.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (!p->isExpanded()) p->setExpanded(true);
    // The node is sought among its parent's children by its data record, which belongs to one node
    // alone.
    QTreeWidgetItem* target = item;
    if (data && item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        for (int i = 0; i < parent->childCount(); ++i)
            if (NodeData(parent->child(i)) == data) target = parent->child(i);
    }
    // Raises the selection signal, which fills in the details and enables the add button.
    tvFuncs->setCurrentItem(target);
    tvFuncs->scrollToItem(target);
    // scrollToItem may also shift the view sideways; this brings the beginning of the captions
    // back.
    tvFuncs->horizontalScrollBar()->setValue(0);
    tvFuncs->setUpdatesEnabled(true);
}

void TExprBuilder::FindFirstClicked()
{
    if (!eFindVal->text().isEmpty()) {
        FFindPos = 0;
        FindInTree();
        return;
    }
    eFindVal->setFocus();
    const QPalette palette = eFindVal->palette();
    // With nothing to search for, the edit asks for input for two seconds and is then emptied.
    FlashFindText(Txt(T::TypeHere), QColor(0, 128, 0), 2000);
    SetFindTextQuietly(QString());
    eFindVal->setPalette(palette);
    eFindVal->setReadOnly(false);
    eFindVal->unsetCursor();
    FindBtn->setEnabled(false);
}

// A typed change replaces the prompt and ends the running search, so Next stays disabled until a
// new search has found something.
void TExprBuilder::FindTextChanged()
{
    FFindPrompt = false;
    FindBtn->setEnabled(!eFindVal->text().trimmed().isEmpty());
    FindNextBtn->setEnabled(false);
}

void TExprBuilder::FindEntered()
{
    // The prompt is removed without clearing its flag, so leaving the edit without typing brings
    // it back in FindLeft.
    if (FFindPrompt) SetFindTextQuietly(QString());
    UpdateDefaultButton();
    if (eFindVal->text().isEmpty()) FindBtn->setEnabled(false);
}

void TExprBuilder::FindLeft()
{
    if (!FFindPrompt && !eFindVal->text().isEmpty()) {
        UpdateDefaultButton();
        return;
    }
    FFindPrompt = true;
    SetFindTextQuietly(Txt(T::FindPrompt));
    UpdateDefaultButton();
}

// Gives Enter its meaning by focus: add from the tree, confirm elsewhere, and no default button in
// the search row, where the event filter handles the key itself.
void TExprBuilder::UpdateDefaultButton()
{
    QWidget* active = QApplication::focusWidget();
    const bool tree = active == tvFuncs;
    const bool find = active == eFindVal || active == cbFindSign;
    bAdd->setDefault(tree);
    gbOk->setDefault(!tree && !find);
}

// The launchers.

namespace {

// With kept null the window lives for this call. If kept points to null, the new window is stored
// there and the caller owns it; an existing one is reused with the evaluator, types and result
// type it was built with. That evaluator must outlive a kept window, whose destructor still uses
// it.
bool RunBuilder(TExprBuilder** kept, TEvaluate& evaluator, const TExprArgTypes& types, int resultType,
                const QString* caption)
{
    std::unique_ptr<TExprBuilder> own;
    try {
        TExprBuilder* form = kept ? *kept : nullptr;
        if (form) {
            form->TakeText();
        } else {
            own = std::make_unique<TExprBuilder>(evaluator, resultType, types, QApplication::activeWindow());
            form = own.get();
            // Ownership passes to the caller before the window is shown, so it remains there even
            // if showing it throws.
            if (kept) *kept = own.release();
        }
        // A blank caption keeps the title the constructor made, which may name the result type.
        if (caption && !caption->trimmed().isEmpty()) form->setWindowTitle(*caption);
        return form->ShowModal() == 1;
    } catch (const EAbort&) {
        // An abort counts as a refusal and is not reported, unlike other exceptions.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

}  // namespace

bool ShowExprBuilderEx(TExprBuilder** kept, TEvaluate& evaluator, int resultType, const QString& caption)
{
    // Five missing types, so no argument buttons are offered.
    TExprArgTypes any;
    return RunBuilder(kept, evaluator, any, resultType, &caption);
}

bool ShowExprBuilderForTypesEx(TExprBuilder** kept, TEvaluate& evaluator, const TExprArgTypes* types, int resultType)
{
    TExprArgTypes any;
    // A null types pointer means a formula without arguments; a null caption leaves the window
    // title as it is.
    return RunBuilder(kept, evaluator, types ? *types : any, resultType, nullptr);
}
