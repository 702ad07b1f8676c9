// Procedures of the business-procedure language against the same work elsewhere: three
// loops (1,000,000 passes of integer and real arithmetic with IF, 100,000 passes of string
// building, 300,000 passes of Do While with Select Case and an If of two conditions) are run
// in our language and in Lua 5.4 with local variables, and a walk over 100,000 rows of a
// SQLite table reading three fields in our language and in C++ through the data layer. The
// two sides alternate run by run, the order swapped every pair, and the median ratio is
// printed; targets: within 3 times Lua for the arithmetic, 10 times for the strings, 4 times
// for the Do While loop, within 2 times C++ for the walk. A run that reports an error, or a
// ratio over its target, fails the bench.

#include "bench_checks.h"
#include "bench_database.h"
#include "platform/db/table.h"
#include "config/config_base.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;

const char16_t kArithmetic[] =
    u"s = 0\n"
    u"r = 0.0\n"
    u"For i = 1 To 1000000\n"
    u"  s = s + i % 7 * 3\n"
    u"  r = r + i / 4\n"
    u"  If s > 1000000 Then\n"
    u"    s = s - 1000000\n"
    u"  End If\n"
    u"Next\n"
    u"Return s + r\n";

const char kLuaArithmetic[] =
    "local s, r = 0, 0.0\n"
    "for i = 1, 1000000 do\n"
    "  s = s + i % 7 * 3\n"
    "  r = r + i / 4\n"
    "  if s > 1000000 then\n"
    "    s = s - 1000000\n"
    "  end\n"
    "end\n"
    "return s + r\n";

const char16_t kStrings[] =
    u"s = \"\"\n"
    u"n = 0\n"
    u"For i = 1 To 100000\n"
    u"  t = \"Строка \" + i + \": \" + (i * 2)\n"
    u"  n = n + len(t)\n"
    u"  s = s + \"x\"\n"
    u"Next\n"
    u"Return n + len(s)\n";

const char kLuaStrings[] =
    "local s, n = '', 0\n"
    "for i = 1, 100000 do\n"
    "  local t = 'Строка ' .. i .. ': ' .. (i * 2)\n"
    "  n = n + utf8.len(t)\n"
    "  s = s .. 'x'\n"
    "end\n"
    "return n + #s\n";

// The loop of a business procedure: Do While, Select Case over a remainder and an If of two
// conditions joined by And, 300,000 passes; in Lua with local variables.
const char16_t kBusiness[] =
    u"i = 0\n"
    u"s = 0\n"
    u"n = 0\n"
    u"Do While i < 300000\n"
    u"  i = i + 1\n"
    u"  k = i % 5\n"
    u"  Select Case k\n"
    u"  Case 0\n"
    u"    s = s + i\n"
    u"  Case 1\n"
    u"    s = s - 1\n"
    u"  Case 2\n"
    u"    n = n + 1\n"
    u"  Default\n"
    u"    s = s + 2\n"
    u"  End Select\n"
    u"  If k > 1 And s > 1000 Then\n"
    u"    s = s - 1000\n"
    u"  End If\n"
    u"Loop\n"
    u"Return s + n\n";

const char kLuaBusiness[] =
    "local i, s, n = 0, 0, 0\n"
    "while i < 300000 do\n"
    "  i = i + 1\n"
    "  local k = i % 5\n"
    "  if k == 0 then\n"
    "    s = s + i\n"
    "  elseif k == 1 then\n"
    "    s = s - 1\n"
    "  elseif k == 2 then\n"
    "    n = n + 1\n"
    "  else\n"
    "    s = s + 2\n"
    "  end\n"
    "  if k > 1 and s > 1000 then\n"
    "    s = s - 1000\n"
    "  end\n"
    "end\n"
    "return s + n\n";

const char16_t kWalk[] =
    u"n = 0\n"
    u"sum = 0\n"
    u"d.First\n"
    u"While Not d.Eof\n"
    u"  a = d.ID\n"
    u"  b = d.NAME\n"
    u"  c = d.SUMMA\n"
    u"  sum = sum + a + c\n"
    u"  n = n + 1\n"
    u"  d.Next\n"
    u"Wend\n"
    u"Return n\n";

// A script object over a data set for the bench: First, Next, Eof and the fields as
// properties, each made once when the object is attached.
class TBenchField : public TProperty {
public:
    explicit TBenchField(TField& field) : field_(field) {}
    void Get(TClsObject*, xVar& value) override
    {
        switch (field_.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord: value = xVar(field_.AsInteger()); return;
        case ftFloat:
        case ftCurrency:
        case ftBCD: value = xVar(field_.AsFloat()); return;
        default: value = xVar(field_.AsString()); return;
        }
    }

private:
    TField& field_;
};

