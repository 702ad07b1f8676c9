// The manager's own built-ins (Call, Length, FillBPList, FindELMOM) and the date functions.

#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_string_list.h"
#include "scripting/func_error.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_proc_messages.h"

#include <array>

namespace {

int& CallDepth()
{
    static int depth = 0;
    return depth;
}

class TCallDepth {
public:
    TCallDepth()
    {
        if (CallDepth() >= kMaxCallDepth) throw Exception(ScriptMessage(ScriptMsg::CallTooDeep));
        ++CallDepth();
    }
    ~TCallDepth() { --CallDepth(); }
    TCallDepth(const TCallDepth&) = delete;
    TCallDepth& operator=(const TCallDepth&) = delete;
};

// A called procedure's error as its caller gets it: "Ошибка в процедуре <alias>:" before the
// error, one such line per level. Of a long chain (a procedure that calls itself too deep)
// only the outermost and the innermost levels stay, with the count of those left out.
constexpr int kShownOuterLevels = 3;
constexpr int kShownInnerLevels = 3;

QString ChainedCallError(const QString& alias, const QString& inner)
{
    const QString head = ScriptMessage(ScriptMsg::CallFailed);
    const QString colon = ScriptMessage(ScriptMsg::ReportColon);
    const QString skip = ScriptMessage(ScriptMsg::CallLevelsLeftOut);
    QStringList lines = (head + alias + colon + inner).split(u'\n');
    // The chain's lines: the level lines and at most one line of left-out levels.
    int levels = 0, skipAt = -1, leftOut = 0;
    for (; levels < lines.size(); ++levels) {
        const QString& line = lines[levels];
        if (line.startsWith(skip) && skipAt < 0) {
            skipAt = levels;
            leftOut = line.mid(skip.size()).toInt();
        } else if (!line.startsWith(head) || !line.endsWith(u':')) {
            break;
        }
    }
    if (skipAt < 0) {
        if (levels <= kShownOuterLevels + kShownInnerLevels) return lines.join(u'\n');
        skipAt = kShownOuterLevels;
        const int hidden = levels - kShownOuterLevels - kShownInnerLevels;
        lines.remove(skipAt, hidden);
        lines.insert(skipAt, skip + QString::number(hidden));
    } else if (skipAt > kShownOuterLevels) {
        const int hidden = skipAt - kShownOuterLevels;
        lines.remove(kShownOuterLevels, hidden + 1);
        lines.insert(kShownOuterLevels, skip + QString::number(leftOut + hidden));
    }
    return lines.join(u'\n');
}

BPPrg* ProgramOf(TClsObject* object) { return object ? object->Owner : nullptr; }

// The "@Arg" array a kept program's last call filled, given the values of this call in place:
// only while it is held by the variable alone, was not changed since, and has as many values
// (numbered 1 to n), so that a new array of the values would be the same. False when not.
bool RefilledArgs(BPPrg& program, TValueList& args)
{
    T_HRef<TVariable>* v = program.Vars.Find(u"@Arg");
    if (!v || !*v) return false;
    const xVar& old = (*v)->Value;
    xArrayTable* table = old.ArrayTable();
    if (!table || old.ArrayHolders() != 1 || table->Generation() != program.ArgsFilled ||
        table->Count() != args.Count() - 1)
        return false;
    constexpr std::size_t kMost = 32;
    if (args.Count() > kMost) return false;
    std::array<xVar*, kMost> cells{};
    for (std::size_t i = 1; i < args.Count(); ++i) {
        xVar* slot = table->Find(xVar(int(i)).AsString());
        if (!slot) return false;
        cells[i - 1] = slot;
    }
    // Written in place, the array counts as changed, as a Set of each would leave it.
    if (args.Count() > 1) table->Slot(xVar(1).AsString());
    for (std::size_t i = 1; i < args.Count(); ++i) *cells[i - 1] = args.Item(i).GetValue();
    program.ArgsFilled = table->Generation();
    return true;
}

// Runs the stored procedure named by the first argument with the others as "@Arg"; its
// result, unless the caller does not read it.
QString CallBP(TValueList& args, TClsObject* object, bool resultRead = true)
{
    if (args.Count() == 0) throw FuncParamError();
    const QString alias = args.Item(0).GetValue().AsString();
    TBPMan& man = BPMan();
    const TBPInfo* info = man.FindBP(alias);
    if (!info) {
        man.Reload();
        info = man.FindBP(alias);
    }
    if (!info) throw Exception(TfProcMsg::Text(TfProcMsg::NoProcedure) + alias);
    TCallDepth depth;
    BPPrg* caller = ProgramOf(object);
    // The text is scanned at its first call and its tokens are reused after.
    const std::shared_ptr<const TBPScanned> scanned = man.Scanned(alias, *info);
    TMasOb* places = caller ? caller->MasOb : nullptr;
    // A call without places takes the program its text's last call left, when it left one.
    std::unique_ptr<BPPrg> kept = places ? nullptr : scanned->TakeKept();
    std::unique_ptr<BPPrg> made = kept ? nullptr : std::make_unique<BPPrg>(scanned, nullptr, places);
    BPPrg& program = kept ? *kept : *made;
    program.KeepForNextCall = !places;
    program.ResultUnread = !resultRead;
    if (kept && RefilledArgs(*kept, args)) {
        kept->RunAgain(nullptr, xVar(int(args.Count())));
    } else {
        xVar arg;
        for (std::size_t i = 1; i < args.Count(); ++i) arg.SetItem(xVar(int(i)), args.Item(i).GetValue());
        if (kept) {
            kept->RunAgain(&arg, xVar(int(args.Count())));
        } else {
            TClsObject::SetVar(&program, QStringLiteral("@Arg"), arg);
            TClsObject::SetVar(&program, QStringLiteral("@ArgCount"), xVar(int(args.Count())));
        }
        const xArrayTable* table = arg.ArrayTable();
        program.ArgsFilled = table ? table->Generation() : 0;
    }
    try {
        program.Run();
    } catch (EStop&) {
        throw;
    } catch (EAbort&) {
        throw;
    } catch (Exception& e) {
        e.SetMessage(ChainedCallError(alias, e.Message()));
        // The caller reports the error at its own line.
        if (auto* fe = dynamic_cast<FuncError*>(&e)) fe->Line = -1;
        throw;
    }
    QString result = program.Result;
    if (program.KeptForNextCall()) scanned->PutKept(kept ? std::move(kept) : std::move(made));
    return result;
}

class BP_Call : public TFunction {
public:
    BP_Call() : TFunction(-1, ScriptMessage(ScriptMsg::DescCall)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = CallBP(args, object); }
    void Execute(TValueList& args, TClsObject* object) override { CallBP(args, object, false); }
};

class BP_Length : public TFunction {
public:
    BP_Length() : TFunction(1, ScriptMessage(ScriptMsg::DescLength)) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = xVar(qint64(args.Item(0).GetValue().Length()));
    }
};

