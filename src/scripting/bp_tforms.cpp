// Table forms from procedures: the opening of a form for an object, the class "TForm" with
// its methods, "TLookupForm", the global Show, ShowModal, ShowLookup and TFWizard, and the
// registration of the whole group of form built-ins.

#include "scripting/bp_tforms.h"

#include "common/tf_view_only_seam.h"
#include "common/wait_window.h"
#include "commondb/table_state.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"
#include "scripting/script_messages.h"
#include "tableforms/save_position.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <optional>

namespace {

QString Msg(const char16_t* text) { return ScriptMessage(text); }
QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }

// The registry's entry: it remembers the object without keeping it alive.
class TLiveObjectConst final : public TConst {
public:
    TLiveObjectConst(const T_HRef<TClsObject>& object) : Object(object), Raw(object.get()) {}
    std::weak_ptr<TClsObject> Object;
    const TClsObject* Raw;
};

bool IsEmptyOrAbort(const std::exception& e)
{
    return dynamic_cast<const EAbort*>(&e) || QString::fromUtf8(e.what()).isEmpty();
}

BP_TForm& Self(TClsObject* object)
{
    auto* form = dynamic_cast<BP_TForm*>(object);
    if (!form || !form->Component) throw FuncParamError(-1);
    return *form;
}

// Undoes an opening that failed after the description and the table were made.
void CancelOpening(TTfCom& com, std::unique_ptr<TTfCom>& made)
{
    com.DropKeptTable();
    com.Info = nullptr;
    com.Table = nullptr;
    com.InLookup = false;
    com.InitPending = false;
    made.reset();
}

}  // namespace

// The registry of live objects.

QString TFormRegistryKey(const QString& alias, bool lookup)
{
    return alias + (lookup ? QStringLiteral("!tlf") : QStringLiteral("!tf"));
}

T_HRef<TClsObject> FindLiveObject(const QString& key)
{
    TConst* const* c = BPMan().Constants.Find(key);
    if (!c) return nullptr;
    auto* live = dynamic_cast<TLiveObjectConst*>(*c);
    return live ? live->Object.lock() : nullptr;
}

void RegisterLiveObject(const QString& key, const T_HRef<TClsObject>& object)
{
    TConstList& constants = BPMan().Constants;
    if (TConst** old = constants.Find(key)) {
        delete *old;
        constants.Remove(key);
    }
    constants.Set(key, new TLiveObjectConst(object));
}

void UnregisterLiveObject(const QString& key, const TClsObject* object)
{
    TConstList& constants = BPMan().Constants;
    TConst** c = constants.Find(key);
    if (!c) return;
    auto* live = dynamic_cast<TLiveObjectConst*>(*c);
    if (!live || live->Raw != object) return;
    delete *c;
    constants.Remove(key);
}

// The opening.

