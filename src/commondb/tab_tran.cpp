/*
 * Computes the identifiers described by TABTRAN rows and offers them to the formula evaluator.
 * TEvIdsTabTran keeps one table open; First, Next and Lookup share its cursor, and MakeId builds a
 * fresh identifier from the row it stands on. At its first Calc an identifier settles whether it
 * works by SQL, by a collect function or by a formula, and keeps to that. A formula holds on to a
 * nested evaluator, which CalcNumbers can run again once Calc has made it. InstallTabTranIds must
 * run before TabTranSet gives a set, and SQL identifiers need a query library behind
 * TabTranQueriesSeam.
 */
#include "commondb/tab_tran.h"

#include "common/field_access.h"
#include "commondb/collect_functions.h"
#include "commondb/id_service.h"
#include "commondb/key_ranges.h"
#include "commondb/tab_tran_messages.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/db/db_dataset.h"
#include "platform/os/export_table.h"
#include "tables/ev_ids_db.h"
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"

namespace {

QString Txt(const char16_t* text) { return TabTranMessage(text); }

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The collect functions bound so far, for the whole run.
std::vector<TEvIdTabTran::TMyDllFunc>& BindingCache()
{
    static std::vector<TEvIdTabTran::TMyDllFunc> cache;
    return cache;
}

TEvIdTabTran::TCollectProc BindCollectFunction(const QString& name)
{
    // Names are compared exactly. Just successful bindings are kept, so a refused name is looked
    // up again at the next call. The three refusals below raise the same error with the name in
    // it.
    for (const auto& entry : BindingCache())
        if (entry.Name == name) return entry.Proc;
    // Only functions registered in the program are called; a library a row names is never
    // loaded, so a stored row cannot make the program run code of its choice.
    const int index = CollectFunctions().Find(name);
    if (index < 0) throw TEvError(1077, 0, name);
    const TFSItem& item = *CollectFunctions().Item(index);
    if (!item.Library.isEmpty()) throw TEvError(1077, 0, name);
    auto proc = FindExportAs<TEvIdTabTran::TCollectProc>(item.Name);
    if (!proc) throw TEvError(1077, 0, name);
    BindingCache().push_back({proc, name});
    return proc;
}

// The constant @n with a copy of the value, as every kind names its arguments.
void AddArgument(std::unique_ptr<TEvIdsBF>& ids, int n, const Number_Value& value)
{
    // The set is made with the first argument, so when no argument is added the caller's pointer
    // stays null and SqlCalc gives its evaluator no argument set.
    if (!ids) {
        const QString caption = QString::fromUtf16(kEvArgumentsCaption);
        ids = std::make_unique<TEvIdsBF>(caption, caption);
    }
    const QString name = u'@' + QString::number(n);
    ids->AddId(std::make_unique<TEvIdConst>(name, name, value, QString(), TEvGroup()));
}

// Overrides nothing: its Load is the one of the base class, which raises NoQueryLibrary with the
// store's name.
class TNoQueries final : public TTabTranQueries {};

// Returned by reference so that InstallTabTranIds can fill the slot; TabTranSet reads the same
// one.
TEvIdsTabTran*& SetSlot()
{
    static TEvIdsTabTran* set = nullptr;
    return set;
}

}  // namespace

// Just the first character counts and it must be a capital: "CHAR" gives a string, while "c" or "
// C" gives evtNone.
quint8 ParseTypeLetter(const QString& text)
{
    if (text.isEmpty()) return evtNone;
    switch (text[0].unicode()) {
    case u'C':
    case u'M': return evtString;
    case u'D': return evtDate;
    case u'I':
    case u'N': return evtNumber;
    case u'L': return evtLogical;
    default: return evtNone;
    }
}

// A position outside the text gives an empty result and no error, so short option texts need no
// padding before they are read. SqlCalc turns such an empty result into the number 0.
QString OptionChar(const QString& text, int position)
{
    if (position < 1 || position > text.size()) return {};
    return text.mid(position - 1, 1);
}

