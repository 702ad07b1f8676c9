/*
 * Builds every page of the dialog in code, one page for each selection it can ask for, and lets
 * Tag choose the page, the stored values to load and what "Формировать" writes back. Tag, FFound
 * and FReportInfo must be set before the dialog is shown, because FormShow reads Tag and FFound on
 * each showing that is not the window manager's own. A typed code passes through CallValid against
 * its reference book, while F7 goes through CallLookup and takes the code and name from a chosen
 * row. CountButtonClick first makes the edits let go, then checks and stores the selection in the
 * shared OCSvodCond() or OCRep1Data(). The grouping list works directly on the caller's report
 * description, so its moves and ticks take effect at once, whichever button ends the dialog.
 */
#include "fixedassets/forms/svod_u_frm.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/svod_u_frm_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/base/variant.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>

#include <tuple>

namespace {
namespace Txt = OCSvodText;
QString L(const char* text) { return QString::fromLatin1(text); }

// The form's width is fixed; the modes differ in height alone. The boxes on the pages take kWidth
// - 16, which is 414.
constexpr int kWidth = 430;
constexpr int kTop = 44;        // the two labels above the notebook
constexpr int kBottom = 53;     // the buttons below it
constexpr int kButtonsUp = 47;  // the buttons' top above the form's bottom
// The form's height in the modes 0 to 3; the material report's grows by its "Объекты" box.
constexpr int kHeight[] = {216, 497, 467, 400};
// Serves both as the growth of the form and, less 4 pixels of gap, as the height of the two
// "Объекты" groups. With the box the material report is 467 + 88 = 555 high, its notebook 555 - 44
// - 53 = 458, and the group ends at 370 + 84 = 454, just inside.
constexpr int kObjectsBox = 88;

// The name column of the row whose code is `code` in the table; empty when there is none or
// the table cannot be read (the run's page only shows it).
QString NameOf(const char* alias, const char* nameField, const QVariant& code)
{
    // The arguments are aliases: the table's description turns them into the physical table and
    // field names, which SqlIdentifier then writes for the kind of server. The code itself is
    // bound as a parameter, so an integer and a text key both work without quoting.
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QString::fromLatin1(alias), info);
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(info.FieldNameByAlias(QString::fromLatin1(nameField)), kind) +
                     QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                     SqlIdentifier(info.FieldNameByAlias(QStringLiteral("COD")), kind) + QStringLiteral("=:COD");
        q.ParamByName(QStringLiteral("COD")).SetValue(code);
        q.Open();
        const QString name = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return name;
    } catch (const std::exception&) {
        // A failed read and a missing row look the same to the caller, so the check of the group
        // code in mode 6 refuses the code in both cases.
        return {};
    }
}

// The reference book of a code edit: its table form, the key field and the name field.
struct TCodeBook {
    // The table is named as LookupEx and SqlLookupValue take it; key and name are field aliases,
    // which CallLookup hands to FieldByAlias.
    const char* table;
    const char* key;
    const char* name;
};
const TCodeBook kGroupBook{"OC_GROUP", "COD", "GR_NAME"};
const TCodeBook kOtdelBook{"OTDEL", "COD", "D_NAME"};
const TCodeBook kMolBook{"KADRY", "TAB_N", "FAMALIO"};

// The person's name field, FAMALIO or an installation's FIO.
QString NameField(const TCodeBook& book)
{
    // The person's book alone has a second spelling. FIO is taken when the description was read,
    // lacks FAMALIO and has FIO; in every other case the wanted name goes back unchanged, and the
    // read that follows reports what is wrong.
    const QString wanted = L(book.name);
    if (wanted != u"FAMALIO") return wanted;
    try {
        TTblInfo info;
        if (GetTblMan()->GetTblInfo(L(book.table), info) && !info.FindField(wanted) &&
            info.FindField(QStringLiteral("FIO")))
            return QStringLiteral("FIO");
    } catch (const EAbort&) {
        // An abort has to be passed on here, before the general handler below can swallow it and
        // let the lookup go on.
        throw;
    } catch (const std::exception&) {
    }
    return wanted;
}

// The name of the book's row whose key is `key`; Null when there is none (bound, never
// spliced). Errors of the table reach the caller.
Variant BookName(const TCodeBook& book, const QString& key)
{
    // NameField is asked on each call, so the person's book reads its description before the
    // lookup itself.
    return SqlLookupValue(L(book.table), L(book.key), key, NameField(book));
}

// Null becomes an empty text and padding blanks go, so a code from a fixed-width column compares
// and measures like a typed one.
QString FieldText(const TField& f) { return f.IsNull() ? QString() : f.AsString().trimmed(); }

// The text of the edit's value, not of what is being typed. An integer edit gives its number in
// plain digits, so 0 becomes "0" and not an empty text; a text edit keeps leading zeros.
QString EditText(const TGetEdit* e)
{
    const TMValue& v = e->Value();
    if (v.IsEmpty()) return {};
    return e->GetType() == gtInt ? QString::number(v.AsInteger()) : v.AsString().trimmed();
}

