/*
 * Builds the fixed-asset pages of the configuration dialog, fills them from the settings and hands
 * the user's changes to a write batch. The constructor makes the controls, but a page is read only
 * when it is first shown, and ocLoaded_ records that. Edits then mark their controls, except while
 * Loading is set. ValidateAll checks the loaded pages, and CollectChanges queues only marked
 * controls of loaded pages, so a page never opened adds nothing to the batch. Each page has one
 * settings array, and the lists of boxes and spins are matched to their keys by position.
 */
#include "fixedassets/forms/oc_config_form.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_messages.h"
#include "configdb/config_lookups.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_bindings.h"
#include "fixedassets/forms/oc_config_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tableforms/tf_man.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace OCConfigText;

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

template <class T>
T* Named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The settings array of each module page.
constexpr int kPageArray[TFOConfig::kOCPages] = {1, 3, 4, 5, 6};

// A spin edit's change outside the filling marks it and the dialog.
template <class Spin>
void MarkOnChange(TFKConfig& form, Spin* spin)
{
    // The form is the connection's context, so the slot goes away with it. Without the Loading
    // test, filling a page would count as the user's edit.
    QObject::connect(spin, &Spin::valueChanged, &form, [&form, spin] {
        if (form.Loading) return;
        SetControlMark(spin, true);
        form.SetModified();
    });
}

// The lines come as one text split at "|", and their order matters because the settings store the
// position of the chosen line, not its words.
TGetComboBox* Box(TFKConfig& form, QWidget* parent, const char* name, const char16_t* lines)
{
    auto* box = Named(new TGetComboBox(parent), name);
    box->addItems(Text(lines).split(u'|'));
    // The first line, taken as the box is made, is not the user's choice.
    box->SetModified(false);
    box->OnValid = [&form](QWidget*, TValidInfo&) { form.SetModified(); };
    return box;
}

TGetEdit* DateEdit(TFKConfig& form, QWidget* parent, const char* name)
{
    auto* edit = Named(new TGetEdit(parent), name);
    edit->SetType(gtDate);
    // This only tells the dialog that something changed; whether the date is written depends on
    // the edit's own Modified, which AddDate tests.
    edit->OnValid = [&form](TGetEdit*, TValidInfo&) { form.SetModified(); };
    return edit;
}

void MarkList(TFKConfig& form, QTreeWidget* list)
{
    // A tree list's change is kept as a mark on the widget, and CollectChanges looks for that mark
    // before it writes the list back.
    SetControlMark(list, true);
    form.SetModified();
}

// A list of codes with their names and the buttons under it; "Удалить" works only on a
// selected line.
QTreeWidget* CodeList(TFKConfig& form, QWidget* parent, const char* name, const char16_t* first,
                      const char16_t* second, int firstWidth, int secondWidth, std::function<void(QTreeWidget*)> add)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setHeaderLabels({Text(first), Text(second)});
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, firstWidth);
    list->setColumnWidth(1, secondWidth);
    // The button names are built from the list's name: "lvOCAddSpr" gives "lvOCAddSprAdd" and
    // "lvOCAddSprDelete".
    auto* addButton = Named(new TGetButton(Text(Add), parent), (QByteArray(name) + "Add").constData());
    auto* delButton = Named(new TGetButton(Text(Delete), parent), (QByteArray(name) + "Delete").constData());
    delButton->setEnabled(false);
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, delButton,
                     [list, delButton] { delButton->setEnabled(!list->selectedItems().isEmpty()); });
    // The function is captured by value because the parameter is gone once CodeList returns. An
    // abort ends the addition silently and other errors are shown, so add may throw to refuse a
    // line.
    addButton->OnClick = [list, add](TGetButton*) {
        try {
            add(list);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    };
    delButton->OnClick = [&form, list](TGetButton*) {
        QList<QTreeWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty()) return;
        // Deleting the item also takes it out of the tree. The line that becomes current is then
        // selected, so the delete button stays enabled and can be pressed again, until the list is
        // empty.
        delete selected.first();
        MarkList(form, list);
        list->setFocus();
        if (QTreeWidgetItem* current = list->currentItem()) current->setSelected(true);
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(delButton);
    buttons->addStretch();
    // The layout is installed on the parent itself, so the parent must hold nothing but this list
    // and its buttons.
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return list;
}

QStringList Column(const QTreeWidget* list)
{
    // Only the codes in the first column are returned, in the order shown. The descriptions beside
    // them are never stored.
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
}

// The table's description in the dictionary; empty when the dictionary does not know it.
QString TableCaption(const QString& alias, bool* known)
{
    // Without a table manager an alias counts as unknown, the same as one missing from the
    // dictionary.
    TTblMan* man = GetTblMan();
    TTblItem* item = man ? man->FindItem(alias) : nullptr;
    *known = item != nullptr;
    return item ? item->Info.Caption : QString();
}

// The lines of a table list: an alias the dictionary does not know stays, so that a save
// writes it back, and says so.
void FillTables(QTreeWidget* list, const QString& setting)
{
    list->clear();
    // Empty parts are dropped, so "A; ;B" gives the two lines A and B. The list is not marked
    // here, so filling alone does not cause a write.
    for (const QString& part : setting.split(u';')) {
        const QString alias = part.trimmed();
        if (alias.isEmpty()) continue;
        bool known = false;
        const QString caption = TableCaption(alias, &known);
        new QTreeWidgetItem(list, {alias, known ? caption : Text(NotInDictionary)});
    }
}

