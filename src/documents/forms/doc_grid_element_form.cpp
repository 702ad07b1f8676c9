/*
 * Turns a place on a document screen form into a working grid and gives the posting grids of G_X
 * their restrictions. SetUp is the centre: it finds the grid, may put the work off to a later
 * call, picks handlers by the table type and the form's mode, opens the table, then adds the menu
 * or the period filter. What must outlast one call sits in a TGridElementState child of the grid;
 * its presence also marks the grid as an element, so PostingsGridSetup and PostingsGridFilled
 * leave it alone. Menu items and their keys meet in GridElementMenuClick, which tells commands
 * apart by shortcut text. InstallDocGridElementForms has to be called for the G_X hooks to take
 * effect.
 */
#include "documents/forms/doc_grid_element_form.h"

#include "accounting/buh_period.h"
#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/valid_info.h"
#include "commondb/commondb_seams.h"
#include "documents/doc_grid_element.h"
#include "documents/doc_reread.h"
#include "documents/forms/subtable_grid_form.h"
#include "documents/ree_handlers.h"
#include "documents/ree_posting.h"
#include "documents/stage_journals.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/tf_ctl_commands.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Only the first argument is trimmed, so the literal has to be written without spaces: " ree "
// matches "REE".
bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

TInterpForm* FormOf(const TMasOb& array) { return dynamic_cast<TInterpForm*>(array.Form); }

// A missing array, or one whose form is no TInterpForm, counts as editable; callers rely on this
// to pass null.
bool ReadOnlyForm(const TMasOb* array)
{
    TInterpForm* form = array ? FormOf(*array) : nullptr;
    return form && form->ViewMode();
}

// Asks the form's interpreter first and then searches the form's grids by place name, ignoring
// case. Null means the array is on no interpreted form or no grid carries the place; SetUp turns
// that into an error.
TMasGrid* GridOfPlace(TMesto& place, const TMasOb& array)
{
    TInterpForm* form = FormOf(array);
    if (!form) return nullptr;
    if (form->Interpreter)
        if (TMasGrid* grid = form->Interpreter->GridOf(&place)) return grid;
    for (TMasGrid* grid : form->findChildren<TMasGrid*>())
        if (grid->PlaceName().compare(place.FullName(), Qt::CaseInsensitive) == 0) return grid;
    return nullptr;
}

// What the set-up keeps with its grid: the deferral, the register component of a register
// grid, the document commands of its menu.
class TGridElementState : public QObject {
public:
    // The grid is the parent and so the owner. The object name is the key by which StateOf and
    // IsGridElement find the state, so the three literals must stay equal.
    explicit TGridElementState(TMasGrid* grid) : QObject(grid) { setObjectName(QStringLiteral("GridElementState")); }
    // True between a first SetUp call that found the grid's parent hidden and the next call, which
    // does the work.
    bool Deferred = false;
    // Register handlers hold a raw pointer to this component, so it is kept here for the life of
    // the grid.
    std::unique_ptr<TTfCom> Com;
    std::vector<QAction*> Commands;
    QAction* RefreshItem = nullptr;
    bool MenuHooked = false;
};

// Creates the state on first use, which also marks the grid as a grid element. A mere test must go
// through IsGridElement instead.
TGridElementState& StateOf(TMasGrid& grid)
{
    if (auto* s = grid.findChild<TGridElementState*>(QStringLiteral("GridElementState"), Qt::FindDirectChildrenOnly)) return *s;
    return *new TGridElementState(&grid);
}

TMasGrid* GridOfItem(QAction& item)
{
    for (QObject* o = item.parent(); o; o = o->parent())
        if (auto* grid = qobject_cast<TMasGrid*>(o)) return grid;
    return nullptr;
}

// The three events share one refusing handler, so any handler set on them earlier is replaced.
// SetUp therefore calls this after attaching the new-row rules.
void RefuseChanges(TTfCtl& grid)
{
    grid.BeforeDelete = grid.BeforePost = grid.OnNewRecord = SubtableGrid::RefuseChange;
}

