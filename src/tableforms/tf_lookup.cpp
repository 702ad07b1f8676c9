/*
 * Runs a table form as a modal look-up. Lookup turns loose parameters into a restriction for
 * LookupEx, which loads the description, ties it to the table, lets the form's component refuse,
 * opens the table and has a registered maker build the window. ExecLookup then runs the creation
 * events and shows it. The hourglass set at the start has to be taken back on each way out, and
 * the locals of LookupEx are declared so that they are released in the right order.
 */
#include "tableforms/tf_lookup.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "tableforms/save_position.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"

#include <optional>

namespace {

// An empty function until a maker is installed; the callers test for that and treat it as having
// no window.
TTfLookupWindowMaker& Maker()
{
    static TTfLookupWindowMaker maker;
    return maker;
}

void WaitCursor() { GetPrompts().SetScreenCursor(crHourGlass); }
void ArrowCursor() { GetPrompts().SetScreenCursor(crDefault); }

// One step of a look-up: false, with the arrow cursor back, when it failed; a failure other
// than the silent abort is shown by `show`.
template <class Step, class Show>
bool LookupStep(Step step, Show show)
{
    try {
        step();
        // The hourglass stays on after a success, since more steps follow; only failures bring the
        // arrow back here.
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The arrow comes back before the message is shown, so the user does not answer it under
        // an hourglass.
        ArrowCursor();
        show(ExceptionText(e));
    }
    ArrowCursor();
    return false;
}

// The component a look-up uses, with what it was given taken back however the look-up ends.
class TLookupCom {
public:
    // A component that serves several forms is cloned, so the pointers set below do not disturb
    // the registered one; another is used in place. With nothing found, Get returns null and the
    // destructor does nothing.
    TLookupCom(TTfCom* found, TTfInfo& info, TXTable& table)
    {
        if (!found) return;
        if (found->MultiForm()) {
            clone_ = TTfCom::CreateClone(*found);
            com_ = clone_.get();
        } else {
            com_ = found;
        }
        com_->Info = &info;
        com_->Table = &table;
        com_->InLookup = true;
    }
    ~TLookupCom()
    {
        if (!com_) return;
        com_->Info = nullptr;
        com_->Table = nullptr;
        com_->InLookup = false;
        // Cancel is cleared as well, so that a refusal does not carry over to the next look-up
        // with the same component.
        com_->Cancel = false;
    }
    TLookupCom(const TLookupCom&) = delete;
    TLookupCom& operator=(const TLookupCom&) = delete;
    TTfCom* Get() const { return com_; }

private:
    std::unique_ptr<TTfCom> clone_;
    TTfCom* com_ = nullptr;
};

}  // namespace

// Hands back the previous maker, so a caller can put it back later.
TTfLookupWindowMaker SetTfLookupWindowMaker(TTfLookupWindowMaker maker)
{
    TTfLookupWindowMaker old = std::move(Maker());
    Maker() = std::move(maker);
    return old;
}

std::unique_ptr<TTfLookupWindow> MakeTfLookupWindow(QObject* owner, const TTfInfo& info, std::unique_ptr<TXTable> groupTable)
{
    return Maker() ? Maker()(owner, info, std::move(groupTable)) : nullptr;
}

// Replaces each "@" of the template: "Code=@" with the text "12" gives "Code=12".
QString TTfMan::SubstituteAt(const QString& templ, const QString& text)
{
    QString out;
    for (const QChar c : templ) {
        if (c == u'@') out += text;
        else out += c;
    }
    return out;
}

bool TTfMan::Lookup(QObject* owner, TXTable& table, TXTable* positionTable, const TRestrictParam* params,
                    const QString& tfAlias, const TLookupStart* start)
{
    TRestrictInfo restriction;
    if (params) {
        // A count above four uses the four values there are; a negative one uses none.
        TRestrictParam p = *params;
        p.Count = std::clamp(p.Count, 0, TRestrictInfo::kMaxKeys);
        restriction.SetFromParam(&p);
    }
    return LookupEx(owner, table, positionTable, &restriction, tfAlias, start);
}

