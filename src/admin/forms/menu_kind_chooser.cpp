/*
 * Lets the user pick what a menu item runs and keeps the choice in that item. FillLists loads the
 * combos first; SetItem then checks the item's radio and passes its kind to KindClicked, which
 * opens the matching box and looks up the stored target there. When the kind changes, and again
 * when the owner commits, StoreKindFields reads the box back into the item. Table forms and
 * add-ins are shown with a bracketed caption behind the name, so that part is cut off on reading.
 * Radios, boxes and kind numbers share one order, and Tracking mutes Changed during loading.
 */
#include "admin/forms/menu_kind_chooser.h"

#include "admin/activator.h"
#include "admin/admin_messages.h"
#include "admin/menu_admin.h"
#include "admin/plug_ins.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "queries/query_man.h"
#include "reports/report_man.h"
#include "scripting/bp_man.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_man.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }

QGroupBox* Box(const char* name, const char16_t* title, QWidget* parent)
{
    auto* box = new QGroupBox(T(title), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* PickList(const char* name, QWidget* parent, bool sorted)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(false);
    combo->setMinimumContentsLength(24);
    // With this policy the width comes from the 24 characters asked for above, so a long report or
    // query caption does not stretch the form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A plain mark that QComboBox itself does not act on; the lists marked true are sorted before
    // they go into the combo.
    combo->setProperty("sorted", sorted);
    return combo;
}

QRadioButton* Radio(const char* name, const char16_t* text, QWidget* parent)
{
    auto* r = new QRadioButton(T(text), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// The caption in square brackets of a reference "alias [caption]".
QString BracketCaption(const QString& reference) { return TQueryMan::RefDescription(reference); }

// The module as shown: in double quotes when it holds a blank.
QString QuotedModule(const QString& module) { return module.contains(u' ') ? u'"' + module + u'"' : module; }

}  // namespace

TMenuKindChooser::TMenuKindChooser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuKindChooser"));
    KindGroup = Box("KindGroup", AdmText::KindGroup2, this);
    rbNone = Radio("rbNone", AdmText::KindNone, KindGroup);
    rbTableForm = Radio("rbTableForm", AdmText::KindTableForm, KindGroup);
    rbActivator = Radio("rbActivator", AdmText::KindActivator, KindGroup);
    rbReport = Radio("rbReport", AdmText::KindReport, KindGroup);
    rbQuery = Radio("rbQuery", AdmText::KindQuery, KindGroup);
    rbProcedure = Radio("rbProcedure", AdmText::KindProcedure, KindGroup);
    rbAddIn = Radio("rbAddIn", AdmText::KindAddIn, KindGroup);
    auto* radios = new QGridLayout(KindGroup);
    const QRadioButton* order[] = {rbNone, rbTableForm, rbActivator, rbReport, rbQuery, rbProcedure, rbAddIn};
    // Four rows, filled column by column: i = 3 goes to row 3 of column 0, i = 5 (rbProcedure) to
    // row 1 of column 1.
    for (int i = 0; i < 7; ++i) radios->addWidget(const_cast<QRadioButton*>(order[i]), i % 4, i / 4);

    gbSysProc = Box("gbSysProc", AdmText::BoxSysProc, this);
    SysProcCmb = PickList("SysProcCmb", gbSysProc, false);
    (new QVBoxLayout(gbSysProc))->addWidget(SysProcCmb);

    gbTableForm = Box("gbTableForm", AdmText::BoxTableForm, this);
    LinkTfEdit = new QLineEdit(gbTableForm);
    LinkTfEdit->setObjectName(QStringLiteral("LinkTfEdit"));
    LinkTfEdit->setReadOnly(true);
    // The edit is read-only; this filter is how a right click in it reaches eventFilter and opens
    // the table-form list.
    LinkTfEdit->installEventFilter(this);
    LinkTfBtn = new QPushButton(QStringLiteral("..."), gbTableForm);
    LinkTfBtn->setObjectName(QStringLiteral("LinkTfBtn"));
    // Inside a dialog a push button is auto-default, and Enter in a nearby edit could press it.
    LinkTfBtn->setAutoDefault(false);
    LinkTfBtn->setFixedWidth(32);
    auto* tf = new QHBoxLayout(gbTableForm);
    tf->addWidget(LinkTfEdit, 1);
    tf->addWidget(LinkTfBtn);

    gbActivator = Box("gbActivator", AdmText::BoxActivator, this);
    ActivatorCmb = PickList("ActivatorCmb", gbActivator, false);
    ActivatorParamEdit = PickList("ActivatorParamEdit", gbActivator, false);
    ActivatorParamEdit->view()->setMinimumWidth(350);
    auto* act = new QFormLayout(gbActivator);
    act->addRow(ActivatorCmb);
    act->addRow(T(AdmText::ActivatorParamLabel), ActivatorParamEdit);

    gbReport = Box("gbReport", AdmText::BoxReport, this);
    RepCmb = PickList("RepCmb", gbReport, true);
    (new QVBoxLayout(gbReport))->addWidget(RepCmb);
    gbQuery = Box("gbQuery", AdmText::BoxQuery, this);
    QueryCmb = PickList("QueryCmb", gbQuery, true);
    (new QVBoxLayout(gbQuery))->addWidget(QueryCmb);
    gbProcedure = Box("gbProcedure", AdmText::BoxProcedure, this);
    ScriptCmb = PickList("ScriptCmb", gbProcedure, true);
    (new QVBoxLayout(gbProcedure))->addWidget(ScriptCmb);

    gbAddIn = Box("gbAddIn", AdmText::BoxAddIn, this);
    ePlugIns = new QLineEdit(gbAddIn);
    ePlugIns->setObjectName(QStringLiteral("ePlugIns"));
    ePIFunc = new QLineEdit(gbAddIn);
    ePIFunc->setObjectName(QStringLiteral("ePIFunc"));
    BitBtn1 = new QPushButton(QStringLiteral("..."), gbAddIn);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setFixedWidth(32);
    auto* addIn = new QGridLayout(gbAddIn);
    // The labels' letters lead to their edits (and show as mnemonics, not as "&").
    auto* moduleLabel = new QLabel(T(AdmText::AddInModule), gbAddIn);
    moduleLabel->setBuddy(ePlugIns);
    auto* functionLabel = new QLabel(T(AdmText::AddInFunction), gbAddIn);
    functionLabel->setBuddy(ePIFunc);
    addIn->addWidget(moduleLabel, 0, 0);
    addIn->addWidget(ePlugIns, 0, 1);
    addIn->addWidget(BitBtn1, 0, 2);
    addIn->addWidget(functionLabel, 1, 0);
    addIn->addWidget(ePIFunc, 1, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KindGroup);
    for (QGroupBox* b : {gbSysProc, gbTableForm, gbActivator, gbReport, gbQuery, gbProcedure, gbAddIn}) {
        layout->addWidget(b);
        // Hidden until ShowKind picks the one to show.
        b->hide();
    }
    layout->addStretch();

    const std::pair<QRadioButton*, int> kinds[] = {{rbNone, mikSysProc},    {rbTableForm, mikTableForm},
                                                   {rbActivator, mikActivator}, {rbReport, mikReport},
                                                   {rbQuery, mikQuery},      {rbProcedure, mikProcedure},
                                                   {rbAddIn, mikAddIn}};
    for (const auto& [radio, kind] : kinds) {
        // C++17 does not let a lambda capture a structured binding, so the kind is copied first.
        // The clicked signal comes from the user or from click(), not from setChecked, which is
        // why SetItem calls KindClicked itself.
        const int k = kind;
        connect(radio, &QRadioButton::clicked, this, [this, k] { KindClicked(k); });
    }
    connect(SysProcCmb, &QComboBox::activated, this, [this](int index) {
        // Row 0 sends no caption, so choosing it leaves the item's caption as it is.
        if (index > 0) emit TargetCaption(SysProcCmb->itemText(index));
        Edited();
    });
    connect(ActivatorCmb, &QComboBox::activated, this, [this](int index) {
        // The row serves as the index into Activators(), so the names must stay in that order;
        // sorting this combo would pair a name with another activator's parameters.
        const auto& activators = GetMenuAdmin().Activators();
        if (index >= 0 && index < int(activators.size())) {
            ActivatorParamEdit->clear();
            ActivatorParamEdit->addItems(activators[size_t(index)]->Params);
            // addItems selects the first row of an empty combo; -1 takes that back, so no
            // parameter is chosen until the user picks one.
            ActivatorParamEdit->setCurrentIndex(-1);
            ActivatorParamEdit->setEnabled(true);
            emit TargetCaption(activators[size_t(index)]->Description);
        }
        Edited();
    });
    connect(ActivatorParamEdit, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && !ActivatorParamEdit->itemText(index).isEmpty()) emit TargetCaption(ActivatorParamEdit->itemText(index));
        Edited();
    });
    connect(RepCmb, &QComboBox::activated, this, [this](int index) {
        // FillReports put the report item here as a raw pointer; index -1 gives null and no
        // caption.
        const auto* item = index < 0 ? nullptr : static_cast<const TXRItem*>(RepCmb->itemData(index).value<void*>());
        if (item) emit TargetCaption(item->Caption);
        Edited();
    });
    for (QComboBox* combo : {QueryCmb, ScriptCmb})
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            if (index >= 0) emit TargetCaption(BracketCaption(combo->itemText(index)));
            Edited();
        });
    connect(LinkTfBtn, &QPushButton::clicked, this, &TMenuKindChooser::ChooseTableForm);
    connect(BitBtn1, &QPushButton::clicked, this, &TMenuKindChooser::ChooseAddIn);
    // textEdited fires for typing and not for setText, so loading an item raises nothing here and
    // ChooseAddIn has to call Edited itself.
    connect(ePlugIns, &QLineEdit::textEdited, this, &TMenuKindChooser::Edited);
    connect(ePIFunc, &QLineEdit::textEdited, this, &TMenuKindChooser::Edited);
}

