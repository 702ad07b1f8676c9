// The class "Reestr": creation over the register's "TForm" object, the properties, the 24
// methods, the step by date or number through one keyed query, the look-up, and the end of a
// run writing the pending documents.

#include "scripting/bp_reestr.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include "scripting/bp_man.h"
#include "scripting/bp_mesto.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_tforms.h"
#include "scripting/func_error.h"
#include "scripting/reestr_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/xorders.h"
#include "tables/xtable.h"

#include <algorithm>
#include <vector>

namespace {

using ReestrMsg::Text;

[[noreturn]] void Raise(const QString& message) { throw FuncError(message, -1); }

// The live register objects, for the end of a run.
std::vector<BP_Reestr*>& LiveRegisters()
{
    static std::vector<BP_Reestr*> live;
    return live;
}

BP_Reestr& Self(TClsObject* object)
{
    auto* r = dynamic_cast<BP_Reestr*>(object);
    if (!r || !r->FormCom || !r->FormCom->Table) throw FuncParamError(-1);
    return *r;
}

TMesto* PlaceOf(TMasOb& array, const char* name)
{
    const int position = array.GetPos();
    TMesto* place = array.FindMesto(QLatin1String(name));
    array.SetPos(position);
    return place;
}

// The field of the table bound to the place (by its field name); null when none.
TField* FieldOfPlace(TXTable& table, const TMesto* place)
{
    if (!place || place->FieldName.trimmed().isEmpty()) return nullptr;
    return table.FindField(place->FieldName.trimmed());
}

// Procedures of the class take no object state of their own but the object they run on.
class TReestrMethod : public TFunction {
public:
    using Body = void (*)(BP_Reestr& r);
    explicit TReestrMethod(Body body) : TFunction(0), body_(body) {}
    void Execute(TValueList&, TClsObject* object) override { body_(Self(object)); }

private:
    Body body_;
};

void Move(BP_Reestr& r, void (TDataSet::*step)())
{
    r.SaveDoc();
    (r.Table().*step)();
    r.ReloadPlaces();
}

void Oplata(BP_Reestr& r, int mode)
{
    const auto& step = ReestrSteps().Oplata;
    if (!step) {
        InfoBox(ApplicationTitle(), Text(ReestrMsg::NoSettlements));
        return;
    }
    step(*r.FormCom, mode);
}

class Exec_ReestrFind : public TFunction {
public:
    Exec_ReestrFind() : TFunction(2) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_Reestr& r = Self(object);
        TXTable& table = r.Table();
        if (!table.Active()) Raise(Text(ReestrMsg::Closed));
        const QString name = args.Item(0).GetValue().AsString().trimmed();
        const T_HRef<TVariable>* var = r.Vars.Find(name);
        auto* placeObject = var && *var ? dynamic_cast<BP_MestoCls*>((*var)->Value.ObjectPtr()) : nullptr;
        if (!placeObject) Raise(Text(ReestrMsg::UnknownElement));
        TField* field = FieldOfPlace(table, &placeObject->Ref.Place());
        if (!field) Raise(Text(ReestrMsg::NoPlaceField) + name);
        const QString value = args.Item(1).GetValue().AsString();
        r.SaveDoc();
        table.Locate(field->FieldName(), Variant(value));
    }
};

class Exec_ReestrIndex : public TFunction {
public:
    Exec_ReestrIndex() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_Reestr& r = Self(object);
        TXTable& table = r.Table();
        const QString name = args.Item(0).GetValue().AsString();
        TOrders& orders = table.Orders();
        orders.LoadFromIndexes(table.TblInfo());
        for (int i = orders.Count() - 1; i >= 0; --i) {
            TOrder* order = orders.GetItem(i);
            if (order->OrderTitle != name && order->IndexName != name) continue;
            try {
                table.SetIndexByName(order->IndexName);
            } catch (const std::exception&) {
                Raise(Text(ReestrMsg::NoIndex) + name);
            }
            orders.CurrentOrder = order;
            return;
        }
        r.ReloadPlaces();
        Raise(Text(ReestrMsg::NoOrder) + name);
    }
};

class Exec_ReestrShowLookup : public TFunction {
public:
    Exec_ReestrShowLookup() : TFunction(0) {}
    void GetValue(TValueList&, TClsObject* object, xVar& result) override { result = Self(object).LookupDocument(); }
    void Execute(TValueList&, TClsObject* object) override { Self(object).LookupDocument(); }
};