void HotKeys(TMasGrid& grid, quint8 flags)
{
    // The opening callback may run when the grid is gone, so it holds a guarded pointer and not
    // the reference.
    QPointer<TMasGrid> g(&grid);
    TTfCtlCommands commands(grid, [g] {
        if (g && !g->OpenGrid()) throw Exception(TblTextOf(TblText::CannotOpenTable));
    });
    SetTfHotKeys(&commands, flags);
}

void Activate(TMasGrid& grid)
{
    if (!grid.OpenGrid() || !grid.Active()) throw Exception(TblTextOf(TblText::CannotOpenTable));
}

// The register component the register's handlers see for this grid.
TTfCom& RegisterCom(TMasGrid& grid)
{
    TGridElementState& state = StateOf(grid);
    // Built once; later calls return the same clone with the table, info and grid it was first
    // given.
    if (!state.Com) {
        TTfCom* ree = ReeTfCom();
        if (!ree) throw Exception(TblTextOf(TblText::CannotOpenTable));
        // A clone, because the next lines point it at this grid's table; writing those into the
        // shared register component would redirect its other users.
        state.Com = TTfCom::CreateClone(*ree);
        state.Com->Table = &grid.Table();
        state.Com->Info = &grid.TfInfo();
        state.Com->Grid = static_cast<TXCustomDBGrid*>(&grid.Grid());
    }
    return *state.Com;
}

// Replaces the grid's events with calls to the register object. That object is looked up at each
// event, so when there is none the event does nothing. Handlers that need the grid's context
// receive the component from RegisterCom.
void GiveRegisterHandlers(TMasGrid& grid)
{
    TTfCom* com = &RegisterCom(grid);
    grid.OnPlusRecord = [com](TTfCtl&) { if (TTfREE* r = GetTfREE()) r->DoPlusRecord(*com); };
    grid.OnNewRecord = [](TDataSet& t) { if (TTfREE* r = GetTfREE()) r->DoNewRecord(t); };
    grid.BeforeEdit = [](TDataSet& t) { if (TTfREE* r = GetTfREE()) r->DoBeforeEdit(t); };
    grid.SetBeforeEditCell([com](TTfCtl&) { if (TTfREE* r = GetTfREE()) r->DoBeforeEditCell(*com); });
    grid.BeforePost = [](TDataSet& t) { if (TTfREE* r = GetTfREE()) r->DoBeforePost(t); };
    grid.BeforeDelete = [](TDataSet& t) { if (TTfREE* r = GetTfREE()) r->DoBeforeDelete(t); };
    grid.SetOnCallScrForm([com](TTfCtl&) { if (TTfREE* r = GetTfREE()) r->DoCallScrForm(*com); });
    grid.OnCallLookup = [](TField& f) { if (TTfREE* r = GetTfREE()) r->DoCallLookup(f); };
    grid.OnFieldChange = [](TField& f) { if (TTfREE* r = GetTfREE()) r->DoFieldChange(f); };
    grid.OnFieldValidate = [](TField& f) { if (TTfREE* r = GetTfREE()) r->DoFieldValidate(f); };
    for (const auto& column : grid.TfInfo().Columns) column->FieldValidateHandled = true;
}

// The item of the key, made once for the grid; its key works with the menu closed.
QAction* MenuItem(TMasGrid& grid, const char16_t* caption, const char* key)
{
    auto* item = new QAction(T(caption), &grid);
    // The plus sign is replaced in the object name: "Shift+F3" gives GridElementItem_Shift_F3.
    item->setObjectName(QStringLiteral("GridElementItem_") + QString::fromLatin1(key).replace(u'+', u'_'));
    item->setShortcut(QKeySequence(QString::fromLatin1(key)));
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid.addAction(item);
    QObject::connect(item, &QAction::triggered, &grid, [item] { GridElementMenuClick(*item); });
    return item;
}