TTfCom* OpenScriptTfComponent(TTfMan& man, const QString& alias, bool newWindow, bool lookup,
                              const TScriptTfInit& init, std::unique_ptr<TTfCom>& made, bool& takenOver)
{
    takenOver = false;
    made.reset();
    TTfItem* item = man.FindItem(alias);
    if (!item) return nullptr;

    if (item->Window && !newWindow && !lookup) {
        TTfCom* open = item->Window->LinkCom();
        if (open && open->Permanent() && open->Table && open->Info) {
            open->TfAlias = alias;
            return open;
        }
        try {
            item->Window->Close();
        } catch (const std::exception& e) {
            man.ShowTfError(alias, QString::fromUtf8(e.what()));
        }
        GetTfManWindows().ProcessMessages();
        if (item->Window) return nullptr;
    }

    TWaitCursor wait;
    auto info = std::make_unique<TTfInfo>();
    try {
        man.LoadInfo(item->TfAlias, *info, true, true);
    } catch (const std::exception& e) {
        man.ShowTfError(alias, QString::fromUtf8(e.what()));
        return nullptr;
    }
    auto table = std::make_unique<TXTable>();
    try {
        table->LoadTblAlias(item->TblAlias);
    } catch (const std::exception& e) {
        table->ShowError(QString::fromUtf8(e.what()));
        return nullptr;
    }
    table->ReadOnly = item->ReadOnlyOnce;

    TTfCom* registered = man.FindTfCom(info->TfAlias, table->TblInfo().TableType, lookup);
    TTfCom* com = nullptr;
    if (registered && registered->MultiForm()) {
        made = TTfCom::CreateClone(*registered);
        made->TfAlias = alias;
        com = made.get();
    } else if (registered) {
        com = registered;
    } else {
        made = std::make_unique<TTfCom>();
        if (made->Registered) man.UnregisterTfCom(made.get());
        made->MadeByManager = true;
        made->TfAlias = alias;
        com = made.get();
    }
    TXTable& data = *table;
    TTfInfo& desc = *info;
    com->KeepClosedTable(std::move(table), std::move(info));
    com->InLookup = lookup;

    if (com->OnInit || init) {
        // OnInit cancels the window by setting InitPending again: it showed one of its own.
        com->InitPending = false;
        try {
            if (init) init(*com);
            else com->OnInit(*com);
        } catch (const FuncError&) {
            // The procedure's own error (the restricted opening's) is the procedure's to report.
            CancelOpening(*com, made);
            throw;
        } catch (const std::exception& e) {
            if (!IsEmptyOrAbort(e)) man.ShowTfError(alias, QString::fromUtf8(e.what()));
            CancelOpening(*com, made);
            return nullptr;
        }
        if (com->InitPending) {
            com->InitPending = false;
            takenOver = true;
            return com;
        }
    }

    try {
        if (data.ReadOnly || lookup) {
            CallSetViewOnlyTf(*com, 0);
            CallSetViewOnlyTf(*com, 8 | 16 | 32);
            data.ReadOnly = true;
        }
        ApplyTfInfo(data, desc, com);
        if (item->AuthFilterOnce) man.SetAuthorizationFilter(data);
        data.Open();
        data.ApplyRestriction(nullptr);
    } catch (const std::exception& e) {
        if (!dynamic_cast<const EAbort*>(&e)) data.ShowError(QString::fromUtf8(e.what()));
        CancelOpening(*com, made);
        return nullptr;
    }
    if (com->TfAlias.isEmpty()) com->TfAlias = alias;
    return com;
}

bool OpenScriptTfWindow(TTfCom& com, bool modal)
{
    if (!com.Table) return false;
    const QString alias = com.Info ? com.Info->TfAlias : com.TfAlias;
    TTfMan& man = *GetTfMan();
    TTfItem* item = man.FindItem(alias);
    if (!modal && item && item->Window && item->Window != com.Form) return false;
    if (!com.Info) {
        auto info = std::make_unique<TTfInfo>();
        man.LoadInfo(alias, *info, true, true);
        // The component keeps the table where it came from; the description joins it.
        std::unique_ptr<TTfInfo> none;
        std::unique_ptr<TXTable> kept = com.TakeKeptTable(none);
        if (!kept) return false;
        com.KeepClosedTable(std::move(kept), std::move(info));
    }
    return GetTfManWindows().ShowComWindow(com, modal);
}

// The object.

BP_TForm::BP_TForm(const QString& alias, const TScriptTfInit& init, bool lookup) : Alias(alias), IsLookup(lookup)
{
    TTfMan& man = *GetTfMan();
    try {
        Component = OpenScriptTfComponent(man, alias, false, lookup, init, ownCom_, TakenOver);
        if (Component && init && Component->OnInit && !TakenOver) Component->OnInit(*Component);
    } catch (const FuncError&) {
        throw;
    } catch (const std::exception&) {
        throw FuncError(Msg(ScriptMsg::TfInitFailed), -1);
    }
    if (!Component) {
        throw FuncError(Msg(man.FindItem(alias) ? ScriptMsg::TfInitFailed : ScriptMsg::NoSuchTf), -1);
    }
    TXTable* table = Component->Table;
    if (table) {
        table->SetXFiltered(true);
        if (Component->Form) Component->Form->SetKeepTable(true, false);
        SetDataSet(table);
        if (!TakenOver) {
            Attach();
            // A local copy is loaded when its window is made: without one it is loaded now.
            TTempCargo* copy = Component->TempCargo;
            if (copy && copy->Table == table && table->FUseTempCargo && table->Active() && table->IsEmpty())
                copy->ReloadNow();
        }
    }
}