// The geometry is set here at once because NameLabel and BoxCheck compute their own widths from
// box->width(). A box sized later would leave them with the wrong width.
QGroupBox* Box(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(rect);
    return box;
}

// The type decides how the code is read later: gtInt edits hold a number, gtChar edits a text
// whose leading zeros count. CallLookup, CallValid and EditText all branch on it.
TGetEdit* CodeEdit(QGroupBox* box, const char* name, int type)
{
    auto* edit = new TGetEdit(box);
    edit->setObjectName(QLatin1String(name));
    edit->SetType(type);
    edit->setGeometry(10, 22, 120, 24);
    return edit;
}

QLabel* NameLabel(QGroupBox* box, const char* name)
{
    auto* label = new QLabel(box);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(12, 48, box->width() - 22, 18);
    return label;
}

// A template because page 3 uses TGetCheckBox where the other pages use QCheckBox. In a box 414
// wide the check starts at 142, right of the edit that ends at 130, and is 262 wide.
template <class TCheck>
TCheck* BoxCheck(QGroupBox* box, const char* name, const char16_t* caption)
{
    auto* check = new TCheck(T(caption), box);
    check->setObjectName(QLatin1String(name));
    check->setGeometry(142, 23, box->width() - 152, 22);
    return check;
}

TGetRadioGroup* ObjectsGroup(QWidget* parent, const char* name, const QRect& rect)
{
    auto* group = new TGetRadioGroup(parent);
    group->setObjectName(QLatin1String(name));
    group->setTitle(T(Txt::Objects));
    group->SetItems({T(Txt::ObjectItems[0]), T(Txt::ObjectItems[1])});
    group->SetItemIndexSilently(0);
    group->setGeometry(rect);
    return group;
}

// One position of the conditions string that CountButtonClick puts together for mode 0.
QString FlagChar(bool on) { return on ? QStringLiteral("+") : QStringLiteral("-"); }

}  // namespace