// Can run again for the same grid: the document commands are deleted and rebuilt from the present
// table info, while the refresh item and the menu hook are made once.
void BuildMenu(TMasGrid& grid)
{
    TGridElementState& state = StateOf(grid);
    // The control's own refresh command, shown with its caption.
    if (!state.RefreshItem) {
        for (const TTfCtlCommand& command : TfCtlCommands())
            if (command.Key && QLatin1String(command.Key) == u"Ctrl+R") state.RefreshItem = grid.Command(command.Number);
        if (!state.RefreshItem) state.RefreshItem = MenuItem(grid, DocGridText::Refresh, "Ctrl+R");
        else {
            // The control's own action is reused, so the handler is connected to it here; an item
            // made by MenuItem already has this connection.
            QAction* item = state.RefreshItem;
            QObject::connect(item, &QAction::triggered, &grid, [item] { GridElementMenuClick(*item); });
        }
    }
    state.RefreshItem->setText(T(DocGridText::Refresh));
    state.RefreshItem->setEnabled(true);
    state.RefreshItem->setVisible(true);

    // Deleting an action also takes it off the grid and out of any menu, so its shortcut cannot
    // clash with the one created below.
    for (QAction* item : state.Commands) delete item;
    state.Commands.clear();
    const TTblInfo& info = grid.Table().TblInfo();
    if (Same(info.TableType, "REE")) {
        const TGridDocCommands commands = GridDocCommands(info, grid.TfInfo().Restrict);
        if (commands.Settlements) {
            state.Commands.push_back(MenuItem(grid, DocGridText::OplataControl, "Shift+F3"));
            state.Commands.push_back(MenuItem(grid, DocGridText::OplataUncontrol, "Shift+F4"));
            state.Commands.push_back(MenuItem(grid, DocGridText::OplataJournal, "Shift+F5"));
        }
        if (commands.Posting) {
            state.Commands.push_back(MenuItem(grid, DocGridText::Post, "Ctrl+F2"));
            state.Commands.push_back(MenuItem(grid, DocGridText::DeletePosting, "Ctrl+Del"));
        }
        if (commands.Books) state.Commands.push_back(MenuItem(grid, DocGridText::Books, "Shift+F2"));
    }
    // Without a popup menu the flag stays false, and a later call can still make the hook. With it
    // set, a second connection is avoided, which would list the commands twice.
    if (state.MenuHooked || !grid.PopupMenu()) return;
    state.MenuHooked = true;
    // The control lists its own commands as the menu opens; these follow them.
    QPointer<TMasGrid> g(&grid);
    // The commands are read from the state when the menu opens, so a rebuilt list is shown without
    // connecting again.
    QObject::connect(grid.PopupMenu(), &QMenu::aboutToShow, &grid, [g] {
        if (!g) return;
        TGridElementState& s = StateOf(*g);
        QMenu* menu = g->PopupMenu();
        if (!s.Commands.empty()) {
            menu->addSeparator();
            for (QAction* item : s.Commands) menu->addAction(item);
        }
        // The refresh item may already be among the control's commands. The separator is added
        // here only if the document commands have not brought one.
        if (s.RefreshItem && !menu->actions().contains(s.RefreshItem)) {
            if (s.Commands.empty()) menu->addSeparator();
            menu->addAction(s.RefreshItem);
        }
    });
}