// The name of a movement operation by its code in OC_MOVES; false when no row has the code.
bool MoveName(const QString& code, QString& name)
{
    TTblMan* man = GetTblMan();
    TTblInfo info;
    bool isNumber = false;
    const int value = code.toInt(&isNumber);
    // A code that is not a whole number, or a dictionary without OC_MOVES, ends here before a
    // query is built.
    if (!isNumber || !man || !man->FindItem(QStringLiteral("OC_MOVES")) || !man->GetTblInfo(QStringLiteral("OC_MOVES"), info))
        return false;
    TQuery q;
    q.DatabaseName = info.Database;
    // The field aliases are turned into the table's real names and quoted for the server in use,
    // while the code itself goes in as a parameter.
    q.SQL << QStringLiteral("SELECT %1 FROM %2 WHERE %3=:COD")
                 .arg(SqlIdentifier(info.FieldNameByAlias(QStringLiteral("NAME")), info.EffectiveServerKind()),
                      CfgTableSql(info.Database, info.PhysicalName),
                      SqlIdentifier(info.FieldNameByAlias(QStringLiteral("COD")), info.EffectiveServerKind()));
    q.ParamByName(QStringLiteral("COD")).SetAsInteger(value);
    q.Open();
    if (q.Eof()) return false;
    name = q.Fields()[0].AsString().trimmed();
    return true;
}

// The lines of an operation list: a code OC_MOVES does not hold stays, and says so.
void FillMoves(QTreeWidget* list, const QString& setting)
{
    list->clear();
    // Operation lists are separated by commas, unlike the table lists, which use semicolons.
    // CollectChanges joins each kind with the same sign.
    for (const QString& part : setting.split(u',')) {
        const QString code = part.trimmed();
        if (code.isEmpty()) continue;
        QString name;
        bool found = false;
        // The error is caught for each code, so a failing query marks that line as not found and
        // the rest of the list is still filled and can be saved.
        try {
            found = MoveName(code, name);
        } catch (const std::exception&) {
            found = false;
        }
        new QTreeWidgetItem(list, {code, found ? name : Text(NotInMoves)});
    }
}

// A date edit's text as a date; a text that is not one gives false.
bool EditDate(const TGetEdit* edit, TMDate& date)
{
    // The dots are removed first, so an edit holding nothing but its separators, such as "  .  .
    // ", counts as an empty date and gives true, not as a bad one.
    QString bare = edit->GetText();
    bare.remove(u'.');
    if (bare.trimmed().isEmpty()) {
        date = TMDate();
        return true;
    }
    bool ok = false;
    date = TMDate::Parse(edit->GetText(), ok);
    return ok;
}

void ShowDate(TGetEdit* edit, const TDescript& d)
{
    bool ok = false;
    const TMDate date = TMDate::Parse(d.Value.AsString(), ok);
    // A stored text that does not parse as a date is shown as an empty date.
    edit->SetValue(ok ? TMValue(date) : TMValue(TMDate()));
}

void AddDate(TConfigWriteBatch& batch, TDescript& d, TGetEdit* edit)
{
    // An untouched edit is not queued, so opening the page does not rewrite its date.
    if (!edit->Modified()) return;
    TMDate date;
    // The result is not tested because ValidateOCPages refuses a text that is not a date before
    // changes are collected. An empty date is stored as an empty text. The edit loses its mark
    // only through the callback given to the batch.
    EditDate(edit, date);
    batch.AddStr(d, date.IsNull() ? QString() : date.AsText(), [edit] { edit->SetModified(false); });
}

}  // namespace

TFOConfig::TFOConfig(QWidget* parent) : TFKConfig(parent)
{
    setObjectName(QStringLiteral("FOConfig"));
    tsOC = AddPage(pcPages, "tsOC", PageOC);
    tsOCInter = AddPage(pcPages, "tsOCInter", PageInter);
    tsOCTax = AddPage(pcPages, "tsOCTax", PageTax);
    tsOCAmort = AddPage(pcPages, "tsOCAmort", PageAmort);
    tsOCF11 = AddPage(pcPages, "tsOCF11", PageF11);
    // The position here is used as the TOCPage value, the index into kPageArray and the index into
    // ocLoaded_, so the order must agree in all three.
    ocPages_ = {tsOC, tsOCInter, tsOCTax, tsOCAmort, tsOCF11};
    BuildMainPage();
    BuildInterPage();
    BuildTaxPage();
    BuildAmortPage();
    BuildF11Page();
    // The dialog only grows to fit the added pages; a size that is already larger is kept.
    resize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));
    // Connected after the pages are built, so page changes during construction do not start a load
    // into controls that do not exist yet.
    connect(pcPages, &QTabWidget::currentChanged, this, &TFOConfig::OCPagesChange);
}

// The focus signal comes from the application and can still fire while the base classes destroy
// their widgets. By then AmortBoxes is gone, and Qt would drop the connection only in the QObject
// destructor, so it is cut here first.
TFOConfig::~TFOConfig() { disconnect(amortFocus_); }

