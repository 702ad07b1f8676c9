/*
 * Compiles a formula text into its Polish form and calculates it, and manages the identifier sets
 * that give names their meaning. CompileText either reuses the kept form or tokenizes and parses
 * the text afresh into Pol, then runs the form and leaves the value in Result. The kept form and
 * the step plans made from it are dropped together by ClearPol, which also runs before a set
 * leaves the list. Errors are returned as TEvError, except that CalcText raises them and an abort
 * passes through.
 */
#include "formula/evaluate.h"

#include "common/free_name.h"
#include "common/var_text.h"
#include "formula/builtin_functions.h"
#include "formula/ev_messages.h"
#include "platform/base/sysutils.h"

#include <QStringList>

#include <algorithm>
#include <atomic>

namespace {

struct TTabTranHook {
    TEvIds* ids = nullptr;
    void (*refresh)() = nullptr;
};

// The one hook shared by all evaluators. Being a function-local static, it is made on first use,
// so InstallTabTran can be called during start-up whatever the order in which units are
// initialized.
TTabTranHook& TabTranHook()
{
    static TTabTranHook hook;
    return hook;
}

}  // namespace

TEvaluate::TIds::~TIds()
{
    if (Owned) delete Ids;
}

TEvaluate::TEvUsedId TEvaluate::TEvUsedList::Current() const
{
    if (AtEnd()) return {};
    return {walk_->first, walk_->second};
}

void TEvaluate::TEvUsedList::Next()
{
    if (!AtEnd()) ++walk_;
}

void TEvaluate::TEvUsedList::Clear()
{
    counts_.clear();
    // Clearing the map invalidates an iterator to any of its entries, so the walk is put at the
    // end, where it stays until Reset.
    walk_ = counts_.end();
}

// Names differing only in case share one entry: adding "Sum" and then "SUM" gives "sum" with a
// count of 2.
void TEvaluate::TEvUsedList::Add(const QString& name) { ++counts_[AnsiLowerCase(name)]; }

// Puts the names in ascending text order, which Translate relies on when it replaces from the last
// entry back. Entries with equal starts keep the order in which they were added.
void TEvaluate::TEvUsedList2::SortByStart()
{
    if (Count() < 2) return;
    std::stable_sort(FList.begin(), FList.end(), [](const void* a, const void* b) {
        return static_cast<const TEvUsedId2*>(a)->Start < static_cast<const TEvUsedId2*>(b)->Start;
    });
}

TEvaluate::TEvaluate() : TEvaluate(0) {}

TEvaluate::TEvaluate(int depth) : Depth(depth), Pol(std::make_unique<TPolList>())
{
    cur_ = Pol.get();
    BuildIdsList();
}

TEvaluate::TEvaluate(const QString& text, quint32 flags, bool useTabTran) : TEvaluate(0)
{
    Text = text;
    Flags = flags;
    SetUseTabTran(useTabTran);
}

TEvaluate::~TEvaluate() = default;

void TEvaluate::StampIds()
{
    // One counter serves all evaluators, so a stamp is not handed out twice; the first is 1,
    // leaving 0 for a list not yet stamped.
    static std::atomic<quint64> stamps{0};
    idsStamp_ = ++stamps;
}

void TEvaluate::BuildIdsList()
{
    StampIds();
    BaseIds();
    const TTList<TEvFuncItem>& registry = EvFuncList();
    for (int i = 0; i < registry.Count(); ++i) AddIds(registry.Items(i)->Ids.get(), true, false);
}

const QString& TEvaluate::SetText(const QString& text)
{
    Text = text;
    return Text;
}

TEvIds* TEvaluate::AddIds(TEvIds* ids, bool inUse, bool owned)
{
    if (!ids) return ids;
    if (IsBlankText(ids->GetName())) {
        const TNameSource names = [this](int i) { return Ids.Items(i)->Ids->GetName(); };
        // The name is written into the set itself, so every evaluator sharing the set sees it.
        ids->SetName(NextFreeNameCmp(names, Ids.Count(), QString(), false, false));
    }
    Ids.Add(new TIds(ids, inUse, owned));
    StampIds();
    SortIdsByPriority(Ids, [](const TIds* entry) { return entry->Ids->Priority(); });
    if (ids == TabTranIds()) UseTabTran = true;
    return ids;
}

void TEvaluate::RemoveIds(TEvIds* ids, bool destroy)
{
    // Items of the form point at identifiers of the sets, so the form goes before a set can be
    // destroyed. This happens even when the set turns out not to be in the list.
    ClearPol();
    const int i = Ids.Find(ids, [](const TEvIds* key, const TIds* entry) {
        return entry->Ids == key ? 0 : 1;
    });
    if (i < 0) return;
    // The entry goes either way; the set goes with it only when the caller asks.
    Ids.Items(i)->Owned = destroy;
    if (ids == TabTranIds()) UseTabTran = false;
    Ids.Delete(i);
    StampIds();
}

