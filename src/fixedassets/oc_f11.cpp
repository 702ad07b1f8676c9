/*
 * Backs the Form 11 menu commands and the cells of the OC_F11 table form: it edits the list of
 * templates, asks about gaps in the year, prints a template and opens a cell's formula for
 * editing. The list and print commands turn errors into warning boxes and let EAbort through,
 * while the check of the year leaves errors to its caller. Printing first sets up a shared query
 * component with the enterprise's number, because the printed form finds that component by alias.
 * The cell handlers are reached through the component that RegisterF11TfCom makes, so it has to
 * run before a form of OC_F11 is opened.
 */
#include "fixedassets/oc_f11.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_ask_choice.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "screenforms/choose_forms.h"
#include "screenforms/print_interpr.h"
#include "formula/evaluate.h"
#include "platform/db/dataset.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <memory>

namespace {

constexpr char16_t kTableForm[] = u"OC_F11";
constexpr char16_t kListCaption[] = u"Список шаблонов для формы 11";
constexpr char16_t kNotAvailable[] = u"Команда пока недоступна: ";
constexpr char16_t kCaption[] = u"Формирование Формы 11";
constexpr char16_t kGroup[] = u"Что будем делать?";
constexpr char16_t kPeriodsHead[] = u"За ";
constexpr char16_t kPeriodsTail[] = u" не закрыты все периоды или первый в следующем году";
constexpr char16_t kPeriodsChoices[] = u"Продолжить формирование\nПрервать формирование\n";
constexpr char16_t kNoMoves[] =
    u"Присутствуют карточки ОС у которых отсутствует движение.\n Эти карточки будут проигнорированы.";
constexpr char16_t kNoMovesChoices[] = u"Продолжить формирование\nПрервать формирование\nВывести список карточек ОС\n";
constexpr char16_t kNoMovesQuery[] = u"Форма 11.NOT_MOVE";
constexpr char16_t kOrgInfoQuery[] = u"Для документов ОС.F11_ORG_INFO";
constexpr char16_t kNoPrintForm[] = u"Не могу открыть печатную форму ";

// Gives the first column of the first row, or 0 when there is no row. The query is closed again so
// that the caller can put another statement into the same object.
int Count(TQuery& q)
{
    q.Open();
    const int n = q.Eof() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    return n;
}

}  // namespace

void ShowF11TemplateList()
{
    try {
        RequireAdministratorRight();
        TTfInfo info;
        GetTfMan()->LoadInfo(T(kTableForm), info);
        // Until the printed forms install their list dialog the command says it is not there.
        if (!HasListPFormsDialog()) {
            InfoBox(ApplicationTitle(), T(kNotAvailable) + T(kListCaption));
            return;
        }
        // The dialog works on a copy of the list, so a cancelled choice leaves the description as
        // it was and nothing is saved.
        QString list = info.PrtForms;
        if (!ChoosePrintForms(list, &info, T(kListCaption))) return;
        info.PrtForms = list;
        GetTfMan()->SaveInfo(info);
    } catch (const EAbort&) {
        // An EAbort goes on to the caller without a box; its handler stands first so that the
        // general one below cannot take it.
        throw;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
    }
}

bool CheckForm11Prerequisites(const QString& year)
{
    TTblInfo close;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_CLOSE"), close);
    TQuery q;
    q.DatabaseName = close.Database;
    // Counts the periods flagged as closed, both bounds included: for 2023 they run from "202301"
    // to "202401".
    q.SQL = QStringList{QStringLiteral("select COUNT(*) from ") + close.PhysicalName + QStringLiteral(" WHERE ") +
                        close.FieldNameByAlias(QStringLiteral("PERIOD")) + QStringLiteral(" BETWEEN :FROM_PERIOD AND :TO_PERIOD AND ") +
                        close.FieldNameByAlias(QStringLiteral("CLOSE_FLAG")) + QStringLiteral(" = 1")};
    q.ParamByName(QStringLiteral("FROM_PERIOD")).SetAsString(year + QStringLiteral("01"));
    q.ParamByName(QStringLiteral("TO_PERIOD")).SetAsString(QString::number(year.toInt() + 1) + QStringLiteral("01"));
    // Twelve months and the next January make 13. Answers count from 0 in the order of the choice
    // lines, so 1 is the line that breaks off.
    if (Count(q) < 13) {
        const int answer = OCAskChoice(T(kCaption), T(kPeriodsHead) + year + T(kPeriodsTail), T(kPeriodsChoices), 0, 0, T(kGroup));
        if (answer == 1) return false;
    }
    TTblInfo cards, moves;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), cards);
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVE"), moves);
    // NOT EXISTS: a movement row without a card code must not hide every card.
    q.SQL = QStringList{QStringLiteral("select count(*) from ") + cards.PhysicalName + QStringLiteral(" n WHERE NOT EXISTS (SELECT 1 FROM ") +
                        moves.PhysicalName + QStringLiteral(" m WHERE m.") + moves.FieldNameByAlias(QStringLiteral("COD")) +
                        QStringLiteral(" = n.") + cards.FieldNameByAlias(QStringLiteral("COD")) + u')'};
    if (Count(q) > 0) {
        // The third line, answer 2, shows the list of cards and also returns false, so the
        // composition does not go on behind that list.
        const int answer = OCAskChoice(T(kCaption), T(kNoMoves), T(kNoMovesChoices), 0, 0, T(kGroup));
        if (answer == 1) return false;
        if (answer == 2) {
            QueryMan().ShowQueryByAlias(T(kNoMovesQuery), false);
            return false;
        }
    }
    return true;
}