// Creates all pages once, whatever the mode, and connects the signals after the widgets have their
// first values, so that setting up does not run the handlers. The widgets are children of the
// dialog and are deleted with it.
TSvodUFrm::TSvodUFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SvodUFrm"));
    setWindowTitle(T(Txt::Caption));

    LPeriod = new QLabel(this);
    LPeriod->setObjectName(QStringLiteral("LPeriod"));
    LPeriod->setAlignment(Qt::AlignCenter);
    LPeriod->setGeometry(8, 4, kWidth - 16, 18);
    LFound = new QLabel(this);
    LFound->setObjectName(QStringLiteral("LFound"));
    LFound->setAlignment(Qt::AlignCenter);
    LFound->setGeometry(8, 23, kWidth - 16, 18);
    QFont bold = LFound->font();
    bold.setBold(true);
    LFound->setFont(bold);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QWidget* pages[4];
    // The order of adding gives the page its index, and FormShow uses Tag 0 to 3 directly as that
    // index. PageEdits relies on the same numbering.
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(Notebook1);
        pages[i]->setObjectName(QLatin1String(Txt::PageNames[i]));
        Notebook1->addWidget(pages[i]);
    }
    const int w = kWidth - 16;

    // Page 0 "AmortSvod".
    const auto split = [&](const char* name, const char16_t* caption, int y) {
        auto* c = new QCheckBox(T(caption), pages[0]);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(16, y, w - 16, 24);
        return c;
    };
    CheckOtdel = split("CheckOtdel", Txt::SplitOtdel, 6);
    CheckGroup = split("CheckGroup", Txt::SplitGroup, 32);
    CheckMOL = split("CheckMOL", Txt::SplitMol, 58);
    CheckShpz = split("CheckShpz", Txt::SplitShpz, 84);

    // Page 1 "Svved".
    QWidget* p = pages[1];
    QGroupBox* box = Box(p, "gbGroups", T(Txt::GroupsBox), {8, 0, w, 68});
    edGroup = CodeEdit(box, "edGroup", gtInt);
    chkGroup = BoxCheck<QCheckBox>(box, "chkGroup", Txt::WithSubgroups);
    lbGroup = NameLabel(box, "lbGroup");
    box = Box(p, "gbOtdels", T(Txt::OtdelsBox), {8, 72, w, 68});
    edOtdel = CodeEdit(box, "edOtdel", gtChar);
    chkOtdel = BoxCheck<QCheckBox>(box, "chkOtdel", Txt::WithSubdepartments);
    lbOtdel = NameLabel(box, "lbOtdel");
    box = Box(p, "gbSort", T(Txt::SortBox), {8, 144, w, 92});
    // The lambda holds `box` by reference, and `box` is reused for each group box in turn. Its
    // three calls must come before the next Box(), or the buttons would land in the wrong box.
    const auto sort = [&](const char* name, const char16_t* caption, int y) {
        auto* r = new QRadioButton(T(caption), box);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(12, y, w - 24, 22);
        return r;
    };
    SortGroup = sort("SortGroup", Txt::SortGroup, 20);
    SortDevision = sort("SortDevision", Txt::SortDevision, 42);
    SortMol = sort("SortMol", Txt::SortMol, 64);
    // Radio buttons with one parent exclude each other, so one of the three is checked from here
    // on. CountButtonClick relies on this: neither department nor person checked means sorting by
    // group.
    SortGroup->setChecked(true);
    box = Box(p, "gbMol", T(Txt::MolBox), {8, 240, w, 68});
    edMol = CodeEdit(box, "edMol", gtChar);
    lbMol = NameLabel(box, "lbMol");
    RadioGroup1 = ObjectsGroup(p, "RadioGroup1", {8, 312, w, kObjectsBox - 4});

    // Page 2 "MatRep". The department's code is a text, as the book keeps it: "021" stays.
    p = pages[2];
    box = Box(p, "gbOtdel2", T(Txt::OtdelNumberBox), {8, 0, w, 68});
    edOtdel2 = CodeEdit(box, "edOtdel2", gtChar);
    chkOtdel2 = BoxCheck<QCheckBox>(box, "chkOtdel2", Txt::WithSubdepartments);
    lbOtdel2 = NameLabel(box, "lbOtdel2");
    box = Box(p, "gbGroupings", T(Txt::Groupings), {8, 72, w, 150});
    const int listWidth = w - 64;
    // The header stands alone above the list, so it needs a model of its own with one column and
    // no rows. QHeaderView does not take ownership of a model; the box as parent deletes it.
    auto* headerModel = new QStandardItemModel(0, 1, box);
    headerModel->setHorizontalHeaderLabels({T(Txt::GroupingName)});
    GroupListHeader = new QHeaderView(Qt::Horizontal, box);
    GroupListHeader->setObjectName(QStringLiteral("GroupListHeader"));
    GroupListHeader->setModel(headerModel);
    GroupListHeader->setStretchLastSection(false);
    GroupListHeader->setSectionsClickable(false);
    GroupListHeader->resizeSection(0, 240);
    GroupListHeader->setGeometry(10, 20, listWidth, 22);
    GroupList = new QListWidget(box);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setToolTip(T(Txt::GroupListHint));
    GroupList->setGeometry(10, 42, listWidth, 98);
    // This lambda too sees `box` by reference and has to be used up before `box` moves on to the
    // groups box below.
    const auto arrow = [&](const char* name, Qt::ArrowType type, const char16_t* hint, int y) {
        auto* b = new QToolButton(box);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setToolTip(T(hint));
        b->setGeometry(w - 46, y, 34, 30);
        return b;
    };
    buUp = arrow("buUp", Qt::UpArrow, Txt::Up, 42);
    buDown = arrow("buDown", Qt::DownArrow, Txt::Down, 78);
    // Without a description there is nothing to move.
    buUp->setEnabled(false);
    buDown->setEnabled(false);
    box = Box(p, "gbGroup2", T(Txt::GroupsBox), {8, 226, w, 68});
    edGroup2 = CodeEdit(box, "edGroup2", gtInt);
    chkGroup2 = BoxCheck<QCheckBox>(box, "chkGroup2", Txt::WithSubgroups);
    lbGroup2 = NameLabel(box, "lbGroup2");
    box = Box(p, "gbMol2", T(Txt::MolBox), {8, 298, w, 68});
    edMol2 = CodeEdit(box, "edMol2", gtChar);
    lbMol2 = NameLabel(box, "lbMol2");
    RadioGroup2 = ObjectsGroup(p, "RadioGroup2", {8, 370, w, kObjectsBox - 4});
    // Hidden explicitly, not just by being on another page: FormShow asks isHidden() to decide
    // whether the form needs the extra height. A caller that wants the group shows it before the
    // dialog opens.
    RadioGroup2->hide();

    // Page 3 "RepTotalAmort", laid out for the totals; the run by stored queries moves its boxes.
    p = pages[3];
    GroupBox8 = Box(p, "GroupBox8", T(Txt::AccountBox), {8, 1, w, 70});
    GetEdit1 = CodeEdit(GroupBox8, "GetEdit1", gtChar);
    auto* sub = new QLabel(T(Txt::WithSubaccounts), GroupBox8);
    sub->setObjectName(QStringLiteral("labSubAccounts"));
    sub->setGeometry(142, 23, w - 152, 22);
    GroupBox9 = Box(p, "GroupBox9", T(Txt::GroupBox), {8, 76, w, 70});
    // A text edit although it takes a group code, so it accepts any characters. CallValid and, in
    // mode 6, CountButtonClick therefore parse the number themselves.
    GetEdit2 = CodeEdit(GroupBox9, "GetEdit2", gtChar);
    GetCheckBox1 = BoxCheck<TGetCheckBox>(GroupBox9, "GetCheckBox1", Txt::WithSubgroups);
    labGrName = NameLabel(GroupBox9, "labGrName");
    GroupBox10 = Box(p, "GroupBox10", T(Txt::OtdelNumberBox), {8, 151, w, 70});
    GetEdit3 = CodeEdit(GroupBox10, "GetEdit3", gtChar);
    GetCheckBox2 = BoxCheck<TGetCheckBox>(GroupBox10, "GetCheckBox2", Txt::WithSubdepartments);
    labPodrName = NameLabel(GroupBox10, "labPodrName");
    GroupBox11 = Box(p, "GroupBox11", T(Txt::MolBox), {8, 226, w, 70});
    GetEdit4 = CodeEdit(GroupBox11, "GetEdit4", gtChar);
    labMOL = NameLabel(GroupBox11, "labMOL");

    // The buttons; "Справка" hidden, at the place of "Отменить".
    const auto button = [this](const char* name, const char16_t* text, int left) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 0, 95, 30);
        return b;
    };
    CountButton = button("CountButton", Txt::Count, 8);
    LookButton = button("LookButton", Txt::Look, 109);
    CancelButton = button("CancelButton", Txt::Cancel, 210);
    HelpButton = button("HelpButton", Txt::Help, 210);
    CountButton->setDefault(true);
    LookButton->setEnabled(false);
    HelpButton->hide();
    // A first height that puts the notebook and the buttons in place. FormShow sets the proper one
    // in modes 0 to 3; mode 6 gets none there and keeps the height the form has.
    SetHeight(275);

    // In an active window the press has moved the focus to the button: an edit still being
    // edited has refused to be left and has shown why.
    connect(CountButton, &QPushButton::pressed, this, [this] {
        refusedByPress_ = false;
        if (!isActiveWindow() || CountButton->hasFocus()) return;
        for (TGetEdit* e : PageEdits())
            if (e->Editing()) refusedByPress_ = true;
    });
    connect(CountButton, &QPushButton::clicked, this, [this] { CountButtonClick(); });
    connect(LookButton, &QPushButton::clicked, this, [this] { LookButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    // In mode 6 CallValid returns at once, so the names beside the group and the department follow
    // the typing here instead. In the other modes they change when a code is validated or chosen
    // by F7.
    connect(GetEdit2, &QLineEdit::textChanged, this, [this] {
        if (Tag == 6) ShowGroupName();
    });
    connect(GetEdit3, &QLineEdit::textChanged, this, [this] {
        if (Tag == 6) ShowDepartmentName();
    });

    // GetEdit1 and GetEdit4 are left out: they have no book in KindOf, so their text is taken as
    // typed. For the edits listed, F7 alone and with Alt, Ctrl or Shift ends in the same
    // CallLookup.
    for (TGetEdit* e : {edGroup, edOtdel, edMol, edOtdel2, edGroup2, edMol2, GetEdit2, GetEdit3}) {
        e->F7Keys.Only.SetHint(T(Txt::HintF7));
        e->F7Keys.Alt.SetHint(T(Txt::HintAlt));
        e->F7Keys.Ctrl.SetHint(T(Txt::HintCtrl));
        e->F7Keys.Shift.SetHint(T(Txt::HintShift));
        for (TF7EventDesc* d : {&e->F7Keys.Only, &e->F7Keys.Alt, &e->F7Keys.Ctrl, &e->F7Keys.Shift}) d->SetEnabled(true);
        e->SetOnF7Keys([this](TGetEdit* sender, TF7Info&) { CallLookup(sender); });
        e->OnValid = [this](TGetEdit* sender, TValidInfo& res) { CallValid(sender, res.Value); };
    }

    connect(GroupList, &QListWidget::currentRowChanged, this, [this] { GroupListClick(); });
    // itemChanged also comes from changes made by code, not just from the user's tick, so
    // GroupListClickCheck has to cope with being called while the list is being filled. An item
    // not in the list gives row -1, which it turns away.
    connect(GroupList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { GroupListClickCheck(GroupList->row(item)); });
    connect(buUp, &QToolButton::clicked, this, [this] { buUpClick(); });
    connect(buDown, &QToolButton::clicked, this, [this] { buDownClick(); });
}

// Escape and closing the window end exec() with Rejected, which is 0; it becomes 2, the same as
// the cancel button. The results 1, 4 and 2 given to done() pass through unchanged.
int TSvodUFrm::ShowModal()
{
    const int r = exec();
    return r == QDialog::Rejected ? 2 : r;
}

// Text that is no number gives 0, the same as a blank edit. Telling the two apart is left to
// CountButtonClick, which parses the text with its own success flag.
int TSvodUFrm::GroupCode() const { return GetEdit2->GetText().trimmed().toInt(); }
QString TSvodUFrm::DepartmentCode() const { return GetEdit3->GetText().trimmed(); }

// For a height of 216 the notebook gets 216 - 44 - 53 = 119 and the buttons stand at 216 - 47 =
// 169, six pixels below it.
void TSvodUFrm::SetHeight(int height)
{
    resize(kWidth, height);
    Notebook1->setGeometry(0, kTop, kWidth, height - kTop - kBottom);
    for (QPushButton* b : {CountButton, LookButton, CancelButton, HelpButton}) b->move(b->x(), height - kButtonsUp);
}

void TSvodUFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing reads the conditions or the parameters again; a window manager's own
    // showing (after a minimised window) is none.
    if (!event->spontaneous()) FormShow();
}