BP_TForm::~BP_TForm()
{
    UnregisterLiveObject(TFormRegistryKey(Alias, IsLookup), this);
    if (!Component) return;
    TTfCom& com = *Component;
    com.NoCloseTable = false;
    TXTable* table = com.Table;
    SetDataSet(nullptr);
    if (com.Form) {
        com.Form->SetKeepTable(false, ownCom_ != nullptr);
        (void)ownCom_.release();
        return;
    }
    try {
        if (table) table->Close();
    } catch (...) {
        // The object goes in any case; what the table could not write was shown by it.
    }
    com.DropKeptTable();
    com.InLookup = false;
}

void BP_TForm::CheckNotTakenOver(const char16_t* method) const
{
    if (TakenOver)
        throw FuncError(Msg(ScriptMsg::MethodHead) + QString::fromUtf16(method) + Msg(ScriptMsg::MethodTail) +
                            (Component && Component->Info ? Component->Info->TfAlias : Alias),
                        -1);
}

bool ParseRestrictItem(const QString& item, QString& name, QString& value)
{
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) return false;
    name = item.left(eq).trimmed();
    value = item.mid(eq + 1).trimmed();
    if (value.startsWith(u'\'')) {
        QString out;
        for (qsizetype i = 1; i < value.size(); ++i) {
            if (value[i] != u'\'') {
                out += value[i];
                continue;
            }
            if (i + 1 < value.size() && value[i + 1] == u'\'') {
                out += u'\'';
                ++i;
                continue;
            }
            break;
        }
        value = out;
    }
    return true;
}