void ShowModal(BP_Reestr& r)
{
    r.SaveDoc();
    TTfCom& com = *r.FormCom;
    struct TKeep {
        TTfCom& com;
        explicit TKeep(TTfCom& c) : com(c) { com.NoCloseTable = true; }
        ~TKeep() { com.NoCloseTable = false; }
    } keep(com);
    if (com.Form) {
        com.Form->Close();
        GetTfManWindows().ProcessMessages();
    }
    OpenScriptTfWindow(com, true);
    com.NoCloseTable = false;
    r.ReloadPlaces();
}

void Show(BP_Reestr& r)
{
    r.SaveDoc();
    TTfCom& com = *r.FormCom;
    if (com.Form) {
        com.Form->BringToFront();
        return;
    }
    OpenScriptTfWindow(com, false);
}

// Properties.

class BP_ReeText : public TProperty {
public:
    using Getter = QString (*)(BP_Reestr& r);
    explicit BP_ReeText(Getter get) : get_(get) {}
    void Get(TClsObject* object, xVar& value) override { value = get_(Self(object)); }

private:
    Getter get_;
};

class BP_ReeType : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = Self(object).ReeInfo.Tip; }
};

class BP_ReeFilter : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = Self(object).Table().Filter(); }
    void Set(TClsObject* object, const xVar& value) override
    {
        BP_Reestr& r = Self(object);
        TXTable& table = r.Table();
        r.SaveDoc();
        try {
            const QString text = value.AsString();
            table.SetFilter(text);
            if (!text.trimmed().isEmpty() && !table.FXFiltered) table.SetXFiltered(true);
            r.ReloadPlaces();
        } catch (const FuncError&) {
            throw;
        } catch (const Exception& e) {
            if (!e.Message().contains(QStringLiteral(" of table"))) Raise(e.Message());
        }
    }
};

