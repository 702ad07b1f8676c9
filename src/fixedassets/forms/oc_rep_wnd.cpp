/*
 * Shows the dialog that collects the settings of fixed-asset reports of kinds 0 to 5 and hands
 * them to a print step. Execute builds the window, SetUp picks one of five pages for the kind and
 * reads the report descriptions, and the first showing fills in the period. The descriptions are
 * owned by infos_, while FMainInfo, FBookInfo and FCurInfo only point into it. The grouping lists
 * are views of FCurInfo: ticks and moves are written to it, and the list is refilled from it. The
 * print button chooses by Tag among steps registered in OCRepPrintSteps, so this window does no
 * printing itself.
 */
#include "fixedassets/forms/oc_rep_wnd.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/text_messages.h"
#include "common/valid_info.h"
#include "fixedassets/forms/oc_rep_wnd_texts.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/base/variant.h"
#include "platform/db/field.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

namespace {

namespace Txt = OCRepWndText;
// Reads the bytes as Latin-1, so it suits plain ASCII names of tables, fields and forms; the texts
// shown to the user go through T.
QString L(const char* text) { return QString::fromLatin1(text); }

// Taking the array by reference lets the compiler deduce its length, so a text added to a table
// reaches the window without a count to keep in step.
template <size_t N>
QStringList Items(const char16_t* const (&texts)[N])
{
    QStringList items;
    for (const char16_t* t : texts) items << T(t);
    return items;
}

// The values are page indices of Notebook1 and also index kPageNames, kPageHeight and the focus
// table in FormShow. A page that is added or moved must change in all of them together.
enum TPage : int { pgAmortObor, pgMoveRep, pgOCRep, pgInvPF, pgRep2DM };
const char* const kPageNames[] = {"AmortObor", "MoveRep", "OCRep", "InvPF", "Rep2DM"};
// The client height of the window on each page.
const int kPageHeight[] = {600, 330, 500, 490, 154};
constexpr int kWidth = 640;
// Added below the page height for the buttons: the first page is 600 high, so its window is 646.
constexpr int kPanelHeight = 46;

// The reference book of a code edit: the look-up's table form, the key field, the name shown
// after a look-up and after a check, and the refusal of a code that names no row (none for
// the location and the lessor, which only show the name).
struct TCodeBook {
    const char* table;
    const char* key;
    const char* lookupName;
    const char* validName;
    const char16_t* missing;
};
const TCodeBook kGroupBook{"OC_GROUP", "COD", "GR_NAME", "GR_NAME", Txt::NoGroup};
const TCodeBook kOtdelBook{"OTDEL", "COD", "D_NAME", "D_NAME", Txt::NoOtdel};
const TCodeBook kMolBook{"KADRY", "TAB_N", "FAMALIO", "FAMALIO", Txt::NoMol};
const TCodeBook kMestoBook{"MEST", "MESTO_KOD", "MESTO", "MESTO", nullptr};
// The one book here with two different names: a look-up shows FULLNAME, a typed code shows PYR3.
// CheckDescribed therefore asks for both fields.
const TCodeBook kArendBook{"PL_TR", "COD1", "FULLNAME", "PYR3", nullptr};

// A field alias of the description, or an installation's other name for it: the person's
// name is FAMALIO or FIO.
QString FieldAlias(const TTblInfo& info, const char* alias)
{
    // When neither name is described the wanted one is returned unchanged, and the caller goes on
    // with it.
    const QString wanted = L(alias);
    if (info.FindField(wanted)) return wanted;
    if (wanted == u"FAMALIO" && info.FindField(QStringLiteral("FIO"))) return QStringLiteral("FIO");
    return wanted;
}

// Whether the dictionary describes the table with the field.
bool Described(const QString& table, const QString& field)
{
    try {
        TTblInfo info;
        // The order matters: the field is sought only after the description has been filled in.
        return GetTblMan()->GetTblInfo(table, info) && info.FindField(field);
    } catch (const EAbort&) {
        // An abort is passed on and not taken for a missing field. Any other failure counts as
        // "not described", so the control concerned is switched off and the window still opens.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// A null field gives an empty text, so callers need no null test of their own.
QString FieldText(const TField& f) { return f.IsNull() ? QString() : f.AsString().trimmed(); }

// A box with a code edit, its name label and, when given, a check box.
QGroupBox* CodeBox(QWidget* parent, const char* name, const char16_t* caption, const QRect& rect, TGetEdit*& edit,
                   const char* editName, int type, QLabel*& label, const char* labelName, QCheckBox** check = nullptr,
                   const char* checkName = nullptr, const char16_t* checkCaption = nullptr, bool labelBeside = false)
{
    // The edit, the label and the check box are handed back through the reference and pointer
    // parameters, but the box is their Qt parent and deletes them.
    auto* box = new QGroupBox(T(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(rect);
    edit = new TGetEdit(box);
    edit->setObjectName(QLatin1String(editName));
    edit->SetType(type);
    edit->setGeometry(10, 22, 90, 24);
    label = new QLabel(box);
    label->setObjectName(QLatin1String(labelName));
    if (check) {
        *check = new QCheckBox(T(checkCaption), box);
        (*check)->setObjectName(QLatin1String(checkName));
        (*check)->setGeometry(110, 22, rect.width() - 120, 24);
    }
    // The label can stand beside the edit only when there is no check box, because both would take
    // the place at x 110. Otherwise it goes below at y 48, which needs the box of 72; the person's
    // box on the first page has its label beside and manages with 56.
    if (labelBeside && !check)
        label->setGeometry(110, 22, rect.width() - 120, 24);
    else
        label->setGeometry(12, 48, rect.width() - 22, 20);
    return box;
}

// A box "Группировки": the header "Название" over a check list, the up and down buttons.
QGroupBox* GroupingBox(QWidget* parent, const char* name, const QRect& rect, QListWidget*& list, const char* listName,
                       QToolButton*& up, const char* upName, QToolButton*& down, const char* downName)
{
    auto* box = new QGroupBox(T(Txt::Groupings), parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(rect);
    // Leaves room for the buttons on the right: in a box 624 wide the list takes 10 to 570 and the
    // buttons 578 to 612.
    const int listWidth = rect.width() - 64;
    auto* header = new QLabel(T(Txt::GroupingName), box);
    header->setObjectName(QLatin1String(listName) + QStringLiteral("Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setContentsMargins(4, 0, 4, 0);
    header->setGeometry(10, 22, listWidth, 22);
    list = new QListWidget(box);
    list->setObjectName(QLatin1String(listName));
    list->setGeometry(10, 44, listWidth, rect.height() - 54);
    // The button parameter is a reference to the caller's pointer, so the new button lands
    // directly in the window's member.
    const auto button = [&](QToolButton*& b, const char* bName, Qt::ArrowType arrow, const char16_t* hint, int y) {
        b = new QToolButton(box);
        b->setObjectName(QLatin1String(bName));
        b->setArrowType(arrow);
        b->setToolTip(T(hint));
        b->setGeometry(rect.width() - 46, y, 34, 30);
    };
    // The first button is level with the top of the list; the second starts 36 lower, which is the
    // button height of 30 and a gap of 6.
    button(up, upName, Qt::UpArrow, Txt::Up, 44);
    button(down, downName, Qt::DownArrow, Txt::Down, 80);
    return box;
}

TGetRadioGroup* RadioGroup(QWidget* parent, const char* name, const char16_t* caption, const QStringList& items,
                           const QRect& rect, int columns = 1)
{
    auto* group = new TGetRadioGroup(parent);
    group->setObjectName(QLatin1String(name));
    group->setTitle(T(caption));
    group->SetColumns(columns);
    // The items go in before the index, since the index picks one of them; each group starts on
    // its first item.
    group->SetItems(items);
    group->SetItemIndexSilently(0);
    group->setGeometry(rect);
    return group;
}

void PeriodEdits(QWidget* page, QComboBox*& month, const char* monthName, QSpinBox*& year, const char* yearName)
{
    auto* label = new QLabel(T(Txt::Period), page);
    label->setGeometry(12, 12, 70, 24);
    month = new QComboBox(page);
    month->setObjectName(QLatin1String(monthName));
    // The item index is the month number less one, which is how FormShow sets it.
    for (const char16_t* m : TextMsg::MonthNamesCapital) month->addItem(T(m));
    month->setGeometry(84, 12, 150, 24);
    year = new QSpinBox(page);
    year->setObjectName(QLatin1String(yearName));
    // A spin box pulls a value outside its range to the nearer end, so a period of 1995 would show
    // as 1997.
    year->setRange(1997, 2100);
    year->setGeometry(242, 12, 80, 24);
}

}  // namespace

TOCRepPrintSteps& OCRepPrintSteps()
{
    // Built at the first call, so a step can be installed at any point of the start-up without
    // depending on the order of static objects. All windows share this one set, and a step nobody
    // installed stays an empty function, which RunStep reports.
    static TOCRepPrintSteps steps;
    return steps;
}

TOCRepWnd::TOCRepWnd(QWidget* parent) : QDialog(parent)
{
    // All five pages are built whatever the report kind, so every control pointer is valid later;
    // FormShow, for one, writes to the edits of three pages without asking which is shown. The
    // handlers are connected at the end, when the controls they touch exist.
    setObjectName(QStringLiteral("OCRepWnd"));
    resize(kWidth, kPageHeight[0] + kPanelHeight);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(Notebook1);
        pages[i]->setObjectName(QLatin1String(kPageNames[i]));
        Notebook1->addWidget(pages[i]);
    }

    // "AmortObor"
    QWidget* p = pages[pgAmortObor];
    PeriodEdits(p, edMonth, "edMonth", edYear, "edYear");
    CodeBox(p, "gbGroup", Txt::GroupBox, {8, 44, 624, 72}, edGroup, "edGroup", gtInt, lbGroup, "lbGroup", &chkGroup,
            "chkGroup", Txt::WithSubgroups);
    CodeBox(p, "gbOtdel", Txt::OtdelBox, {8, 120, 624, 72}, edOtdel, "edOtdel", gtChar, lbOtdel, "lbOtdel", &chkOtdel,
            "chkOtdel", Txt::WithSubdepartments);
    CodeBox(p, "gbMol", Txt::MolBox, {8, 196, 624, 56}, edMol, "edMol", gtChar, lbMol, "lbMol", nullptr, nullptr,
            nullptr, true);
    ebGroup2 = GroupingBox(p, "ebGroup2", {8, 256, 624, 180}, GroupList2, "GroupList2", buUp2, "buUp2", buDown2,
                           "buDown2");
    // Stays hidden until SetUp shows it for kinds 0 and 1, which share this page; the filter below
    // is shown for kind 0 only.
    ebGroup2->hide();
    rgFilterOC = RadioGroup(p, "rgFilterOC", Txt::FilterOC, Items(Txt::FilterOCItems), {8, 440, 624, 150});
    rgFilterOC->hide();

    // "MoveRep"
    p = pages[pgMoveRep];
    SposobMoveRadioGroup =
        RadioGroup(p, "SposobMoveRadioGroup", Txt::Sposob, Items(Txt::SposobMoveItems), {8, 8, 300, 190});
    VidMoveRadioGroup = RadioGroup(p, "VidMoveRadioGroup", Txt::Vid, Items(Txt::VidMoveItems), {316, 8, 316, 100});
    CtoimIznosRadioGroup =
        RadioGroup(p, "CtoimIznosRadioGroup", Txt::CtoimIznos, Items(Txt::CtoimIznosItems), {8, 206, 624, 100});

    // "OCRep"
    p = pages[pgOCRep];
    SposobOCRadioGroup = RadioGroup(p, "SposobOCRadioGroup", Txt::Sposob, Items(Txt::SposobOCItems), {8, 8, 200, 270});
    VidOCRadioGroup = RadioGroup(p, "VidOCRadioGroup", Txt::Vid, Items(Txt::VidOCItems), {216, 8, 416, 270});
    gbGroups = GroupingBox(p, "gbGroups", {8, 286, 624, 200}, GroupList, "GroupList", buUp, "buUp", buDown, "buDown");

    // "InvPF"
    p = pages[pgInvPF];
    PeriodEdits(p, edMonth2, "edMonth2", edYear2, "edYear2");
    rgFilterGroupOC = RadioGroup(p, "rgFilterGroupOC", Txt::FilterGroupOC, Items(Txt::FilterGroupOCItems),
                                 {8, 42, 624, 52}, 3);
    CodeBox(p, "gbGrInw", Txt::GroupBox, {8, 98, 312, 72}, edGrInw, "edGrInw", gtInt, lbGrInw, "lbGrInw", &chkGrInw,
            "chkGrInw", Txt::WithSubgroups);
    CodeBox(p, "gbOtInw", Txt::OtdelBox, {8, 174, 312, 72}, edOtInw, "edOtInw", gtChar, lbOtInw, "lbOtInw", &chkOtInw,
            "chkOtInw", Txt::WithSubdepartments);
    CodeBox(p, "gbMolInw", Txt::MolBox, {8, 250, 312, 72}, geMolInw, "geMolInw", gtChar, lbMolInw, "lbMolInw");
    CodeBox(p, "gbMesto", Txt::MestoBox, {8, 326, 312, 72}, geMesto, "geMesto", gtInt, lbMesto, "lbMesto");
    CodeBox(p, "gbArend", Txt::ArendBox, {8, 402, 312, 72}, geArend, "geArend", gtInt, lbArend, "lbArend");
    gbGroups3 = GroupingBox(p, "gbGroups3", {328, 98, 304, 224}, GroupList3, "GroupList3", buUp3, "buUp3", buDown3,
                            "buDown3");
    cbProizv = RadioGroup(p, "cbProizv", Txt::Proizv, Items(Txt::ProizvItems), {328, 326, 304, 110});
    ChkExpIn = new QCheckBox(T(Txt::ExpIn), p);
    ChkExpIn->setObjectName(QStringLiteral("ChkExpIn"));
    ChkExpIn->setGeometry(336, 444, 296, 24);
    // Shown again by SetUp for kind 4.
    ChkExpIn->hide();

    // "Rep2DM"
    p = pages[pgRep2DM];
    auto* periodLabel = new QLabel(T(Txt::Period2DM), p);
    periodLabel->setGeometry(12, 14, 140, 24);
    cbPeriod = new QComboBox(p);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    cbPeriod->addItems(Items(Txt::Period2DMItems));
    cbPeriod->setGeometry(156, 14, 160, 24);
    auto* yearLabel = new QLabel(T(Txt::Year2DM), p);
    yearLabel->setGeometry(330, 14, 40, 24);
    edYear2DM = new QSpinBox(p);
    edYear2DM->setObjectName(QStringLiteral("edYear2DM"));
    edYear2DM->setRange(1997, 2100);
    edYear2DM->setGeometry(372, 14, 80, 24);
    // The label breaks its line at the line feed alone, so the carriage returns of the text are
    // dropped.
    auto* tuneLabel = new QLabel(T(Txt::Tune2DMLabel).remove(u'\r'), p);
    tuneLabel->setObjectName(QStringLiteral("lbTune2DM"));
    tuneLabel->setGeometry(12, 56, 420, 40);
    bbTune2DM = new QPushButton(T(Txt::Tune2DM), p);
    bbTune2DM->setObjectName(QStringLiteral("bbTune2DM"));
    bbTune2DM->setGeometry(452, 60, 120, 30);

    // The bottom panel.
    const auto button = [this](const char* name, const char16_t* text) {
        // The buttons get no position here, because it depends on the page height; SetPage places
        // them.
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    PrintBtn = button("PrintBtn", Txt::PrintBtn);
    CancelBtn = button("CancelBtn", Txt::CancelBtn);
    HelpBtn = button("HelpBtn", Txt::HelpBtn);
    PrintBtn->setDefault(true);
    // Must come after the three buttons are made, since SetPage moves them.
    SetPage(pgAmortObor, kPageHeight[pgAmortObor]);

    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(helpContext_); });

    // The code edits: the same look-up on each of the four keys, and the check of the code.
    for (TGetEdit* e : {edGroup, edGrInw, edOtdel, edOtInw, edMol, geMolInw, geMesto, geArend}) {
        e->F7Keys.Only.SetHint(T(Txt::HintF7));
        e->F7Keys.Alt.SetHint(T(Txt::HintAlt));
        e->F7Keys.Ctrl.SetHint(T(Txt::HintCtrl));
        e->F7Keys.Shift.SetHint(T(Txt::HintShift));
        // The four keys differ only in their hints: each is enabled and leads to the same
        // CallLookup, which is not told which key was pressed.
        for (TF7EventDesc* d : {&e->F7Keys.Only, &e->F7Keys.Alt, &e->F7Keys.Ctrl, &e->F7Keys.Shift}) d->SetEnabled(true);
        e->SetOnF7Keys([this](TGetEdit* sender, TF7Info&) { CallLookup(sender); });
        // The value being checked is passed on; CallValid refuses it by throwing an exception and
        // accepts it by returning.
        e->OnValid = [this](TGetEdit* sender, TValidInfo& res) { CallValid(sender, res.Value); };
    }

    // The grouping lists and their buttons.
    for (QListWidget* list : {GroupList, GroupList2, GroupList3}) {
        // Both signals are also sent for changes made by code, not just by the user. Whatever
        // fills or corrects a list must therefore block its signals first.
        connect(list, &QListWidget::currentRowChanged, this, [this, list] { GroupListClick(list); });
        connect(list, &QListWidget::itemChanged, this,
                [this, list](QListWidgetItem* item) { GroupListClickCheck(list, list->row(item)); });
    }
    for (QToolButton* b : {buUp, buUp2, buUp3})
        connect(b, &QToolButton::clicked, this, [this, b] { buUpClick(b); });
    for (QToolButton* b : {buDown, buDown2, buDown3})
        connect(b, &QToolButton::clicked, this, [this, b] { buDownClick(b); });
    SposobOCRadioGroup->OnValid = [this](QWidget*, TValidInfo&) { SposobOCRadioGroupClick(); };
    VidOCRadioGroup->OnValid = [this](QWidget*, TValidInfo&) { VidOCRadioGroupClick(); };
    rgFilterGroupOC->OnValid = [this](QWidget*, TValidInfo&) { rgFilterGroupOCClick(); };
}

// Defined here, where TReportInfo, held in infos_ through unique_ptr, is a complete type.
TOCRepWnd::~TOCRepWnd() = default;

void TOCRepWnd::SetPage(int page, int height)
{
    Notebook1->setCurrentIndex(page);
    resize(kWidth, height + kPanelHeight);
    Notebook1->setGeometry(0, 0, kWidth, height);
    // The buttons are laid from the right edge leftwards, so the loop names them in reverse: help
    // at x 522, cancel at 406, print at 290. The step is 116, that is 110 for the button and 6 for
    // the gap.
    int x = kWidth - 8;
    for (QPushButton* b : {HelpBtn, CancelBtn, PrintBtn}) {
        x -= 110;
        b->setGeometry(x, height + 8, 104, 30);
        x -= 6;
    }
}

void TOCRepWnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears again. The flag keeps later ones from
    // putting the period back over what the user has chosen.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// --- set-up ---

namespace {
// The template's rows come from a named query that the query store lacks.
class EMissingQuery : public Exception {
public:
    using Exception::Exception;
};
}  // namespace

bool TOCRepWnd::ReadInto(const QString& alias, TReportInfo& info)
{
    TXRInfo report;
    GetReportMan()->ReadReport(alias, report);
    // Only source kind 1 is backed by a named query. For another kind the answer is false and the
    // info is left untouched.
    if (report.SourceKind != 1) return false;
    const TQueryInfo* query = QueryMan().FindQuery(report.QueryAlias);
    // A type of its own lets SetUp tell a missing query, which kind 3 tolerates, from every other
    // failure.
    if (!query) throw EMissingQuery(T(Txt::NoQuery) + report.QueryAlias);
    // The object is refilled in place, so pointers to it such as FMainInfo and FCurInfo stay
    // valid.
    info.Reassign(report, *query);
    return true;
}

bool TOCRepWnd::ReadShown(const QString& alias, TReportInfo& info)
{
    try {
        return ReadInto(alias, info);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        // Drops whatever had been read before the failure, so no half-filled groupings reach a
        // list.
        info.Clear();
        ShowAppException(e);
        return false;
    }
}

void TOCRepWnd::TakeTreeSelection(const QString& alias, bool department)
{
    TTfItem* item = GetTfMan()->FindItem(alias);
    // The window may be closed or be of another form; a cast of a null pointer gives null, so both
    // cases end here and the edits keep their values.
    auto* tree = item ? dynamic_cast<TTfTreeForm*>(item->Window) : nullptr;
    if (!tree) return;
    const TTfTreeNodeInfo node = tree->SelectedTreeNode();
    // The two roots of the tree (all groups, by groups) stand for no group of their own.
    if (!node.Selected || node.Level < 1 || !node.IsGroup) return;
    const QString code = node.Code.trimmed();
    // With StrictSelection at 0 the check box for the lower levels is ticked as well. It is never
    // unticked here.
    const bool through = tree->StrictSelection == 0;
    if (department) {
        // A department's code is a text: "021" stays "021".
        if (code.isEmpty()) return;
        FTreeOtdel = code;
        edOtdel->SetValue(TMValue(code));
        lbOtdel->setText(node.Text);
        if (through) chkOtdel->setChecked(true);
    } else {
        bool number = false;
        // Group codes are numbers, unlike department codes: "021" becomes 21. A code with letters,
        // or one not above zero, leaves the edit alone.
        const int group = code.toInt(&number);
        if (!number || group <= 0) return;
        FTreeGroup = group;
        edGroup->SetValue(TMValue(group));
        lbGroup->setText(node.Text);
        if (through) chkGroup->setChecked(true);
    }
}

void TOCRepWnd::CheckDescribed()
{
    struct TNeed {
        QWidget* control;
        QLabel* label;
        std::vector<std::pair<const char*, const char*>> fields;
    };
    // Each control is listed with all the fields it depends on: those of its reference book and
    // the one in OC_NOM. One missing field is enough to switch the control off, so if OC_NOM lacks
    // MESTO_KOD, geMesto is greyed though its book is complete.
    const TNeed needs[] = {
        {geMesto, lbMesto, {{"MEST", "MESTO_KOD"}, {"MEST", "MESTO"}, {"OC_NOM", "MESTO_KOD"}}},
        {geArend, lbArend, {{"PL_TR", "COD1"}, {"PL_TR", "PYR3"}, {"PL_TR", "FULLNAME"}, {"OC_NOM", "COD1"}}},
        {cbProizv, nullptr, {{"OC_NOM", "N_PROIZV"}}},
    };
    for (const TNeed& need : needs)
        for (const auto& [table, field] : need.fields) {
            if (Described(L(table), L(field))) continue;
            const QString hint = T(Txt::NoField) + L(table) + u'.' + L(field);
            need.control->setEnabled(false);
            need.control->setToolTip(hint);
            if (need.label) need.label->setText(hint);
            // Leaves only the inner loop: the first missing field is the one named in the hint,
            // and the next control is still checked.
            break;
        }
}

void TOCRepWnd::SetUp(int kind)
{
    // Kept even when the number is outside 0 to 5. Such a window stays on the first page, and its
    // print button does nothing.
    Tag = kind;
    if (kind < 0 || kind > 5) return;
    // Translates the report kind into a page. Kinds 0 and 1 share the first one, so from there on
    // the page number is one less than the kind: kind 4 opens page 3.
    const int page[] = {pgAmortObor, pgAmortObor, pgMoveRep, pgOCRep, pgInvPF, pgRep2DM};
    SetPage(page[kind], kPageHeight[page[kind]]);
    setWindowTitle(T(Txt::Caption[kind]));
    helpContext_ = Txt::HelpContext[kind];
    setProperty("helpContext", helpContext_);

    const auto made = [this] {
        // The vector holds pointers, so the raw pointers handed out stay good when a later call
        // makes it grow.
        infos_.push_back(std::make_unique<TReportInfo>());
        return infos_.back().get();
    };
    // Called only after a description has really been read. If reading fails, the object stays in
    // infos_ unused and the two pointers keep what they had.
    const auto becomeMain = [this](TReportInfo* info) { FMainInfo = FCurInfo = info; };
    switch (kind) {
    case 0:
    case 1: {
        ebGroup2->show();
        if (kind == 0) {
            TakeTreeSelection(QStringLiteral("OC_AMORT"), false);
        } else {
            TakeTreeSelection(QStringLiteral("OC_NOM"), false);
            TakeTreeSelection(QStringLiteral("OC_NOMO"), true);
        }
        TReportInfo* main = made();
        // A failure is shown at this point and the window still opens, with the rest of its
        // settings usable.
        if (ReadShown(kind == 0 ? QStringLiteral("OC_OBOR") : QStringLiteral("OC_INW"), *main)) becomeMain(main);
        GroupReflect(0, GroupList2);
        if (kind == 0) VidOCRadioGroupClick();
        SortListClick();
        rgFilterOC->setVisible(kind == 0);
        break;
    }
    case 3: {
        // A missing query leaves its list empty; any other failure keeps the window shut.
        const auto read = [this](const QString& alias, TReportInfo& info) {
            try {
                return ReadInto(alias, info);
            } catch (const EMissingQuery& e) {
                ShowAppException(e);
                return false;
            }
        };
        TReportInfo* main = made();
        if (read(QStringLiteral("OC_REP1"), *main)) becomeMain(main);
        // Must follow becomeMain, because the list is filled from FCurInfo.
        GroupReflect(0, GroupList);
        VidOCRadioGroupClick();
        SortListClick();
        // The pointer is set before the reading, so it is not null even when the query is missing;
        // the same holds for FBookInfo, and choosing the book then shows an empty list.
        FTotalsInfo = made();
        read(QStringLiteral("OC_REP2"), *FTotalsInfo);
        FBookInfo = made();
        read(QStringLiteral("OC_INW_BOOK"), *FBookInfo);
        break;
    }
    case 4: {
        cbProizv->SetItemIndexSilently(2);
        ChkExpIn->show();
        TReportInfo* main = made();
        // Read without a catch of its own: a failure goes up to Execute, which shows it and does
        // not open the window.
        if (ReadInto(QStringLiteral("OC_INW_1"), *main)) becomeMain(main);
        GroupReflect(0, GroupList3);
        SortListClick();
        CheckDescribed();
        break;
    }
    // Kinds 2 and 5 read no description here and need only their page.
    default: break;
    }
}

void TOCRepWnd::Execute(QObject* sender, int kind)
{
    (void)sender;
    std::unique_ptr<TOCRepWnd> window;
    try {
        // The active window is the parent, so the dialog stays above it; the unique_ptr still
        // deletes the dialog when Execute ends, and Qt then takes it off the parent's list.
        window = std::make_unique<TOCRepWnd>(QApplication::activeWindow());
        window->SetUp(kind);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        // An exception with a blank text closes the attempt without a message.
        if (!ExceptionText(e).trimmed().isEmpty()) ShowAppException(e);
        return;
    }
    // Blocks until the dialog is closed, so the print steps run inside this call while the window
    // and its descriptions are alive.
    window->exec();
}

void TOCRepWnd::FormShow()
{
    // The first control of the page takes the focus.
    QWidget* first[] = {edMonth, SposobMoveRadioGroup->Button(0), SposobOCRadioGroup->Button(0), edMonth2, cbPeriod};
    // The table is in page order, and the current page index picks the entry.
    if (QWidget* w = first[Notebook1->currentIndex()]) w->setFocus();
    const TOCPeriod& per = GetOCPeriod();
    TTfItem* amort = GetTfMan()->FindItem(QStringLiteral("OC_AMORT"));
    // The period viewed in the depreciation window wins while that window is open and its text is
    // valid; otherwise the current period is used.
    QString period = amort && amort->Window && IsPeriodText(per.AmortViewPeriod) ? per.AmortViewPeriod : per.CurPeriod;
    // Without a valid period the edits keep the values they were built with.
    if (!IsPeriodText(period)) return;
    // The text is the year in four digits, then the month in two: "202503" gives the year 2025 and
    // the index 2, March.
    const int month = period.mid(4, 2).toInt() - 1;
    const int year = period.left(4).toInt();
    edMonth2->setCurrentIndex(month);
    edMonth->setCurrentIndex(month);
    edYear2->setValue(year);
    edYear->setValue(year);
    edYear2DM->setValue(year);
    // July to December: the first half of the year; else the whole year before.
    if (month >= 6) {
        // The month is an index from 0, so 6 is July: "202507" gives the first item with 2025.
        cbPeriod->setCurrentIndex(0);
    } else {
        // "202503" gives the second item with 2024, replacing the year set above.
        cbPeriod->setCurrentIndex(1);
        edYear2DM->setValue(year - 1);
    }
}

// --- the code edits ---

namespace {
// Any edit not named falls through to the last book, so a new code edit needs a line here and a
// pair in LabelOf.
const TCodeBook& BookOf(const TOCRepWnd& w, const TGetEdit* edit)
{
    if (edit == w.edGroup || edit == w.edGrInw) return kGroupBook;
    if (edit == w.edOtdel || edit == w.edOtInw) return kOtdelBook;
    if (edit == w.edMol || edit == w.geMolInw) return kMolBook;
    if (edit == w.geMesto) return kMestoBook;
    return kArendBook;
}
QLabel* LabelOf(const TOCRepWnd& w, const TGetEdit* edit)
{
    const std::pair<const TGetEdit*, QLabel*> pairs[] = {
        {w.edGroup, w.lbGroup}, {w.edGrInw, w.lbGrInw},   {w.edOtdel, w.lbOtdel}, {w.edOtInw, w.lbOtInw},
        {w.edMol, w.lbMol},     {w.geMolInw, w.lbMolInw}, {w.geMesto, w.lbMesto}, {w.geArend, w.lbArend}};
    for (const auto& [e, l] : pairs)
        if (e == edit) return l;
    return nullptr;
}
}  // namespace

void TOCRepWnd::CallLookup(TGetEdit* sender)
{
    const TCodeBook& book = BookOf(*this, sender);
    QLabel* label = LabelOf(*this, sender);
    try {
        TXTable chosen;
        // False means no row was taken, and the edit and its label stay as they are.
        if (!GetTfMan()->LookupEx(this, chosen, nullptr, nullptr, L(book.table))) return;
        const TTblInfo& info = chosen.TblInfo();
        const TField& code = chosen.FieldByAlias(L(book.key));
        // Both fields are fetched before the edit is touched. If either is missing, the exception
        // leaves the old code together with its old name.
        const QString name = FieldText(chosen.FieldByAlias(FieldAlias(info, book.lookupName)));
        if (sender->GetType() == gtInt)
            sender->SetValue(TMValue(code.IsNull() ? 0 : int(code.AsFloat())));
        else
            sender->SetValue(TMValue(FieldText(code)));
        if (label) label->setText(name);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The edit keeps what it had.
        ShowAppException(e);
    }
}

void TOCRepWnd::CallValid(TGetEdit* sender, const TMValue& value)
{
    const TCodeBook& book = BookOf(*this, sender);
    QLabel* label = LabelOf(*this, sender);
    QString key;
    // Both kinds of code are brought to one text key. A numeric 0 and an empty value both leave it
    // empty, meaning that no code is given.
    if (sender->GetType() == gtInt) {
        const int code = value.IsEmpty() ? 0 : value.AsInteger();
        if (code != 0) key = QString::number(code);
    } else {
        key = value.IsEmpty() ? QString() : value.AsString().trimmed();
    }
    // An empty code is accepted without a query; only the old name has to go.
    if (key.isEmpty()) {
        if (label) label->clear();
        return;
    }
    TTblInfo info;
    // The description is needed for FieldAlias, which picks FAMALIO or FIO according to what the
    // table has.
    GetTblMan()->ReadTblInfo(L(book.table), info);
    const Variant name = SqlLookupValue(L(book.table), L(book.key), key, FieldAlias(info, book.validName));
    if (name.IsNull() || name.IsEmpty()) {
        // The exception is the refusal, and it leaves the label unchanged. A book without such a
        // text accepts the unknown code and merely shows no name.
        if (book.missing) throw Exception(T(book.missing));
        if (label) label->clear();
        return;
    }
    if (label) label->setText(name.AsString().trimmed());
}

// --- the grouping lists ---

void FillReportGroupList(QListWidget* list, const TReportInfo* info, int index)
{
    // Setting the ticks would otherwise send itemChanged for each row and run the handlers on a
    // half-filled list.
    const QSignalBlocker block(list);
    list->clear();
    // Without a description the list stays empty: its items would tick nothing.
    if (info) {
        const QColor fixed = list->window()->palette().color(QPalette::Disabled, QPalette::Text);
        for (const TReportInfo::TEntry& entry : info->Groups) {
            // Creating the item with the list as its parent appends it, so the row number equals
            // the index in Groups. The tick and move handlers rely on this.
            auto* item = new QListWidgetItem(entry.Text, list);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // A fixed grouping gets no tick the user can change and is drawn in the colour of
            // disabled text, though its row can still be selected and moved.
            if (!entry.Info || !entry.Info->Fixed) flags |= Qt::ItemIsUserCheckable;
            else item->setForeground(fixed);
            item->setFlags(flags);
            item->setCheckState(entry.Info && entry.Info->Active ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (list->count() == 0) {
        list->setEnabled(false);
    } else {
        list->setEnabled(true);
        // The wanted row is held within the list: 5 in a list of three rows selects row 2, the
        // last.
        list->setCurrentRow(qBound(0, index, list->count() - 1));
    }
}

void TOCRepWnd::GroupReflect(int index, QListWidget* list)
{
    const QSignalBlocker block(list);
    FillReportGroupList(list, FCurInfo, index);
    // The blocker above keeps the row change from being announced, so the buttons are brought up
    // to date by a direct call.
    if (list->count() != 0) GroupListClick(list);
    list->viewport()->update();
}

void TOCRepWnd::GroupListClick(QListWidget* list)
{
    const int i = list->currentRow();
    const int n = list->count();
    if (list == GroupList) {
        // The current row is -1 when none is selected, which turns both buttons off. With three
        // rows, row 0 allows only down, row 1 both and row 2 only up.
        buUp->setEnabled(i > 0);
        buDown->setEnabled(i >= 0 && i < n - 1);
    } else if (list == GroupList2) {
        buUp2->setEnabled(i > 0);
        buDown2->setEnabled(i >= 0 && i < n - 1);
    }
}

void TOCRepWnd::GroupListClickCheck(QListWidget* list, int row)
{
    // The row is used as an index into Groups, so it is checked against that size and not against
    // the list.
    if (!FCurInfo || row < 0 || row >= int(FCurInfo->Groups.size())) return;
    TGroupInfo* info = FCurInfo->Groups[size_t(row)].Info.get();
    const QListWidgetItem* item = list->item(row);
    if (!info || !item) return;
    if (info->Fixed) {
        // A fixed grouping always takes part.
        const QSignalBlocker block(list);
        // Restoring the tick is itself a change of the item; with signals on it would call this
        // method again.
        list->item(row)->setCheckState(Qt::Checked);
        return;
    }
    // The tick lives in the description, so it survives when the list is cleared and refilled
    // after a move.
    info->Active = item->checkState() == Qt::Checked;
}

namespace {
// The buttons of the first two lists are named; any other button belongs to GroupList3.
QListWidget* ListOf(const TOCRepWnd& w, const QToolButton* button)
{
    if (button == w.buUp || button == w.buDown) return w.GroupList;
    if (button == w.buUp2 || button == w.buDown2) return w.GroupList2;
    return w.GroupList3;
}
}  // namespace

void TOCRepWnd::buUpClick(QToolButton* button)
{
    QListWidget* list = ListOf(*this, button);
    const int i = list->currentRow();
    if (FCurInfo && i > 0 && i < int(FCurInfo->Groups.size())) {
        // The order is changed in the description and the list is rebuilt from it, with the
        // selection following the moved row: moving row 2 up selects row 1, so repeated clicks
        // carry the same grouping further.
        FCurInfo->Exchange(i, i - 1);
        GroupReflect(i - 1, list);
    }
    SortListClick();
}

void TOCRepWnd::buDownClick(QToolButton* button)
{
    QListWidget* list = ListOf(*this, button);
    const int i = list->currentRow();
    // The last row has nothing below it to change places with, hence the limit of size less one.
    if (FCurInfo && i >= 0 && i < int(FCurInfo->Groups.size()) - 1) {
        FCurInfo->Exchange(i, i + 1);
        GroupReflect(i + 1, list);
    }
    SortListClick();
}

void TOCRepWnd::SortListClick()
{
    // Works from GroupList and sets only its own two buttons; with no row selected they are left
    // as they are.
    const int i = GroupList->currentRow();
    if (GroupList->count() == 0 || i < 0) return;
    buUp->setEnabled(i > 0);
    buDown->setEnabled(i < GroupList->count() - 1);
}

void TOCRepWnd::VidOCRadioGroupClick()
{
    const int v = VidOCRadioGroup->GetItemIndex();
    // Items are counted from 0, so the list of groupings goes with the second, fourth, sixth and
    // eighth kind.
    gbGroups->setVisible(v == 1 || v == 3 || v == 5 || v == 7);
}

void TOCRepWnd::SposobOCRadioGroupClick()
{
    const bool book = SposobOCRadioGroup->GetItemIndex() == 6;
    VidOCRadioGroup->setEnabled(!book);
    // Item 6, the seventh, is the book, which has a description of its own. Only the pointer is
    // switched, so the ticks and order set in either description are still there when the user
    // goes back.
    FCurInfo = book ? FBookInfo : FMainInfo;
    GroupReflect(0, GroupList);
}

void TOCRepWnd::rgFilterGroupOCClick()
{
    // In the order of the radio items: item 1 reads OC_INW_1a.
    static const char* const kForms[] = {"OC_INW_1", "OC_INW_1a", "OC_DR_INV8A"};
    const int i = rgFilterGroupOC->GetItemIndex();
    if (i >= 0 && i < 3) {
        // SetUp leaves no main description when the first form is not backed by a query; one is
        // made here so that the chosen form has somewhere to be read into.
        if (!FMainInfo) {
            infos_.push_back(std::make_unique<TReportInfo>());
            FMainInfo = infos_.back().get();
        }
        // A form whose groupings cannot be read shows none, so none of another form is printed.
        ReadShown(L(kForms[i]), *FMainInfo);
    }
    FCurInfo = FMainInfo;
    GroupReflect(0, GroupList3);
    SortListClick();
}

// --- printing ---

void TOCRepWnd::RunStep(const std::function<void(TOCRepWnd&)>& step)
{
    // A std::function that was never assigned tests false; the user is then told that this report,
    // named by the window title, is not available.
    if (!step) {
        InfoBox(ApplicationTitle(), T(Txt::NotAvailable) + windowTitle());
        return;
    }
    try {
        // The step gets the window itself and reads the settings from its controls. Whatever it
        // throws ends here, an abort silently and anything else with a message, so the dialog
        // stays open for another try.
        step(*this);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TOCRepWnd::PrintTurnover() { RunStep(OCRepPrintSteps().PrintTurnover); }
void TOCRepWnd::PrintInventoryRegister() { RunStep(OCRepPrintSteps().PrintInventoryRegister); }
void TOCRepWnd::PrintMovement() { RunStep(OCRepPrintSteps().PrintMovement); }
void TOCRepWnd::PrintObjectList() { RunStep(OCRepPrintSteps().PrintObjectList); }
void TOCRepWnd::PrintUnifiedForms() { RunStep(OCRepPrintSteps().PrintUnifiedForms); }
void TOCRepWnd::PrintForm2DM() { RunStep(OCRepPrintSteps().PrintForm2DM); }

void TOCRepWnd::PrintBtnClick()
{
    // Tag is the report kind given to SetUp, not the page: kinds 0 and 1 share a page and still
    // print through different steps.
    switch (Tag) {
    case 0: PrintTurnover(); break;
    case 1: PrintInventoryRegister(); break;
    case 2: PrintMovement(); break;
    case 3: PrintObjectList(); break;
    case 4: PrintUnifiedForms(); break;
    case 5: PrintForm2DM(); break;
    default: break;
    }
}

void InstallOCRepWnd()
{
    // Has to run before the target is first called. The number in the arguments is the report
    // kind, and the handler returns true once the dialog is closed, whether or not anything was
    // printed.
    SetOCTarget(TOCTarget::AssetReport, [](const TOCTargetArgs& args) {
        TOCRepWnd::Execute(nullptr, args.Number);
        return true;
    });
}
