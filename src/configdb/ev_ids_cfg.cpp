/*
 * Lets formulas read configuration parameters by name and keeps each value once it is read.
 * RegisterCfgFunctions hands one set of hidden reader identifiers to the function list during
 * static initialisation. When a formula calls a reader, Calc looks under the key from KeyOf and,
 * on a miss, runs the calculation function, which reaches the database through CfgStr, CfgNum,
 * CfgDate or CfgBool. A value already kept changes only after the set's Reset has emptied the
 * caches.
 */
#include "configdb/ev_ids_cfg.h"

#include "configdb/config_db.h"
#include "configdb/ev_ids_cfg_messages.h"
#include "platform/base/date_time.h"

namespace {

const QString kReaderLatinTail = QStringLiteral("_CFG");
const QString kReaderLocalTail = QStringLiteral("_КФГ");

// The length test leaves room for exactly one character before the tail: "C_CFG" has 4 + 1 = 5
// characters and passes, while "AB_CFG" and a bare "_CFG" do not. Letter case counts.
bool IsReaderName(const TEvSId& name, const QString& tail)
{
    const QString& text = name.Text();
    return text.size() == tail.size() + 1 && text.endsWith(tail);
}

// The parameter's name: the call's first argument.
QString NameArg(const TEvCallArgs& args) { return args.Count() > 0 ? args.Arg(0).AsString() : QString(); }

Calc_Value CalcStr(TEvCallArgs& args) { return Number_Value(CfgStr(NameArg(args))); }
Calc_Value CalcNum(TEvCallArgs& args) { return Number_Value(CfgNum(NameArg(args))); }
Calc_Value CalcDate(TEvCallArgs& args) { return Number_Value(CfgDate(NameArg(args))); }
// A number, 1 or 0, which the call carries under the string type the identifier declares.
Calc_Value CalcBool(TEvCallArgs& args) { return Number_Value(CfgBool(NameArg(args)) ? 1.0 : 0.0); }

}  // namespace

int TEvIdCfg::TCfgList::IndexOfKey(const QString& key) const
{
    // The comparator answers 0 or 1, equal or not, and gives no order, so it cannot serve a binary
    // search.
    return Find(key, [](const QString& k, const TCfgItem* item) { return item->Key == k ? 0 : 1; });
}

bool TEvIdCfg::IsParamReader() const
{
    return IsReaderName(LatinName(), kReaderLatinTail) || IsReaderName(LocalName(), kReaderLocalTail);
}

QString TEvIdCfg::KeyOf(const TEvCallArgs& args) const
{
    if (IsParamReader()) return NameArg(args);
    // Any text constant for the identifier serves: it keeps exactly one value.
    const QString latin = LatinName().Text();
    const QString local = LocalName().Text();
    // The greater of the two names; when one is empty, the other becomes the key.
    return latin < local ? local : latin;
}

Calc_Value TEvIdCfg::Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator)
{
    // Taken before the calculation, which receives the arguments by non-const reference.
    const QString key = KeyOf(args);
    const int at = cache_.IndexOfKey(key);
    if (at >= 0) return Calc_Value(Number_Value(cache_[at]->Value), kNoWidthHint);
    Calc_Value value = TEvIdMem::Calc(args, depth, evaluator);
    cache_.Add(new TCfgItem{key, value.GetValue()});
    return value;
}

void TEvIdsCfg::OnAddId(std::unique_ptr<TEvId> id)
{
    // Kept apart so that a reset neither walks the set nor moves a walk under way.
    if (auto* cfg = dynamic_cast<TEvIdCfg*>(id.get())) cfgIds_.push_back(cfg);
    // The raw pointer is taken before this move, which leaves `id` null. cfgIds_ owns nothing: its
    // pointers hold only as long as the identifiers live.
    TEvIdsBF::OnAddId(std::move(id));
}

void TEvIdsCfg::Reset()
{
    for (TEvIdCfg* id : cfgIds_) id->ClearCache();
}

namespace {

// The parameter read by one of the database's typed readers, starting from `value`.
template <class T>
T ReadParam(const QString& name, T value, bool (TConfigDB::*read)(const QString&, T&, int))
{
    (GetConfigDB()->*read)(name, value, 3);
    // The reader's bool result is dropped, so a reader that leaves `value` alone yields the
    // starting value, for instance 0.0 in CfgNum.
    return value;
}

}  // namespace

QString CfgStr(const QString& name) { return ReadParam(name, QString(), &TConfigDB::GetStr); }
double CfgNum(const QString& name) { return ReadParam(name, 0.0, &TConfigDB::GetFloat); }
bool CfgBool(const QString& name) { return ReadParam(name, false, &TConfigDB::GetBool); }
int CfgInt(const QString& name) { return ReadParam(name, 0, &TConfigDB::GetInt); }

TMDate CfgDate(const QString& name)
{
    // NullDateNumber is both the starting value and the mark of "no date": if it comes back, the
    // result is an empty TMDate, not a date built from that number.
    const double value = ReadParam(name, NullDateNumber, &TConfigDB::GetDate);
    return value == NullDateNumber ? TMDate() : TMDate(TDateTime(value), false);
}

void RegisterCfgFunctions()
{
    // A second run would add the same names to the function list again.
    static bool registered = false;
    if (registered) return;
    registered = true;

    struct TReader {
        const char16_t* latin;
        const char16_t* local;
        quint8 type;
        TEvIdMem::TCalcFunc calc;
    };
    static const TReader kReaders[] = {
        {u"c_cfg", u"с_кфг", evtString, CalcStr},
        {u"n_cfg", u"ч_кфг", evtNumber, CalcNum},
        {u"d_cfg", u"д_кфг", evtDate, CalcDate},
        {u"b_cfg", u"л_кфг", evtString, CalcBool},
    };
    auto ids = std::make_unique<TEvIdsCfg>(QString(), QString());
    for (const TReader& r : kReaders) {
        auto id = std::make_unique<TEvIdCfg>(QString::fromUtf16(r.latin), QString::fromUtf16(r.local), r.type, r.calc,
                                             QString::fromUtf16(CfgIdsText::ReaderCaption), TEvGroup(5));
        id->SetHidden(true);
        // The one string argument is the parameter name that NameArg reads.
        id->AddArg(TEvCallArg(evtString, QString(), 0));
        ids->AddId(std::move(id));
    }
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
// Every evaluator of the program knows the readers from the start.
const bool kCfgFunctionsRegistered = (RegisterCfgFunctions(), true);
}  // namespace
