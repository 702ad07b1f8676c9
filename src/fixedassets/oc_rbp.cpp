/*
 * Adds a certificate row to a register in one pass that starts in OCRbpPlusRecord and ends with a
 * procedure call. A chosen act stays open while MakeCertificate reads it through a field-to-place
 * table into a TMasOb, the array that the form is made over and that later writes the register's
 * row. The form's existence and the setting are checked before the row is appended. The installed
 * steps of OCRbpSteps take precedence over the table-form manager, the form store and the
 * procedure runner.
 */
#include "fixedassets/oc_rbp.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "configdb/config_db.h"
#include "documents/doc_numbering.h"
#include "documents/doc_open.h"
#include "documents/ree_handlers.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_register.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "screenforms/form_storage.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QRegularExpression>

#include <memory>

namespace {

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The result is null for a field the act's table lacks, and callers test for that, so such a field
// counts as empty instead of failing.
TField* ActField(TDataSet& act, const char* name) { return act.FindField(QLatin1String(name)); }
QString ActText(TDataSet& act, const char* name)
{
    TField* f = ActField(act, name);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// One place of the certificate from the act, and what stands when the act has nothing.
enum class TTest { Text, Number, Integer };
// The test decides whether the act's value is taken; otherwise the fallback stands. A
// COUNT_DAY_SPIS that is null, for example, puts empty text into M_SPIS_DN.
struct TActPlace {
    const char* field;
    const char* place;
    TTest test;
    int fallback;  // 0 number 0, 1 integer 0, 2 empty text, 3 today, 4 the empty date text
};
constexpr TActPlace kActPlaces[] = {
    {"M_SPIS_N", "_FIELDS@M_SPIS_N", TTest::Text, 4},       {"NU_SUM", "_FIELDS@SUM_D", TTest::Number, 0},
    {"SUM_SPIS_MES", "_FIELDS@SUM_SPIS_M", TTest::Number, 0}, {"M_SPIS", "_FIELDS@M_SPIS", TTest::Integer, 1},
    {"INW", "_FIELDS@KOD_OB", TTest::Text, 1},              {"PROD_NAME", "_FIELDS@NAIM_OB", TTest::Text, 2},
    {"M_SPIS_K", "_FIELDS@M_SPIS_K", TTest::Text, 3},       {"POK_NB", "_FIELDS@POK_NB", TTest::Text, 2},
    {"KOD_NU1", "_FIELDS@KOD_NU1", TTest::Text, 2},         {"KOD_NU2", "_FIELDS@KOD_NU2", TTest::Text, 2},
    {"NAIM_POC_NB", "_FIELDS@NAIM_POK_NB", TTest::Text, 2}, {"KOD_NAIM1", "_FIELDS@KOD_NAIM1", TTest::Text, 2},
    {"KOD_NAIM2", "_FIELDS@KOD_NAIM2", TTest::Text, 2},     {"COUNT_DAY_SPIS", "_FIELDS@M_SPIS_DN", TTest::Text, 2},
    {"EVERY_DAY_SPIS", "_FIELDS@SUM_SPIS_D", TTest::Text, 2},
};

// Kinds 0 and 1 differ in the type of the value, floating point against integer. Kind 2 has no
// case of its own and falls to the default.
TMValue Fallback(int kind)
{
    switch (kind) {
    case 0: return TMValue(0.0);
    case 1: return TMValue(0);
    case 3: return TMValue(TodayDateValue());
    case 4: return TMValue(T(OCRbpText::EmptyDate));
    default: return TMValue(QString());
    }
}

// Zero counts as nothing for the two numeric tests, and null fails whichever test is set.
bool Passes(TField& f, TTest test)
{
    if (f.IsNull()) return false;
    switch (test) {
    case TTest::Text: return !f.AsString().isEmpty();
    case TTest::Number: return f.AsFloat() != 0;
    case TTest::Integer: return f.AsInteger() != 0;
    }
    return false;
}

bool Inserting(TDataSet& t) { return t.State() == dsInsert; }

void TellNotABasis() { InfoBox(ApplicationTitle(), T(OCRbpText::NotABasis)); }

bool ChooseAct(TXTable& act, const QString& tfAlias)
{
    if (const auto& choose = OCRbpSteps().ChooseAct) return choose(act, tfAlias);
    return GetTfMan()->LookupEx(nullptr, act, nullptr, nullptr, tfAlias);
}

void RunCallText(const QString& text)
{
    if (const auto& run = OCRbpSteps().RunText) return run(text);
    GetTfProcedures().RunBPText(text, QString(), nullptr, nullptr, nullptr);
}

// Without a configuration database the text stays empty, and the procedure is then called without
// an argument.
QString SettingText()
{
    QString value;
    if (TConfigDB* db = GetConfigDB()) db->GetStr(QStringLiteral("cfg_OCSprFP"), value, 0);
    return value;
}

// The certificate over the register's table, from the act's row or (null) by hand.
void MakeCertificate(TXTable& table, TDataSet* act)
{
    const auto& exists = OCRbpSteps().FormExists;
    if (!(exists ? exists(T(OCRbpText::FormAlias)) : GetFWMan().ItemExists(T(OCRbpText::FormAlias), QString())))
        throw Exception(T(OCRbpText::NoForm) + T(OCRbpText::FormAlias));
    // Built before the table is touched: a setting that is refused throws here, with no row
    // appended yet.
    const QString callText = OCRbpCallText(SettingText());
    auto& make = DocOpenSeams().MakeForm;
    TMasOb array;
    array.LoadSmart(&table, 0);
    std::unique_ptr<TDocScreenForm> form = make ? make(array) : nullptr;
    // A row already open for editing or inserting is used as it is; otherwise a new one is
    // appended.
    if (table.State() != dsEdit && !Inserting(table)) table.Append();
    // The type is read from the row itself, so the append has to come first.
    qint32 type = table.FieldByAlias(QStringLiteral("TYP_D")).AsInteger();
    TReeInfo info;
    if (!GetReeInfo(type, riQuiet, info)) throw Exception(T(OCRbpText::UnknownType));
    array.ClearValues();
    array.SetValue(QStringLiteral("DOC@TYP_D"), TMValue(int(type)));
    array.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(info.DefaultDate()));
    // The number is generated from the array, which by now holds the type and the date.
    array.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(GenDocNumber(array, 1)));
    if (act) {
        OCRbpFillFromAct(array, *act);
        // Refusing the act here skips both the form and the procedure, and cancels the row only if
        // it is still being inserted.
        if (!OCRbpActAccepted(*act)) {
            TellNotABasis();
            if (Inserting(table)) table.Cancel();
            return;
        }
    }
    if (!form || !form->LoadForm(T(OCRbpText::FormAlias))) throw EAbort();
    const bool inserting = Inserting(table);
    // The certificate accepted in its form is the register's row; a cancelled one leaves none.
    if (form->Show(inserting) == 1) {
        // The array writes the row and posts it.
        if (table.State() == dsEdit || Inserting(table)) array.StoreToTable();
    } else if (Inserting(table)) {
        table.Cancel();
    }
    // Reached whether the form was accepted or cancelled; a refused act or an exception leaves
    // earlier.
    RunCallText(callText);
}

}  // namespace