void TEvaluate::RemoveIdsByName(const QString& name, bool destroy)
{
    const int i = Ids.Find(name, [](const QString& key, const TIds* entry) {
        return entry->Ids->GetName() == key ? 0 : 1;
    });
    if (i < 0) {
        ClearPol();
        return;
    }
    RemoveIds(Ids.Items(i)->Ids, destroy);
}

void TEvaluate::SetIdsMark(const QString& name, bool mark)
{
    for (int i = 0; i < Ids.Count(); ++i)
        if (Ids.Items(i)->Ids->GetName() == name) Ids.Items(i)->InUse = mark;
}

// Leaves the flag to AddIds and RemoveIds, which set it as the set enters or leaves the list. With
// no set installed the flag stays as it was.
void TEvaluate::SetUseTabTran(bool on)
{
    if (UseTabTran == on) return;
    TEvIds* tabTran = TabTranIds();
    if (!tabTran) return;
    if (on)
        AddIds(tabTran, true, false);
    else
        RemoveIds(tabTran, false);
}

// The copies are borrowed and all marked in use, whatever their mark here. Ownership stays with
// this evaluator's entries, so an owned set must outlive its use in the other one.
void TEvaluate::CopyIdsTo(TEvaluate& other) const
{
    for (int i = 0; i < Ids.Count(); ++i) other.AddIds(Ids.Items(i)->Ids, true, false);
}

void TEvaluate::CopySettingsFrom(const TEvaluate& other)
{
    Flags = other.Flags;
    Depth = other.Depth;
    other.CopyIdsTo(*this);
}

void TEvaluate::CopyIdsExcept(const TEvaluate& other, const QString& captions)
{
    Flags = other.Flags;
    // Either line ending works: "A\r\nB" splits into "A", an empty line and "B". Empty lines are
    // ignored below, so they don't exclude a set without a caption.
    QStringList skipped = QString(captions).replace(u'\r', u'\n').split(u'\n');
    for (int i = 0; i < other.Ids.Count(); ++i) {
        TEvIds* ids = other.Ids.Items(i)->Ids;
        const bool skip = std::any_of(skipped.begin(), skipped.end(), [ids](const QString& line) {
            return !line.isEmpty() && AnsiSameText(line, ids->GetCaption());
        });
        if (!skip) AddIds(ids, true, false);
    }
}

TEvId* TEvaluate::FindId(const QString& name)
{
    const TEvSId key(name);
    if (!(Flags & efNoBaseIds))
        if (TEvId* id = BaseIds().Find(key)) return id;
    for (int i = 0; i < Ids.Count(); ++i) {
        TIds* entry = Ids.Items(i);
        if (!entry->InUse) continue;
        if (TEvId* id = entry->Ids->Find(key)) return id;
    }
    return nullptr;
}

TEvIdsBF& TEvaluate::BaseIds() { return BuiltInIds(); }

void TEvaluate::InstallTabTran(TEvIds* ids, void (*refresh)())
{
    TabTranHook().ids = ids;
    TabTranHook().refresh = refresh;
}

TEvIds* TEvaluate::TabTranIds() { return TabTranHook().ids; }

void TEvaluate::RefreshTabTran()
{
    if (TabTranHook().refresh) TabTranHook().refresh();
}


void TEvaluate::ClearPol()
{
    // The plans hold pointers into the items of the form, so they go first. State 0 then lets a
    // new form be examined afresh, and cur_ returns to Pol because it may point at a branch that
    // has just been destroyed.
    numPlans_.clear();
    valPlan_.reset();
    numState_ = 0;
    Pol->Clear();
    cur_ = Pol.get();
}