namespace {

// Clears NoCloseTable however the modal run ends.
class TNoCloseTable {
public:
    explicit TNoCloseTable(TTfCom& com) : com_(com) { com_.NoCloseTable = true; }
    ~TNoCloseTable() { com_.NoCloseTable = false; }
    TNoCloseTable(const TNoCloseTable&) = delete;
    TNoCloseTable& operator=(const TNoCloseTable&) = delete;

private:
    TTfCom& com_;
};

class Exec_TFormShow : public TFunction {
public:
    Exec_TFormShow() : TFunction(0) {}
    void Execute(TValueList&, TClsObject* object) override
    {
        BP_TForm& f = Self(object);
        if (f.TakenOver) return;
        TTfCom& com = *f.Component;
        if (com.Form) {
            GetTfManWindows().ShowComWindow(com, false);
            return;
        }
        TSavePosition position(f.DataSet(), nullptr, std::nullopt);
        OpenScriptTfWindow(com, false);
    }
};

class Exec_TFormShowModal : public TFunction {
public:
    Exec_TFormShowModal() : TFunction(0) {}
    void Execute(TValueList&, TClsObject* object) override
    {
        BP_TForm& f = Self(object);
        f.CheckNotTakenOver(u"ShowModal");
        TTfCom& com = *f.Component;
        TNoCloseTable keep(com);
        if (com.Form) {
            com.Form->Close();
            GetTfManWindows().ProcessMessages();
        }
        TSavePosition position(f.DataSet(), nullptr, std::nullopt);
        OpenScriptTfWindow(com, true);
    }
};

// The last unique index with fields, from the end of the list.
const TTblIndex* LookupIndex(const TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    for (int i = info.Indexes.Count() - 1; i >= 0; --i) {
        const TTblIndex& index = *info.Indexes.GetItem(i);
        if (index.Unique && !index.Key.split(u';', Qt::SkipEmptyParts).isEmpty()) return &index;
    }
    return nullptr;
}

bool LookupOfObject(BP_TForm& f)
{
    f.CheckNotTakenOver(u"ShowLookup");
    TTfCom& com = *f.Component;
    TNoCloseTable keep(com);
    TXTable& table = *com.Table;
    const TTblIndex* index = LookupIndex(table);
    if (!index) throw FuncError(Msg(ScriptMsg::NoUniqueIndex), -1);
    TXTable lookupTable;
    if (table.Filtered() && !table.Filter().trimmed().isEmpty()) {
        lookupTable.SetFilter(table.Filter());
        lookupTable.SetXFiltered(true);
    }
    TRestrictInfo restriction;
    restriction.Assign(table.RestrictInfo);
    if (restriction.NumKeyFields > 0 && !com.Caption().trimmed().isEmpty()) restriction.Caption = com.Caption();
    const bool answered = GetTfMan()->LookupEx(nullptr, lookupTable, &table, &restriction, f.Alias);
    const bool chosen = answered && lookupTable.Active() && !lookupTable.IsEmpty();
    if (!chosen) return false;
    QStringList names;
    std::vector<Variant> values;
    for (const QString& name : index->Key.split(u';', Qt::SkipEmptyParts)) {
        names << name.trimmed();
        values.push_back(lookupTable.FieldByName(name.trimmed()).AsVariant());
    }
    bool found = false;
    try {
        found = table.Locate(names.join(u';'), values);
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) throw FuncError(Msg(ScriptMsg::ChosenNotFound), -1);
    return true;
}

class Exec_TFormShowLookup : public TFunction {
public:
    Exec_TFormShowLookup() : TFunction(0) {}
    void GetValue(TValueList&, TClsObject* object, xVar& result) override { result = LookupOfObject(Self(object)); }
    void Execute(TValueList&, TClsObject* object) override { LookupOfObject(Self(object)); }
};

class Exec_TFormOrder : public TFunction {
public:
    Exec_TFormOrder() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_TForm& f = Self(object);
        f.CheckNotTakenOver(u"Order");
        TXTable& table = *f.Component->Table;
        const QString name = TextArg(args, 0);
        TOrders& orders = table.Orders();
        orders.LoadFromIndexes(table.TblInfo());
        if (orders.Count() == 0) return;
        for (int i = 0; i < orders.Count(); ++i) {
            TOrder* order = orders.GetItem(i);
            if (order->OrderTitle != name && order->IndexName != name) continue;
            try {
                table.SetIndexByName(order->IndexName);
            } catch (const std::exception&) {
                throw FuncError(Msg(ScriptMsg::NoIndexFound), -1);
            }
            orders.CurrentOrder = order;
            return;
        }
        throw FuncError(Msg(ScriptMsg::NoSuchOrder), -1);
    }
};

class BP_Restrict : public TFunction {
public:
    BP_Restrict() : TFunction(-1, Msg(ScriptMsg::DescRestrict)) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_TForm& f = Self(object);
        f.CheckNotTakenOver(u"Restrict");
        TXTable& table = *f.Component->Table;
        TRestrictInfo copy;
        copy.Assign(table.RestrictInfo);
        int used = 0;
        for (std::size_t i = 0; i < args.Count(); ++i) {
            QString name, value;
            if (!ParseRestrictItem(TextArg(args, i), name, value)) throw FuncParamError(-1);
            if (name.compare(u"HideKeyColumns", Qt::CaseInsensitive) == 0) {
                copy.HideKeyColumns = value != u"0";
                continue;
            }
            if (name.compare(u"KeyChkPrefix", Qt::CaseInsensitive) == 0) {
                copy.CheckPrefix = value != u"0";
                continue;
            }
            int slot = 0;
            while (slot < TRestrictInfo::kMaxKeys && slot < copy.NumKeyFields &&
                   copy.KeyField[slot].compare(name, Qt::CaseInsensitive) != 0)
                ++slot;
            if (slot >= TRestrictInfo::kMaxKeys) throw FuncParamError(-1);
            copy.KeyField[slot] = name;
            copy.KeyVal[slot] = value;
            copy.KeyFieldObj[slot] = nullptr;
            used = std::max(used, slot + 1);
            // A slot taken beyond the count counts from now on.
            copy.NumKeyFields = std::max(copy.NumKeyFields, qint32(slot + 1));
        }
        copy.NumKeyFields = std::max(copy.NumKeyFields, qint32(used));
        copy.NumKeyVals = std::max(copy.NumKeyVals, qint32(used));
        table.ApplyRestriction(&copy);
        if (f.Component->Form) f.Component->Form->RefreshStatus();
    }
};