void TFOConfig::BuildMainPage()
{
    auto* inner = PageControl(tsOC, "pcOC");
    QWidget* main = AddPage(inner, "tsOCMain", MainSettings);
    pcOCLists = PageControl(tsOC, "pcOCLists");
    QWidget* spr = AddPage(pcOCLists, "tsOCSpr", OCSpr);
    tsOCAddSpr = AddPage(pcOCLists, "tsOCAddSpr", OCAddSpr);
    QWidget* sub = AddPage(pcOCLists, "tsOCSubSpr", OCSubSpr);
    QWidget* cache = AddPage(pcOCLists, "tsOCCache", OCCache);
    pcOCLists->setCurrentWidget(tsOCAddSpr);
    auto* pageLayout = new QVBoxLayout(tsOC);
    pageLayout->addWidget(inner);
    pageLayout->addWidget(pcOCLists, 1);

    edOCFillChar = Named(new TGetEdit(main), "edOCFillChar");
    edOCFillChar->SetType(gtChar);
    edOCFillChar->setMaxLength(1);
    edOCFillChar->OnValid = [this](TGetEdit*, TValidInfo&) { SetModified(); };
    edValUsd = Named(new TGetEdit(main), "edValUsd");
    edValUsd->SetType(gtChar);
    edValUsd->OnValid = [this](TGetEdit*, TValidInfo& res) {
        // An empty code is accepted without a lookup, and so is a code when no currency lookup is
        // registered.
        QString code = res.Value.AsString();
        const TConfigRefSlot& slot = ConfigLookups().Ref(TConfigRef::Currency);
        if (!code.trimmed().isEmpty() && slot.Find) {
            // Kept because Find takes the code by reference and may change it; the error message
            // has to show what the user typed.
            const QString typed = code.trimmed();
            if (!slot.Find(code)) {
                ShowError(Text(NoCurrency).replace(QStringLiteral("%s"), typed));
                res.Apply = false;
                return;
            }
            // Takes the code as Find left it, so the stored form is the lookup's and not
            // necessarily the typed one.
            res.Value = TMValue(code);
        }
        SetModified();
    };
    edValUsd->SetOnF7([](TGetEdit*, TF7Info& res) {
        const TConfigRefSlot& slot = ConfigLookups().Ref(TConfigRef::Currency);
        QString code;
        // With no chooser registered, or nothing chosen, the edit's value is left as it was.
        if (!slot.Choose || !slot.Choose(code)) return;
        res.Value = TMValue(code);
        res.Apply = true;
    });
    gcbInwAdd = Named(new TGetCheckBox(Text(InwAdd), main), "gcbInwAdd");
    gcbUsdUse = Named(new TGetCheckBox(Text(UsdUse), main), "gcbUsdUse");
    for (TGetCheckBox* box : {gcbInwAdd, gcbUsdUse}) box->OnValid = [this](QWidget*, TValidInfo&) { SetModified(); };

    auto* period = Named(new QGroupBox(Text(Period), main), "gbOCPeriod");
    OCMonth = Box(*this, period, "OCMonth", Months);
    OCYear = Named(new QSpinBox(period), "OCYear");
    // The range is set before MarkOnChange is connected, since raising the spin from 0 to 1997
    // emits a change that would mark the period. It also keeps the year at four digits, which
    // ChosenPeriod relies on.
    OCYear->setRange(1997, 2100);
    MarkOnChange(*this, OCYear);
    auto* periodLayout = new QHBoxLayout(period);
    // The month as wide as its longest name, the year beside it.
    periodLayout->addWidget(OCMonth);
    periodLayout->addWidget(OCYear);
    periodLayout->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(Text(FillChar), edOCFillChar);
    form->addRow(Text(ValUsd), edValUsd);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->addLayout(form);
    mainLayout->addWidget(gcbInwAdd);
    mainLayout->addWidget(period);
    mainLayout->addWidget(gcbUsdUse);

    lvOCSpr = Named(new QTreeWidget(spr), "lvOCSpr");
    lvOCSpr->setHeaderHidden(true);
    lvOCSpr->setRootIsDecorated(false);
    // The signal also fires when FillCriteria sets the check boxes, so the Loading test keeps the
    // filling from marking the list.
    connect(lvOCSpr, &QTreeWidget::itemChanged, this, [this] {
        if (!Loading) MarkList(*this, lvOCSpr);
    });
    (new QVBoxLayout(spr))->addWidget(lvOCSpr);
    auto chooseTable = [this](QTreeWidget* list) {
        // The two lists are filled side by side, so the position returned by the prompt picks the
        // alias directly and the shown line need not be parsed.
        QStringList aliases, lines;
        if (TTblMan* man = GetTblMan())
            for (const auto& item : man->GetItems()) {
                aliases << item->Alias();
                lines << item->Alias() + u'\t' + item->Info.Caption;
            }
        const int chosen = GetPrompts().Choose(Text(ChooseTables), Text(ChooseTables), lines, 0);
        // A negative answer means that nothing was chosen, and the list stays unmarked.
        if (chosen < 0 || chosen >= aliases.size()) return;
        bool known = false;
        const QString caption = TableCaption(aliases[chosen], &known);
        new QTreeWidgetItem(list, {aliases[chosen], caption});
        MarkList(*this, list);
    };
    lvOCAddSpr = CodeList(*this, tsOCAddSpr, "lvOCAddSpr", ColTable, ColDescr, 90, 175, chooseTable);
    lvOCSubSpr = CodeList(*this, sub, "lvOCSubSpr", ColTable, ColDescr, 90, 175, chooseTable);

    grgOcNom = Named(new TGetRadioGroup(cache), "grgOcNom");
    grgOcNom->setTitle(Text(OcNom));
    grgOcNom->SetItems(Text(OcNomItems).split(u'|'));
    grgOcNom->OnValid = [this](QWidget*, TValidInfo&) { SetModified(); };
    auto* cacheLayout = new QVBoxLayout(cache);
    cacheLayout->addWidget(grgOcNom);
    cacheLayout->addStretch();
    SetHelpContext(tsOC, 921);
}

