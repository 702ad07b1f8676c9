/*
 * Starts posting schemes from form buttons and code, and gives formulas and procedures the means
 * to run a business procedure or draw new ids. RunMirrors and RunButton each build a
 * TCurvyMirrorsKingdom on the stack, load it for one action and moment and run that moment; the
 * first passes errors on under a heading, the second shows them. The id functions find or check
 * their names in the table dictionary and then call GetNewId. RegisterMirrorFunctions has to run
 * before the functions can be used, and the pointer it leaves in MirrorSet lets
 * WithoutSystemProcedures take the set out of an evaluator.
 */
#include "documents/mirrors_builtins.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "commondb/id_service.h"
#include "documents/mirrors_kingdom.h"
#include "documents/mirrors_texts.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/cls_object.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

using namespace MirrorsText;

constexpr char16_t kSetCaption[] = u"Cистемные процедуры";  // its first letter is a Latin C
constexpr char16_t kGroup[] = u"Прочие";
constexpr char16_t kRunCaption[] = u"Запуск бизнес-процедуры";
constexpr char16_t kIdCaption[] = u"Вернуть первичный ключ с помощью Identity Service";
// The quotation mark stays open here; CalcBPRun adds the alias, the closing mark and the cause in
// brackets.
constexpr char16_t kRunFailed1[] = u"Ошибка выполнения бизнес-процедуры '";
constexpr char16_t kNoFieldAlias[] = u"Не найдено поле с псевдонимом ";
constexpr char16_t kBadName[] = u"Недопустимое имя: ";
constexpr char16_t kEnumDesc[] = u"Перенумеровывает Dataset в заданном поле по Identity Service";
constexpr char16_t kNotObject[] = u"Первый параметр не является объектом.";
constexpr char16_t kNotDataSet[] = u"Первый параметр не является набором данных";
constexpr char16_t kEmpty[] = u"Таблица не содержит записей";
// The numbered pieces carry their own blanks and are joined around a name, so trimming one of them
// would run the words together.
constexpr char16_t kNotNumeric1[] = u"Указанное поле ";
constexpr char16_t kNotNumeric2[] = u" - не числовое!";
constexpr char16_t kNoAlias1[] = u"Поле с псевдонимом ";
constexpr char16_t kNoAlias2[] = u" в таблице ";
constexpr char16_t kNoAlias3[] = u" не найдено!";
constexpr char16_t kInitDone[] = u"Выполнена инициализация.";
constexpr char16_t kRunDone[] = u"Выполнено отражение.";
constexpr char16_t kErrorPrefix[] = u"Ошибка: ";
constexpr char16_t kFreed[] = u"Объект удален.";

void ShowMessage(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// The reference lets RegisterMirrorFunctions store the pointer. The set itself belongs to the item
// in the global function list, so nobody may delete it through this pointer. It is null until
// registration.
TEvIdsBF*& MirrorSet()
{
    static TEvIdsBF* set = nullptr;
    return set;
}

// The button of a document form: the schemes of the action at "InTran1" over the form's array.
void RunButton(const QString& action, TMasOb* array)
{
    try {
        // The kingdom lives inside the try block, so it has released its methods and data sets
        // before a handler below opens an error box and waits for the user.
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array, action, QStringLiteral("InTran1"));
        kingdom.RunMoment(QStringLiteral("InTran1"));
    } catch (const EAbort&) {
        ErrorBox(ApplicationTitle(), MText(OnExceptWarning1));
    } catch (const Exception& e) {
        ErrorBox(ApplicationTitle(), MText(OnExceptWarning1) + e.Message());
    }
}

