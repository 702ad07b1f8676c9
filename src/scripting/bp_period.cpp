/*
 * Lets a procedure hold a period and have the user fill it in. Script properties read and write
 * the fields of BP_Period directly, while Input turns its arguments into texts and hands them to
 * InputPeriod. That builds a request, passes it to the installed form and copies the answer back
 * only after a confirmation. The form has to be installed through SetPeriodInputForm before the
 * first Input, otherwise the user gets an error message and the answer is false.
 */
#include "scripting/bp_period.h"

#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "scripting/bp_man.h"
#include "scripting/func_error.h"
#include "scripting/period_messages.h"

namespace {

TPeriodInputForm& InputForm()
{
    // A local static is built at first use, so the form can be installed at any moment of
    // start-up. Until then the function is empty, which InputPeriod tests.
    static TPeriodInputForm form;
    return form;
}

BP_Period& PeriodOf(TClsObject* object)
{
    auto* period = dynamic_cast<BP_Period*>(object);
    if (!period) throw FuncUnknownObjError(-1);
    return *period;
}

// A null date reads as the day of 01.01.0001.
constexpr double kNullDay = -693594;

// The script gets a date value even for a bound that is null, so it has no empty value to test
// for.
xVar DateValue(const TMDate& date) { return xVar(TDateTime(date.IsNull() ? kNullDay : date.DayNumber())); }

class BP_PeriodBeg : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override { value = DateValue(PeriodOf(o).Begin); }
    void Set(TClsObject* o, const xVar& value) override { PeriodOf(o).Begin = TMDate(value.AsDate(), false); }
};

class BP_PeriodEnd : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override { value = DateValue(PeriodOf(o).End); }
    void Set(TClsObject* o, const xVar& value) override { PeriodOf(o).End = TMDate(value.AsDate(), false); }
};

class BP_PeriodFlag : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override { value = xVar(PeriodOf(o).Flag); }
    void Set(TClsObject* o, const xVar& value) override { PeriodOf(o).Flag = value.AsBool(); }
};

class BP_PeriodConfig : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override { value = xVar(PeriodOf(o).Config); }
    void Set(TClsObject* o, const xVar& value) override { PeriodOf(o).Config = value.AsString(); }
};

QStringList TextArgs(TValueList& args)
{
    QStringList texts;
    for (std::size_t i = 0; i < args.Count(); ++i) texts << args.Item(i).GetValue().AsString();
    return texts;
}

class Get_PeriodInput : public TFunction {
public:
    // The -1 sets no fixed number of arguments; InputPeriod fills in for the texts left out.
    Get_PeriodInput() : TFunction(-1, T(PeriodMsg::InputDescription)) {}
    void GetValue(TValueList& args, TClsObject* o, xVar& result) override
    {
        result = xVar(PeriodOf(o).InputPeriod(TextArgs(args)));
    }
    // Called as a statement, Input shows the same form and has the same effects; only the answer
    // is dropped.
    void Execute(TValueList& args, TClsObject* o) override { PeriodOf(o).InputPeriod(TextArgs(args)); }
};

// The parameter that remembers the flag: a name beginning "kfg_" is common to all
// operators, any other is the operator's own.
TDescript FlagParameter(const QString& name)
{
    // The prefix test minds letter case: "kfg_x" is common, while "KFG_x" belongs to the operator.
    return TDescript(name, QString(), ckInteger, !name.startsWith(QLatin1String("kfg_")), QStringLiteral("0"));
}

}  // namespace

BP_Period::BP_Period()
{
    AddProperty(this, QStringLiteral("BegDate"), new BP_PeriodBeg);
    AddProperty(this, QStringLiteral("EndDate"), new BP_PeriodEnd);
    AddProperty(this, QStringLiteral("flag"), new BP_PeriodFlag);
    AddProperty(this, QStringLiteral("config"), new BP_PeriodConfig);
    AddMethod(this, QStringLiteral("Input"), new Get_PeriodInput);
}

QString BP_Period::ClassName() const { return QStringLiteral("BP_Period"); }

bool BP_Period::InputPeriod(const QStringList& texts)
{
    try {
        // Texts missing at the end read as empty, so a call with two arguments leaves the box,
        // button and flag captions at their defaults.
        const auto text = [&](int i) { return i < texts.size() ? texts[i] : QString(); };
        TPeriodInputRequest request;
        // Only a missing first text brings the default caption; one passed as empty goes to the
        // form as it is.
        request.Caption = texts.size() > 0 ? text(0) : T(PeriodMsg::Caption);
        request.Description = text(1);
        const QString box = text(2).trimmed();
        // The text is trimmed and then padded with one space on each side, so "Dates" and "  Dates
        // " both become " Dates ".
        request.BoxCaption = box.isEmpty() ? T(PeriodMsg::BoxCaption) : u' ' + box + u' ';
        request.OkCaption = text(3).trimmed().isEmpty() ? QString() : text(3);
        request.FlagCaption = text(4).trimmed().isEmpty() ? QString() : text(4);
        const QString config = Config.trimmed();
        // The starting state matters only when there is a check box. With a parameter named in
        // Config the stored value wins over the object's Flag, and any nonzero number counts as
        // set.
        if (!request.FlagCaption.isEmpty()) {
            if (config.isEmpty()) {
                request.Flag = Flag;
            } else {
                TConfigDB* db = GetConfigDB();
                if (!db) throw Exception(T(PeriodMsg::NoForm));
                TDescript d = FlagParameter(config);
                int stored = 0;
                db->ReadInt(d, stored);
                request.Flag = stored != 0;
            }
        }
        request.Begin = Begin;
        request.End = End;
        if (!InputForm()) throw Exception(T(PeriodMsg::NoForm));
        // A cancelled form returns before anything is copied, so the object and the stored
        // parameter stay as they were.
        if (!InputForm()(request)) return false;
        Begin = request.Begin;
        End = request.End;
        // Without a check box the flag ends up false, even if the procedure had set it to true
        // before the call.
        Flag = !request.FlagCaption.isEmpty() && request.Flag;
        if (!config.isEmpty()) {
            TConfigDB* db = GetConfigDB();
            if (!db) throw Exception(T(PeriodMsg::NoForm));
            TDescript d = FlagParameter(config);
            db->WriteInt(d, Flag ? 1 : 0);
        }
        return true;
    } catch (const std::exception& e) {
        // An abort stays silent; whatever else went wrong is told and the answer is no.
        ShowAppException(e);
        return false;
    }
}

// Arguments given at creation are ignored; the object starts with Flag false and an empty Config,
// and the procedure sets the rest through the properties.
T_HRef<TClsObject> H_BP_Period::CreateInstance(BPPrg*, TValueList&) { return std::make_shared<BP_Period>(); }

void SetPeriodInputForm(TPeriodInputForm form) { InputForm() = std::move(form); }

void RegisterBPPeriod() { RegisterClassHandle(QStringLiteral("BP_Period"), new H_BP_Period); }