class TBenchMove : public TFunction {
public:
    TBenchMove(TDataSet& data, bool first) : TFunction(0), data_(data), first_(first) {}
    void Execute(TValueList&, TClsObject*) override { first_ ? data_.First() : data_.Next(); }

private:
    TDataSet& data_;
    bool first_;
};

class TBenchEof : public TFunction {
public:
    explicit TBenchEof(TDataSet& data) : TFunction(0), data_(data) {}
    void GetValue(TValueList&, TClsObject*, xVar& result) override { result = xVar(data_.Eof()); }

private:
    TDataSet& data_;
};

T_HRef<TClsObject> BenchDataObject(TDataSet& data)
{
    auto object = std::make_shared<TClsObject>();
    TClsObject::AddMethod(object.get(), QStringLiteral("First"), new TBenchMove(data, true));
    TClsObject::AddMethod(object.get(), QStringLiteral("Next"), new TBenchMove(data, false));
    TClsObject::AddMethod(object.get(), QStringLiteral("Eof"), new TBenchEof(data));
    for (int i = 0; i < data.Fields().Count(); ++i) {
        TField& f = data.Fields()[i];
        TClsObject::AddProperty(object.get(), f.FieldName(), new TBenchField(f));
    }
    return object;
}

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral("CREATE TABLE R (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(40), SUMMA NUMERIC(15,2))"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO R VALUES (?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            q.bindValue(2, i * 1.25);
            q.exec();
        }
        db.Commit();
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// Runs a procedure text; its report fails the bench. Returns the result text.
QString RunScript(const char16_t* text, const std::function<void(BPPrg&)>& prepare = {})
{
    BPPrg prg(QString::fromUtf16(text), nullptr, nullptr);
    prg.RaiseErrors = true;
    if (prepare) prepare(prg);
    try {
        prg.Run();
    } catch (const Exception& e) {
        BenchFail(e.Message());
    }
    return prg.Result;
}

QString RunWalkScript()
{
    TTable t;
    t.DatabaseName = QStringLiteral("BENCH");
    t.TableName = QStringLiteral("R");
    t.Open();
    return RunScript(kWalk, [&](BPPrg& prg) { TClsObject::SetVar(&prg, QStringLiteral("d"), xVar(BenchDataObject(t))); });
}

double WalkCpp()
{
    TTable t;
    t.DatabaseName = QStringLiteral("BENCH");
    t.TableName = QStringLiteral("R");
    t.Open();
    TField& id = t.FieldByName(QStringLiteral("ID"));
    TField& name = t.FieldByName(QStringLiteral("NAME"));
    TField& summa = t.FieldByName(QStringLiteral("SUMMA"));
    double sum = 0;
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        sum += id.AsInteger() + summa.AsFloat();
        benchmark::DoNotOptimize(name.AsString());
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    return n;
}

struct Lua {
    lua_State* L = luaL_newstate();
    int chunk = LUA_NOREF;
    explicit Lua(const char* text)
    {
        luaL_openlibs(L);
        if (luaL_loadstring(L, text) != LUA_OK) BenchFail(QString::fromUtf8(lua_tostring(L, -1)));
        chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Lua() { lua_close(L); }
    double Run()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            BenchFail(QString::fromUtf8(lua_tostring(L, -1)));
            lua_settop(L, 0);
            return 0;
        }
        const double r = lua_tonumber(L, -1);
        lua_settop(L, 0);
        return r;
    }
};