class TfCaptionProp : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override
    {
        BP_TForm& f = Self(object);
        TTfCom& com = *f.Component;
        QString caption = com.Caption();
        if (caption.trimmed().isEmpty()) {
            TTfInfo loaded;
            const TTfInfo* info = com.Info;
            if (!info) {
                GetTfMan()->LoadInfo(f.Alias, loaded, false, false);
                info = &loaded;
            }
            caption = info->Title;
            if (com.Table && com.Table->RestrictInfo.NumKeyVals > 0)
                caption = TTfMan::SubstituteAt(caption, com.Table->RestrictInfo.KeyVal[0]);
        }
        value = caption;
    }
    void Set(TClsObject* object, const xVar& value) override { Self(object).Component->SetCaption(value.AsString()); }
};

class Exec_TFormShowSF : public TFunction {
public:
    Exec_TFormShowSF() : TFunction(0) {}
    void Execute(TValueList&, TClsObject* object) override
    {
        BP_TForm& f = Self(object);
        f.CheckNotTakenOver(u"ShowSF");
        TTfCom& com = *f.Component;
        if (!com.Info || !com.Table || !com.Table->Active()) return;
        // The table's index, position and filter come back; a key restriction set meanwhile stays.
        TSaveArea area(*com.Table, saKeepRestrict);
        TNoCloseTable keep(com);
        if (com.OnCallScrForm()) com.OnCallScrForm()(com);
        else ShowScreenFormOfTf(*com.Table, *com.Info);
    }
};