void TFOConfig::BuildInterPage()
{
    auto* layout = new QVBoxLayout(tsOCInter);
    for (const TInterRow& row : InterRows) {
        layout->addWidget(new QLabel(Text(row.Label), tsOCInter));
        TGetComboBox* box = Box(*this, tsOCInter, row.Control, row.Lines);
        layout->addWidget(box);
        // The order follows InterRows; FillOCPage and CollectChanges find the key of a box by the
        // same index.
        InterBoxes.push_back(box);
    }
    layout->addStretch();
    SetHelpContext(tsOCInter, 922);
}

void TFOConfig::BuildTaxPage()
{
    auto* period = Named(new QGroupBox(Text(TaxPeriod), tsOCTax), "gbTaxPeriod");
    deI_N = DateEdit(*this, period, "deI_N");
    deI_K = DateEdit(*this, period, "deI_K");
    auto* periodLayout = new QVBoxLayout(period);
    auto* dates = new QHBoxLayout;
    dates->addWidget(deI_N);
    dates->addWidget(deI_K);
    periodLayout->addLayout(dates);
    auto* note = new QLabel(Text(TaxPeriodNote), period);
    note->setWordWrap(true);
    periodLayout->addWidget(note);

    auto* inner = PageControl(tsOCTax, "pcOCTax");
    QWidget* repair = AddPage(inner, "tsOCRepair", Repair);
    QWidget* sale = AddPage(inner, "tsOCSale", Sale);
    QWidget* other = AddPage(inner, "tsOCOther", Other);
    // An operation chosen in the table form of OC_MOVES; one already listed is refused.
    auto addMove = [this](QTreeWidget* list) {
        TXTable table;
        // Without a choice the list is left alone and unmarked.
        if (!GetTfMan()->Lookup(this, table, nullptr, nullptr, QStringLiteral("OC_MOVES"))) return;
        const QString code = table.FieldByAlias(QStringLiteral("COD")).AsString().trimmed();
        // The exception goes to the add button's handler in CodeList, which shows it. It is thrown
        // before the line is made, so the list does not change.
        if (Column(list).contains(code)) throw Exception(Text(AlreadyListed));
        new QTreeWidgetItem(list, {code, table.FieldByAlias(QStringLiteral("NAME")).AsString().trimmed()});
        MarkList(*this, list);
    };
    // CodeList puts its own layout on the widget it gets, and this page needs a further row under
    // the list, so the list gets a separate widget.
    auto* repairList = new QWidget(repair);
    lvOCNMoveRm = CodeList(*this, repairList, "lvOCNMoveRm", ColType, ColName, 60, 350, addMove);
    ceOCNPrRash = Named(new QDoubleSpinBox(repair), "ceOCNPrRash");
    ceOCNPrRash->setDecimals(0);
    // The upper limit fits into an int, as it must: CollectChanges converts the value with int()
    // before queueing it.
    ceOCNPrRash->setRange(0, 999999999);
    ceOCNPrRash->setGroupSeparatorShown(true);
    MarkOnChange(*this, ceOCNPrRash);
    auto* repairLayout = new QVBoxLayout(repair);
    repairLayout->addWidget(repairList, 1);
    auto* rash = new QHBoxLayout;
    rash->addWidget(new QLabel(Text(PrRash), repair));
    rash->addWidget(ceOCNPrRash);
    rash->addWidget(new QLabel(Text(Percent), repair));
    repairLayout->addLayout(rash);
    lvOCNMoveRl = CodeList(*this, sale, "lvOCNMoveRl", ColType, ColName, 60, 350, addMove);

    geSprFP = Named(new TGetEdit(other), "geSprFP");
    geSprFP->SetType(gtInt);
    geSprFP->OnValid = [this](TGetEdit*, TValidInfo&) { SetModified(); };
    auto* otherLayout = new QVBoxLayout(other);
    auto* sprLabel = new QLabel(Text(SprFP), other);
    sprLabel->setWordWrap(true);
    otherLayout->addWidget(sprLabel);
    otherLayout->addWidget(geSprFP);
    otherLayout->addStretch();

    auto* layout = new QVBoxLayout(tsOCTax);
    layout->addWidget(period);
    layout->addWidget(inner, 1);
}