// Defined here, where TPlugInsList is a complete type: unique_ptr needs that to delete it, and the
// header has just a forward declaration.
TMenuKindChooser::~TMenuKindChooser() = default;

void TMenuKindChooser::Edited()
{
    if (Tracking) emit Changed();
}

// Call it before SetItem: refilling drops the current rows, and just the report choice is looked
// up again. If the query or procedure manager throws, a message is shown and the combo gets the
// names collected until then, so one failing list does not keep the other out.
void TMenuKindChooser::FillLists()
{
    SysProcCmb->clear();
    SysProcCmb->addItems(SysProcNames());
    ActivatorCmb->clear();
    QStringList names;
    GetMenuAdmin().GetActivatorNames(names);
    ActivatorCmb->addItems(names);
    FillReports();
    QStringList queries;
    try {
        QueryMan().ListAliases(queries, true, false);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    queries.sort(Qt::CaseInsensitive);
    QueryCmb->clear();
    QueryCmb->addItems(queries);
    QStringList procedures;
    try {
        BPMan().FillList(procedures, true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    procedures.sort(Qt::CaseInsensitive);
    ScriptCmb->clear();
    ScriptCmb->addItems(procedures);
}

// Sorts row numbers instead of the two lists, because captions[i] and items[i] belong together.
// Captions "b", "A" give the order {1, 0}, so "A" enters the combo first with its own item
// pointer. The sort is stable and ignores case, so captions that differ just in case keep the
// order they came in. The combo does not own the pointers; the report items have to live as long
// as they are listed.
void TMenuKindChooser::FillReports()
{
    QStringList captions;
    std::vector<TXRItem*> items;
    try {
        GetReportMan()->FillList(captions, items, true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return captions[a].compare(captions[b], Qt::CaseInsensitive) < 0; });
    RepCmb->clear();
    for (int i : order) RepCmb->addItem(captions[i], QVariant::fromValue<void*>(items[size_t(i)]));
    // Refilling lost the selection, so a report item that is on show gets its row back by alias.
    if (FItem && FItem->Kind == mikReport) TReportMan::SelectInCombo(FItem->ReportAlias, RepCmb);
}

// Works with Tracking off and puts back the value it found, so a caller that had it off while
// loading its own page keeps it off. The item is not copied: FItem points at the caller's item,
// which must stay alive until the next SetItem.
void TMenuKindChooser::SetItem(TCustMenuItem* item)
{
    const bool tracking = Tracking;
    Tracking = false;
    FItem = item;
    setEnabled(item != nullptr);
    // Set here whatever the item's kind, since KindClicked has no case for mikSysProc. The row is
    // the SysProc number itself; a negative one shows row 0.
    SysProcCmb->setCurrentIndex(item ? std::max(0, int(item->SysProc)) : -1);
    if (!item) {
        for (QRadioButton* r : {rbNone, rbTableForm, rbActivator, rbReport, rbQuery, rbProcedure, rbAddIn}) {
            // The checked radio of an exclusive group cannot be unchecked by setChecked(false), so
            // exclusivity is lifted for that moment.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        // -1 matches no box, so the seven boxes are hidden.
        ShowKind(-1);
        Tracking = tracking;
        return;
    }
    QRadioButton* radios[] = {rbNone, rbTableForm, rbActivator, rbReport, rbQuery, rbProcedure, rbAddIn};
    // A kind beyond mikAddIn would index past the array; it is shown as mikSysProc, and
    // KindClicked then puts that kind into the item.
    const int kind = item->Kind <= mikAddIn ? item->Kind : mikSysProc;
    radios[kind]->setChecked(true);
    KindClicked(kind);
    Tracking = tracking;
}

// No radio checked, as after SetItem(nullptr), counts as mikSysProc.
int TMenuKindChooser::SelectedKind() const
{
    if (rbTableForm->isChecked()) return mikTableForm;
    if (rbReport->isChecked()) return mikReport;
    if (rbQuery->isChecked()) return mikQuery;
    if (rbProcedure->isChecked()) return mikProcedure;
    if (rbActivator->isChecked()) return mikActivator;
    if (rbAddIn->isChecked()) return mikAddIn;
    return mikSysProc;
}

int TMenuKindChooser::SelectedSysProc() const { return std::max(0, SysProcCmb->currentIndex()); }

// Runs for a click and for the loading in SetItem, where the kind normally equals FItem->Kind and
// nothing is stored. On a real change the old kind's controls go into the item first, because
// StoreKindFields chooses by item.Kind. So a user who goes from a query to a report and back finds
// the query still chosen: QueryRef was kept and is looked up again.
void TMenuKindChooser::KindClicked(int kind)
{
    if (!FItem) return;
    if (FItem->Kind != kind) {
        StoreKindFields(*FItem);
        FItem->Kind = quint8(kind);
        Edited();
    }
    ShowKind(kind);
    switch (kind) {
    case mikTableForm:
        LinkTfEdit->setText(FItem->TfAlias.isEmpty() ? QString() : TfText(FItem->TfAlias));
        break;
    case mikActivator: SetUpActivator(); break;
    case mikReport:
        RepCmb->setEnabled(true);
        TReportMan::SelectInCombo(FItem->ReportAlias, RepCmb);
        break;
    case mikQuery:
    case mikProcedure: {
        QComboBox* combo = kind == mikQuery ? QueryCmb : ScriptCmb;
        // References are matched by alias alone, ignoring case, so an item whose stored caption
        // differs from the listed one still finds its row.
        const QString alias = TQueryMan::RefAlias(kind == mikQuery ? FItem->QueryRef : FItem->ProcRef);
        combo->setEnabled(true);
        // Cleared first, so an empty or unlisted alias does not leave the row of the item shown
        // before.
        combo->setCurrentIndex(-1);
        for (int i = 0; i < combo->count() && !alias.isEmpty(); ++i)
            if (TQueryMan::RefAlias(combo->itemText(i)).compare(alias, Qt::CaseInsensitive) == 0) {
                combo->setCurrentIndex(i);
                break;
            }
        break;
    }
    case mikAddIn: SetUpAddIn(); break;
    default: break;
    }
}

// A kind is the index of its box: mikReport, 3, shows gbReport. A value outside 0 to 6 hides them
// all.
void TMenuKindChooser::ShowKind(int kind)
{
    QGroupBox* boxes[] = {gbSysProc, gbTableForm, gbActivator, gbReport, gbQuery, gbProcedure, gbAddIn};
    for (int i = 0; i < 7; ++i) boxes[i]->setVisible(i == kind);
}

// Without an exact match of the stored name the combo has no row and the parameter list stays
// empty and disabled. The parameters are loaded before the stored one is looked up, and
// MatchFixedString ignores its letter case. Should two activators share a name, the last one wins,
// as the loop runs to the end.
void TMenuKindChooser::SetUpActivator()
{
    ActivatorCmb->setEnabled(true);
    const auto& activators = GetMenuAdmin().Activators();
    int found = -1;
    for (size_t i = 0; i < activators.size(); ++i)
        if (activators[i]->Name == FItem->ActivatorName) found = int(i);
    ActivatorCmb->setCurrentIndex(found);
    ActivatorParamEdit->clear();
    ActivatorParamEdit->setEnabled(found >= 0);
    if (found < 0) return;
    ActivatorParamEdit->addItems(activators[size_t(found)]->Params);
    ActivatorParamEdit->setCurrentIndex(ActivatorParamEdit->findText(FItem->ActivatorParam, Qt::MatchFixedString));
}

void TMenuKindChooser::SetUpAddIn()
{
    // Scanned once, for the first add-in item shown, and kept for the life of the widget; modules
    // added below stay in the list as well.
    if (!FAddIns) {
        FAddIns = std::make_unique<TPlugInsList>();
        FAddIns->Scan();
    }
    const QString module = FItem->AddInModule.trimmed();
    QString shown = QuotedModule(FItem->AddInModule);
    if (!module.isEmpty()) {
        int at = FAddIns->IndexOf(module);
        // A module outside the list is added if its name has an extension: "calc.dll" is tried,
        // "calc" is not. A missing file is reported yet still tried. Add may return null, so the
        // index is looked up once more, and a negative one leads to the second message.
        if (at < 0 && !QFileInfo(module).suffix().isEmpty()) {
            if (!QFileInfo::exists(module)) WarningBox(ApplicationTitle(), T(AdmText::AddInNotFound) + module);
            if (TPlugIns* added = FAddIns->Add(module)) added->ReadDescription();
            at = FAddIns->IndexOf(module);
        }
        if (at < 0)
            WarningBox(ApplicationTitle(), T(AdmText::AddInNotListed).arg(module));
        else
            shown += QStringLiteral(" - [") + (*FAddIns)[at].Description + u']';
    }
    ePlugIns->setText(shown);
    ePIFunc->setText(FItem->AddInFunction);
}

QString TMenuKindChooser::TfAliasOfText(const QString& text)
{
    const qsizetype p = text.indexOf(u'[') + 1;  // counted from 1
    // In "SALES - [Orders]" the bracket gives p = 9, and the first 5 characters, "SALES", remain.
    // Text without a bracket gives p = 0 and an empty alias. The ending of an unknown form is cut
    // the same way, so its alias survives being shown and stored.
    return p >= 5 ? text.left(p - 4) : QString();
}

// A manager that throws is treated like one that lacks the form, so the alias can still be shown.
QString TMenuKindChooser::TfText(const QString& alias)
{
    TTfItem* item = nullptr;
    try {
        item = GetTfMan()->FindItem(alias);
    } catch (const std::exception&) {
        item = nullptr;
    }
    return item ? alias + QStringLiteral(" - [") + item->Title + u']' : alias + T(AdmText::TfUnknown);
}

// Chooses by item.Kind, not by the radio, so the caller must have Kind right first; the fields of
// the other kinds are left as they are. SysProc is not stored here but fetched through
// SelectedSysProc.
void TMenuKindChooser::StoreKindFields(TCustMenuItem& item) const
{
    switch (item.Kind) {
    case mikTableForm: item.TfAlias = TfAliasOfText(LinkTfEdit->text()); break;
    case mikActivator: {
        const auto& activators = GetMenuAdmin().Activators();
        const int at = ActivatorCmb->currentIndex();
        item.ActivatorName = at >= 0 && at < int(activators.size()) ? activators[size_t(at)]->Name : QString();
        item.ActivatorParam = ActivatorParamEdit->currentText();
        break;
    }
    case mikReport: item.ReportAlias = TReportMan::ComboAlias(RepCmb); break;
    case mikQuery: item.QueryRef = QueryCmb->currentText(); break;
    case mikProcedure: item.ProcRef = ScriptCmb->currentText(); break;
    case mikAddIn: {
        // Undoes the display text of SetUpAddIn and ChooseAddIn. In "a b.dll" - [Sums] the closing
        // quote is at 8, so mid(1, 7) gives a b.dll; calc.dll - [Sums] ends at its first blank and
        // gives calc.dll. Without a closing quote the rest of the text is taken.
        QString lead = ePlugIns->text();
        while (lead.startsWith(u' ')) lead.remove(0, 1);
        if (lead.startsWith(u'"')) {
            const qsizetype close = lead.indexOf(u'"', 1);
            item.AddInModule = close < 0 ? lead.mid(1) : lead.mid(1, close - 1);
        } else {
            const qsizetype blank = lead.indexOf(u' ');
            item.AddInModule = blank < 0 ? lead : lead.left(blank);
        }
        const QString f = ePIFunc->text();
        const qsizetype blank = f.indexOf(u' ');
        // "Total - [Sum of rows]" gives "Total"; a name without a blank is taken whole.
        item.AddInFunction = blank < 0 ? f : f.left(blank);
        break;
    }
    default: break;
    }
}

// Puts the choice into the edit in the shape TfAliasOfText can cut; the item gets the alias later,
// through StoreKindFields. Cancel leaves the text untouched. Exceptions end in a message here,
// because a slot must not throw into the event loop.
void TMenuKindChooser::ChooseTableForm()
{
    LinkTfEdit->setFocus();
    try {
        TTfMan* man = GetTfMan();
        man->LoadList();
        TSelTfForm dialog(this);
        dialog.setWindowTitle(T(AdmText::TfChooserCaption));
        TTfCollect& list = man->GetList();
        for (int i = 0; i < list.Count(); ++i) dialog.AddItem(list.GetItem(i));
        if (list.Count() > 0) dialog.SetSelectedItem(list.GetItem(0));
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedItem()) return;
        const TTfItem* chosen = dialog.SelectedItem();
        LinkTfEdit->setText(chosen->TfAlias + QStringLiteral(" - [") + chosen->Title + u']');
        emit TargetCaption(chosen->Title);
        Edited();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Scans afresh instead of using FAddIns, so modules that appeared since that first scan can be
// offered. The item is not written here; its fields follow through StoreKindFields.
void TMenuKindChooser::ChooseAddIn()
{
    TPlugInsList list;
    list.Scan();
    int plugIn = -1;
    int function = -1;
    if (!ShowPlugInsListDialog(list, QString(), plugIn, function) || plugIn < 0 || plugIn >= list.Count()) return;
    TPlugIns& chosen = list[plugIn];
    ePlugIns->setText(QuotedModule(chosen.FileName) + QStringLiteral(" - [") + chosen.Description + u']');
    // Called before Functions is measured, since function is an index into it; an index outside
    // it, such as -1, clears the function edit.
    chosen.ReadFunctions();
    if (function >= 0 && function < int(chosen.Functions.size())) {
        const TPlugInsFunction& f = chosen.Functions[size_t(function)];
        ePIFunc->setText(f.Name + QStringLiteral(" - [") + f.Description + u']');
        if (!f.Description.isEmpty()) emit AddInCaption(f.Description);
    } else {
        ePIFunc->clear();
    }
    Edited();
}

// Returning true swallows the right press, so the line edit does not handle it as well; other
// events go on to the base class.
bool TMenuKindChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LinkTfEdit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ChooseTableForm();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