class TF_ColumnVisibility : public TFunction {
public:
    TF_ColumnVisibility() : TFunction(-1, Msg(ScriptMsg::DescColumnVisibility)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override
    {
        if (args.Count() < 1) throw FuncParamError(-1);
        BP_TForm& f = Self(object);
        const TTfColumn* column = f.Component->Info ? f.Component->Info->FindColumn(TextArg(args, 0)) : nullptr;
        result = column != nullptr && !column->Hidden;
    }
    void Execute(TValueList& args, TClsObject* object) override
    {
        if (args.Count() < 2) throw FuncParamError(-1);
        BP_TForm& f = Self(object);
        TTfCom& com = *f.Component;
        if (!com.Info || com.Form) return;
        if (TTfColumn* column = com.Info->FindColumn(TextArg(args, 0)))
            column->Hidden = !args.Item(1).GetValue().AsBool();
    }
};

QString FilterDialog(BP_TForm& f, TValueList& args)
{
    TTfCom& com = *f.Component;
    if (!com.Info || !com.Table) return {};
    TXTable& table = *com.Table;
    table.CheckBrowseMode();
    TCondGroup group;
    group.Assign(table.Conds.Filter);
    group.BindFields(table);
    const QString node = QStringLiteral("TFORMS\\") + com.Info->TfAlias + QStringLiteral("\\TABLE_FILTER\\");
    if (!EditCondGroup(group, kCondEditFilter, QStringLiteral("CONFIG.DAT"), node, table)) return {};
    GetTfManWindows().ProcessMessages();
    if (!group.CanBuildSQL()) return Msg(ScriptMsg::FilterNotSql);
    return group.BuildWhere(table.TblInfo().EffectiveServerKind(), args.Count() > 0 ? TextArg(args, 0) : QString());
}

class Exec_TFormSetFilter : public TFunction {
public:
    Exec_TFormSetFilter() : TFunction(-1, Msg(ScriptMsg::DescShowFilterDlg)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = FilterDialog(Self(object), args); }
    void Execute(TValueList& args, TClsObject* object) override { FilterDialog(Self(object), args); }
};

void AddTFormMembers(BP_TForm& f)
{
    TClsObject::AddMethod(&f, QStringLiteral("Show"), new Exec_TFormShow);
    TClsObject::AddMethod(&f, QStringLiteral("ShowModal"), new Exec_TFormShowModal);
    TClsObject::AddMethod(&f, QStringLiteral("ShowLookup"), new Exec_TFormShowLookup);
    TClsObject::AddMethod(&f, QStringLiteral("Order"), new Exec_TFormOrder);
    TClsObject::AddMethod(&f, QStringLiteral("Restrict"), new BP_Restrict);
    TClsObject::AddProperty(&f, QStringLiteral("Caption"), new TfCaptionProp);
    TClsObject::AddMethod(&f, QStringLiteral("ShowSF"), new Exec_TFormShowSF);
    TClsObject::AddMethod(&f, QStringLiteral("ColumnVisibility"), new TF_ColumnVisibility);
    TClsObject::AddMethod(&f, QStringLiteral("ShowFilterDlg"), new Exec_TFormSetFilter);
}

// In place of OnInit for a restricted opening: the type number as the first key, the filter.
TScriptTfInit RestrictedInit(int type, const QString& filter)
{
    return [type, filter](TTfCom& com) {
        if (!com.Info || !com.Table) return;
        TRestrictInfo& r = com.Info->Restrict;
        if (r.NumKeyFields == 0) {
            TTblInfo& desc = com.Table->TblInfo();
            if (!desc.FindField(QStringLiteral("TYP_D")))
                throw FuncError(Msg(ScriptMsg::TypDHead) + com.Table->TblAlias() + Msg(ScriptMsg::TypDTail), -1);
            r.KeyField[0] = QStringLiteral("TYP_D");
            r.NumKeyFields = 1;
        }
        r.KeyVal[0] = QString::number(type);
        r.NumKeyVals = 1;
        if (!filter.isEmpty()) {
            com.Table->SetFilter(filter);
            com.Table->SetFiltered(true);
        }
    };
}

T_HRef<TClsObject> MakeTForm(const QString& alias, const TScriptTfInit& init, bool lookup)
{
    const QString key = TFormRegistryKey(alias, lookup);
    if (T_HRef<TClsObject> live = FindLiveObject(key)) return live;
    auto form = std::make_shared<BP_TForm>(alias, init, lookup);
    AddTFormMembers(*form);
    if (lookup) {
        for (const char* name : {"Show", "ShowModal", "ShowSF"}) form->Methods.Remove(QString::fromLatin1(name));
    }
    RegisterLiveObject(key, form);
    return form;
}

class H_BP_TForm : public TClsHandle {
public:
    H_BP_TForm() : TClsHandle(QStringLiteral("TForm")) {}
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList& args) override
    {
        if (args.Count() == 0 || args.Count() == 2 || args.Count() > 3) throw FuncParamError(-1);
        const QString alias = TextArg(args, 0);
        if (args.Count() == 1) return MakeTForm(alias, {}, false);
        const int type = int(args.Item(1).GetValue().AsInteger());
        return MakeTForm(alias, RestrictedInit(type, TextArg(args, 2)), false);
    }
};

