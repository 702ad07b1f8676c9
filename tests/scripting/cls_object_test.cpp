/*
 * Drives script functions, properties, argument lists and class handles through small subclasses
 * defined here, with no script being parsed. A call goes through CallGetValue or CallExecute,
 * which check the argument count before the subclass method runs, and errors come back as
 * FuncError text by way of RaisedBy. Functions and classes registered under a name live in the
 * tables of BPMan(), which the tests share, so a test that registers one there removes it again.
 * Lifetimes are checked with a death counter and with objects made to outlive, or die before, the
 * run that uses them.
 */
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/cls_object.h"
#include "scripting/func_error.h"

#include <gtest/gtest.h>

namespace {

// Counts destroyed Get_Sum objects, stack ones in other tests included, so a test that reads it
// must zero it first.
int gFunctionDeaths = 0;

// Adds its two arguments; as a statement it writes their sum back into the first one.
class Get_Sum : public TFunction {
public:
    // The 2 is an exact count: the tests below see 0, 1 and 3 arguments refused, so both Item
    // calls may rely on their arguments being there.
    Get_Sum() : TFunction(2, u"Складывает два числа"_qs) {}
    ~Get_Sum() override { ++gFunctionDeaths; }
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = args.Item(0).GetValue().Add(args.Item(1).GetValue());
    }
    void Execute(TValueList& args, TClsObject*) override
    {
        // The first argument must have a variable or property behind it. With a constant there,
        // the sum is computed but SetValue raises an error.
        args.Item(0).SetValue(args.Item(0).GetValue().Add(args.Item(1).GetValue()));
    }
};

// Counts its arguments, any number of them; it has no statement form.
class Get_Count : public TFunction {
public:
    // A count of -1 turns the argument check off, so an empty list is accepted too and gives 0.
    Get_Count() : TFunction(-1) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = xVar(int(args.Count()));
    }
};

// A statement without a value.
class Exec_Nop : public TFunction {
public:
    // GetValue is left to the base class, which answers a request for a value with an error.
    Exec_Nop() : TFunction(0) {}
    void Execute(TValueList&, TClsObject*) override {}
};

// A property kept in a variable of the object it is read on.
class BP_Stored : public TProperty {
public:
    // The result of the lookup is dereferenced at once, so "store" must be set on the object
    // before the first read.
    void Get(TClsObject* object, xVar& value) override { value = object->Vars.Get(u"store")->Value; }
    void Set(TClsObject* object, const xVar& value) override
    {
        TClsObject::SetVar(object, u"store"_qs, value);
    }
};

class BP_Thing : public TClsObject {};

class H_BP_Thing : public TClsHandle {
public:
    // The same class name is used as the key when the handle is registered.
    H_BP_Thing() : TClsHandle(u"Thing"_qs) {}
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList& args) override
    {
        // None or one argument is accepted; the second one raises. The object is returned bare:
        // its Handle and Owner are found filled in after TClsHandle::NewInstance, not here.
        if (args.Count() > 1) RaiseParamError();
        return T_HRef<TClsObject>(new BP_Thing);
    }
};

// Turns a raised FuncError into its text so that it can be compared in one line. An empty string
// means nothing was raised; an exception of another type passes through and fails the test.
std::string RaisedBy(const std::function<void()>& f)
{
    try {
        f();
        return "";
    } catch (const FuncError& e) {
        return e.Message().toStdString();
    }
}