void AddMembers(BP_Reestr& r)
{
    TClsObject* o = &r;
    TClsObject::AddProperty(o, QStringLiteral("TForm"), new BP_ReeText([](BP_Reestr& x) { return x.ReeInfo.NameR; }));
    TClsObject::AddProperty(o, QStringLiteral("Table"), new BP_ReeText([](BP_Reestr& x) {
                                return x.FormCom->Info ? x.FormCom->Info->TblAlias : x.Table().TblAlias();
                            }));
    TClsObject::AddProperty(o, QStringLiteral("Type"), new BP_ReeType);
    TClsObject::AddProperty(o, QStringLiteral("DocName"), new BP_ReeText([](BP_Reestr& x) { return x.ReeInfo.NameD; }));
    TClsObject::AddProperty(o, QStringLiteral("DocsName"), new BP_ReeText([](BP_Reestr& x) { return x.ReeInfo.NameF; }));
    TClsObject::AddProperty(o, QStringLiteral("Filter"), new BP_ReeFilter);

    const struct {
        const char* name;
        TReestrMethod::Body body;
    } methods[] = {
        {"GoFirst", [](BP_Reestr& x) { Move(x, &TDataSet::First); }},
        {"GoLast", [](BP_Reestr& x) { Move(x, &TDataSet::Last); }},
        {"GoNext", [](BP_Reestr& x) { Move(x, &TDataSet::Next); }},
        {"GoPrev", [](BP_Reestr& x) { Move(x, &TDataSet::Prior); }},
        {"NextDate", [](BP_Reestr& x) { x.StepByDateOrNumber(true, true); }},
        {"PrevDate", [](BP_Reestr& x) { x.StepByDateOrNumber(true, false); }},
        {"NextNumber", [](BP_Reestr& x) { x.StepByDateOrNumber(false, true); }},
        {"PrevNumber", [](BP_Reestr& x) { x.StepByDateOrNumber(false, false); }},
    };
    for (const auto& m : methods) TClsObject::AddMethod(o, QLatin1String(m.name), new TReestrMethod(m.body));
    TClsObject::AddMethod(o, QStringLiteral("Find"), new Exec_ReestrFind);
    const struct {
        const char* name;
        TReestrMethod::Body body;
    } commands[] = {
        {"NewDoc",
         [](BP_Reestr& x) {
             x.SaveDoc();
             if (const auto& step = ReestrSteps().NewDoc) step(*x.FormCom);
             x.ReloadPlaces();
         }},
        {"DubleDoc",
         [](BP_Reestr& x) {
             x.SaveDoc();
             if (const auto& step = ReestrSteps().DubleDoc) step(*x.FormCom);
         }},
        {"ProvREE",
         [](BP_Reestr& x) {
             if (const auto& step = ReestrSteps().PostDocs) step(*x.FormCom);
         }},
        {"DelProv",
         [](BP_Reestr& x) {
             if (const auto& step = ReestrSteps().DelProv) step(*x.FormCom);
         }},
        {"SetInBook", [](BP_Reestr&) { InfoBox(ApplicationTitle(), Text(ReestrMsg::NoBooks)); }},
        {"SetOplat",
         [](BP_Reestr& x) {
             if (const auto& reread = ReestrSteps().ReReadDocument; reread && reread(x.Table()) != 0) return;
             Oplata(x, 3);
         }},
        {"DelOplat", [](BP_Reestr& x) { Oplata(x, -2); }},
        {"ViewOplat", [](BP_Reestr& x) { Oplata(x, 8); }},
        {"SaveDoc", [](BP_Reestr& x) { x.SaveDoc(); }},
        {"Append",
         [](BP_Reestr& x) {
             x.SaveDoc();
             TXTable& table = x.Table();
             table.Append();
             x.ReloadPlaces();
             try {
                 if (const auto& init = ReestrSteps().InitNewDoc) init(*x.MasOb, table);
             } catch (const std::exception& e) {
                 // A document half made ready is not written: its row goes.
                 try {
                     if (table.State() == dsInsert) table.Cancel();
                 } catch (const std::exception&) {
                 }
                 try {
                     x.ReloadPlaces();
                 } catch (const std::exception&) {
                 }
                 if (dynamic_cast<const FuncError*>(&e)) throw;
                 Raise(QString::fromUtf8(e.what()));
             }
             x.StorePending = true;
         }},
        {"Delete",
         [](BP_Reestr& x) {
             x.SaveDoc();
             x.Table().Delete();
             x.ReloadPlaces();
         }},
    };
    for (const auto& m : commands) TClsObject::AddMethod(o, QLatin1String(m.name), new TReestrMethod(m.body));
    TClsObject::AddMethod(o, QStringLiteral("Index"), new Exec_ReestrIndex);
    TClsObject::AddMethod(o, QStringLiteral("ShowModal"), new TReestrMethod(&ShowModal));
    TClsObject::AddMethod(o, QStringLiteral("ShowLookup"), new Exec_ReestrShowLookup);
    TClsObject::AddMethod(o, QStringLiteral("Show"), new TReestrMethod(&Show));
}

class H_BP_Reestr : public TClsHandle {
public:
    H_BP_Reestr() : TClsHandle(QStringLiteral("Reestr")) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override
    {
        if (args.Count() < 1 || args.Count() > 2) throw FuncParamError(-1);
        const qint32 asked = args.Item(0).GetValue().AsInteger();
        const QString filter = args.Count() > 1 ? args.Item(1).GetValue().AsString() : QString();
        const QString failed = Text(ReestrMsg::InitFailed) + QString::number(asked);

        auto r = std::make_shared<BP_Reestr>();
        qint32 type = asked;
        const auto& read = ReestrSteps().ReadType;
        if (!read || !read(type, r->ReeInfo)) Raise(failed);

        const T_HRef<TClsHandle>* handle = BPMan().Classes.Find(u"TForm");
        if (!handle || !*handle) Raise(failed);
        TValueList formArgs;
        formArgs.AddConst(xVar(r->ReeInfo.NameR.trimmed()));
        formArgs.AddConst(xVar(qint32(type)));
        formArgs.AddConst(xVar(filter));
        r->FormObject = TClsHandle::NewInstance(handle->get(), program, formArgs);
        auto* form = dynamic_cast<BP_TForm*>(r->FormObject.get());
        if (!form || !form->Component || !form->Component->Table || form->TakenOver) Raise(failed);
        r->FormCom = form->Component;
        r->SetDataSet(r->FormCom->Table);

        r->MasOb = std::make_unique<TMasOb>();
        try {
            r->MasOb->LoadSmart(r->FormCom->Table, 0);
        } catch (const FuncError&) {
            throw;
        } catch (const std::exception& e) {
            Raise(failed + QStringLiteral("\n") + QString::fromUtf8(e.what()));
        }
        r->StorePending = false;
        AddMestoNames(r.get(), r->MasOb.get());
        AddMembers(*r);
        return r;
    }
};