class Exec_TLookupForm : public TFunction {
public:
    Exec_TLookupForm() : TFunction(1, Msg(ScriptMsg::DescTLookupForm)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override
    {
        T_HRef<TClsObject> form = FindLiveObject(TFormRegistryKey(TextArg(args, 0), true));
        if (!form) {
            form = MakeTForm(TextArg(args, 0), {}, true);
            if (!form->Handle) form->Owner = object ? object->Owner : nullptr;
        }
        result = xVar(form);
    }
};

// The object a global Show, ShowModal or ShowLookup works on.
T_HRef<TClsObject> TargetOf(TValueList& args, TClsObject* object)
{
    if (args.Count() > 1) throw FuncParamError(-1);
    if (args.Count() == 1) {
        const xVar v = args.Item(0).GetValue();
        if (!v.IsObject()) throw FuncParamError(-1);
        return v.AsObject();
    }
    BPPrg* program = object ? object->Owner : nullptr;
    T_HRef<TClsObject> used = program ? program->GetUsedObject() : nullptr;
    if (!used) throw FuncParamError(-1);
    return used;
}

void CallMethodOf(const T_HRef<TClsObject>& target, const QString& name)
{
    TFunction* method = target->FindMethod(name);
    if (!method) throw FuncParamError(-1);
    TValueList none;
    method->CallExecute(none, target.get());
}

class Exec_Show : public TFunction {
public:
    explicit Exec_Show(const char* method) : TFunction(-1), method_(QString::fromLatin1(method)) {}
    void Execute(TValueList& args, TClsObject* object) override { CallMethodOf(TargetOf(args, object), method_); }

private:
    QString method_;
};

// "ShowLookup"(alias) as a value: the look-up of the form over a table of its own, and an
// object holding the chosen row's fields; Nothing when nothing was chosen.
class Exec_ShowLookup : public Exec_Show {
public:
    Exec_ShowLookup() : Exec_Show("ShowLookup") {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        if (args.Count() != 1) throw FuncParamError(-1);
        const QString alias = TextArg(args, 0);
        auto table = std::make_shared<TXTable>();
        table->SetXFiltered(true);
        const bool chosen = GetTfMan()->Lookup(nullptr, *table, nullptr, nullptr, alias);
        if (!chosen) {
            result = xVar();
            return;
        }
        auto answer = std::make_shared<TLookupAnswer>();
        answer->Table = table;
        answer->SetDataSet(table.get());
        if (!table->Active()) {
            try {
                table->SetFiltered(true);
                table->Open();
            } catch (const std::exception&) {
                throw FuncError(Msg(ScriptMsg::CannotOpenSource), -1);
            }
        }
        const TFields& fields = table->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField& field = fields[i];
            TClsObject::AddProperty(answer.get(), field.FieldName(), new BP_ConstProp(ChosenValue(field)));
        }
        answer->ClearMethods();
        result = xVar(T_HRef<TClsObject>(answer));
    }

private:
    // Text for string and memo fields, a number for every other: a date as its day number,
    // a logical value as 1 or 0, an empty field as 0.
    static xVar ChosenValue(const TField& field)
    {
        if (field.DataType() == ftString || field.DataType() == ftMemo) return field.AsString();
        if (field.IsNull()) return 0.0;
        switch (field.DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime: return ReadFieldValue(field).AsDouble();
        case ftBoolean: return field.AsBoolean() ? 1.0 : 0.0;
        default: return field.AsFloat();
        }
    }
    class BP_ConstProp : public TProperty {
    public:
        explicit BP_ConstProp(xVar value) : value_(std::move(value)) {}
        void Get(TClsObject*, xVar& value) override { value = value_; }

    private:
        xVar value_;
    };
    // The chosen row: its fields as constants with the data-set properties "Filter" and
    // "State"; it owns the look-up's table.
    class TLookupAnswer : public BP_DataSet {
    public:
        ~TLookupAnswer() override { SetDataSet(nullptr); }
        std::shared_ptr<TXTable> Table;
    };
};

class Exec_TFWizard : public TFunction {
public:
    Exec_TFWizard() : TFunction(0, Msg(ScriptMsg::DescTFWizard)) {}
    void Execute(TValueList&, TClsObject*) override { GetTfMan()->ShowManager(nullptr, nullptr, nullptr, false, false); }
};

}  // namespace

void RegisterFormBuiltins()
{
    RegisterQueryFormBuiltins();
}

// The table-form half of the group; the query half registers its classes around it.
void RegisterTFormBuiltins()
{
    RegisterClassHandle(QStringLiteral("TForm"), new H_BP_TForm);
}

void RegisterTFormGlobals()
{
    TClsObject::AddMethod(nullptr, QStringLiteral("TFWizard"), new Exec_TFWizard);
}

void RegisterShowGlobals()
{
    TClsObject::AddMethod(nullptr, QStringLiteral("Show"), new Exec_Show("Show"));
    TClsObject::AddMethod(nullptr, QStringLiteral("ShowModal"), new Exec_Show("ShowModal"));
    TClsObject::AddMethod(nullptr, QStringLiteral("ShowLookup"), new Exec_ShowLookup);
}

void RegisterTLookupForm() { TClsObject::AddMethod(nullptr, QStringLiteral("TLookupForm"), new Exec_TLookupForm); }