// --- the modes ---

void TSvodUFrm::FormShow()
{
    QString found, notFound;
    QWidget* first = CountButton;
    // Each mode fills its page from the shared data, sets the two wordings for LFound and picks
    // the widget that gets the focus. Modes 3 and 6 leave LPeriod as it stands.
    switch (Tag) {
    case 0: {
        const TSvodCond& cond = OCSvodCond();
        CheckOtdel->setChecked(cond.ByDepartments());
        CheckShpz->setChecked(cond.ByCostCodes());
        CheckGroup->setChecked(cond.ByGroups());
        CheckMOL->setChecked(cond.ByPersons());
        LPeriod->setText(T(Txt::AmortPeriod) + GetOCPeriod().PeriodText(0, cond.Period));
        found = T(Txt::FoundMasculine);
        notFound = T(Txt::NotFoundMasculine);
        SetHeight(kHeight[0]);
        first = CheckOtdel;
        break;
    }
    // The stored selection goes into the edits first; FirstLoad then works from the edits, so it
    // has to come after them.
    case 1: {
        const TRep1Data& data = OCRep1Data();
        edGroup->SetValue(TMValue(int(data.GroupCod)));
        chkGroup->setChecked(data.GroupWithSub);
        edOtdel->SetValue(TMValue(data.OtdelCod));
        chkOtdel->setChecked(data.OtdelWithSub);
        edMol->SetValue(TMValue(data.MolCod));
        // Values outside the known ones fall back to the first choice: a scope other than 1 shows
        // item 0, and a SortBy other than 1 or 2 checks sorting by group.
        RadioGroup1->SetItemIndexSilently(data.ObjectScope == 1 ? 1 : 0);
        (data.SortBy == 1 ? SortDevision : data.SortBy == 2 ? SortMol : SortGroup)->setChecked(true);
        LPeriod->setText(T(Txt::SvvedPeriod) + GetOCPeriod().PeriodText(0, data.Period));
        found = T(Txt::FoundFeminine);
        notFound = T(Txt::NotFoundFeminine);
        SetHeight(kHeight[1]);
        FirstLoad();
        // "Повторить" closes the dialog without storing anything, so the names found by FirstLoad
        // and the scope shown have to be put into the shared data already here.
        TRep1Data& shown = OCRep1Data();
        shown.GroupName = lbGroup->text();
        shown.OtdelName = lbOtdel->text();
        shown.MolName = lbMol->text();
        shown.ObjectScope = RadioGroup1->GetItemIndex();
        first = edGroup;
        break;
    }
    case 2:
        LPeriod->setText(T(Txt::MatRepPeriod) + GetOCPeriod().PeriodText(0, OCRep1Data().Period));
        found = T(Txt::FoundMasculine);
        notFound = T(Txt::NotFoundMasculine);
        // isHidden() and not isVisible(): the notebook may still show another page at this point,
        // and a group on a page not shown is invisible even when the caller has switched it on.
        SetHeight(kHeight[2] + (RadioGroup2->isHidden() ? 0 : kObjectsBox));
        first = edOtdel2;
        break;
    case 3:
        SetHeight(kHeight[3]);
        first = GetEdit1;
        break;
    default: break;
    }
    LFound->setText((FFound ? found : notFound) + T(Txt::Question));
    LookButton->setEnabled(FFound);
    if (Tag >= 0 && Tag <= 3) Notebook1->setCurrentIndex(Tag);
    // Mode 6 borrows page 3 and puts the period where the other modes ask their question. The page
    // has to be switched before GroupBox9 is asked, because isVisible() is false on a page not
    // shown; if the caller hid the box, the focus goes to the button.
    if (Tag == 6) {
        LFound->setText(GetOCPeriod().PeriodText(1));
        Notebook1->setCurrentIndex(3);
        first = GroupBox9->isVisible() ? static_cast<QWidget*>(GetEdit2) : CountButton;
    }
    if (first && first->isVisible()) first->setFocus();
}