TEvError TEvaluate::CompileText(const QString& text)
{
    Flags |= efDottedNames;
    if (Depth >= MaxDepth) return TEvError(1045, 0, this);
    // Sets are reset only before the first compilation; the count is raised straight after and
    // also tells Compile that its short cuts may be taken.
    if (CompileCount == 0)
        for (int i = 0; i < Ids.Count(); ++i) Ids.Items(i)->Ids->Reset();
    ++CompileCount;
    Pos = 1;
    // A kept form belongs to a text that was not blank. A caller that calculates its kept
    // form again usually passes the same shared text.
    const bool reuse = (Flags & efKeepPol) && !Pol->IsEmpty() &&
                       ((text.constData() == LastText.constData() &&
                         text.size() == LastText.size()) ||
                        text == LastText);
    if (!reuse && IsBlankText(text)) return TEvError(1008, 1, this);

    try {
        if (!reuse) {
            Text = text;
            LastText = text;
            ClearPol();
            UsedNames.Clear();
            UsedIds.Clear();
            Result.Type = evtNone;
            // The formula ends at its first NUL, as it always has.
            text_ = Text.constData();
            const qsizetype nul = Text.indexOf(QChar());
            const qsizetype length = nul < 0 ? Text.size() : nul;
            if (length > MaxTextLength) {
                // With the end at 0, CharAt gives NUL at every position, so nothing of the refused
                // text can be read.
                end_ = 0;
                return TEvError(EvMessage(EvText::TextTooLong), -1, MaxTextLength + 1, QString());
            }
            end_ = static_cast<int>(length);

            Number_Value value;
            // The parsers start from a token already read, so the first one is fetched here.
            TEvError error = ReadToken(0);
            if (!error.Code) error = ParseOr(value);
            if (error.Code) {
                ClearPol();
                return error;
            }
            cur_ = Pol.get();
            // An operand that came back from the parsers without an item of its own is appended
            // now; otherwise the form would lack its value.
            if (!value.Emitted && Emits()) EmitOperand(value);
            Result.Type = value.Type;
            if (TokenKind != tkEnd) {
                ClearPol();
                return Err(1018);
            }
        }
        if (!(Flags & efSyntaxOnly)) {
            const TEvError error =
                reuse && numState_ == 2 && !valPlan_->Running ? CalcKeptSteps() : CalcPol(*Pol);
            // callName_ points at a name inside an item, so it is copied to TokenText before
            // ClearPol can destroy that item.
            SettleCallName();
            if (error.Code) {
                // A failed calculation doesn't spoil a kept form: the same text can be calculated
                // again without parsing.
                if (!(Flags & efKeepPol)) ClearPol();
                return error;
            }
        }
        if (!(Flags & efKeepPol)) ClearPol();
        UsedNames.Reset();
        // A reused form comes with the list sorted when it was compiled.
        if (!reuse) UsedIds.SortByStart();
        return TEvError();
    } catch (...) {
        return CompileFailed();
    }
}

// Works only inside a handler, since the bare throw raises the current exception again to sort it
// by type. The call name is settled first because it lives in the form that is then cleared.
TEvError TEvaluate::CompileFailed()
{
    SettleCallName();
    ClearPol();
    try {
        throw;
    } catch (const TEvError& error) {
        return error;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        return TEvError(e.Message(), -1, -1, QString());
    } catch (...) {
        return TEvError(EvMessage(EvText::CalcFailure), -1, -1, QString());
    }
}


// Inlined into both entries: one call fewer per calculation.
[[gnu::always_inline]] inline void TEvaluate::RunKeptNumbers(TEvError& error)
{
    Flags |= efDottedNames;
    ++CompileCount;
    Pos = 1;
    // The stack height before the run, to which a failure returns and from which CalcPolWith finds
    // operands already pushed.
    const std::size_t base = sp_;
    try {
        // The steps as the calculation of the form runs them, the values going on where
        // the steps hand over; the error stays untouched when there is none.
        int from = -1;
        try {
            from = RunNumSteps(*numPlans_.front());
        } catch (...) {
            error = CalcFailed(base);
        }
        // After a failure from is still -1, so the general calculation is not started on top of an
        // error.
        if (from >= 0) error = CalcPolWith(*Pol, nullptr, from, base);
        SettleCallName();
        if (!error.Code) UsedNames.Reset();
    } catch (...) {
        error = CompileFailed();
    }
}

TEvError TEvaluate::RecalcKept()
{
    TEvError error;
    RunKeptNumbers(error);
    return error;
}

bool TEvaluate::RecalcKeptNumbers(const QString& text, TEvError& error)
{
    // The mask demands efKeepPol on and efSyntaxOnly off: 0x02 passes, 0x03 does not. Texts are
    // compared by buffer and size, so an equal text in another buffer gives false and must go
    // through Compile.
    if ((Flags & (efKeepPol | efSyntaxOnly)) != efKeepPol || numState_ != 1 || CompileCount == 0 ||
        Depth >= MaxDepth || text.constData() != LastText.constData() || text.size() != LastText.size())
        return false;
    RunKeptNumbers(error);
    return true;
}

TEvId* TEvaluate::SoleId() const
{
    if (!Pol || Pol->Count() != 1) return nullptr;
    const TPolItem& item = Pol->Items(0);
    if ((item.Kind != pkCall && item.Kind != pkRawCall) || item.ArgCount != 0) return nullptr;
    return item.Id;
}

void TEvaluate::CalcText(const QString& text)
{
    const TEvError error = Compile(text);
    if (!error.Code) return;
    // Turns the 1-based position into a 0-based one within the text. For a text of 5 characters, 3
    // becomes 2, 9 becomes 5 and -1 becomes 0.
    int position = error.Pos - 1;
    if (error.Pos <= 0)
        position = 0;
    else if (error.Pos > Text.size())
        position = static_cast<int>(Text.size());
    throw EEvExcept(error.GetMessage(), error.Code, position, error.Name);
}

void TEvaluate::CountUsedName(const QString& name) { UsedNames.Add(name); }

void TEvaluate::AddUsedId(const QString& name, const QString& latin, const QString& local,
                          int start, int end)
{
    UsedIds.Add(new TEvUsedId2{name, AnsiLowerCase(latin), AnsiLowerCase(local), start, end});
}