// An unknown procedure is reported before the try block and so keeps its plain message. Failures
// in preparing the program are wrapped with the alias, errors of the run itself are shown in a
// message, and EAbort passes through untouched.
Calc_Value CalcBPRun(TEvCallArgs& args)
{
    const QString alias = args.Arg(0).AsString();
    TBPMan& man = BPMan();
    const TBPInfo* info = man.FindBP(alias);
    if (!info) throw Exception(MText(NoProcedure1) + alias + MText(NoProcedure2));
    try {
        BPPrg program(man.Scanned(alias, *info), nullptr, nullptr);
        program.Name = alias;
        program.RaiseErrors = true;
        // The procedure gets the names known to the calling formula, so it can use the same
        // values. This has to happen before Run.
        if (args.Evaluator && program.Evaluate) args.Evaluator->CopyIdsTo(*program.Evaluate);
        try {
            program.Run();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            // After a shown error the formula still gets program.Result, so the calling formula
            // goes on and does not stop here.
            ShowMessage(e.Message());
        }
        return Calc_Value(Number_Value(program.Result));
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(MText(kRunFailed1) + alias + QStringLiteral("'.\n(") + e.Message() + u')');
    }
}

// The arguments are table alias, field alias and count. The aliases are turned into the physical
// table, the database and the physical field of the dictionary, and these go to GetNewId. The
// field alias is matched without regard to case.
Calc_Value CalcIdSrvc(TEvCallArgs& args)
{
    const QString tableAlias = args.Arg(0).AsString();
    const QString fieldAlias = args.Arg(1).AsString();
    TTblInfo info;
    GetTblMan()->ReadTblInfo(tableAlias, info);
    const TTblField* field = nullptr;
    for (const auto& f : info.Fields)
        if (f->Alias.compare(fieldAlias, Qt::CaseInsensitive) == 0) {
            field = f.get();
            break;
        }
    if (!field) throw Exception(MText(kNoFieldAlias) + u'"' + fieldAlias + u'"');
    // The formula's number is cut to a whole one, toward zero: 2.9 asks for a count of 2.
    const int count = int(args.Arg(2).AsDouble());
    return Calc_Value(Number_Value(double(GetNewId(info.PhysicalName, info.Database, field->FieldName, count, true))));
}

// Takes physical names where CalcIdSrvc takes aliases. The count is the third argument and the
// database the fourth. The names come from the formula's text, so they pass CheckIdServiceNames
// before GetNewId sees them.
Calc_Value CalcIdSrvc2(TEvCallArgs& args)
{
    const QString table = args.Arg(0).AsString().trimmed();
    const QString field = args.Arg(1).AsString().trimmed();
    const QString database = args.Arg(3).AsString().trimmed();
    CheckIdServiceNames(table, field, database);
    const int count = int(args.Arg(2).AsDouble());
    return Calc_Value(Number_Value(double(GetNewId(table, database, field, count, true))));
}