class BP_FillBPList : public TFunction {
public:
    BP_FillBPList() : TFunction(2, ScriptMessage(ScriptMsg::DescFillBPList)) {}
    void Execute(TValueList& args, TClsObject*) override
    {
        const T_HRef<TClsObject> object = args.Item(0).GetValue().AsObject();
        auto* list = dynamic_cast<BP_StringList*>(object.get());
        if (!list) throw Exception(ScriptMessage(ScriptMsg::FillBPListClass));
        list->Strings.clear();
        const bool withDescriptions = args.Item(1).GetValue().AsBool();
        BPMan().FillList(list->Strings, withDescriptions);
    }
};

class BP_FindELMOM : public TFunction {
public:
    BP_FindELMOM() : TFunction(1, ScriptMessage(ScriptMsg::DescFindELMOM)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override
    {
        result = false;
        BPPrg* program = ProgramOf(object);
        if (!program || !program->MasOb) return;
        const QString name = args.Item(0).GetValue().AsString();
        if (name.trimmed().isEmpty()) return;
        TMesto* place = program->MasOb->FindMesto(name);
        if (!place) return;
        if (place->Value.Type() == vtSpecial1) {
            // A place over a grid of the form counts only while its table is open.
            const TDataSet* grid = place->GridDataSet();
            result = grid != nullptr && grid->Active();
            return;
        }
        result = true;
    }
};

class Get_Now : public TFunction {
public:
    Get_Now() : TFunction(0, ScriptMessage(ScriptMsg::DescNow)) {}
    void GetValue(TValueList&, TClsObject*, xVar& result) override { result = xVar(Now()); }
};

class Get_DateFormat : public TFunction {
public:
    Get_DateFormat() : TFunction(2) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const QString format = args.Item(0).GetValue().AsString();
        result = FormatDateTime(format, args.Item(1).GetValue().AsDate());
    }
};

class Get_DateSerial : public TFunction {
public:
    Get_DateSerial() : TFunction(3) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const auto part = [&](std::size_t i) { return int(quint16(args.Item(i).GetValue().AsInteger())); };
        result = xVar(EncodeDate(part(2), part(1), part(0)));
    }
};

}  // namespace

void RegisterBPDates()
{
    TClsObject::AddMethod(nullptr, QStringLiteral("Now"), new Get_Now);
    TClsObject::AddMethod(nullptr, QStringLiteral("DateFormat"), new Get_DateFormat);
    TClsObject::AddMethod(nullptr, QStringLiteral("DateSerial"), new Get_DateSerial);
}

void RegisterManagerBuiltins()
{
    TClsObject::AddMethod(nullptr, QStringLiteral("Call"), new BP_Call);
    TClsObject::AddMethod(nullptr, QStringLiteral("Length"), new BP_Length);
    TClsObject::AddMethod(nullptr, QStringLiteral("FillBPList"), new BP_FillBPList);
    TClsObject::AddMethod(nullptr, QStringLiteral("FindELMOM"), new BP_FindELMOM);
}
