// What the debugger reads and writes of a run suspended at Debug: the names it lists, the
// kinds and values it shows, and a typed-in text written back keeping the value's kind, or
// refused, or left alone where the kind cannot be kept; the run goes on with what was written.

#include "bp_run_fixture.h"

#include "scripting/bp_debug.h"
#include "scripting/cls_object.h"
#include "scripting/xvar.h"

#include <functional>
#include <optional>

namespace {

class BPDebugTest : public BPRunTest {
protected:
    ~BPDebugTest() override { SetDebugWindow({}); }
};

// The object variable's object, or null.
TClsObject* Held(TClsObject& run, const QString& name)
{
    const auto* var = run.Vars.Find(name);
    return var && *var ? (*var)->Value.ObjectPtr() : nullptr;
}

TEST_F(BPDebugTest, ValuesAreShownAndChangedByTheirKind)
{
    struct Change {
        const char16_t* holder;  // the object variable whose property it is, or null
        const char16_t* name;
        const char16_t* typed;
        bool refused;
        const char16_t* kind;  // afterwards
        const char16_t* value;
    };
    const Change changes[] = {
        {nullptr, u"x", u"abc", true, u"Целое", u"5"},
        {nullptr, u"x", u"12", false, u"Целое", u"12"},
        {nullptr, u"r", u"7", false, u"Целое", u"7"},  // a real given a whole number becomes it
        {nullptr, u"q", u"2.75", false, u"Вещественное", u"2.75"},
        {nullptr, u"s", u"xyz", false, u"Строка", u"xyz"},
        {nullptr, u"b", u"0", true, u"Логическое", nullptr},
        {nullptr, u"b", u"нет", false, u"Логическое", nullptr},
        {u"o", u"P", u"9", false, u"Целое", u"9"},
        {u"o", u"P", u"z", true, u"Целое", u"9"},
        // An object and Nothing have no kind to keep: they stay as they are, unreported.
        {nullptr, u"o", u"1", false, u"T_Thing", nullptr},
        {nullptr, u"n", u"1", false, u"", nullptr},
    };
    bool shown = false;
    SetDebugWindow([&](TClsObject& run) {
        shown = true;
        for (const char* name : {"x", "r", "q", "s", "b", "o", "n"})
            EXPECT_TRUE(DebugVarNames(run).contains(QLatin1String(name))) << name;
        TClsObject* o = Held(run, u"o"_qs);
        ASSERT_TRUE(o);
        EXPECT_EQ(DebugPropNames(*o), QStringList{u"P"_qs});

        xVar value;
        ASSERT_TRUE(DebugReadValue(run, nullptr, u"x"_qs, value));
        EXPECT_EQ(value.TypeName(), u"Целое"_qs);
        EXPECT_EQ(value.AsString(), u"5"_qs);
        EXPECT_FALSE(DebugReadValue(run, nullptr, u"nosuch"_qs, value));

        for (const Change& c : changes) {
            SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " <- " + QString::fromUtf16(c.typed).toStdString());
            TClsObject* parent = c.holder ? Held(run, QString::fromUtf16(c.holder)) : nullptr;
            bool refused = false;
            try {
                DebugWriteValue(run, parent, QString::fromUtf16(c.name), QString::fromUtf16(c.typed));
            } catch (const std::exception&) {
                refused = true;
            }
            EXPECT_EQ(refused, c.refused);
            xVar after;
            ASSERT_TRUE(DebugReadValue(run, parent, QString::fromUtf16(c.name), after));
            EXPECT_EQ(after.TypeName(), QString::fromUtf16(c.kind));
            if (c.value) EXPECT_EQ(after.AsString(), QString::fromUtf16(c.value));
        }
    });
    const BPOutcome out = Run(u"x = 5\nr = 2.5\nq = 1.5\ns = \"abc\"\nb = 1 = 1\no = T_Thing\no.P = 7\nn = Nothing\n"
                              u"Debug\nReturn Str(x) + \";\" + Str(r) + \";\" + Str(q) + \";\" + s + \";\" + Str(o.P) + \";\" + Str(b)"_qs);
    EXPECT_TRUE(shown);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"12;7;2.75;xyz;9;"_qs + xVar(false).AsString()) << "the run goes on with the values written";
}

}  // namespace