// Postings of a balance document: the days of its period only, compared as dates.
void LimitToBalancePeriod(TTfCtl& grid, TMasOb& array, bool fromKeys)
{
    auto* document = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!document || !document->TblAlias().startsWith(QStringLiteral("SALDO"), Qt::CaseInsensitive)) return;
    TXTable& postings = grid.Table();
    const TTblField* day = postings.TblInfo().FindField(QStringLiteral("DATA_D"));
    const TTblField* begField = document->TblInfo().FindField(QStringLiteral("GM_BEG"));
    const TTblField* endField = document->TblInfo().FindField(QStringLiteral("GM_END"));
    // Without a posting date or a period start in the tables there is nothing to compare, and the
    // rows stay unfiltered.
    if (!day || !begField) return;
    QString beg = document->FieldByName(begField->FieldName).AsString().trimmed();
    const QString end = endField ? document->FieldByName(endField->FieldName).AsString().trimmed() : QString();
    // A document with no start yet can take it from the first key of its own restriction, provided
    // that key is the start field. With fromKeys set this step is skipped, and an empty start
    // means no filter.
    if (beg.isEmpty() && !fromKeys) {
        const TRestrictInfo& r = document->RestrictInfo;
        if (r.NumKeyFields > 0 && r.KeyField[0].trimmed().compare(begField->FieldName.trimmed(), Qt::CaseInsensitive) == 0)
            beg = r.KeyVal[0].trimmed();
    }
    if (beg.isEmpty()) return;
    QDate from, to;
    BalancePeriodDates(beg, end, BuhPeriodIsQuarterly() != 0, from, to);
    QString currency;
    QString kodName;
    // For SALDO_V the postings must also carry the document's KOD. If either table lacks the
    // field, kodName stays empty and only the dates count.
    if (Same(document->TblAlias(), "SALDO_V"))
        if (const TTblField* kod = document->TblInfo().FindField(QStringLiteral("KOD"))) {
            currency = document->FieldByName(kod->FieldName).AsString().trimmed();
            if (const TTblField* own = postings.TblInfo().FindField(QStringLiteral("KOD"))) kodName = own->FieldName;
        }
    const QString dayName = day->FieldName;
    auto kept = postings.FOnFilterRecord;
    // The limits are captured by value, so a later change of the document's period does not move
    // the filter until it is set again. A filter already present runs first and its refusal is
    // final.
    postings.SetOnFilterRecord([kept, dayName, from, to, kodName, currency](TDataSet& ds, bool& accept) {
        if (kept) kept(ds, accept);
        if (!accept) return;
        TField* f = ds.FindField(dayName);
        const QDate d = f && !f->IsNull() ? f->Value().toDate() : QDate();
        // Both ends belong to the period. With 01.01 to 31.03, a posting of 31.03 stays, one of
        // 01.04 is dropped, and so is one without a date.
        accept = d.isValid() && d >= from && d <= to;
        if (accept && !kodName.isEmpty())
            if (TField* k = ds.FindField(kodName)) accept = k->AsString().trimmed() == currency;
    });
    postings.SetXFiltered(true);
}