// Goes by the page and not by Tag, since modes 3 and 6 share page 3. Page 0 has only check boxes
// and gives an empty list.
QList<TGetEdit*> TSvodUFrm::PageEdits() const
{
    QList<TGetEdit*> edits;
    switch (Notebook1->currentIndex()) {
    case 1: edits = {edGroup, edOtdel, edMol}; break;
    case 2: edits = {edOtdel2, edGroup2, edMol2}; break;
    case 3: edits = {GetEdit1, GetEdit2, GetEdit3, GetEdit4}; break;
    default: break;
    }
    return edits;
}

// True means that no edit of the page is still being edited, so their values can be read. The
// first edit that refuses gets the focus back and ends the loop.
bool TSvodUFrm::LeaveEditing()
{
    // A press of the button has tried to leave the edit already, and shown its refusal.
    const bool refused = refusedByPress_;
    // The flag counts for one attempt; left set, it would make a later click refuse without trying
    // the edit.
    refusedByPress_ = false;
    for (TGetEdit* e : PageEdits()) {
        if (!e->Editing()) continue;
        if (refused) {
            e->setFocus();
            return false;
        }
        try {
            e->SetEditing(false);
        } catch (const EAbort&) {
        } catch (const std::exception& ex) {
            ShowAppException(ex);
        }
        // The edit's own state decides, not whether something was thrown: a refusal may come as an
        // abort, as an error already shown, or without either.
        if (e->Editing()) {
            e->setFocus();
            return false;
        }
    }
    return true;
}