// For an empty text, position 3 and value "1" the result is two blanks, "1" and seven blanks. A
// position outside 1 to 10 changes no character, but the text is still cut or padded.
QString SetOptionChar(const QString& text, int position, const QString& value)
{
    constexpr int kWidth = 10;
    const QChar c = (Blank(value) || value == u"0") ? QChar(u' ') : value[0];
    QString result = text.left(kWidth).leftJustified(kWidth, u' ');
    if (position >= 1 && position <= kWidth) result[position - 1] = c;
    return result;
}

TEvInfoIdTabTrn::TEvInfoIdTabTrn()
{
    // The six empty entries must exist beforehand, because MakeId assigns to them by index and
    // does not append.
    for (int i = 0; i < 6; ++i) {
        IndexValues << QString();
        SqlConds << QString();
        FmlConds << QString();
    }
}

TEvInfoIdTabTrn::~TEvInfoIdTabTrn() = default;

// --- the identifier ---

TEvIdTabTran::TEvIdTabTran(const QString& latinName, const QString& localName, quint8 resultType, QString formula,
                           QString caption, TEvGroup group)
    : TEvIdMemFml(latinName, localName, resultType, std::move(formula), std::move(caption), std::move(group))
{
}

// The evaluator that a formula identifier keeps between calls, together with what it was built
// for: caller, stamp of the caller's sets, depth and argument types. If one of these differs, the
// evaluator cannot be used again and FormulaCalc builds another.
struct TEvIdTabTran::TNested {
    TEvaluate Evaluator;
    TEvaluate* Caller = nullptr;
    quint64 CallerIds = 0;  // the stamp of the caller's sets when they were copied
    std::vector<quint8> ArgTypes;
    // These point at the constants in the argument set handed to Evaluator, in call order, and do
    // not own them. Args[0] is @1.
    std::vector<TEvIdConst*> Args;
    bool Busy = false;

    explicit TNested(int depth) : Evaluator(depth) {}

    static std::vector<quint8> TypesOf(const TEvCallArgs& args)
    {
        std::vector<quint8> types;
        for (int i = 0; i < args.Count(); ++i) types.push_back(args.Arg(i).Type);
        return types;
    }
    bool FitsCaller(int count, int depth, const TEvaluate* caller) const
    {
        // The address of the caller is not enough: its sets were copied, so a changed stamp means
        // that the copy is out of date.
        return Caller == caller && Evaluator.Depth == depth && ArgTypes.size() == std::size_t(count) &&
               CallerIds == (caller ? caller->IdsStamp() : 0);
    }
    bool Fits(const TEvCallArgs& args, int depth, const TEvaluate* caller) const
    {
        if (!FitsCaller(args.Count(), depth, caller)) return false;
        for (int i = 0; i < args.Count(); ++i)
            if (ArgTypes[std::size_t(i)] != args.Arg(i).Type) return false;
        return true;
    }
    // The formula calculated again over the arguments set; its error is thrown.
    const Number_Value& Run(const QString& formula)
    {
        // Busy = true sets the member and yields a reference to it, so flag is Busy itself. The
        // destructor clears it even when the calculation throws; left set, it would bar the kept
        // evaluator from every later call.
        struct TBusy {
            bool& flag;
            ~TBusy() { flag = false; }
        } busy{Busy = true};
        TEvError error;
        // Recalculating the kept formula is tried first, and a false answer leads to a full
        // Compile. An error code from either way ends in the throw below.
        if (!Evaluator.RecalcKeptNumbers(formula, error)) error = Evaluator.Compile(formula);
        if (error.Code) throw error;
        return Evaluator.Result;
    }
};

TEvIdTabTran::~TEvIdTabTran() = default;