// The statements of one step: the row after (or before) the current one in the order of the
// key columns, NULLs first, ties broken by the ID; `selected` its columns (the table's own, so
// that the table takes the row as it is, or the ID alone). Each statement is one single-row
// part of that order, an equal prefix and one column beyond the current value, which the
// server answers by walking its index; they run from the deepest part up and the first row
// found is the step's. (Joined into one statement the servers sort every row of the outer
// parts instead.) The values are bound; the shape follows which of them are NULL.
struct TStepQuery {
    QString Sql;
    std::vector<int> Binds;  // the values bound to ":P0", ":P1", ...: indexes of the key values
    // The statement with the driver's positional marks and the value of each mark.
    QString Positional;
    std::vector<int> Marks;
};

std::vector<TStepQuery> StepSql(const QString& table, const QStringList& columns, const QString& selected,
                                const std::vector<QVariant>& values, bool forward, int kind)
{
    const int n = int(columns.size());
    const bool firebird = kind == skInterBase;
    const bool explicitNulls = kind == 0 || kind == skInterBase || kind == 7;
    const QString asc = explicitNulls ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" ASC");
    const QString desc = explicitNulls ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC");
    std::vector<TStepQuery> parts;
    const auto addPart = [&](int k, const QString& beyond, const std::vector<int>& beyondBinds) {
        TStepQuery part;
        QStringList where;
        for (int j = 0; j < k; ++j) {
            if (values[size_t(j)].isNull()) {
                where << columns[j] + QStringLiteral(" IS NULL");
            } else {
                where << columns[j] + QStringLiteral(" = :P%1").arg(part.Binds.size());
                part.Binds.push_back(j);
            }
        }
        QString condition = beyond;
        for (const int v : beyondBinds) {
            condition.replace(QStringLiteral(":P"), QStringLiteral(":P%1").arg(part.Binds.size()));
            part.Binds.push_back(v);
        }
        where << condition;
        // The whole order, though the prefix is equal: the server then walks the index of the
        // order rather than the key's.
        QStringList order;
        for (int j = 0; j < n; ++j) order << columns[j] + (forward ? asc : desc);
        part.Sql = (firebird ? QStringLiteral("SELECT FIRST 1 ") : QStringLiteral("SELECT ")) + selected + QStringLiteral(" FROM ") +
                   table + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
                   order.join(QStringLiteral(", ")) + (firebird ? QString() : QStringLiteral(" LIMIT 1"));
        parts.push_back(std::move(part));
    };
    bool anyNull = false;
    for (const QVariant& v : values) anyNull = anyNull || v.isNull();
    // Firebird tests each row its index walk passes against the whole condition on the record
    // itself: from the leading value on it would read every row of that value before the
    // current one. Going forward it gets two parts, the rows of the current leading value from
    // the current second value on (a range of the index that starts at the current row), then
    // those of the later leading values; otherwise the parts below, each an exact range.
    if (!anyNull && firebird && forward) {
        TStepQuery part;
        const auto bind = [&](int v) {
            part.Binds.push_back(v);
            return QStringLiteral(":P%1").arg(part.Binds.size() - 1);
        };
        const auto finish = [&](const QString& where) {
            QStringList order;
            for (int j = 0; j < n; ++j) order << columns[j] + asc;
            part.Sql = QStringLiteral("SELECT FIRST 1 ") + selected + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                       where + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            parts.push_back(std::move(part));
            part = TStepQuery();
        };
        QString inner = columns[n - 1] + QStringLiteral(" > ") + bind(n - 1);
        for (int k = n - 2; k >= 2; --k)
            inner = QStringLiteral("%1 > %2 OR (%1 = %3 AND (%4))").arg(columns[k], bind(k), bind(k), inner);
        QString sameLead = columns[0] + QStringLiteral(" = ") + bind(0) + QStringLiteral(" AND ");
        if (n == 2)
            sameLead += inner;
        else
            sameLead += QStringLiteral("%1 >= %2 AND (%1 > %3 OR (%1 = %4 AND (%5)))").arg(columns[1], bind(1), bind(1), bind(1), inner);
        finish(sameLead);
        finish(columns[0] + QStringLiteral(" > ") + bind(0));
        return parts;
    }
    if (!anyNull && kind == skLocal && forward) {
        // SQLite compares the key as a row value and starts its index walk there: the rows of
        // the current day up to the current document are not read on the way.
        TStepQuery part;
        QStringList marks;
        for (int j = 0; j < n; ++j) {
            marks << QStringLiteral(":P%1").arg(j);
            part.Binds.push_back(j);
        }
        QStringList order;
        for (int j = 0; j < n; ++j) order << columns[j] + asc;
        part.Sql = QStringLiteral("SELECT ") + selected + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") > (") + marks.join(QStringLiteral(", ")) +
                   QStringLiteral(") ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
        parts.push_back(std::move(part));
        return parts;
    }
    if (!anyNull && !firebird) {
        // The usual case: the rows from the current value of the leading column on, in the
        // order of the index, those of that value up to the current row passed over.
        TStepQuery part;
        const auto bind = [&](int v) {
            part.Binds.push_back(v);
            return QStringLiteral(":P%1").arg(part.Binds.size() - 1);
        };
        QString inner = columns[n - 1] + (forward ? QStringLiteral(" > ") : QStringLiteral(" < ")) + bind(n - 1);
        for (int k = n - 2; k >= 1; --k) {
            const QString& c = columns[k];
            inner = forward ? QStringLiteral("%1 > %2 OR (%1 = %3 AND (%4))").arg(c, bind(k), bind(k), inner)
                            : QStringLiteral("%1 < %2 OR %1 IS NULL OR (%1 = %3 AND (%4))")
                                  .arg(c, bind(k), bind(k), inner);
        }
        const QString& c0 = columns[0];
        const QString where = forward ? QStringLiteral("%1 >= %2 AND (%1 > %3 OR (%4))").arg(c0, bind(0), bind(0), inner)
                                      : QStringLiteral("%1 <= %2 AND (%1 < %3 OR (%4))").arg(c0, bind(0), bind(0), inner);
        QStringList order;
        for (int j = 0; j < n; ++j) order << columns[j] + (forward ? asc : desc);
        part.Sql = (firebird ? QStringLiteral("SELECT FIRST 1 ") : QStringLiteral("SELECT ")) + selected + QStringLiteral(" FROM ") +
                   table + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
                   (firebird ? QString() : QStringLiteral(" LIMIT 1"));
        parts.push_back(std::move(part));
        // Before every value of the leading column come its NULLs.
        if (!forward) addPart(0, c0 + QStringLiteral(" IS NULL"), {});
        return parts;
    }
    for (int k = n - 1; k >= 0; --k) {
        const QVariant& v = values[size_t(k)];
        if (forward) {
            if (v.isNull())
                addPart(k, columns[k] + QStringLiteral(" IS NOT NULL"), {});
            else
                addPart(k, columns[k] + QStringLiteral(" > :P"), {k});
        } else if (!v.isNull()) {
            addPart(k, columns[k] + QStringLiteral(" < :P"), {k});
            // Below every value of the column come its NULLs.
            addPart(k, columns[k] + QStringLiteral(" IS NULL"), {});
        }
    }
    return parts;
}

