#pragma once
// The object model of the business-procedure engine: variables, properties, procedures and
// functions, script objects and classes, and the arguments of a built-in call, which may
// refer to a variable or a property so that the built-in can write back into them.

#include "scripting/engine_containers.h"
#include "scripting/xvar.h"

#include <QString>


class BPPrg;
class TClsHandle;
class TClsObject;
class TValueList;

class TVariable {
public:
    TVariable() = default;
    explicit TVariable(const xVar& value) : Value(value) {}
    virtual ~TVariable() = default;
    xVar Value;
};

// A named constant of the manager's constant list; whoever removes it deletes it.
class TConst : public TVariable {
public:
    using TVariable::TVariable;
};

// A property has no name of its own: its name is its key in a property table, and the object
// it was found on is passed in, so one property serves many objects.
class TProperty {
public:
    virtual ~TProperty() = default;
    virtual void Get(TClsObject* object, xVar& value);
    virtual void Set(TClsObject* object, const xVar& value);
};

// Base of every procedure and function of the language. A wrong number of arguments raises
// FuncParamError before the built-in runs.
class TFunction {
public:
    explicit TFunction(int paramCount = -1, QString description = QString())
        : ParamCount(paramCount), Description(std::move(description))
    {
    }
    virtual ~TFunction() = default;

    // The value of the built-in used in an expression; by default it has none.
    virtual void GetValue(TValueList& args, TClsObject* object, xVar& result);
    // The built-in used as a statement; by default it cannot be.
    virtual void Execute(TValueList& args, TClsObject* object);

    void CallGetValue(TValueList& args, TClsObject* object, xVar& result);
    void CallExecute(TValueList& args, TClsObject* object);
    bool AcceptsCount(std::size_t count) const
    {
        return ParamCount == -1 || std::size_t(ParamCount) == count;
    }

    int ParamCount;  // -1: any number
    QString Description;
};

// Where an argument's value comes from.
class TParamValue {
public:
    virtual ~TParamValue() = default;
    virtual void GetValue(xVar& value) const = 0;
    // By default the argument is a computed value that cannot be written back.
    virtual void SetValue(const xVar& value);
};

class TConstValue : public TParamValue {
public:
    explicit TConstValue(xVar value) : Value(std::move(value)) {}
    void GetValue(xVar& value) const override { value = Value; }
    xVar Value;
};

class TVariableValue : public TParamValue {
public:
    explicit TVariableValue(TVariable* variable) : Variable(variable) {}
    // Reading a variable that holds Nothing raises FuncVarNotAssigned.
    void GetValue(xVar& value) const override;
    void SetValue(const xVar& value) override { Variable->Value = value; }
    TVariable* Variable = nullptr;
};

class TPropertyValue : public TParamValue {
public:
    TPropertyValue(TProperty* property, TClsObject* object) : Property(property), Object(object) {}
    void GetValue(xVar& value) const override { Property->Get(Object, value); }
    void SetValue(const xVar& value) override { Property->Set(Object, value); }
    TProperty* Property = nullptr;
    TClsObject* Object = nullptr;
};

// One argument of a call. Its value source is held in place, so arguments cost no heap; the
// variables and properties it points to must outlive the call it was built for.
class TValue {
public:
    TValue() = default;
    explicit TValue(xVar value) : kind_(kConst), const_(std::move(value)) {}
    explicit TValue(TVariable* variable) : kind_(kVariable), variable_(variable) {}
    TValue(TProperty* property, TClsObject* object)
        : kind_(kProperty), property_(property, object)
    {
    }

    bool IsEmpty() const { return kind_ == kEmpty; }
    void GetValue(xVar& value) const;
    xVar GetValue() const
    {
        xVar v;
        GetValue(v);
        return v;
    }
    void SetValue(const xVar& value);
    // The value source, null for an empty argument.
    const TParamValue* Source() const;

private:
    enum Kind : quint8 { kEmpty, kConst, kVariable, kProperty };
    Kind kind_ = kEmpty;
    TConstValue const_{xVar()};
    TVariableValue variable_{nullptr};
    TPropertyValue property_{nullptr, nullptr};
};

// The arguments of one call, and for each the separator that followed it: true for ";",
// false for ",".
class TValueList : public T_List<TValue> {
public:
    TValueList() : T_List<TValue>(4), Separators(16) {}
    virtual ~TValueList() = default;

    virtual void AddPropertyRef(TProperty* property, TClsObject* object)
    {
        Add(TValue(property, object));
    }
    virtual void AddVariable(TVariable* variable) { Add(TValue(variable)); }
    virtual void AddConst(const xVar& value) { Add(TValue(value)); }

    TValue& Item(std::size_t index) { return (*this)[index]; }
    // Removes an argument; the separator marks stay where they are.
    void Delete(std::size_t index);

    T_Array<bool> Separators;
};

// A script object: its own tables of variables, properties and methods.
class TClsObject {
public:
    TClsObject() = default;
    TClsObject(const TClsObject&) = delete;
    TClsObject& operator=(const TClsObject&) = delete;
    virtual ~TClsObject();

    // The name of its script class, shown as the type of a value holding it.
    virtual QString ClassName() const;

    // With a null object the function becomes a global function of the manager. The table
    // takes the freshly made object; a name present in any case is replaced.
    static void AddMethod(TClsObject* object, const QString& name, TFunction* function);
    static void AddProperty(TClsObject* object, const QString& name, TProperty* property);
    // Assigns the variable when the object has it, else adds it.
    static void SetVar(TClsObject* object, const QString& name, const xVar& value);

    // The method of the name: the object's own, else its class's; null when none.
    TFunction* FindMethod(QStringView name) const
    {
        if (!Methods.IsEmpty())
            if (const T_HRef<TFunction>* f = Methods.Find(name); f && *f) return f->get();
        if (ClassMethods)
            if (const T_HRef<TFunction>* f = ClassMethods->Find(name); f && *f) return f->get();
        return nullptr;
    }
    // The object answers no method at all, its class's included.
    void ClearMethods()
    {
        Methods.Clear();
        ClassMethods = nullptr;
    }

    TClsHandle* Handle = nullptr;  // the class that made it, null when made directly
    BPPrg* Owner = nullptr;        // the run that made it; valid while that run lives
    T_StrRefHashTable<TVariable> Vars;
    T_StrRefHashTable<TProperty> Props;
    // The object's own methods; a name here hides the class's method of that name.
    T_StrRefHashTable<TFunction> Methods;
    // The methods every object of its class has, made once for the class (methods that keep
    // no state of an object: they are handed the object they are called on); null when none.
    const T_StrRefHashTable<TFunction>* ClassMethods = nullptr;
};

// A script class: makes instances.
class TClsHandle {
public:
    explicit TClsHandle(QString name = QString()) : Name(std::move(name)) {}
    virtual ~TClsHandle() = default;
    virtual T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) = 0;
    // CreateInstance, then the instance knows its class and the run that made it.
    static T_HRef<TClsObject> NewInstance(TClsHandle* handle, BPPrg* program, TValueList& args);

    QString Name;
};

// Into the manager's class table, replacing a name that exists.
void RegisterClassHandle(const QString& name, TClsHandle* handle);
