/*
 * Ties table forms of type CFG to the parameter database. InstallCfgTableForms hands over a
 * registration function, which creates one component whose OnInit runs CfgTfInit on each component
 * it is called for. For CFGDB_DSC that step attaches the event handlers; for another table it asks
 * a question and attaches none. The handlers reach the current row by column name and look its
 * code up in the parameter database. Two pieces of static state are shared by all forms: the set
 * of components already notified and the flag against nested fills.
 */
#include "tableforms/cfg_tf_handlers.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "commondb/input_param.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QSet>

namespace {
namespace Txt {
constexpr char16_t NotRecommended[] = u"Не рекомендуется работать с таблицей ";
constexpr char16_t NotRecommendedTail[] = u"\nв режиме табличной формы. Отменить операцию?";
constexpr char16_t KindProtected[] = u"Этот поле нельзя менять в описании\nконфигурационного параметра ";
constexpr char16_t AliasNotice[] = u"Переменные появятся в языке транслятора\nтолько при следующем запуске программы";
constexpr char16_t AliasNoticeCaption[] = u"Обратите внимание";
constexpr char16_t ParamCaption[] = u"Параметр конфигурации";
constexpr char16_t CodeFirst[] = u"Сначала введите обозначение параметра";
constexpr char16_t ValueItem[] = u"Значение параметра...";
constexpr char16_t UnloadCaption[] = u"Выгрузка описаний параметров";
constexpr char16_t UnloadPrompt[] = u"Описания параметров конфигурации будут выгружены в таблицу CFGDB_XAR";
constexpr char16_t UnloadAdd[] = u"Добавить новые описания к имеющимся";
constexpr char16_t UnloadRefill[] = u"Очистить таблицу и заполнить заново";
}  // namespace Txt
constexpr int kHelpContext = 101;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool Is(const TField& field, const char* name)
{
    return field.FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

TField* Field(TTfCom& com, const char* name)
{
    return com.Table ? com.Table->FindField(QLatin1String(name)) : nullptr;
}

// A missing table, a missing column and a blank cell all give an empty string, so callers test for
// emptiness alone.
QString Text(TTfCom& com, const char* name)
{
    TField* f = Field(com, name);
    return f ? f->AsString().trimmed() : QString();
}

// The parameter the program knows by the code: registered by a unit or described by the
// main window's definitions.
TDescript* Known(const QString& code)
{
    // A blank code is not looked up and counts as unknown, so a row without a code stays freely
    // editable.
    TConfigDB* db = GetConfigDB();
    return db && !code.trimmed().isEmpty() ? db->FindDescript(code.trimmed(), 1) : nullptr;
}

// The row takes the parameter's code, caption, kind and scope.
void FillRow(TTfCom& com, const TDescript& d)
{
    TXTable& t = *com.Table;
    // A column the table lacks is skipped, so the remaining ones are still filled.
    const auto set = [&](const char* name, const TMValue& value) {
        if (TField* f = t.FindField(QLatin1String(name))) SetFieldValue(*f, value);
    };
    set("XAR_OBOZ", d.Name);
    set("XAR_NAIM", d.Caption);
    set("XAR_TYPE", int(d.Type));
    set("XAR_PRIV", QString(d.Private ? u'T' : u'F'));
}

// The components that told of XAR_ALIAS once.
QSet<const TTfCom*>& AliasNoticeShown()
{
    // Keyed by address, so an entry has to go when its component does; otherwise a later component
    // at the same address would get no notice.
    static QSet<const TTfCom*> shown;
    return shown;
}

// Reads the stored value of the row's parameter, lets the user edit it and writes it back under
// the same code. The row supplies the code, kind and caption and is not itself changed by the new
// value.
void SetValueFromRow(TTfCom& com)
{
    if (!com.Table) return;
    TXTable& t = *com.Table;
    t.CheckBrowseMode();
    // Goes on only from browse state, so the code and kind below are not read from a row still
    // being edited.
    if (t.State() != dsBrowse) return;
    const QString code = Text(com, "XAR_OBOZ");
    if (code.isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, T(Txt::ParamCaption), T(Txt::CodeFirst), mbOK, mrOk);
        return;
    }
    TConfigDB* db = GetConfigDB();
    if (!db) return;
    TField* kindField = Field(com, "XAR_TYPE");
    // A missing, null or blank kind is treated as integer, as is a number that matches no case
    // below.
    const int kind = kindField && !kindField->IsNull() && !kindField->AsString().trimmed().isEmpty()
                         ? kindField->AsInteger()
                         : ckInteger;
    // A code the parameter database does not know raises its message here.
    TMValue value;
    // The type put into value follows the kind, and each variable starts from zero, false or an
    // empty string before the database fills it.
    switch (kind) {
    case ckReal: {
        double v = 0;
        db->GetFloat(code, v, 3);
        value = v;
        break;
    }
    case ckString: {
        QString v;
        db->GetStr(code, v, 3);
        value = v;
        break;
    }
    case ckDate: {
        double v = 0;
        db->GetDate(code, v, 3);
        value = TMValue(TDateTime(v));
        break;
    }
    case ckBoolean: {
        bool v = false;
        db->GetBool(code, v, 3);
        value = v;
        break;
    }
    default: {
        int v = 0;
        db->GetInt(code, v, 3);
        value = v;
    }
    }
    // Any answer but OK leaves the stored value as it was.
    if (InputParamValue(T(Txt::ParamCaption), Text(com, "XAR_NAIM"), value, nullptr, code, QString(), QString(),
                        kHelpContext, kind) != mrOk)
        return;
    // Must branch on the same kinds as the reading switch above: a kind added to just one of them
    // would be read as one type and written as another.
    switch (kind) {
    case ckReal:
        db->SetFloat(code, value.AsDouble());
        break;
    case ckString:
        db->SetStr(code, value.AsString());
        break;
    case ckDate:
        db->SetDate(code, value.AsDouble());
        break;
    case ckBoolean:
        db->SetBool(code, value.AsBool());
        break;
    default:
        db->SetInt(code, value.AsInteger());
    }
}

void Unload()
{
    // The answer is used as the position of the line in this list: 0, adding, becomes mode -2, any
    // higher one -3, and a negative one gives up. Reordering the two lines would swap the modes.
    const int choice = AskChoice(T(Txt::UnloadCaption), T(Txt::UnloadPrompt),
                                 T(Txt::UnloadAdd) + u'\n' + T(Txt::UnloadRefill));
    if (choice < 0) return;
    if (TConfigDB* db = GetConfigDB()) db->FindDescript(QString(), choice == 0 ? -2 : -3);
}

// The handlers' own failures are told, never passed into the form.
template <class F>
void Guarded(F f)
{
    // EAbort is caught first and dropped, so a deliberate abort shows nothing; other standard
    // exceptions are displayed and the caller continues after the call.
    try {
        f();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
}  // namespace

void CfgTfInit(TTfCom& com)
{
    if (!com.Table) return;
    const QString alias = com.Table->TblInfo().Alias;
    if (alias.compare(u"CFGDB_DSC", Qt::CaseInsensitive) != 0) {
        const int answer = GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                                T(Txt::NotRecommended) + alias + T(Txt::NotRecommendedTail),
                                                mbYes | mbNo, mrYes);
        // Any answer but No gives up the opening silently.
        if (answer != mrNo) com.InitPending = true;
        // Leaves before any handler is attached, so a form opened over another table gets none of
        // the behaviour below.
        return;
    }
    // The flags mark the columns the handlers react to: look-up for XAR_OBOZ, changes for XAR_OBOZ
    // and XAR_ALIAS. Keep them in step with the name tests in CfgTfCallLookup and
    // CfgTfFieldChange.
    if (com.Info) {
        if (TTfColumn* c = com.Info->FindColumn(QStringLiteral("XAR_OBOZ"))) {
            c->CallLookupHandled = true;
            c->FieldChangeHandled = true;
        }
        if (TTfColumn* c = com.Info->FindColumn(QStringLiteral("XAR_ALIAS"))) c->FieldChangeHandled = true;
    }
    // These two callbacks receive just the field, so they carry the component's address. Copied to
    // another component, they would still act on this one.
    TTfCom* self = &com;
    com.OnCallLookup = [self](TField& field) { CfgTfCallLookup(*self, field); };
    com.OnFieldChange = [self](TField& field) { CfgTfFieldChange(*self, field); };
    com.BeforeEditCell = [](TTfCom& sender) { CfgTfBeforeEditCell(sender); };
    com.OnCustButtonClick = [](TTfCom& sender, const QString& id) { CfgTfCustButtonClick(sender, id); };
    // The menu command keeps a reference to the component, which must therefore outlive the
    // command.
    com.OnFormCreate = [](TTfCom& sender) {
        if (sender.Form)
            sender.Form->AddPopupCommand(T(Txt::ValueItem), QStringLiteral("CTRL+F7"),
                                         [&sender] { Guarded([&] { SetValueFromRow(sender); }); });
    };
    // Closing and destruction both drop the entry; removing one that is already gone does nothing.
    com.OnFormClose = [](TTfCom& sender) { AliasNoticeShown().remove(&sender); };
    com.OnDestroy = [](TTfCom& sender) { AliasNoticeShown().remove(&sender); };
}

// Replaces the code with the parameter chosen in the database's own list, opened on the present
// code. Without a choice the row is not touched.
void CfgTfCallLookup(TTfCom& com, TField& field)
{
    if (!Is(field, "XAR_OBOZ") || !com.Table) return;
    Guarded([&] {
        TConfigDB* db = GetConfigDB();
        TDescript* d = db ? db->FindDescript(field.AsString().trimmed(), -1) : nullptr;
        if (!d) return;
        TXTable& t = *com.Table;
        // An empty table gets a new row and a browsed row goes into editing, while a row already
        // being edited or inserted is used as it is. The result is left unposted.
        if (t.IsEmpty() && t.State() != dsInsert)
            t.Append();
        else if (t.State() != dsEdit && t.State() != dsInsert)
            t.Edit();
        FillRow(com, *d);
    });
}

// A known code brings its caption, kind and scope into the row; an unknown one leaves them as
// typed, for a new description.
void CfgTfFieldChange(TTfCom& com, TField& field)
{
    if (Is(field, "XAR_OBOZ")) {
        if (TDescript* d = Known(field.AsString())) {
            // The fills below change XAR_OBOZ again; that change finds the same parameter.
            static bool filling = false;
            if (filling) return;
            // Static, hence shared by all forms. It is cleared after Guarded returns, so an
            // exception let out of the fill would leave later fills switched off.
            filling = true;
            Guarded([&] { FillRow(com, *d); });
            filling = false;
        }
        return;
    }
    if (Is(field, "XAR_ALIAS") && !field.AsString().trimmed().isEmpty() && !AliasNoticeShown().contains(&com)) {
        // Recorded before the message is shown, so a further change while the message is open does
        // not raise a second one.
        AliasNoticeShown().insert(&com);
        GetPrompts().Message(TMsgKind::Information, T(Txt::AliasNoticeCaption), T(Txt::AliasNotice), mbOK, mrOk);
    }
}

// Refuses editing by throwing. It is deliberately not wrapped in Guarded, which would swallow the
// exception and let the edit go ahead.
void CfgTfBeforeEditCell(TTfCom& com)
{
    if (!com.Form) return;
    const QString column = com.Form->CurrentFieldName();
    if (column.compare(u"XAR_TYPE", Qt::CaseInsensitive) != 0 && column.compare(u"XAR_PRIV", Qt::CaseInsensitive) != 0)
        return;
    const QString code = Text(com, "XAR_OBOZ");
    if (Known(code)) throw Exception(T(Txt::KindProtected) + code);
}

// Button names match in any case, and an unfamiliar one is ignored.
void CfgTfCustButtonClick(TTfCom& com, const QString& buttonId)
{
    if (buttonId.compare(u"VALUE", Qt::CaseInsensitive) == 0)
        Guarded([&] { SetValueFromRow(com); });
    else if (buttonId.compare(u"UNLOAD", Qt::CaseInsensitive) == 0)
        Guarded([] { Unload(); });
}

void RegisterCfgTableForms()
{
    // Created without an owner and kept for the life of the program; the pointer also makes
    // repeated calls harmless.
    static TTfCom* com = nullptr;
    if (com) return;
    com = new TTfCom(nullptr);
    com->SetMultiForm(true);
    com->TblType = QStringLiteral("CFG");
    com->OnInit = [](TTfCom& sender) { CfgTfInit(sender); };
}

// Stores the function without calling it, so no component exists until the parameter database
// makes the call.
void InstallCfgTableForms() { ConfigDBWindows().RegisterParamTableForms = &RegisterCfgTableForms; }