// Each return before done(1) leaves the dialog open with what the user typed. Modes 2 and 3 have
// no case: nothing is stored for them, and the dialog just closes with 1.
void TSvodUFrm::CountButtonClick()
{
    // A code still typed is checked first; its refusal keeps the dialog.
    if (!LeaveEditing()) return;
    switch (Tag) {
    case 0:
        // The positions are department, cost code, group, person and a constant minus, which is
        // not the order of the boxes on the page. With department and group ticked the string is
        // "+-+--".
        OCSvodCond().Conditions = FlagChar(CheckOtdel->isChecked()) + FlagChar(CheckShpz->isChecked()) +
                                  FlagChar(CheckGroup->isChecked()) + FlagChar(CheckMOL->isChecked()) + u'-';
        break;
    case 1: {
        // The codes must fit the statement's rows, which OC_SVVED keys by them.
        TSvodUsWidths widths;
        // The widths are read before anything is stored, so a failure here leaves both the dialog
        // and the previous selection as they were.
        try {
            widths = SvodUsWidths();
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
        const QString otdel = EditText(edOtdel);
        const QString mol = EditText(edMol);
        // A code as long as its field still fits: with a width of 3, "021" passes and "0210" is
        // refused. The department is checked first, and the first code too long gets the message
        // and the focus.
        for (const auto& [code, width, field, edit] :
             {std::tuple{otdel, widths.Otdel, "OTDEL", edOtdel}, std::tuple{mol, widths.Mol, "MOL", edMol}}) {
            if (code.size() <= width) continue;
            ShowAppException(Exception(T(Txt::TooLong).arg(L(field))));
            edit->setFocus();
            return;
        }
        // Reached after the checks have passed. Clear() comes first so that nothing of the
        // previous selection survives beside the new one.
        TRep1Data& data = OCRep1Data();
        data.Clear();
        data.GroupCod = edGroup->Value().IsEmpty() ? 0 : edGroup->Value().AsInteger();
        data.GroupWithSub = chkGroup->isChecked();
        data.OtdelCod = otdel;
        data.OtdelWithSub = chkOtdel->isChecked();
        data.MolCod = mol;
        data.SortBy = SortDevision->isChecked() ? 1 : SortMol->isChecked() ? 2 : 0;
        data.ObjectScope = RadioGroup1->GetItemIndex() == 1 ? 1 : 0;
        // Encodes the record as filled so far, so the codes, the flags, the sorting and the scope
        // must be assigned above this line.
        data.SvodUs = EncodeSvodUs(data);
        data.GroupName = lbGroup->text();
        data.OtdelName = lbOtdel->text();
        data.MolName = lbMol->text();
        break;
    }
    case 6: {
        // A group code must be a whole number that names a group.
        const QString typed = GetEdit2->GetText().trimmed();
        bool number = false;
        // Blank and "0" pass as no group; "12a" and "-3" are refused without a query; "7" passes
        // when NameOf finds a name for it. With GroupBox9 hidden the text is not checked at all.
        const int code = typed.toInt(&number);
        if (GroupBox9->isVisible() && !typed.isEmpty() &&
            (!number || code < 0 || (code > 0 && NameOf("OC_GROUP", "COD", code).isEmpty()))) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::NoGroupOfCode) + typed, mbOK, mrOk);
            GetEdit2->setFocus();
            return;
        }
        break;
    }
    default: break;
    }
    done(1);
}

// Closes without LeaveEditing and without storing: the stored data is to be used as it is, so
// changes made on the page do not count.
void TSvodUFrm::LookButtonClick() { done(4); }
void TSvodUFrm::CancelButtonClick() { done(2); }
void TSvodUFrm::HelpButtonClick() { ShowHelp(HelpContext); }

// --- the code edits ---