bool OCRbpActAccepted(TDataSet& act)
{
    TField* sum = ActField(act, "NU_SUM");
    // A negative or absent amount is no deferred expense: the certificate would carry it.
    if (!sum || sum->IsNull() || sum->AsFloat() <= 0) return false;
    // A missing or null date field reads as empty text, so it refuses the act just as an empty
    // date does.
    return !ActText(act, "M_SPIS_N").isEmpty() && !ActText(act, "M_SPIS_K").isEmpty();
}

void OCRbpFillFromAct(TMasOb& array, TDataSet& act)
{
    // Each place is written on every call, by value or by fallback, so nothing from an earlier
    // fill remains in these places.
    for (const TActPlace& p : kActPlaces) {
        TField* f = ActField(act, p.field);
        array.SetValue(QLatin1String(p.place), f && Passes(*f, p.test) ? TMValue(f) : Fallback(p.fallback));
    }
}

QString OCRbpCallText(const QString& setting)
{
    const QString value = setting.trimmed();
    // Accepts 12 and -12.5, but not .5 or 1,5, since digits must stand before the point and a
    // comma would separate arguments.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    // One string literal: its quotes inside doubled.
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]|\"\")*\"$"));
    if (!value.isEmpty() && !number.match(value).hasMatch() && !quoted.match(value).hasMatch())
        throw Exception(T(OCRbpText::BadSetting));
    // Without a value the comma would leave an empty argument, which no procedure text takes:
    // the procedure is called without its argument.
    if (value.isEmpty()) return QStringLiteral("Call \"OC_RBP\" ");
    // A setting of 12 gives Call "OC_RBP" ,12 followed by a blank.
    return QStringLiteral("Call \"OC_RBP\" ,") + value + u' ';
}

TOCRbpSteps& OCRbpSteps()
{
    // One shared instance: a step set through the returned reference holds for all later
    // certificates.
    static TOCRbpSteps steps;
    return steps;
}

void OCRbpNewRecord(TTfOC&, TDataSet& table)
{
    if (TTfREE* ree = GetTfREE()) ree->DoNewRecord(table);
}

void OCRbpPlusRecord(TTfOC&, TTfCom& com)
{
    // Answers 0 to 2 index kOCRbpActForms in the order of the Sources lines; 3 is entry by hand
    // and passes no act.
    const int answer = OCAskChoice(T(OCRbpText::Caption), T(OCRbpText::SourcePrompt), T(OCRbpText::Sources), 0, 0,
                                   T(OCRbpText::SourceGroup), QString());
    if (answer < 0 || !com.Table) return;
    auto act = std::make_unique<TXTable>();
    try {
        bool chosen = true;
        if (answer < 3) {
            chosen = ChooseAct(*act, QLatin1String(kOCRbpActForms[answer]));
            if (chosen && !OCRbpActAccepted(*act)) {
                TellNotABasis();
                chosen = false;
            }
        }
        if (chosen) MakeCertificate(*com.Table, answer < 3 ? act.get() : nullptr);
    } catch (const std::exception& e) {
        // Errors from the look-up, the form or the procedure are shown here and do not reach the
        // table form that asked for the row.
        ShowAppException(e);
    }
}