// The statements of a step's shape (table, order, direction, server, which values are NULL),
// made once with the driver's positional marks.
const std::vector<TStepQuery>& StepStatements(const QString& table, const QStringList& columns, const QString& selected,
                                              const std::vector<QVariant>& values, bool forward, int kind)
{
    static std::map<QString, std::vector<TStepQuery>> shapes;
    QString key = table + u'\n' + columns.join(u',') + u'\n' + selected + u'\n' + QString::number(kind) +
                  (forward ? u'+' : u'-');
    for (const QVariant& v : values) key += v.isNull() ? u'0' : u'1';
    auto found = shapes.find(key);
    if (found != shapes.end()) return found->second;
    std::vector<TStepQuery> parts = StepSql(table, columns, selected, values, forward, kind);
    for (TStepQuery& part : parts) {
        for (qsizetype i = 0; i < part.Sql.size(); ++i) {
            if (part.Sql[i] == u':' && i + 1 < part.Sql.size() && part.Sql[i + 1] == u'P') {
                qsizetype j = i + 2;
                while (j < part.Sql.size() && part.Sql[j].isDigit()) ++j;
                part.Marks.push_back(part.Binds[size_t(part.Sql.mid(i + 2, j - i - 2).toInt())]);
                part.Positional += u'?';
                i = j - 1;
                continue;
            }
            part.Positional += part.Sql[i];
        }
    }
    return shapes.emplace(key, std::move(parts)).first->second;
}

}  // namespace