bool TTfMan::LookupEx(QObject* owner, TXTable& table, TXTable* positionTable, const TRestrictInfo* restriction,
                      const QString& tfAlias, const TLookupStart* start)
{
    WaitCursor();
    auto info = std::make_unique<TTfInfo>();
    const auto showTfError = [&](const QString& message) { ShowTfError(tfAlias, message); };
    const auto showTableError = [&](const QString& message) { table.ShowError(message); };
    if (!LookupStep(
            [&] {
                LoadInfo(tfAlias, *info, true, true);
                // Merged after loading, because the caller's restriction is added to the one
                // stored with the form.
                info->Restrict.Merge(restriction);
            },
            showTfError))
        return false;
    if (!LookupStep([&] { table.LoadTblAlias(info->TblAlias); }, showTableError)) return false;

    // Needs the table loaded above for its type. Declared after info, it is destroyed first, so
    // the component lets go of the description while that still exists.
    TLookupCom com(FindTfCom(tfAlias, table.TblInfo().TableType, true), *info, table);
    if (TTfCom* c = com.Get(); c && c->OnInit) {
        bool raised = false;
        try {
            c->OnInit(*c);
        } catch (const EAbort&) {
            raised = true;
        } catch (const std::exception& e) {
            raised = true;
            if (!ExceptionText(e).isEmpty()) showTfError(ExceptionText(e));
        }
        // The component can refuse in two ways, by an exception or by setting Cancel; an EAbort or
        // an empty message refuses without a word.
        if (raised || c->Cancel) {
            ArrowCursor();
            return false;
        }
    }
    // Without a tree look-up window's owner a restriction on the group field switches the
    // tree off.
    std::unique_ptr<TXTable> groupTable;
    if (!LookupStep(
            [&] {
                // The description must be applied before the tree is prepared and the table
                // opened, as both work on the table it has set up.
                ApplyTfInfo(table, *info, com.Get());
                groupTable.reset(PrepareTree(nullptr, *info, table));
                table.Open();
                // The opening takes the order and the key range of the restriction.
                table.ApplyRestriction(nullptr);
            },
            showTableError)) {
        groupTable.reset();
        return false;
    }

    // The group table passes to the maker here and must not be used afterwards. No maker, or one
    // that returns null, ends the look-up as not chosen.
    std::unique_ptr<TTfLookupWindow> window = Maker() ? Maker()(owner, *info, std::move(groupTable)) : nullptr;
    if (!window) {
        ArrowCursor();
        return false;
    }
    // A position table takes precedence over a start value. The object lives until ExecLookup has
    // returned and is released before the window whose form it was given.
    std::optional<TSavePosition> position;
    if (positionTable)
        position.emplace(&table, window->Form(), *positionTable);
    else if (start && start->Value && !start->Field.isEmpty())
        position.emplace(&table, window->Form(), start->Field, std::vector<Variant>{*start->Value});
    return ExecLookup(*window, table, *info, restriction, com.Get());
}

bool TTfMan::ExecLookup(TTfLookupWindow& window, TXTable& table, TTfInfo& info, const TRestrictInfo* restriction,
                        TTfCom* com)
{
    // The caption is replaced only when the title does not already contain it: the title "Orders
    // by date" stays as it is for the caption "Orders".
    if (restriction && !restriction->Caption.trimmed().isEmpty() && !info.Title.contains(restriction->Caption))
        window.SetCaption(restriction->Caption);
    window.Init(table, info, com);
    bool refused = false;
    try {
        // The first event procedure can veto the window by returning false; an exception counts as
        // a veto too, after it has been shown.
        refused = !RunTfEventProc(info.EventProcs[0], &table, nullptr, window.Form());
    } catch (const std::exception& e) {
        ShowAppException(e);
        refused = true;
    }
    // Skipped after a veto, so the component's handler does not run for a window that will not
    // appear.
    if (!refused && com && com->OnFormCreate) {
        ArrowCursor();
        try {
            com->OnFormCreate(*com);
        } catch (const std::exception& e) {
            ShowAppException(e);
            refused = true;
        }
    }
    ArrowCursor();
    if (refused) {
        // A refused window has been initialised but not shown, so it is closed by this call and
        // ShowModal is never reached.
        window.CloseUnshown();
        return false;
    }
    return window.ShowModal();
}