// EnumerateID(DataSet, field, table alias, field alias, count).
class BP_EnumerateID : public TFunction {
public:
    // The 5 is the number of arguments, which Run reads as items 0 to 4.
    BP_EnumerateID() : TFunction(5, MText(kEnumDesc)) {}
    // The language calls GetValue where the result is wanted and Execute where it is not. Both do
    // the same numbering; the first also returns how many rows got an id.
    void GetValue(TValueList& args, TClsObject*, xVar& result) override { result = xVar(qint64(Run(args))); }
    void Execute(TValueList& args, TClsObject*) override { Run(args); }

private:
    static int Run(TValueList& args)
    {
        const xVar first = args.Item(0).GetValue();
        if (!first.IsObject()) throw Exception(MText(kNotObject));
        // The reference held here keeps the script object, and with it the data set, in existence
        // until Run has ended.
        const T_HRef<TClsObject> object = first.AsObject();
        auto* script = dynamic_cast<BP_DataSet*>(object.get());
        if (!script || !script->DataSet()) throw Exception(MText(kNotDataSet));
        TDataSet& ds = *script->DataSet();
        if (!ds.Active()) ds.Open();
        ds.First();
        // Standing at the beginning and at the end at once, right after First, is how a data set
        // without records shows itself.
        if (ds.Bof() && ds.Eof()) throw Exception(MText(kEmpty));
        const QString fieldName = args.Item(1).GetValue().AsString();
        auto* table = dynamic_cast<TXTable*>(&ds);
        // The second argument is read as an alias for a TXTable and as a plain field name for
        // another data set. Only the three integer types below are accepted, so a float field is
        // turned down although it holds numbers.
        TField& field = table ? table->FieldByAlias(fieldName) : ds.FieldByName(fieldName);
        const TFieldType type = field.DataType();
        if (type != ftSmallint && type != ftInteger && type != ftWord)
            throw Exception(MText(kNotNumeric1) + fieldName + MText(kNotNumeric2));
        const QString tableAlias = args.Item(2).GetValue().AsString();
        const QString fieldAlias = args.Item(3).GetValue().AsString();
        const int count = int(args.Item(4).GetValue().AsDouble());
        TTblInfo info;
        GetTblMan()->ReadTblInfo(tableAlias, info);
        const TTblField* desc = info.FindField(fieldAlias);
        if (!desc) throw Exception(MText(kNoAlias1) + fieldAlias + MText(kNoAlias2) + tableAlias + MText(kNoAlias3));
        if (!IsSqlIdentifier(info.PhysicalName, true)) throw Exception(MText(kBadName) + info.PhysicalName);
        if (!IsSqlIdentifier(desc->FieldName)) throw Exception(MText(kBadName) + desc->FieldName);
        // With an index in force, a posted row could move while the loop walks the table, and rows
        // could be skipped or met twice. The index is therefore taken off for the walk and put
        // back on both ways out.
        const QString index = table ? table->IndexName() : QString();
        if (table) table->SetIndexName(QString());
        int numbered = 0;
        try {
            ds.First();
            while (!ds.Eof()) {
                TField& f = table ? table->FieldByAlias(fieldName) : ds.FieldByName(fieldName);
                // Only an empty or zero field gets an id. Rows with values 7, null and 0 keep the
                // 7 and get two new ids, so the result is 2, and a second run finds nothing more
                // to number.
                if (f.IsNull() || f.AsInteger() == 0) {
                    ds.Edit();
                    f.SetAsInteger(GetNewId(info.PhysicalName, info.Database, desc->FieldName, count, true));
                    ds.Post();
                    ++numbered;
                }
                ds.Next();
            }
        } catch (...) {
            // The index comes back before the exception goes on. Rows already posted keep their
            // new ids.
            if (table) table->SetIndexName(index);
            throw;
        }
        if (table) table->SetIndexName(index);
        return numbered;
    }
};

const TExportRegistration regBE("TMirrorBEValidaction", &TMirrorBEValidaction);
const TExportRegistration regBD("TMirrorBDValidaction", &TMirrorBDValidaction);
const TExportRegistration regTest("TMirrorTestValidaction", &TMirrorTestValidaction);
const TExportRegistration regSample("TMirrorTestMirrorAction", &TMirrorTestMirrorAction);

}  // namespace

// The action is checked before any scheme is loaded, and its letters must match exactly. It also
// chooses the heading put in front of an error. EAbort passes without a heading, so callers can
// still tell a cancellation from a failure.
void RunMirrors(const QString& action, const QString& moment, TMasOb* array)
{
    QString heading;
    if (action == QLatin1String("BD"))
        heading = MText(HeadingDelete);
    else if (action == QLatin1String("BE"))
        heading = MText(HeadingSave);
    else
        throw Exception(MText(UnknownAction));
    try {
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array, action, moment);
        kingdom.RunMoment(moment);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(heading + e.Message());
    }
}

void TMirrorBEValidaction(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array)
{
    RunButton(QStringLiteral("BE"), array);
}

void TMirrorBDValidaction(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array)
{
    RunButton(QStringLiteral("BD"), array);
}

// Runs the same schemes as the save button, with a message after each stage, so a tester can see
// whether loading or running failed.
void TMirrorTestValidaction(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb* array)
{
    try {
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array, QStringLiteral("BE"), QStringLiteral("InTran1"));
        ShowMessage(MText(kInitDone));
        kingdom.RunMoment(QStringLiteral("InTran1"));
        ShowMessage(MText(kRunDone));
    } catch (const EAbort&) {
        ShowMessage(MText(kErrorPrefix));
    } catch (const Exception& e) {
        ShowMessage(MText(kErrorPrefix) + e.Message());
    }
    // Placed after the try statement, where the kingdom has already been destroyed. It appears
    // after a failure too.
    ShowMessage(MText(kFreed));
}