struct BP_Reestr::TKeptStep {
    QSqlQuery Query;
    TSqliteRows Rows;  // reads the statement's runs; its columns asked once
    QString Connection;
    const QSqlDriver* Driver = nullptr;
    quint64 Schema = 0, Transaction = 0;
    bool Prepared = false;
};

// What the last step was made of, so that the next one of the same shape (the usual case: one
// step after another) finds its names quoted and its statements at once.
struct BP_Reestr::TStepShape {
    int Kind = -1;
    QString TableName, Table;   // the table's name, and as the statements quote it
    QStringList Fields, Columns;  // the fields of the order, and quoted
    QString Selected, Database, Nulls;
    bool Forward = false;
    const std::vector<TStepQuery>* Parts = nullptr;
    std::vector<TKeptStep*> Kept;  // by part; the statements for that database
};

TReestrSteps& ReestrSteps()
{
    static TReestrSteps steps;
    return steps;
}

BP_Reestr::BP_Reestr() { LiveRegisters().push_back(this); }

BP_Reestr::~BP_Reestr()
{
    auto& live = LiveRegisters();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The places go first: their objects find the array gone and say so.
    MasOb.reset();
    shape_.reset();
    stepQueries_.clear();
    SetDataSet(nullptr);
    FormCom = nullptr;
    FormObject.reset();
}

TXTable& BP_Reestr::Table() const { return *FormCom->Table; }

void BP_Reestr::SaveDoc()
{
    if (!StorePending) return;
    StorePending = false;
    TXTable& table = Table();
    if (!table.Active()) return;
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    TMasOb& array = *MasOb;
    const int position = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        if (!place->IsDataPlace() || place->Value.Type() == vtSpecial1 || place->Value.Type() == vtSpecial2) continue;
        place->StoreToField(&table, &array);
    }
    array.SetPos(position);
}

void BP_Reestr::ReloadPlaces()
{
    SaveDoc();
    TMasOb& array = *MasOb;
    const int position = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString())) place->LoadFromDataSet(&Table());
    array.SetPos(position);
}