// The order matters: handlers, then opening, then what needs the table's data. Changes to the
// handler steps must keep the later assignments last, since they override earlier ones.
void SetUp(TMesto& place, TMasOb& array)
{
    TMasGrid* found = GridOfPlace(place, array);
    if (!found) throw Exception(TblTextOf(TblText::CannotOpenTable));
    TMasGrid& grid = *found;
    TGridElementState& state = StateOf(grid);
    // The call after a deferred one goes on whatever the parent's visibility; otherwise a grid
    // with deferred initialisation under a hidden parent stops here and leaves its table unopened.
    if (state.Deferred) {
        state.Deferred = false;
    } else if (grid.DeferredInit() && grid.parentWidget() && !grid.parentWidget()->isVisible()) {
        state.Deferred = true;
        return;
    }
    QString tableType;
    // If either lookup fails the type stays empty and the grid is treated as no register.
    if (TTfItem* tf = GetTfMan()->FindItem(grid.TfAlias()))
        if (TTblItem* tbl = GetTblMan()->FindItem(tf->TblAlias)) tableType = tbl->Info.TableType.trimmed();
    const bool isRegister = Same(tableType, "REE");
    const bool readOnly = ReadOnlyForm(&array);
    const QString tblAlias = grid.TfInfo().TblAlias.trimmed();
    const bool postings = Same(grid.TfInfo().TblAlias, "G_X");
    const bool scrForm = !grid.TfInfo().ScrForm.trimmed().isEmpty();

    // The handlers go in before the table opens: the control hands them to it then.
    if (readOnly) {
        RefuseChanges(grid);
        if (isRegister) {
            grid.SetTableViewOnly(true);
            TTfCom* com = &RegisterCom(grid);
            grid.SetOnCallScrForm([com](TTfCtl&) { if (TTfREE* r = GetTfREE()) r->DoCallScrForm(*com); });
        }
    } else {
        // Set before the branch below because GiveRegisterHandlers replaces it with the register's
        // lookup; other grids keep the date lookup.
        grid.OnCallLookup = [g = QPointer<TMasGrid>(&grid)](TField& f) { if (g) GridDateLookup(*g, f); };
        if (isRegister)
            GiveRegisterHandlers(grid);
        else
            AttachSubGridHandlers(grid);
        if (postings) RefuseChanges(grid);
    }
    if (postings && scrForm) grid.SetOnCallScrForm([](TTfCtl& g) { PostingsGridScrForm(g); });
    // The general row form is a fallback: it is fitted only if no component is found for this
    // alias and table type.
    if (!isRegister && !postings && scrForm &&
        !GetTfMan()->FindTfCom(grid.TfInfo().TfAlias, tableType, false))
        grid.SetOnCallScrForm([](TTfCtl& g) { SubtableGrid::OpenRowScreenForm(g); });
    // The contract's totals follow its stages.
    TDataSetNotify afterPost = grid.AfterPost;
    // The earlier handler is captured and called first, so the totals are recalculated after its
    // work is done.
    grid.AfterPost = [afterPost](TDataSet& t) {
        if (afterPost) afterPost(t);
        RecalcContractPayments(t);
    };
    TDataSetNotify afterDelete = grid.AfterDelete;
    grid.AfterDelete = [afterDelete](TDataSet& t) {
        if (afterDelete) afterDelete(t);
        if (auto* x = dynamic_cast<TXTable*>(&t)) RefreshTableForms(x->TblAlias());
    };

    // The editable branch opens the table before BuildMenu, which reads the table's type and
    // restriction to choose the commands. A read-only grid gets no document commands.
    if (readOnly) {
        HotKeys(grid, 7);
        Activate(grid);
    } else {
        Activate(grid);
        BuildMenu(grid);
        if (postings) HotKeys(grid, 7);
    }
    if (!tblAlias.isEmpty()) KeepContractPayments(grid.Table());
    if (postings) LimitToBalancePeriod(grid, array, false);
    grid.SetShowStatusPanel(false);
    grid.setVisible(true);
}

}  // namespace