// Builds the nested evaluator at the first call or when Fits refuses the kept one, otherwise just
// puts the new values into its constants, and then runs the formula. A formula that calls itself
// finds Busy set and goes to the base method, because new values here would replace the arguments
// the outer calculation is still using.
Calc_Value TEvIdTabTran::FormulaCalc(TEvCallArgs& args, int depth, TEvaluate* evaluator)
{
    // A call made while the kept evaluator is calculating goes the plain way.
    if (nested_ && nested_->Busy) return TEvIdMemFml::Calc(args, depth, evaluator);
    if (!nested_ || !nested_->Fits(args, depth, evaluator)) {
        // The old evaluator goes first and the new one is stored only when complete, so an error
        // on the way leaves none and the next call starts afresh.
        nested_.reset();
        auto nested = std::make_unique<TNested>(depth);
        TEvaluate& ev = nested->Evaluator;
        // The caller's own argument set is left out, so @1 in this formula means the argument of
        // this call and not that of the caller.
        if (evaluator) ev.CopyIdsExcept(*evaluator, QString::fromUtf16(kEvArgumentsCaption));
        ev.Flags |= TEvaluate::efKeepPol;
        if (args.Count() > 0) {
            const QString caption = QString::fromUtf16(kEvArgumentsCaption);
            auto ids = std::make_unique<TEvIdsBF>(caption, caption);
            for (int n = 1; n <= args.Count(); ++n) {
                const QString name = u'@' + QString::number(n);
                auto id = std::make_unique<TEvIdConst>(name, name, args.Arg(n - 1), QString(), TEvGroup());
                nested->Args.push_back(id.get());
                ids->AddId(std::move(id));
            }
            ev.AddIds(ids.release(), true, true);
        }
        nested->Caller = evaluator;
        nested->CallerIds = evaluator ? evaluator->IdsStamp() : 0;
        nested->ArgTypes = TNested::TypesOf(args);
        nested_ = std::move(nested);
    } else {
        for (int i = 0; i < args.Count(); ++i) nested_->Args[std::size_t(i)]->SetValue(args.Arg(i));
    }
    return Calc_Value(nested_->Run(Formula()), kNoWidthHint);
}

// A shorter way for calls with plain numbers that avoids argument records. Null is no error here:
// it tells the caller to use Calc, which also builds the evaluator this method needs.
const Number_Value* TEvIdTabTran::CalcNumbers(const double* args, const int* positions, int count, int depth,
                                              TEvaluate* evaluator)
{
    // Only the kept evaluator of a formula made by an earlier call from the same caller,
    // with numbers for arguments, is calculated again here; every other call goes through Calc.
    if (kind_ != Formula_ || !nested_ || nested_->Busy || !nested_->FitsCaller(count, depth, evaluator))
        return nullptr;
    TNested& nested = *nested_;
    // All types are tested before the first value is set, so a refusal leaves the kept arguments
    // as they were.
    for (int i = 0; i < count; ++i)
        if (nested.ArgTypes[std::size_t(i)] != evtNumber) return nullptr;
    for (int i = 0; i < count; ++i) {
        // The value the argument record would hold.
        Number_Value value(args[i]);
        value.Pos = positions[i];
        nested.Args[std::size_t(i)]->SetValue(std::move(value));
    }
    // The pointer leads to the Result inside the kept evaluator. The next run overwrites it and a
    // rebuild in FormulaCalc frees it, so the value has to be used or copied before that.
    return &nested.Run(Formula());
}

bool TEvIdTabTran::IsHidden() const { return OptionChar(info_->Options, 1) == u"1"; }

Calc_Value TEvIdTabTran::Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator)
{
    // A query name wins over a collect table, and a row with neither is a formula. The choice is
    // made once, so columns changed through Info() after the first call no longer affect it.
    if (kind_ == Unknown)
        kind_ = !Blank(info_->SqlName) ? Sql : !Blank(info_->SborTable) ? Collect : Formula_;
    switch (kind_) {
    case Sql: return SqlCalc(args, depth);
    case Collect: return CollectCalc(args, depth);
    default: return FormulaCalc(args, depth, evaluator);
    }
}

Calc_Value TEvIdTabTran::CollectCalc(TEvCallArgs& args, int depth)
{
    TEvInfoIdTabTrn& info = *info_;
    // The table is stored only after Open succeeds, so a failed opening is tried again at the next
    // call. EAbort passes on unchanged, while other errors go on as a plain Exception with the
    // same message.
    if (!info.Table) {
        auto table = std::make_unique<TXTable>();
        try {
            table->SetTblAlias(info.SborTable.trimmed());
            table->Open();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(e.Message());
        }
        info.Table = std::move(table);
    }
    const TCollectProc proc = BindCollectFunction(info.SborFunc);
    // The environment record is for functions of add-in modules; the program's own take none.
    Calc_Value result;
    // The function writes its answer into result; the pointer it returns is not used.
    proc(&result, nullptr, this, &args, depth);
    return result;
}