void BP_Reestr::StepByDateOrNumber(bool byDate, bool forward)
{
    TMasOb& array = *MasOb;
    TMesto* date = PlaceOf(array, "DOC@DATA_D");
    TMesto* number = PlaceOf(array, "DOC@NOM_D");
    if (byDate && !date) Raise(Text(ReestrMsg::NoDatePlace));
    if (!byDate && !number) Raise(Text(ReestrMsg::NoNumberPlace));
    TMesto* id = PlaceOf(array, "DOC@ID");
    TXTable& table = Table();
    if (!table.Active()) Raise(Text(ReestrMsg::Closed));
    SaveDoc();
    TField* idField = FieldOfPlace(table, id);
    TField* dateField = FieldOfPlace(table, date);
    TField* numberField = FieldOfPlace(table, number);
    if (!idField) Raise(Text(ReestrMsg::NoIdPlace));
    if (byDate && !dateField) Raise(Text(ReestrMsg::NoPlaceField) + QStringLiteral("DOC@DATA_D"));
    if (!byDate && !numberField) Raise(Text(ReestrMsg::NoPlaceField) + QStringLiteral("DOC@NOM_D"));

    std::vector<TField*> fields;
    if (byDate) {
        fields.push_back(dateField);
        if (numberField) fields.push_back(numberField);
    } else {
        fields.push_back(numberField);
        if (dateField) fields.push_back(dateField);
    }
    fields.push_back(idField);

    const int kind = table.Database().ServerKind();
    // The step goes from the document the places show: the values of its row, from the table
    // when it stands there, else read by its ID.
    const QString shownId = id->ShownText().trimmed();
    if (shownId.isEmpty()) return;
    std::vector<QVariant> values;
    if (!shape_) shape_ = std::make_unique<TStepShape>();
    TStepShape& shape = *shape_;
    bool sameNames = shape.Kind == kind && shape.TableName == table.TableName && shape.Fields.size() == qsizetype(fields.size());
    for (size_t i = 0; i < fields.size() && sameNames; ++i) sameNames = shape.Fields[qsizetype(i)] == fields[i]->FieldName();
    if (!sameNames) {
        shape = TStepShape();
        shape.Kind = kind;
        shape.TableName = table.TableName;
        shape.Table = SqlIdentifier(table.TableName, kind, true);
        for (TField* f : fields) {
            shape.Fields << f->FieldName();
            shape.Columns << SqlIdentifier(f->FieldName(), kind);
        }
    }
    const QString& tableName = shape.Table;
    const QStringList& columns = shape.Columns;
    if (!idField->IsNull() && idField->AsString().trimmed() == shownId && table.State() == dsBrowse) {
        for (TField* f : fields) values.push_back(f->Value());
    } else {
        TQuery current;
        current.DatabaseName = table.DatabaseName;
        QStringList keys = columns;
        keys.removeLast();
        current.SQL << QStringLiteral("SELECT ") + (keys.isEmpty() ? columns.last() : keys.join(QStringLiteral(", "))) +
                           QStringLiteral(" FROM ") + tableName + QStringLiteral(" WHERE ") + columns.last() +
                           QStringLiteral(" = :ID");
        if (idField->DataType() == ftString)
            current.ParamByName(QStringLiteral("ID")).SetAsString(shownId);
        else
            current.ParamByName(QStringLiteral("ID")).SetAsInteger(shownId.toInt());
        current.Open();
        if (current.Eof()) return;
        for (int i = 0; i < int(keys.size()); ++i) values.push_back(current.Fields()[i].Value());
        values.push_back(current.ParamByName(QStringLiteral("ID")).Value());
    }

    // SQLite compares a day as the text of its ISO form: it is bound as that text, written
    // here once rather than by the driver for each statement of the step.
    if (kind == skLocal)
        for (QVariant& v : values)
            if (v.typeId() == QMetaType::QDate) {
                const QDate day = v.toDate();
                if (day.isValid() && day.year() >= 1 && day.year() <= 9999) v = IsoDayText(day);
            }
    // The step reads the row whole where the table takes it so, else its ID, which the table
    // then finds.
    const QString rowColumns = table.RowColumns();
    const int width = rowColumns.isEmpty() ? 1 : table.FieldDefs().Count();
    std::vector<QVariant> row;
    Variant next;
    bool found = false;
    TDatabase& db = table.Database();
    QSqlDatabase& handle = db.Handle();
    const QString& selected = rowColumns.isEmpty() ? columns.last() : rowColumns;
    QString nulls;
    for (const QVariant& v : values) nulls += v.isNull() ? u'0' : u'1';
    if (!shape.Parts || shape.Forward != forward || shape.Nulls != nulls || shape.Selected != selected ||
        shape.Database != table.DatabaseName) {
        shape.Parts = &StepStatements(tableName, columns, selected, values, forward, kind);
        shape.Forward = forward;
        shape.Nulls = nulls;
        shape.Selected = selected;
        shape.Database = table.DatabaseName;
        shape.Kept.clear();
        for (const TStepQuery& part : *shape.Parts) {
            std::unique_ptr<TKeptStep>& kept = stepQueries_[table.DatabaseName + u'\n' + part.Positional];
            if (!kept) kept = std::make_unique<TKeptStep>();
            shape.Kept.push_back(kept.get());
        }
    }
    for (size_t p = 0; p < shape.Parts->size(); ++p) {
        const TStepQuery& part = (*shape.Parts)[p];
        const QString& sql = part.Positional;
        TKeptStep& k = *shape.Kept[p];
        const bool fresh = k.Prepared && k.Connection == handle.connectionName() && k.Driver == handle.driver() &&
                           k.Schema == db.SchemaSerial() &&
                           (db.ServerKind() == skLocal || k.Transaction == db.TransactionSerial());
        if (!fresh) {
            k.Connection = handle.connectionName();
            k.Driver = handle.driver();
            k.Schema = db.SchemaSerial();
            k.Transaction = db.TransactionSerial();
            // On Firebird outside a transaction the statement reads through the shared
            // read-committed transaction, so that each step sees the rows as they are now.
            k.Query = db.ReadQuery(sql);
            k.Query.setForwardOnly(true);
            k.Rows = TSqliteRows();
            k.Rows.OneStatement();
            k.Prepared = k.Query.prepare(sql);
            if (!k.Prepared) {
                const QSqlError error = k.Query.lastError();
                shape = TStepShape();
                stepQueries_.erase(table.DatabaseName + u'\n' + sql);
                db.RaiseError(error, sql);
            }
        }
        for (size_t i = 0; i < part.Marks.size(); ++i) k.Query.bindValue(int(i), values[size_t(part.Marks[i])]);
        if (!k.Query.exec()) {
            const QSqlError error = k.Query.lastError();
            k.Prepared = false;
            db.RaiseError(error, sql);
        }
        TSqliteRows& rows = k.Rows;
        found = rows.Next(k.Query);
        if (found && rowColumns.isEmpty()) {
            const QVariant got = rows.Value(k.Query, 0);
            next = idField->DataType() == ftString ? Variant(got.toString()) : Variant(int(got.toLongLong()));
        } else if (found) {
            row.resize(size_t(width));
            for (int i = 0; i < width; ++i) row[size_t(i)] = rows.Value(k.Query, i);
        }
        const QSqlError error = rows.LastError(k.Query);
        k.Query.finish();
        if (error.isValid()) {
            k.Prepared = false;
            db.RaiseError(error, sql);
        }
        if (found) break;
    }
    if (!found) return;
    // A row outside the register (another type, filtered out) leaves it where it is.
    if (rowColumns.isEmpty())
        table.Locate(idField->FieldName(), next);
    else
        table.LocateRow(rowColumns, idField->FieldName(), std::move(row));
    ReloadPlaces();
}