// Does nothing unless info is present with Apply set. Errors end here in the application's box and
// EAbort ends silently, so neither reaches the caller.
void TGridEValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !info->Apply) return;
    try {
        if (!place || !array) throw Exception(TblTextOf(TblText::CannotOpenTable));
        SetUp(*place, *array);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void GridDateLookup(TTfCtl& grid, TField& field)
{
    const TFieldType type = field.DataType();
    if ((type != ftDate && type != ftDateTime) || field.ReadOnly) return;
    grid.Table().SelectFromRefBook(field, true, nullptr, nullptr, nullptr);
}

void AttachSubGridHandlers(TMasGrid& grid)
{
    if (auto rule = NewRowRuleOf(grid.TfInfo().TblAlias.trimmed())) grid.OnNewRecord = std::move(rule);
}

void GridElementMenuClick(QAction& item)
{
    TMasGrid* grid = GridOfItem(item);
    if (!grid || !grid->Active()) return;
    TXTable& table = grid->Table();
    // The portable form does not depend on the interface language, so it can be compared with the
    // literals below. A shortcut changed in BuildMenu must be changed here too.
    const QString key = item.shortcut().toString(QKeySequence::PortableText);
    try {
        const auto oplata = [&table](int mode) {
            if (auto& include = GxJournalServices().IncludeDocsInOplata) include(table, false, mode, nullptr);
        };
        if (key == u"Shift+F3") {
            // The settlement service is called only if rereading the document returned 0; the
            // other two settlement commands skip that step.
            if (ReReadDocument(table, nullptr, false) == 0) oplata(3);
        } else if (key == u"Shift+F4") {
            oplata(-2);
        } else if (key == u"Shift+F5") {
            oplata(8);
        } else if (key == u"Ctrl+F2") {
            PostDocuments(table, -1, nullptr);
        } else if (key == u"Ctrl+Del") {
            DeleteDocPosting(table, -1);
        } else if (key == u"Shift+F2") {
            if (auto& books = SalesBooksHook()) {
                books(table, true);
                table.Refresh();
            }
        } else if (key == u"Ctrl+R") {
            table.Refresh();
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void PostingsGridScrForm(TTfCtl& grid)
{
    if (!grid.Active() || grid.Table().IsEmpty()) return;
    auto* own = dynamic_cast<TMasGrid*>(&grid);
    // A grid that is no TMasGrid has no array to ask, so its operation opens as in an editable
    // form.
    const bool readOnly = own && ReadOnlyForm(own->Array());
    Corr_xoz::TTfXoz::OpenOperation(GxJournalHandler(), grid.Table(), grid.TfInfo(), nullptr, readOnly ? 3 : 0);
}

// Looks without creating. Using StateOf here would turn the grid asked about into an element and
// switch off its postings hooks.
bool IsGridElement(const TMasGrid& grid)
{
    return grid.findChild<TGridElementState*>(QStringLiteral("GridElementState"), Qt::FindDirectChildrenOnly) != nullptr;
}

void PostingsGridSetup(QObject* object)
{
    auto* grid = qobject_cast<TMasGrid*>(object);
    // A grid element over G_X is set up by its own action.
    if (!grid || IsGridElement(*grid)) return;
    // A grid without an array also takes this branch. Flag 4 is left to PostingsGridFilled, which
    // runs after the rows are in.
    if (!ReadOnlyForm(grid->Array())) {
        TTfCtlCommands commands(*grid);
        SetTfHotKeys(&commands, 1);
        RefuseChanges(*grid);
    }
    if (!grid->TfInfo().ScrForm.trimmed().isEmpty()) grid->SetOnCallScrForm([](TTfCtl& g) { PostingsGridScrForm(g); });
    // Passes true, so a document with an empty period start leaves the postings unfiltered instead
    // of falling back to its restriction keys.
    if (grid->Array()) LimitToBalancePeriod(*grid, *grid->Array(), true);
}

void PostingsGridFilled(QObject* object)
{
    auto* grid = qobject_cast<TMasGrid*>(object);
    if (!grid || IsGridElement(*grid) || ReadOnlyForm(grid->Array())) return;
    TTfCtlCommands commands(*grid);
    SetTfHotKeys(&commands, 4);
}

void InstallDocGridElementForms()
{
    // The sub-table grids of G_X: the postings behaviour after what every grid gets.
    TSaveTableEvent postings(0);
    // The alias has its own events, so the general ones must be called from here or G_X grids
    // would lose them. They are looked up at call time, so a default installed later still counts.
    postings.OnGridSetup = [](QObject* grid) {
        if (auto& all = GetSaveTable().DefaultGridSetup) all(grid);
        PostingsGridSetup(grid);
    };
    postings.OnGridFilled = [](QObject* grid) {
        if (auto& all = GetSaveTable().DefaultGridFilled) all(grid);
        PostingsGridFilled(grid);
    };
    GetSaveTable().SetAliasEvents(QStringLiteral("G_X"), postings);
    // The hint is shown only if the component sits in a table window that has this button;
    // otherwise the call has no effect.
    StageJournalSteps().SetScrFormHint = [](TTfCom& com, const QString& hint) {
        if (auto* window = dynamic_cast<TTfWndForm*>(com.Form))
            if (QToolButton* button = window->Button(QStringLiteral("ScrFormBtn"))) button->setToolTip(hint);
    };
}

namespace {
// A namespace-scope object, so the registration happens during static initialisation and does not
// wait for InstallDocGridElementForms.
const TExportRegistration regGridE("TGridEValidaction", &TGridEValidaction);
}  // namespace