// Loads the query, settles its parameters, opens it and calculates the identifier's formula over
// its rows: once, or for each row that passes the filter when SqlDoSum is set, adding up the
// results.
Calc_Value TEvIdTabTran::SqlCalc(TEvCallArgs& args, int depth)
{
    const TEvInfoIdTabTrn& info = *info_;
    const QString store = Blank(info.SqlDatFile) ? Txt(TabTranText::DefaultQueryStore) : info.SqlDatFile.trimmed();
    std::unique_ptr<TTabTranQuery> query = TabTranQueriesSeam().Get().Load(store, info.SqlName.trimmed());

    TEvaluate main(depth);
    main.Flags |= TEvaluate::efKeepPol;
    main.SetUseTabTran(true);
    std::unique_ptr<TEvIdsBF> arguments;
    QString filter;
    for (int i = 1; i <= 5; ++i) {
        // A starred argument gets no constant and its condition stays out of the filter, so it
        // restricts nothing. With conditions A=@1 and B=@2 the filter is "(A=@1) & (B=@2)"; with a
        // star for the first it is "(B=@2)".
        if (args.Count() >= i && args.Arg(i - 1).Star) continue;
        if (args.Count() >= i) AddArgument(arguments, i, args.Arg(i - 1));
        if (info.SqlDoSum && !Blank(info.FmlConds.value(i - 1))) {
            if (!filter.isEmpty()) filter += u" & ";
            filter += u'(' + info.FmlConds.value(i - 1) + u')';
        }
    }
    if (arguments) main.AddIds(arguments.release(), true, true);

    // Each value stays paired with its parameter's name; names the description lacks pass.
    std::vector<std::pair<QString, TMValue>> kept;
    int supplied = 0;
    for (int k = 0; k < info.SqlPrmNames.size(); ++k) {
        const QString& name = info.SqlPrmNames[k];
        TValueType type = vtOther;
        if (!query->FindParam(name, type)) continue;
        const QString text = info.SqlPrmValues.value(k);
        // Kind 1 reads the text as a value of the parameter's type, and kind 2 leaves the value
        // unset. Anything else, a missing character included, calculates the text as a formula;
        // the query's fields are not yet known to main at this point, so the formula cannot use
        // them.
        const int kind = OptionChar(info.SqlPrmIsVal, k + 1).toInt();
        TMValue value;
        if (kind == 1) {
            value.EmptyOfType(type);
            value.SetFromText(text, true);
            ++supplied;
        } else if (kind != 2) {
            main.SetText(text);
            main.Calc();
            value = main.Result.GetValue();
            ++supplied;
        }
        kept.emplace_back(name, value);
    }
    // With three parameters and three supplied values the query runs at once. With two supplied
    // they become defaults in the dialog, and a dialog not closed with OK ends the call with an
    // error.
    if (supplied >= query->ParamCount()) {
        for (const auto& [name, value] : kept) query->SetParamValue(name, value);
    } else {
        for (const auto& [name, value] : kept)
            if (value.Type() != vtOther) query->SetParamDefault(name, value.AsText());
        if (!query->AskParams()) throw Exception(Txt(TabTranText::ParamsDeclined));
    }
    TDBDataSet& rows = query->DataSet();
    rows.Open();

    auto* fields = new TEvIdsDB(QString());
    main.AddIds(fields, true, true);
    fields->AddDataSet(&rows, TEvSId(info.SqlName.trimmed()));

    TEvaluate filterEvaluator;
    TEvDBFilter state{&filterEvaluator, filter};
    // The handler refers to this frame: it goes before the frame does, whatever happens.
    struct TFilterOff {
        TDataSet& rows;
        ~TFilterOff()
        {
            rows.OnFilterRecord = nullptr;
        }
    } filterOff{rows};
    if (info.SqlDoSum && !filter.isEmpty()) {
        filterEvaluator.CopySettingsFrom(main);
        bool accept = false;
        // A direct call on the current row before the handler is set. Its answer in accept is not
        // used, but an error it throws leaves the method before filtering starts.
        CheckCollectFilter(state, rows, accept);
        rows.OnFilterRecord = [&state](TDataSet& dataSet, bool& ok) { CheckCollectFilter(state, dataSet, ok); };
        rows.SetFiltered(true);
        rows.First();
    }

    main.SetText(Formula());
    Currency sum;
    for (;;) {
        // When summing, a query without rows gives 0 and the formula is never calculated. Without
        // summing there is no such test: the formula is calculated once and the loop ends.
        if (info.SqlDoSum && rows.Eof()) break;
        main.Calc();
        const Number_Value& r = main.Result;
        if (info.SqlDoSum && r.Type != evtNumber) throw Exception(Txt(TabTranText::SqlNotNumber));
        // This test applies to sums as well, so a summing identifier must itself be declared as a
        // number.
        if (r.Type != ResultType()) throw Exception(Txt(TabTranText::SqlWrongType));
        if (!info.SqlDoSum) break;
        // Each row's value is converted to Currency on its own and the scaled amounts are added,
        // so the total is that of the converted values.
        sum.Scaled += Currency::FromDouble(r.AsDouble()).Scaled;
        rows.Next();
    }
    if (info.SqlDoSum) return Calc_Value(Number_Value(sum.ToDouble()), kNoWidthHint);
    return Calc_Value(main.Result, kNoWidthHint);
}