bool BP_Reestr::LookupDocument()
{
    SaveDoc();
    TXTable& table = Table();
    const TTblField* idDesc = table.TblInfo().FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    if (!idDesc) Raise(Text(ReestrMsg::NoUniqueKey));
    TXTable lookup;
    TRestrictParam params;
    params.Values[0] = QString::number(ReeInfo.Tip);
    params.Count = 1;
    if (table.Filtered() && !table.Filter().trimmed().isEmpty()) {
        lookup.SetFilter(table.Filter());
        lookup.SetFiltered(true);
    }
    struct TKeep {
        TTfCom& com;
        explicit TKeep(TTfCom& c) : com(c) { com.NoCloseTable = true; }
        ~TKeep() { com.NoCloseTable = false; }
    } keep(*FormCom);
    const bool chosen = GetTfMan()->Lookup(nullptr, lookup, &table, &params, ReeInfo.NameR.trimmed());
    if (!chosen || !lookup.Active() || lookup.IsEmpty()) return false;
    TField* chosenId = lookup.FindField(idDesc->FieldName);
    if (!chosenId) Raise(Text(ReestrMsg::ChosenNotFound));
    const Variant value(chosenId->AsInteger());
    bool found = false;
    try {
        found = table.Locate(idDesc->FieldName, value);
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) Raise(Text(ReestrMsg::ChosenNotFound));
    ReloadPlaces();
    return true;
}

void BP_Reestr::Flush()
{
    if (!StorePending || !FormCom || !FormCom->Table) return;
    SaveDoc();
    TXTable& table = Table();
    if (table.Active() && (table.State() == dsInsert || table.State() == dsEdit)) table.Post();
}

void FlushRegisterObjects(BPPrg& program)
{
    // A copy: storing a row may run procedures that make or drop register objects.
    const std::vector<BP_Reestr*> live = LiveRegisters();
    for (BP_Reestr* r : live) {
        if (r->Owner != &program || !r->StorePending) continue;
        if (std::find(LiveRegisters().begin(), LiveRegisters().end(), r) == LiveRegisters().end()) continue;
        r->Flush();
    }
}

void RegisterBPReestr() { RegisterClassHandle(QStringLiteral("Reestr"), new H_BP_Reestr); }