void TMirrorTestMirrorAction(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*)
{
    ShowMessage(QStringLiteral("TMirrorTestMirrorAction"));
}

void CheckIdServiceNames(const QString& table, const QString& field, const QString& database)
{
    // The spelling of the names is checked first and the dictionary searched after that. An empty
    // database name is allowed and then matches a table in whichever database it is described.
    if (!IsSqlIdentifier(table, true)) throw Exception(MText(kBadName) + table);
    if (!IsSqlIdentifier(field)) throw Exception(MText(kBadName) + field);
    if (!database.isEmpty() && !Session().FindDatabase(database)) throw Exception(MText(kBadName) + database);
    TTblMan* man = GetTblMan();
    TTblCollect& items = man->GetItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TTblItem* item = items.GetItem(i);
        if (!item || item->Info.PhysicalName.compare(table, Qt::CaseInsensitive) != 0) continue;
        // Table and database names are compared without regard to case, and entries that do not
        // match are passed over.
        if (!database.isEmpty() && item->Info.Database.compare(database, Qt::CaseInsensitive) != 0) continue;
        TTblInfo info;
        man->ReadTblInfo(item->Alias(), info);
        // The exact lookup is tried first, then a comparison that ignores case, so a field
        // described as KOD is also accepted when given as "kod".
        if (info.FindFieldByName(field) || [&] {
                for (const auto& f : info.Fields)
                    if (f->FieldName.compare(field, Qt::CaseInsensitive) == 0) return true;
                return false;
            }())
            return;
        // Reached when the table matches but the field is not described: the first matching table
        // decides, and the message names the field. The throw after the loop is for a table that
        // matched nothing.
        throw Exception(MText(kBadName) + field);
    }
    throw Exception(MText(kBadName) + table);
}

bool DatabaseInTransaction(TDatabase* database) { return database && database->Connected() && database->InTransaction(); }

void RegisterMirrorFunctions()
{
    static bool registered = false;
    // A second call would put the same set into the global list again, so the flag makes later
    // calls do nothing.
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QStringLiteral("BP"), MText(kSetCaption));
    const TEvGroup group(TEvGroup::Other, MText(kGroup));
    auto run = std::make_unique<TEvIdMem>(QStringLiteral("bprun_str"), QString(), evtString, CalcBPRun, MText(kRunCaption),
                                          group);
    run->AddArg(TEvCallArg(evtString, 0));
    ids->AddId(std::move(run));
    auto id = std::make_unique<TEvIdMem>(QStringLiteral("ID_SRVC"), QStringLiteral("ID_SRVC"), evtNumber, CalcIdSrvc,
                                         MText(kIdCaption), group);
    id->AddArg(TEvCallArg(evtString, 0));
    id->AddArg(TEvCallArg(evtString, 0));
    id->AddArg(TEvCallArg(evtNumber, 0));
    ids->AddId(std::move(id));
    auto id2 = std::make_unique<TEvIdMem>(QStringLiteral("ID_SRVC2"), QStringLiteral("ID_SRVC2"), evtNumber, CalcIdSrvc2,
                                          MText(kIdCaption), group);
    // The order of these types has to follow the order in which CalcIdSrvc2 reads its arguments:
    // table, field, count, database.
    id2->AddArg(TEvCallArg(evtString, 0));
    id2->AddArg(TEvCallArg(evtString, 0));
    id2->AddArg(TEvCallArg(evtNumber, 0));
    id2->AddArg(TEvCallArg(evtString, 0));
    ids->AddId(std::move(id2));
    // The plain pointer has to be taken before the next line moves the set into the list, because
    // ids is empty after that.
    MirrorSet() = ids.get();
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
    TClsObject::AddMethod(nullptr, QStringLiteral("EnumerateID"), new BP_EnumerateID);
}

void WithoutSystemProcedures(TEvaluate& evaluator)
{
    // Before registration there is no set to remove, and the evaluator stays as it is.
    if (TEvIdsBF* set = MirrorSet()) evaluator.RemoveIds(set, false);
}