// --- the set ---

TEvIdsTabTran::TEvIdsTabTran() : TEvIds(Txt(TabTranText::SetName), Txt(TabTranText::SetCaption)) {}

TEvIdsTabTran::~TEvIdsTabTran() = default;

// The member is set only after the new table has opened, so an error leaves it null and the next
// call tries again. A table that exists but was closed is opened again in place.
void TEvIdsTabTran::Open()
{
    if (!table_) {
        auto table = std::make_unique<TXTable>();
        table->SetTblAlias(Txt(TabTranText::TableAlias));
        table->Open();
        table_ = std::move(table);
    } else if (!table_->Active()) {
        table_->Open();
    }
}

// First and Lookup go through Open and so make a new table afterwards; until then MakeId gives
// null and Refresh does nothing.
void TEvIdsTabTran::CloseTable() { table_.reset(); }

// Reads the row under the cursor and does not move it, so the caller has to place the cursor
// first.
TEvIdTabTran* TEvIdsTabTran::MakeId()
{
    if (!table_ || table_->Eof()) return nullptr;
    TXTable& t = *table_;
    auto field = [&t](const QString& alias) -> TField& { return t.FieldByAlias(alias); };
    auto text = [&field](const char* alias) { return FieldValueText(field(QString::fromLatin1(alias))); };
    auto id = std::make_unique<TEvIdTabTran>(text("LATNAME").trimmed(), text("LOCNAME").trimmed(),
                                             ParseTypeLetter(text("RETTYPE")), text("FORMULA"), text("DESCR"),
                                             TEvGroup(TEvGroup::Other, text("GRP").trimmed()));
    for (int n = 1; n <= 5; ++n) {
        const QString number = QString::number(n);
        TField& type = t.FieldByName(QStringLiteral("ARG") + number + QStringLiteral("TYPE"));
        // A blank type column means that there is no such argument, and its default and star
        // columns are not read.
        if (type.IsNull() || Blank(type.AsString())) continue;
        const bool star = field(QStringLiteral("ARG") + number + QStringLiteral("ALL")).AsBoolean();
        id->AddArg(TEvCallArg(ParseTypeLetter(type.AsString()), FieldValueText(field(QStringLiteral("ARG") + number + QStringLiteral("DEF"))),
                              star ? TEvCallArg::MayStar : 0));
    }
    TEvInfoIdTabTrn& info = id->Info();
    info.SborTable = text("SBORTABLE");
    info.SborFunc = text("SBORFUNC").trimmed();
    info.SborIndex = text("SBORINDEX").trimmed();
    info.Options = text("OPTIONS");
    info.SqlName = text("SQL_NAME");
    info.SqlPrmIsVal = text("SQL_PRM_ISVAL");
    info.SqlDatFile = text("SQL_DATFILE_NAME");
    info.SqlDoSum = text("SQL_DOSUM") == u"1";
    for (int n = 1; n <= 5; ++n) {
        const QString name = FieldValueText(field(QStringLiteral("SQL_PRM_NAME") + QString::number(n))).trimmed();
        // Name and value are skipped or added together, so the same index in both lists belongs to
        // one parameter.
        if (name.isEmpty()) continue;
        info.SqlPrmNames << name;
        info.SqlPrmValues << FieldValueText(field(QStringLiteral("SQL_PRM_VALUE") + QString::number(n)));
    }
    for (int n = 1; n <= 6; ++n) {
        const QString number = QString::number(n);
        info.IndexValues[n - 1] = FieldValueText(field(QStringLiteral("SBORIND") + number));
        info.SqlConds[n - 1] = FieldValueText(field(QStringLiteral("SBORSQL") + number));
        info.FmlConds[n - 1] = FieldValueText(field(QStringLiteral("SBORJFPT") + number));
    }
    // The pointer is taken before the move empties id. OnAddId lets go of the identifier without
    // deleting it, so it belongs to whoever receives it from here.
    TEvIdTabTran* made = id.get();
    AddId(std::move(id));
    return made;
}