TEST(ClsObjectTest, RegisteringReplacesWithoutRegardToCase)
{
    gFunctionDeaths = 0;
    TClsObject::AddMethod(nullptr, u"Сумма"_qs, new Get_Sum);
    // This second reference keeps the function alive when the table replaces it below.
    const T_HRef<TFunction> first = BPMan().Functions.Get(u"сумма");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Description, u"Складывает два числа");
    TClsObject::AddMethod(nullptr, u"СУММА"_qs, new Get_Count);
    EXPECT_NE(BPMan().Functions.Get(u"Сумма"), first);
    EXPECT_EQ(gFunctionDeaths, 0);  // still held here
    {
        T_HRef<TFunction> drop = first;
    }
    // The table outlives this test, so the name must not stay in it.
    BPMan().Functions.Remove(u"сумма");

    BP_Thing obj;
    TClsObject::AddMethod(&obj, u"Add"_qs, new Get_Sum);
    TClsObject::AddMethod(&obj, u"ADD"_qs, new Get_Sum);
    EXPECT_EQ(obj.Methods.Count(), 1u);
    // The replaced method had no holder but the table, so it dies at once. The count is 1 and not
    // 2 because `first` still holds the earlier Get_Sum.
    EXPECT_EQ(gFunctionDeaths, 1);

    TClsObject::SetVar(&obj, u"Счёт"_qs, xVar(1));
    TClsObject::SetVar(&obj, u"СЧЁТ"_qs, xVar(2));
    EXPECT_EQ(obj.Vars.Count(), 1u);
    EXPECT_EQ(obj.Vars.Get(u"счёт")->Value.AsInteger(), 2);
}

TEST(ClsObjectTest, ArgumentCountsAndWrongUses)
{
    BP_Thing obj;
    Get_Sum sum;
    Get_Count count;
    Exec_Nop nop;
    const std::string param = "Ошибка в параметрах функции";
    // Two is left out because it is the count Get_Sum accepts.
    for (int n : {0, 1, 3}) {
        TValueList args;
        for (int i = 0; i < n; ++i) args.AddConst(xVar(i));
        xVar r;
        EXPECT_EQ(RaisedBy([&] { sum.CallGetValue(args, &obj, r); }), param) << n;
        EXPECT_EQ(RaisedBy([&] { sum.CallExecute(args, &obj); }), param) << n;
        EXPECT_EQ(RaisedBy([&] { count.CallGetValue(args, &obj, r); }), "") << n;
        // The refused calls to sum leave r alone; the value is the one count wrote, for example 3
        // for three arguments.
        EXPECT_EQ(r.AsInteger(), n);
    }
    TValueList none;
    xVar r;
    // The empty list suits both functions, so these errors come from the missing form and not from
    // the argument count.
    EXPECT_EQ(RaisedBy([&] { count.CallExecute(none, &obj); }), "Функция не может быть исполняемой");
    EXPECT_EQ(RaisedBy([&] { nop.CallGetValue(none, &obj, r); }), "Функция не возвращает значений");
    EXPECT_EQ(RaisedBy([&] { nop.CallExecute(none, &obj); }), "");
    EXPECT_EQ(RaisedBy([] { RaiseParamError(); }), param);
}

TEST(ClsObjectTest, ArgumentsWriteBackIntoVariablesAndProperties)
{
    BP_Thing obj;
    Get_Sum sum;
    TVariable x(xVar(5));
    TClsObject::AddProperty(&obj, u"Stored"_qs, new BP_Stored);
    TClsObject::SetVar(&obj, u"store"_qs, xVar(10));

    TValueList args;
    // The list refers to x itself, so x must live as long as the list is used. Execute reads 5 and
    // 2 and stores 7 in x.
    args.AddVariable(&x);
    args.AddConst(xVar(2));
    sum.CallExecute(args, &obj);
    EXPECT_EQ(x.Value.AsInteger(), 7);

    // The same variable inside an expression is a computed value.
    TValueList computed;
    // Adding 0 gives an equal value with no variable behind it, so the sum has nowhere to be
    // written and x keeps its 7.
    computed.AddConst(x.Value.Add(xVar(0)));
    computed.AddConst(xVar(1));
    EXPECT_EQ(RaisedBy([&] { sum.CallExecute(computed, &obj); }),
              "Функция не может изменить значение параметра");
    EXPECT_EQ(x.Value.AsInteger(), 7);

    TValueList prop;
    // A raw pointer is passed; obj.Props holds the property while the list is in use.
    prop.AddPropertyRef(obj.Props.Get(u"stored").get(), &obj);
    prop.AddConst(xVar(1));
    xVar r;
    // Reading goes through BP_Stored::Get to "store": 10 + 1 = 11. The stored 10 is untouched
    // until CallExecute writes the sum back through Set.
    sum.CallGetValue(prop, &obj, r);
    EXPECT_EQ(r.AsInteger(), 11);
    sum.CallExecute(prop, &obj);
    EXPECT_EQ(obj.Vars.Get(u"store")->Value.AsInteger(), 11);

    // A variable holding Nothing cannot be read, but can be assigned.
    TVariable empty;
    TValue arg(&empty);
    EXPECT_EQ(RaisedBy([&] { arg.GetValue(); }), "Не задано значение переменной");
    arg.SetValue(xVar(u"да"));
    EXPECT_EQ(empty.Value.AsString(), u"да");

    // A property without its operations.
    TProperty bare;
    TValue p(&bare, &obj);
    EXPECT_EQ(RaisedBy([&] { p.GetValue(); }), "Невозможно прочитать значение свойства");
    EXPECT_EQ(RaisedBy([&] { p.SetValue(xVar(1)); }), "Невозможно установить значение свойства");
}