void TFOConfig::BuildAmortPage()
{
    auto* state = Named(new QGroupBox(Text(AmortState), tsOCAmort), "gbAmortState");
    auto* inner = PageControl(tsOCAmort, "pcOCAmort");
    QWidget* books = AddPage(inner, "tsOCBooks", ForBooks);
    QWidget* tax = AddPage(inner, "tsOCTaxAm", ForTax);
    // Parents by position in the table of boxes: the first goes into the state group, the next two
    // to the books page and the last two to the tax page. A row added to the table needs an entry
    // here too.
    QWidget* parents[] = {state, books, books, tax, tax};
    for (size_t i = 0; i < std::size(OCConfigText::AmortBoxes); ++i) {
        const TAmortBox& row = OCConfigText::AmortBoxes[i];
        AmortBoxes.push_back(Box(*this, parents[i], row.Control, row.Lines));
    }
    // The same pairing for the spins: the first belongs to the books page and the others to the
    // tax page, which the layouts below repeat by index.
    QWidget* spinParents[] = {books, tax, tax, tax, tax};
    for (size_t i = 0; i < std::size(OCConfigText::AmortSpins); ++i) {
        const TAmortSpin& row = OCConfigText::AmortSpins[i];
        auto* spin = Named(new QSpinBox(spinParents[i]), row.Control);
        // The limits come before the connection, because a lower limit above 0 changes the value,
        // and that must not count as the user's edit.
        spin->setRange(row.Low, row.High);
        MarkOnChange(*this, spin);
        AmortSpins.push_back(spin);
    }
    (new QVBoxLayout(state))->addWidget(AmortBoxes[0]);
    auto* booksLayout = new QFormLayout(books);
    booksLayout->addRow(AmortBoxes[1]);
    booksLayout->addRow(AmortBoxes[2]);
    booksLayout->addRow(Text(OCConfigText::AmortSpins[0].Caption), AmortSpins[0]);
    auto* taxLayout = new QFormLayout(tax);
    taxLayout->addRow(AmortBoxes[3]);
    taxLayout->addRow(AmortBoxes[4]);
    for (size_t i = 1; i < AmortSpins.size(); ++i)
        taxLayout->addRow(Text(OCConfigText::AmortSpins[i].Caption), AmortSpins[i]);
    auto* layout = new QVBoxLayout(tsOCAmort);
    layout->addWidget(state);
    layout->addWidget(inner, 1);
    // The check runs whenever the state box gains the focus. It waits for the page to be loaded,
    // since before that the boxes do not show the stored settings. The connection is kept so that
    // the destructor can cut it.
    amortFocus_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == AmortBoxes[0] && ocLoaded_[OCAmort]) AmortStateEntered();
    });
}

void TFOConfig::BuildF11Page()
{
    auto* period = Named(new QGroupBox(Text(F11Period), tsOCF11), "gbF11Period");
    DateEdit1 = DateEdit(*this, period, "DateEdit1");
    DateEdit2 = DateEdit(*this, period, "DateEdit2");
    auto* dates = new QHBoxLayout(period);
    dates->addWidget(DateEdit1);
    dates->addWidget(DateEdit2);
    auto* layout = new QVBoxLayout(tsOCF11);
    layout->addWidget(period);
    layout->addStretch();
}

TDescript& TFOConfig::Rec(int array, const char16_t* key)
{
    // A missing key is raised as an exception with the key as its text, so callers use the
    // reference without a null test. The array number must be the one that holds the key.
    TDescript* d = GetOCSettings().Find(array, QString::fromUtf16(key));
    if (!d) throw Exception(QString::fromUtf16(key));
    return *d;
}

void TFOConfig::FormCreate()
{
    TFKConfig::FormCreate();
    const std::pair<QWidget*, int> contexts[] = {{tsUchet, 907}, {tsAutor, 908},   {tsChets, 909},
                                                 {tsInterface, 910}, {tsInit, 903}, {tsEditor, 904}};
    for (const auto& [page, context] : contexts) SetHelpContext(page, context);
    // StartPage has to be set before this runs, as ShowOCConfig does. When this changes the
    // current page, OCPagesChange loads the new one.
    pcPages->setCurrentWidget(StartPage ? StartPage : tsOC);
}

void TFOConfig::LockGeneralSettings()
{
    TFKConfig::LockGeneralSettings();
    // Every setting of the module is one for everybody: its pages are read whole, and their
    // page controls stay open for reading.
    for (QWidget* page : ocPages_)
        for (QWidget* w : page->findChildren<QWidget*>()) {
            const bool editor = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                qobject_cast<QTreeWidget*>(w);
            // The buttons that belong to a tab bar scroll its tabs. They are left out so that a
            // user who may only read can still reach the inner pages.
            if (editor && !qobject_cast<QTabBar*>(w->parentWidget())) KeepReadOnly(w);
        }
}

void TFOConfig::OCPagesChange(int index)
{
    QWidget* page = pcPages->widget(index);
    // The general pages of the base dialog match no entry, so turning to one of them loads nothing
    // here.
    for (int p = 0; p < kOCPages; ++p)
        if (ocPages_[p] == page) LoadOCPage(TOCPage(p));
}