void BM_ScriptArithmetic(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RunScript(kArithmetic));
}
BENCHMARK(BM_ScriptArithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LuaArithmetic(benchmark::State& state)
{
    Lua lua(kLuaArithmetic);
    for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
}
BENCHMARK(BM_LuaArithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptStrings(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RunScript(kStrings));
}
BENCHMARK(BM_ScriptStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LuaStrings(benchmark::State& state)
{
    Lua lua(kLuaStrings);
    for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
}
BENCHMARK(BM_LuaStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptBusiness(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RunScript(kBusiness));
}
BENCHMARK(BM_ScriptBusiness)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LuaBusiness(benchmark::State& state)
{
    Lua lua(kLuaBusiness);
    for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
}
BENCHMARK(BM_LuaBusiness)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptWalk(benchmark::State& state)
{
    F();
    for (auto _ : state) benchmark::DoNotOptimize(RunWalkScript());
}
BENCHMARK(BM_ScriptWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CppWalk(benchmark::State& state)
{
    F();
    for (auto _ : state) benchmark::DoNotOptimize(WalkCpp());
}
BENCHMARK(BM_CppWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stored procedure of some length called 2,000 times through Call: its text is scanned at
// the first call and its tokens reused, against a run that scans the same text every time.
constexpr int kCalls = 2000;

QString CalledText()
{
    QString text = QStringLiteral("r = @Arg[1]\n");
    // Forty lines that the call passes over, as the branches of a real procedure.
    text += QStringLiteral("If r < 0 Then\n");
    for (int i = 0; i < 40; ++i) text += QStringLiteral("  r = r + Round(%1.25 * 3, 2) + Len(\"строка %1\")\n").arg(i);
    text += QStringLiteral("End If\nReturn r + 1\n");
    return text;
}

struct CallStore {
    QTemporaryDir dir;
    CallStore()
    {
        BPMan().StoreName = dir.filePath(QStringLiteral("bp.dat"));
        TConfigBase store;
        if (!store.Create(BPMan().StoreName)) BenchFail(QStringLiteral("bp.dat: not created"));
        store.SetSign(2, QStringLiteral("BP"));
        TBPInfo info;
        info.Name = QStringLiteral("Шаг");
        info.Text = CalledText();
        info.Save(store);
        store.Close();
        BPMan().Reload();
    }
};

CallStore& Calls()
{
    static CallStore store;
    return store;
}

const char16_t kCallLoop[] =
    u"s = 0\n"
    u"For i = 1 To 2000\n"
    u"  s = Call(\"Шаг\", i)\n"
    u"Next\n"
    u"Return s\n";

QString CallsKept() { return RunScript(kCallLoop); }

// The old way: each call a run over the stored text, scanned again.
QString CallsScanned()
{
    const QString text = BPMan().FindBP(QStringLiteral("Шаг"))->Text;
    QString s;
    for (int i = 1; i <= kCalls; ++i) {
        BPPrg prg(text, nullptr, nullptr);
        prg.RaiseErrors = true;
        xVar arg;
        arg.SetItem(xVar(1), xVar(i));
        TClsObject::SetVar(&prg, QStringLiteral("@Arg"), arg);
        try {
            prg.Run();
        } catch (const Exception& e) {
            BenchFail(e.Message());
            break;
        }
        s = prg.Result;
    }
    return s;
}

double Seconds(const std::function<void()>& once)
{
    QElapsedTimer t;
    t.start();
    once();
    return double(t.nsecsElapsed()) / 1e9;
}

// The median ratio of `ours` to `theirs` over alternating runs, printed against the target.
void Compare(const char* what, const std::function<void()>& ours, const std::function<void()>& theirs,
             const char* against, double target)
{
    constexpr int kPairs = 5;
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const auto [a, b] = BenchPair(i, [&] { return Seconds(ours); }, [&] { return Seconds(theirs); });
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[kPairs / 2];
    std::printf("%-22s %6.2f times %s (%.2f..%.2f), target %g: %s\n", what, median, against, ratios.front(),
                ratios.back(), target, median <= target ? "met" : "NOT MET");
    BenchTarget(QStringLiteral("%1 / %2").arg(QString::fromUtf8(what), QString::fromUtf8(against)), median, target);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // BENCH_NO_COMPARE=1 runs the benchmarks alone (for a profiler).
    if (qEnvironmentVariableIntValue("BENCH_NO_COMPARE") > 0) return BenchExit();

    F();
    // The same answers on both sides, then the ratios.
    Lua arithmetic(kLuaArithmetic), strings(kLuaStrings), business(kLuaBusiness);
    BenchCheck(RunScript(kArithmetic) == QString::number(arithmetic.Run(), 'g', 15),
               QStringLiteral("arithmetic: the script and Lua differ"));
    BenchCheck(RunScript(kStrings).toDouble() == strings.Run(), QStringLiteral("strings: the script and Lua differ"));
    BenchCheck(RunScript(kBusiness) == QString::number(business.Run(), 'g', 15),
               QStringLiteral("Do While and Select Case: the script and Lua differ"));
    BenchCheck(RunWalkScript() == QString::number(kRows), QStringLiteral("walk: the script did not read every row"));

    Compare("arithmetic with IF", [] { RunScript(kArithmetic); }, [&] { arithmetic.Run(); }, "Lua", 3);
    Compare("string building", [] { RunScript(kStrings); }, [&] { strings.Run(); }, "Lua", 10);
    Compare("Do While, Select Case", [] { RunScript(kBusiness); }, [&] { business.Run(); }, "Lua", 4);
    Compare("data-set walk", [] { RunWalkScript(); }, [] { WalkCpp(); }, "C++", 2);
    Calls();
    BenchCheck(CallsKept() == QString::number(kCalls + 1) && CallsScanned() == QString::number(kCalls + 1),
               QStringLiteral("Call: the kept and the scanned runs differ"));
    Compare("Call of a stored text", [] { CallsKept(); }, [] { CallsScanned(); }, "scanning each call", 0.75);
    return BenchExit();
}