TEST(ClsObjectTest, ArgumentListDelete)
{
    TValueList args;
    for (int i = 0; i < 3; ++i) args.AddConst(xVar(i));
    args.Separators[0] = true;
    // The values 0, 1, 2 become 1, 2, so later items move down by one index.
    args.Delete(0);
    ASSERT_EQ(args.Count(), 2u);
    EXPECT_EQ(args.Item(0).GetValue().AsInteger(), 1);
    EXPECT_EQ(args.Item(1).GetValue().AsInteger(), 2);
    EXPECT_TRUE(args.Separators[0]);  // marks stay in place
    // An index past the end is ignored.
    args.Delete(5);
    EXPECT_EQ(args.Count(), 2u);
    TValueList copy = args;
    EXPECT_EQ(copy.Item(1).GetValue().AsInteger(), 2);
}

TEST(ClsObjectTest, ClassesMakeInstancesKnowingTheirRun)
{
    RegisterClassHandle(u"Thing"_qs, new H_BP_Thing);
    // A raw pointer, valid while the class table holds the handle; it is not used after the Remove
    // at the end.
    TClsHandle* h = BPMan().Classes.Get(u"THING").get();
    ASSERT_NE(h, nullptr);
    BPPrg prg;
    TValueList args;
    const T_HRef<TClsObject> obj = TClsHandle::NewInstance(h, &prg, args);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->Handle, h);
    EXPECT_EQ(obj->Owner, &prg);
    EXPECT_EQ(xVar(obj).TypeName(), u"Thing");
    args.AddConst(xVar(1));
    args.AddConst(xVar(2));
    // The error raised inside CreateInstance reaches the caller of NewInstance unchanged.
    EXPECT_EQ(RaisedBy([&] { TClsHandle::NewInstance(h, &prg, args); }),
              "Ошибка в параметрах функции");
    // A run is its own owner.
    EXPECT_EQ(prg.Owner, &prg);
    BPMan().Classes.Remove(u"thing");
}

TEST(ClsObjectTest, AUsedObjectThatDiesIsNoLongerUsed)
{
    BPPrg prg;
    {
        // The holder has the owning reference, so the object dies at the closing brace. If the run
        // kept its used object alive, the check after the block would fail.
        xVar holder(static_cast<TClsObject*>(new BP_Thing));
        prg.SetUsedObject(holder.AsObject());
        EXPECT_EQ(prg.GetUsedObject().get(), holder.ObjectPtr());
    }
    EXPECT_FALSE(prg.GetUsedObject());

    // An object outliving its run does not reach back into it.
    xVar survivor;
    {
        BPPrg run;
        RegisterClassHandle(u"Thing"_qs, new H_BP_Thing);
        TValueList args;
        survivor = xVar(TClsHandle::NewInstance(BPMan().Classes.Get(u"Thing").get(), &run, args));
        run.SetUsedObject(survivor.AsObject());
        BPMan().Classes.Remove(u"thing");
    }
    // Releases the object after its run is gone. There is nothing to compare: the destructor just
    // has to finish without touching the dead run.
    survivor = xVar();
}

}  // namespace