namespace {
enum TBookKind { bkGroup, bkOtdel, bkMol, bkNone };

// Ties each edit to its reference book by identity. An edit with a book has to be added here as
// well as to the constructor's loop and the label table in CallLookup; otherwise F7 and validation
// pass it by.
TBookKind KindOf(const TSvodUFrm& f, const TGetEdit* e)
{
    if (e == f.edGroup || e == f.edGroup2 || e == f.GetEdit2) return bkGroup;
    if (e == f.edOtdel || e == f.edOtdel2 || e == f.GetEdit3) return bkOtdel;
    if (e == f.edMol || e == f.edMol2) return bkMol;
    return bkNone;
}

// Whatever is neither group nor department gets the person's book, bkNone included, so callers
// must turn bkNone away first, as CallLookup and CallValid do.
const TCodeBook& BookOf(TBookKind kind) { return kind == bkGroup ? kGroupBook : kind == bkOtdel ? kOtdelBook : kMolBook; }
}  // namespace

void TSvodUFrm::CallLookup(TGetEdit* sender)
{
    const TBookKind kind = KindOf(*this, sender);
    if (kind == bkNone) return;
    const TCodeBook& book = BookOf(kind);
    const std::pair<const TGetEdit*, QLabel*> labels[] = {
        {edGroup, lbGroup}, {GetEdit2, labGrName},   {edGroup2, lbGroup2}, {edOtdel, lbOtdel},
        {GetEdit3, labPodrName}, {edOtdel2, lbOtdel2}, {edMol, lbMol},       {edMol2, lbMol2}};
    QLabel* label = nullptr;
    for (const auto& [e, l] : labels)
        if (e == sender) label = l;
    try {
        TXTable chosen;
        // A lookup closed without a choice leaves the code and its name untouched.
        if (!GetTfMan()->LookupEx(this, chosen, nullptr, nullptr, L(book.table))) return;
        const TField& code = chosen.FieldByAlias(L(book.key));
        // The name is read before the edit is changed: if the field is missing and this throws,
        // the edit and its label still belong together.
        const QString name = FieldText(chosen.FieldByAlias(NameField(book)));
        // A numeric key may come as a floating field, so it is read as one and cut to an integer;
        // Null becomes 0, which stands for no group.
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

void TSvodUFrm::CallValid(TGetEdit* sender, const TMValue& value)
{
    // The run by stored queries checks its group itself, on "Формировать".
    if (Tag == 6) return;
    // Edits without a book accept anything. For the others an exception thrown below is the
    // refusal, and errors from reading the book travel the same way.
    const TBookKind kind = KindOf(*this, sender);
    if (kind == bkNone) return;
    switch (kind) {
    case bkGroup: {
        // A group edit of page 3 takes any text: the code is what it shows.
        const QString typed = sender->GetType() == gtInt ? sender->GetText().trimmed()
                                                         : (value.IsEmpty() ? QString() : value.AsString().trimmed());
        // A blank text counts as the number 0 and skips the lookup. "12x" is refused as no number,
        // while "007" becomes 7 and is looked up as "7".
        bool number = typed.isEmpty();
        const int code = number ? 0 : typed.toInt(&number);
        if (!number) throw Exception(T(Txt::GroupNotNumber));
        QString name;
        if (code != 0) {
            const Variant found = BookName(kGroupBook, QString::number(code));
            if (found.IsNull() || found.IsEmpty()) throw Exception(T(Txt::NoGroup));
            name = found.AsString().trimmed();
        }
        // Set after all checks, so a refused code leaves the earlier name standing. The labels of
        // all pages get the name, which spares finding the one that belongs to the sender; for a
        // blank code or 0 they are emptied.
        for (QLabel* l : {lbGroup, lbGroup2, labGrName}) l->setText(name);
        break;
    }
    case bkOtdel:
    case bkMol: {
        const QString code = value.IsEmpty() ? QString() : value.AsString().trimmed();
        QList<QLabel*> labels = kind == bkOtdel ? QList<QLabel*>{lbOtdel, lbOtdel2, labPodrName}
                                                : QList<QLabel*>{lbMol, lbMol2};
        QString name;
        if (!code.isEmpty()) {
            // The statement keys its rows by the code: it must fit OC_SVVED's field.
            if (sender == edOtdel || sender == edMol) {
                // Just the two edits of the turnover statement have this limit; the same codes on
                // the other pages may be longer. CountButtonClick repeats the check, since a value
                // can also come from the stored selection.
                const TSvodUsWidths widths = SvodUsWidths();
                const bool otdel = sender == edOtdel;
                if (code.size() > (otdel ? widths.Otdel : widths.Mol))
                    throw Exception(T(Txt::TooLong).arg(otdel ? QStringLiteral("OTDEL") : QStringLiteral("MOL")));
            }
            const Variant found = BookName(BookOf(kind), code);
            if (found.IsNull() || found.IsEmpty()) throw Exception(T(kind == bkOtdel ? Txt::NoOtdel : Txt::NoMol));
            name = found.AsString().trimmed();
        }
        // As with the group, reached once the code is accepted, and a blank code clears the name.
        for (QLabel* l : labels) l->setText(name);
        break;
    }
    default: break;
    }
}

// Finds the names for the codes FormShow has just restored. It shows no message: a saved selection
// that can no longer be read should not stop the dialog from opening.
void TSvodUFrm::FirstLoad()
{
    struct TRestored {
        TGetEdit* edit;
        QLabel* label;
        const TCodeBook& book;
        QString key;
    };
    // A group of 0 or less means none; its key stays empty and the loop below passes over it.
    const int group = edGroup->Value().IsEmpty() ? 0 : edGroup->Value().AsInteger();
    const TRestored restored[] = {{edGroup, lbGroup, kGroupBook, group > 0 ? QString::number(group) : QString()},
                                  {edOtdel, lbOtdel, kOtdelBook, EditText(edOtdel)},
                                  {edMol, lbMol, kMolBook, EditText(edMol)}};
    for (const TRestored& r : restored) {
        if (r.key.isEmpty()) continue;
        try {
            const Variant name = BookName(r.book, r.key);
            // A code without a row in the book is no error here: the edit keeps it. Only a failed
            // read, in the handler below, clears the code.
            if (!name.IsNull() && !name.IsEmpty()) r.label->setText(name.AsString().trimmed());
        } catch (const std::exception&) {
            // The code cannot be shown with its name: it goes.
            r.edit->SetValue(r.edit->GetType() == gtInt ? TMValue(0) : TMValue(QString()));
        }
    }
}

// --- the grouping list ---

void TSvodUFrm::GroupReflect(int index)
{
    // Without a report description the list stays as it is. Otherwise it is refilled from the
    // description, and the arrows are set again explicitly, since the current row may end up with
    // the same number and then send no signal.
    if (!FReportInfo) return;
    FillReportGroupList(GroupList, FReportInfo, index);
    GroupListClick();
    GroupList->viewport()->update();
}

void TSvodUFrm::GroupListClick()
{
    // With three rows, row 0 can go down, row 1 both ways and row 2 up. With no current row, which
    // is -1, both arrows are off.
    const int i = GroupList->currentRow();
    buUp->setEnabled(i > 0);
    buDown->setEnabled(i >= 0 && i < GroupList->count() - 1);
}

void TSvodUFrm::UpdateGroupButtons()
{
    // With an empty list or no current row the arrows keep their state.
    if (GroupList->count() == 0 || GroupList->currentRow() < 0) return;
    GroupListClick();
}

void TSvodUFrm::GroupListClickCheck(int row)
{
    // The row doubles as the index into Groups, so the list and the description must stay in the
    // same order; buUpClick and buDownClick refill the list after each exchange for that reason.
    if (!FReportInfo || row < 0 || row >= int(FReportInfo->Groups.size())) return;
    TGroupInfo* info = FReportInfo->Groups[size_t(row)].Info.get();
    const QListWidgetItem* item = GroupList->item(row);
    if (!info || !item) return;
    if (info->Fixed) {
        // A fixed grouping always takes part.
        const QSignalBlocker block(GroupList);
        GroupList->item(row)->setCheckState(Qt::Checked);
        return;
    }
    info->Active = item->checkState() == Qt::Checked;
}

void TSvodUFrm::buUpClick()
{
    const int i = GroupList->currentRow();
    // The description is changed first and the list redrawn from it, with the index of the moved
    // grouping passed along so that it can be followed to its new place.
    if (FReportInfo && i > 0 && i < int(FReportInfo->Groups.size())) {
        FReportInfo->Exchange(i, i - 1);
        GroupReflect(i - 1);
    }
    UpdateGroupButtons();
}

void TSvodUFrm::buDownClick()
{
    const int i = GroupList->currentRow();
    // The size is cast before 1 is taken off: for an empty vector the unsigned size less 1 would
    // wrap to a huge number, while here it gives -1 and the condition fails.
    if (FReportInfo && i >= 0 && i < int(FReportInfo->Groups.size()) - 1) {
        FReportInfo->Exchange(i, i + 1);
        GroupReflect(i + 1);
    }
    UpdateGroupButtons();
}

// --- the run's page ---

void TSvodUFrm::ShowGroupName()
{
    // Runs on each change of the text and queries the book each time. Blank, non-numeric and
    // negative texts clear the label without a query.
    const int code = GroupCode();
    labGrName->setText(code > 0 ? NameOf("OC_GROUP", "GR_NAME", code) : QString());
}

void TSvodUFrm::ShowDepartmentName()
{
    // The code stays a text, so "021" and "21" are different departments.
    const QString code = DepartmentCode();
    labPodrName->setText(code.isEmpty() ? QString() : NameOf("OTDEL", "D_NAME", code));
}