// Looks for a registered component first and makes one when none is found. The static pointer owns
// it, because registration receives a bare pointer and the printed forms look the component up
// after this function has returned.
TQueryCom& F11OrgInfoCom()
{
    if (TQueryCom* found = FindQueryComOnForm(T(kOrgInfoQuery))) return *found;
    static std::unique_ptr<TQueryCom> own;
    own = std::make_unique<TQueryCom>();
    own->SetPath(QStringLiteral("queries.dat"));
    own->SetQueryAlias(T(kOrgInfoQuery));
    RegisterFormQueryCom(own.get());
    return *own;
}

void PrintForm11(const QString& alias)
{
    try {
        TQueryCom& com = F11OrgInfoCom();
        // The value 1 stays in force when there is no configuration database or when GetInt
        // reports no value.
        int self = 1;
        if (TConfigDB* db = GetConfigDB()) {
            int value = 0;
            if (db->GetInt(QStringLiteral("KFG_SELF"), value, 2)) self = value;
        }
        // The query description has to be loaded before its macro parameter can be set. A
        // description with no macro parameter, or with several, is left as it is.
        com.LoadQueryInfo();
        if (com.QueryInfo() && com.QueryInfo()->MacroParams.Count() == 1)
            com.QueryInfo()->MacroParams.GetItem(0)->Value = QString::number(self);
        // The printer is given the array's address, so the array is declared first and is
        // destroyed after the printer.
        TMasOb array;
        TPrintInterpr printer(&array, false, false);
        if (!printer.Load(alias, QString())) throw Exception(T(kNoPrintForm) + alias);
        printer.Print(1);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
    }
}

namespace {
constexpr char16_t kFormulaCaption[] = u"Формула для Формы 11 ";
constexpr char16_t kTooLong[] = u"Формула слишком длинная: не поместится в поле";
}  // namespace

void F11CellsOnInit(TTfCom& sender)
{
    if (sender.Table)
        for (int i = 0; i < sender.Table->TblInfo().Fields.Count(); ++i) sender.Table->TblInfo().Fields.GetItem(i)->HandlerMarks[2] = true;
    if (!sender.Info) return;
    // A cell is not typed into: its formula is edited through F7 only.
    for (int i = 0; i < sender.Info->Columns.Count(); ++i) {
        TTfColumn& column = *sender.Info->Columns.GetItem(i);
        column.CallLookupHandled = true;
        column.ReadOnly = true;
    }
}

void F11CellOnCallLookup(TField& field)
{
    // Check-only: the constructor compiles the text but runs none of it.
    TEvaluate ev(QString(), 0x01 | 0x10, false);
    // An empty cell opens the constructor without a text.
    if (!field.IsNull()) ev.SetText(field.AsString());
    if (!ShowExprBuilder(ev, 1, T(kFormulaCaption))) return;
    const QString text = ev.GetText();
    // A size of 0 or less means that no limit is checked. In a field of 100 characters a text of
    // 100 is stored; one of 101 is refused and the cell keeps its former text.
    if (field.Size() > 0 && text.size() > field.Size()) {
        InfoBox(T(kFormulaCaption), T(kTooLong));
        return;
    }
    // The dataset has to be in edit mode before the field takes a value.
    if (TDataSet* ds = field.DataSet()) ds->Edit();
    field.SetAsString(text);
}

// The static pointer makes a second call do nothing. The component is not deleted, so its handlers
// stay available to the forms opened later.
void RegisterF11TfCom()
{
    static TTfCom* com = nullptr;
    if (com) return;
    com = new TTfCom(nullptr);
    com->SetMultiForm(true);
    com->TblType = QStringLiteral("OC_F11");
    com->OnInit = [](TTfCom& sender) { F11CellsOnInit(sender); };
    com->OnCallLookup = [](TField& field) { F11CellOnCallLookup(field); };
}