TEvId* TEvIdsTabTran::First()
{
    Open();
    table_->First();
    return MakeId();
}

TEvId* TEvIdsTabTran::Next()
{
    TEvIdTabTran* id = MakeId();
    if (id) table_->Next();
    return id;
}

// Tries the local name completely, exact key first and then any letter case, before it turns to
// the Latin name. A local name that differs only in case therefore wins over an exact Latin one.
// The search moves the cursor that First and Next use.
TEvId* TEvIdsTabTran::Lookup(const TEvSId& key)
{
    if (key.IsEmpty()) return nullptr;
    Open();
    for (const char* alias : {"LOCNAME", "LATNAME"}) {
        const QString name = QString::fromLatin1(alias);
        SetRangeByAliases(*table_, name);
        if (table_->FindKey({Variant(key.Text())})) return MakeId();
        // A name stored in other letters than capitals is still the same name.
        if (table_->Locate(table_->FieldByAlias(name).FieldName(), Variant(key.Text()), loCaseInsensitive))
            return MakeId();
    }
    return nullptr;
}

void TEvIdsTabTran::Refresh()
{
    // In any state but browse, such as during an edit, nothing is read again.
    if (table_ && table_->Active() && table_->State() == dsBrowse) table_->Refresh();
}

TEvIdsTabTran* TabTranSet() { return SetSlot(); }

void InstallTabTranIds()
{
    // Leaving here on a second call also keeps the listener below from being added twice.
    if (SetSlot()) return;
    // Never destroyed: its open table must not outlive the session's databases at exit.
    auto* set = new TEvIdsTabTran;
    SetSlot() = set;
    // The callback asks for the set at the time it runs and does not hold the pointer itself.
    TEvaluate::InstallTabTran(set, [] {
        if (TEvIdsTabTran* s = TabTranSet()) s->Refresh();
    });
    // The alias is compared without regard to letter case, and writes to other tables are ignored.
    AddRowsWrittenListener([](const QString& tableAlias) {
        if (tableAlias.compare(Txt(TabTranText::TableAlias), Qt::CaseInsensitive) == 0) TEvaluate::RefreshTabTran();
    });
}

std::unique_ptr<TTabTranQuery> TTabTranQueries::Load(const QString& store, const QString&)
{
    throw Exception(Txt(TabTranText::NoQueryLibrary) + store);
}

TSeam<TTabTranQueries>& TabTranQueriesSeam()
{
    // The fallback is made before the seam that is built on it. Function statics are destroyed in
    // reverse order, so it also outlives the seam.
    static TNoQueries fallback;
    static TSeam<TTabTranQueries> seam(fallback);
    return seam;
}