void TFOConfig::LoadOCPage(TOCPage page)
{
    // A page is read once per dialog. Reading it again on a later visit would overwrite edits that
    // are not saved yet.
    if (ocLoaded_[page]) return;
    // The state of the apply button is put back after the filling, so loading a page neither
    // enables it nor loses an earlier change's claim to it.
    const bool applyOn = geApply->isEnabled();
    Loading = true;
    try {
        TOCSettings& settings = GetOCSettings();
        const int array = kPageArray[page];
        GetConfigDB()->ReadDescripts(settings.Array(array), settings.Count(array));
        // Set after the read, so when the read fails the page stays unloaded: it is tried again on
        // the next visit, and its blank controls are neither checked nor saved.
        ocLoaded_[page] = true;
        FillOCPage(page);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Reached after a caught error as well. If Loading stayed true, later edits of the spins and
    // the criteria list would go unmarked.
    Loading = false;
    geApply->setEnabled(applyOn);
}

void TFOConfig::ShowPeriod(const QString& period)
{
    bool ok = period.size() == 6;
    const int year = ok ? period.left(4).toInt(&ok) : 0;
    int month = 0;
    if (ok) month = period.mid(4).toInt(&ok);
    ok = ok && month >= 1 && month <= 12;
    // The old value is restored instead of false, because this runs both inside LoadOCPage, where
    // Loading is already set, and from ValidateAll, where it is not.
    const bool loading = Loading;
    Loading = true;
    // A stored period that is not yyyymm shows no month: the save asks for one.
    OCMonth->SetItemIndexSilently(ok ? month - 1 : -1);
    OCYear->setValue(ok ? year : OCYear->minimum());
    Loading = loading;
}

void TFOConfig::FillOCPage(TOCPage page)
{
    // Keys are looked up in the array of the page being filled; a key missing there throws and
    // ends the filling.
    auto value = [this, page](const char16_t* key) { return Rec(kPageArray[page], key).Value; };
    switch (page) {
    case OCMain:
        edOCFillChar->SetValue(TMValue(value(u"cfg_OCFillChar").AsString().left(1)));
        edValUsd->SetValue(TMValue(value(u"cfg_OCusd").AsString()));
        gcbInwAdd->SetCheckedDirect(value(u"cfg_OCInwAdd").AsBool());
        ShowPeriod(value(OCKey::Perd).AsString());
        gcbUsdUse->SetCheckedDirect(value(u"cfg_OCUsOut").AsBool());
        FillTables(lvOCAddSpr, value(u"cfg_OCaddtable").AsString());
        FillTables(lvOCSubSpr, value(u"cfg_OCsubtable").AsString());
        grgOcNom->SetItemIndexSilently(value(u"cfg_OC_NOM").AsString().toInt());
        // Done last, since it may stop to show an error, and by then the other controls of the
        // page have their values.
        FillCriteria(value(u"cfg_OCinherit").AsString());
        break;
    case OCInter:
        // The stored number is the line's position counted from 0, unlike the boxes of the
        // amortisation page.
        for (size_t i = 0; i < InterBoxes.size(); ++i)
            InterBoxes[i]->SetItemIndexSilently(value(InterRows[i].Key).AsString().toInt());
        break;
    case OCTax:
        ShowDate(deI_N, Rec(4, u"cfg_OC_I_N"));
        ShowDate(deI_K, Rec(4, u"cfg_OC_I_K"));
        FillMoves(lvOCNMoveRm, value(u"cfg_OCNMoveRm").AsString());
        FillMoves(lvOCNMoveRl, value(u"cfg_OCNMoveRl").AsString());
        ceOCNPrRash->setValue(value(u"cfg_OCNPrRash").AsString().toDouble());
        geSprFP->SetValue(TMValue(value(u"cfg_OCSprFP").AsString().toInt()));
        break;
    case OCAmort:
        for (size_t i = 0; i < AmortBoxes.size(); ++i)
            AmortBoxes[i]->SetItemIndexSilently(value(OCConfigText::AmortBoxes[i].Key).AsString().toInt() - 1);
        // A value out of the range shows clamped and is written only when changed.
        for (size_t i = 0; i < AmortSpins.size(); ++i)
            AmortSpins[i]->setValue(int(value(OCConfigText::AmortSpins[i].Key).AsString().toDouble()));
        break;
    case OCF11:
        ShowDate(DateEdit1, Rec(6, u"cfg_OC_BEGF11"));
        ShowDate(DateEdit2, Rec(6, u"cfg_OC_ENDF11"));
        break;
    case kOCPages: break;
    }
}

// A line for every field of OC_GROUP but COD and SUBCOD that OC_NOM has too, checked unless
// the card inherits it from its group.
void TFOConfig::FillCriteria(const QString& inherited)
{
    lvOCSpr->clear();
    TTblMan* man = GetTblMan();
    TTblInfo group, nom;
    const bool described = man && man->FindItem(QStringLiteral("OC_GROUP")) && man->FindItem(QStringLiteral("OC_NOM")) &&
                           man->GetTblInfo(QStringLiteral("OC_GROUP"), group) &&
                           man->GetTblInfo(QStringLiteral("OC_NOM"), nom);
    if (!described) {
        // The rest of the page is filled, and saving still works.
        ShowError(Text(NoTables));
        return;
    }
    // The setting lists the inherited fields, which are the unchecked lines, so a field that is
    // not listed comes up checked.
    const QStringList listed = inherited.split(u';');
    // Aliases are compared without regard to case, so the same field is recognised when the two
    // tables spell it differently.
    auto hasAlias = [](const TTblInfo& info, const QString& alias) {
        for (int i = 0; i < info.Fields.Count(); ++i)
            if (info.Fields.GetItem(i)->Alias.compare(alias, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (int i = 0; i < group.Fields.Count(); ++i) {
        const TTblField* field = group.Fields.GetItem(i);
        const QString alias = field->Alias;
        if (alias.compare(u"COD", Qt::CaseInsensitive) == 0 || alias.compare(u"SUBCOD", Qt::CaseInsensitive) == 0 ||
            !hasAlias(nom, alias))
            continue;
        auto* line = new QTreeWidgetItem(lvOCSpr, {field->Caption.isEmpty() ? alias : field->Caption});
        // The line shows the caption, so the alias is kept in the item's data, where
        // CollectChanges reads it back for the setting.
        line->setData(0, Qt::UserRole, alias);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(0, listed.contains(alias) ? Qt::Unchecked : Qt::Checked);
    }
}

void TFOConfig::AmortStateEntered()
{
    TGetComboBox* writeOff = AmortBoxes[2];
    if (AmortBoxes[0]->currentIndex() == 0) {
        writeOff->setEnabled(false);
        if (writeOff->currentIndex() != 0) {
            writeOff->SetItemIndexSilently(0);
            writeOff->SetModified(true);
            SetModified();
        }
    } else {
        writeOff->setEnabled(true);
        const int stored = Rec(5, u"cfg_OCBsps").Value.AsString().toInt() - 1;
        // The mark is set only when the line really changes, so merely entering the state box does
        // not make the dialog modified.
        if (writeOff->currentIndex() != stored) {
            writeOff->SetItemIndexSilently(stored);
            writeOff->SetModified(true);
            SetModified();
        }
    }
}

QString TFOConfig::ChosenPeriod() const
{
    return QStringLiteral("%1%2").arg(OCYear->value(), 4, 10, QLatin1Char('0')).arg(OCMonth->currentIndex() + 1, 2, 10,
                                                                                    QLatin1Char('0'));
}

// Month and year form one setting, so a change in either control is a change of the period.
bool TFOConfig::PeriodMarked() const { return OCMonth->Modified() || ControlMarked(OCYear); }

void TFOConfig::ClearPeriodMarks()
{
    // Both marks go together; one left behind would make PeriodMarked report a change of the
    // period again.
    OCMonth->SetModified(false);
    SetControlMark(OCYear, false);
}

bool TFOConfig::ValidateOCPages(TConfigRefusal& refusal)
{
    // No month is selected when ShowPeriod could not read the stored period, so the user has to
    // choose one before saving, even if nothing else on the page was touched.
    if (ocLoaded_[OCMain] && OCMonth->currentIndex() < 0) {
        refusal = {OCMonth, Text(NoMonth)};
        return false;
    }
    for (auto [page, first, second, text] :
         {std::tuple{OCTax, deI_N, deI_K, TaxDates}, std::tuple{OCF11, DateEdit1, DateEdit2, F11Dates}}) {
        // The edits of a page that was never shown hold no stored dates, so they are not judged.
        if (!ocLoaded_[page]) continue;
        TMDate start, end;
        // Both texts must parse before the two dates can be compared, and the refusal names the
        // edit with the bad text.
        for (auto [edit, date] : {std::pair{first, &start}, std::pair{second, &end}})
            if (!EditDate(edit, *date)) {
                refusal = {edit, QString::fromUtf16(ConfigPageText::BadDate) + edit->GetText().trimmed()};
                return false;
            }
        // An empty date counts as day 0.
        if (!start.IsNull() && (end.IsNull() || start > end)) {
            // A start of 01.02 with an end of 31.01 of the same year is refused, and so is a start
            // without an end. Equal dates pass, and an empty start passes with whatever end is
            // given.
            refusal = {first, Text(text)};
            return false;
        }
    }
    return true;
}

bool TFOConfig::ValidateAll()
{
    TConfigRefusal refusal;
    // An ordinary user writes nothing of the module's pages, nor may he correct them: what
    // they hold does not stop his own values.
    if (!GeneralReadOnly() && !ValidateOCPages(refusal)) {
        Refuse(refusal);
        return false;
    }
    // The base dialog's checks follow the module's own, so a refusal on a module page is reported
    // first.
    if (!TFKConfig::ValidateAll()) return false;
    // Every page holds what may be stored: only then is the chosen period asked about.
    if (ocLoaded_[OCMain] && PeriodMarked() && !CheckPeriodChoice(ChosenPeriod())) {
        // Declining the period does not stop the save. The stored period is shown again and the
        // marks are cleared, so CollectChanges leaves it out while the other changes go on.
        ShowPeriod(Rec(1, OCKey::Perd).Value.AsString());
        ClearPeriodMarks();
    }
    return true;
}

void TFOConfig::CollectChanges(TConfigWriteBatch& batch, TWaitBox& wait)
{
    const QString stepText = ApplicationTitle() + QStringLiteral("...");
    // Builds the callback that removes a widget's mark. It is handed to the batch with the value,
    // so queueing a change does not by itself clear the mark.
    auto clearMark = [](QWidget* w) { return [w] { SetControlMark(w, false); }; };
    // The controls of a page that was not loaded do not show the stored settings, so each page is
    // skipped as a whole unless its flag is set.
    if (ocLoaded_[OCMain]) {
        wait.SetText(stepText);
        if (ControlMarked(lvOCSpr)) {
            // The whole list is rebuilt from the unchecked lines: with the fields A, B and C and
            // only B unchecked, the setting becomes "B".
            QStringList unchecked;
            for (int i = 0; i < lvOCSpr->topLevelItemCount(); ++i)
                if (lvOCSpr->topLevelItem(i)->checkState(0) != Qt::Checked)
                    unchecked << lvOCSpr->topLevelItem(i)->data(0, Qt::UserRole).toString();
            batch.AddStr(Rec(1, u"cfg_OCinherit"), unchecked.join(u';'), clearMark(lvOCSpr));
        }
        if (edValUsd->Modified())
            batch.AddStr(Rec(1, u"cfg_OCusd"), edValUsd->Value().AsString(), [this] { edValUsd->SetModified(false); });
        if (gcbInwAdd->Modified())
            batch.AddBool(Rec(1, u"cfg_OCInwAdd"), gcbInwAdd->isChecked(), [this] { gcbInwAdd->SetModified(false); });
        if (edOCFillChar->Modified())
            batch.AddStr(Rec(1, u"cfg_OCFillChar"), edOCFillChar->Value().AsString(),
                         [this] { edOCFillChar->SetModified(false); });
        if (ControlMarked(lvOCAddSpr))
            batch.AddStr(Rec(1, u"cfg_OCaddtable"), Column(lvOCAddSpr).join(u';'), clearMark(lvOCAddSpr));
        if (ControlMarked(lvOCSubSpr))
            batch.AddStr(Rec(1, u"cfg_OCsubtable"), Column(lvOCSubSpr).join(u';'), clearMark(lvOCSubSpr));
        // The two controls give one value under one key, so a single callback clears both marks.
        if (PeriodMarked()) batch.AddStr(Rec(1, OCKey::Perd), ChosenPeriod(), [this] { ClearPeriodMarks(); });
        if (gcbUsdUse->Modified())
            batch.AddBool(Rec(1, u"cfg_OCUsOut"), gcbUsdUse->isChecked(), [this] { gcbUsdUse->SetModified(false); });
        if (grgOcNom->Modified())
            batch.AddInt(Rec(1, u"cfg_OC_NOM"), grgOcNom->GetItemIndex(), [this] { grgOcNom->SetModified(false); });
    }
    if (ocLoaded_[OCInter]) {
        wait.SetText(stepText);
        for (size_t i = 0; i < InterBoxes.size(); ++i) {
            TGetComboBox* box = InterBoxes[i];
            if (box->Modified())
                batch.AddInt(Rec(3, InterRows[i].Key), box->currentIndex(), [box] { box->SetModified(false); });
        }
    }
    if (ocLoaded_[OCTax]) {
        wait.SetText(stepText);
        // A changed date that was emptied is queued too, which clears the stored one.
        AddDate(batch, Rec(4, u"cfg_OC_I_N"), deI_N);
        AddDate(batch, Rec(4, u"cfg_OC_I_K"), deI_K);
        if (ControlMarked(ceOCNPrRash))
            batch.AddInt(Rec(4, u"cfg_OCNPrRash"), int(ceOCNPrRash->value()), clearMark(ceOCNPrRash));
        // The codes are joined with commas because FillMoves splits the setting at commas. Codes
        // without a name in OC_MOVES are still lines of the list and are written back.
        if (ControlMarked(lvOCNMoveRm))
            batch.AddStr(Rec(4, u"cfg_OCNMoveRm"), Column(lvOCNMoveRm).join(u','), clearMark(lvOCNMoveRm));
        if (ControlMarked(lvOCNMoveRl))
            batch.AddStr(Rec(4, u"cfg_OCNMoveRl"), Column(lvOCNMoveRl).join(u','), clearMark(lvOCNMoveRl));
        if (geSprFP->Modified())
            batch.AddStr(Rec(4, u"cfg_OCSprFP"), geSprFP->Value().AsString(), [this] { geSprFP->SetModified(false); });
    }
    if (ocLoaded_[OCAmort]) {
        wait.SetText(stepText);
        // The number stored is the line plus 1, the reverse of the subtraction in FillOCPage. Both
        // places have to change together.
        for (size_t i = 0; i < AmortBoxes.size(); ++i) {
            TGetComboBox* box = AmortBoxes[i];
            if (box->Modified())
                batch.AddInt(Rec(5, OCConfigText::AmortBoxes[i].Key), box->currentIndex() + 1,
                             [box] { box->SetModified(false); });
        }
        for (size_t i = 0; i < AmortSpins.size(); ++i) {
            QSpinBox* spin = AmortSpins[i];
            // A stored value outside the spin's range is shown clamped, so without this test a
            // save would replace it with the clamped number although nobody changed it.
            if (!ControlMarked(spin)) continue;
            const TAmortSpin& row = OCConfigText::AmortSpins[i];
            batch.AddInt(Rec(5, row.Key), spin->value(), clearMark(spin));
            // The amortisation run reads the older key: it gets the same value.
            if (row.SecondKey) batch.AddInt(Rec(4, row.SecondKey), spin->value());
        }
    }
    if (ocLoaded_[OCF11]) {
        wait.SetText(stepText);
        AddDate(batch, Rec(6, u"cfg_OC_BEGF11"), DateEdit1);
        AddDate(batch, Rec(6, u"cfg_OC_ENDF11"), DateEdit2);
    }
    // The base dialog's changes are added to the same batch, after those of the module.
    TFKConfig::CollectChanges(batch, wait);
}

bool TFOConfig::SaveAll()
{
    if (!TFKConfig::SaveAll()) return false;
    // Done only after a successful save, so that the period object takes up the stored period for
    // the rest of the program.
    GetOCPeriod().ReadSettings(false);
    return true;
}

void ShowOCConfig(bool form11Page)
{
    try {
        auto dialog = std::make_unique<TFOConfig>();
        // Set before ShowModal because FormCreate chooses the first page from it; left unset, the
        // dialog opens on the main asset page.
        if (form11Page) dialog->StartPage = dialog->tsOCF11;
        dialog->ShowModal();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
