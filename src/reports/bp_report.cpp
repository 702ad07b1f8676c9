/*
 * Gives procedures two ways to a report: an object they fill row by row, and a single call that
 * builds and shows a whole report. The object wraps one engine report; its methods are small
 * function objects that find the report behind the script object, and its properties read and
 * write the template's bands and the cells of the current row. Start has to succeed before rows
 * are added, the report is ended or it is shown. The single call loads the template, puts in the
 * title and parameter values, builds, and shows what was built.
 */
#include "reports/bp_report.h"

#include "common/mdate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "reports/bp_report_messages.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_string_list.h"
#include "scripting/func_error.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// A null object fails the cast just as an object of another class does, so both end in the
// unknown-object error.
BP_Report& ReportOf(TClsObject* object)
{
    auto* report = dynamic_cast<BP_Report*>(object);
    if (!report) throw FuncUnknownObjError(-1);
    return *report;
}

// The report must have been started: a report whose start failed or was cancelled, or one
// never started, is told so rather than ignored.
BP_Report& StartedReportOf(TClsObject* object)
{
    BP_Report& report = ReportOf(object);
    if (!report.Started) throw FuncError(T(BPReportMsg::NotStarted), -1);
    return report;
}

// Lets a plain callable serve as a script function. The count goes to TFunction unchanged; -1 is
// used here for functions that look at the number of their arguments themselves.
template <class F>
class Exec_Report : public TFunction {
public:
    Exec_Report(int count, F f) : TFunction(count, QString()), f_(std::move(f)) {}
    void Execute(TValueList& args, TClsObject* object) override { f_(args, object); }

private:
    F f_;
};

// Deduces F from the argument, which is what lets the constructor below pass lambdas, whose types
// cannot be written out.
template <class F>
TFunction* MakeExec(int count, F f)
{
    return new Exec_Report<F>(count, std::move(f));
}

// Lines joined each with a line break after it; an empty text while the band is off.
QString BandText(quint8 on, const QStringList& lines)
{
    if (!on) return QString();
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

// An empty text turns the band off and leaves its old lines in place; BandText then gives an empty
// text because it looks at the flag first.
void SetBand(quint8& on, QStringList& lines, const QString& text)
{
    if (text.isEmpty()) {
        on = 0;
        return;
    }
    QString plain = text;
    // The pairs go first: replacing lone returns first would turn each "\r\n" into two breaks. So
    // "a\r\nb\rc" becomes the three lines a, b and c.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    lines = plain.split(u'\n');
    on = 1;
}

class BP_ReportTitle : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override
    {
        const TXRInfo& info = *ReportOf(o).Report->Info;
        value = xVar(BandText(info.HasTitle, info.TitleText));
    }
    void Set(TClsObject* o, const xVar& value) override
    {
        TXRInfo& info = *ReportOf(o).Report->Info;
        SetBand(info.HasTitle, info.TitleText, value.AsString());
    }
};

class BP_ReportFooter : public TProperty {
public:
    void Get(TClsObject* o, xVar& value) override
    {
        const TXRInfo& info = *ReportOf(o).Report->Info;
        value = xVar(BandText(info.HasFooter, info.FooterText));
    }
    void Set(TClsObject* o, const xVar& value) override
    {
        TXRInfo& info = *ReportOf(o).Report->Info;
        SetBand(info.HasFooter, info.FooterText, value.AsString());
    }
};

// One column of the template: its value is the column's text of the current row.
class BP_ReportField : public TProperty {
public:
    explicit BP_ReportField(TXRColumn* column) : column_(column) {}
    void Get(TClsObject*, xVar& value) override { value = xVar(column_->Cell.ShownText()); }
    void Set(TClsObject*, const xVar& value) override { column_->Cell.SetText(value.AsString()); }

private:
    // Not owned: the column belongs to the report's template, and the script object passed to Get
    // and Set is ignored in favour of this pointer.
    TXRColumn* column_;
};

// The style names Options knows, by exact name, with their row flags.
struct TReportOption {
    const char16_t* name;
    int flag;
};
constexpr TReportOption kOptions[] = {
    {u"LineTop", rfThinAbove},     {u"LineBottom", rfThinBelow}, {u"BoldLineTop", rfBoldAbove},
    {u"BoldLineBottom", rfBoldBelow}, {u"Bold", rfBold},        {u"Italic", rfItalic},
};

// Names are applied from left to right on top of the row flags in force, so "Bold", "Normal",
// "Italic" leaves italic alone. The result is stored after the loop, and an unknown name therefore
// changes nothing.
void Options(TValueList& args, TClsObject* o)
{
    TXReport& report = *ReportOf(o).Report;
    quint16 style = report.RowFlags;
    for (std::size_t i = 0; i < args.Count(); ++i) {
        const QString name = args.Item(i).GetValue().AsString();
        if (name == u"Normal") {
            style = 0;
            continue;
        }
        bool known = false;
        for (const TReportOption& option : kOptions)
            if (name == QStringView(option.name)) {
                // The table holds bit numbers, not masks, hence the shift.
                style = quint16(style | (1u << option.flag));
                known = true;
                break;
            }
        if (!known) throw FuncParamError(-1);
    }
    report.RowFlags = style;
}

// The value text of a parameter converted by its type; false when it does not fit.
bool ConvertParamValue(int type, const QString& text, QString& result)
{
    switch (type) {
    case 0: {
        bool ok = false;
        // Read with a decimal point whatever the user's locale, then written back with up to 15
        // significant digits: " 2.50 " gives "2.5".
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok) return false;
        result = QString::number(v, 'g', 15);
        return true;
    }
    case 2: {
        bool ok = false;
        const TMDate date = TMDate::Parse(text.trimmed(), ok);
        // A text that parses to a null date is refused as well, so an empty date cannot be passed
        // on.
        if (!ok || date.IsNull()) return false;
        result = date.AsText();
        return true;
    }
    case 4: {
        bool ok = false;
        // Whole numbers come out in plain form: "007" gives "7", while "1.5" is refused.
        const int v = text.trimmed().toInt(&ok);
        if (!ok) return false;
        result = QString::number(v);
        return true;
    }
    default:
        // Other types take the text as it is, without trimming.
        result = text;
        return true;
    }
}

// A line without "=" has an empty name.
QString NameOfLine(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

// The text after "=" of the first line with the name (letter case ignored).
QString ValueOfName(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

class Exec_PrintReport : public TFunction {
public:
    Exec_PrintReport() : TFunction(-1, QString()) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        // Without arguments the call is handed on to the Print method of the object the program is
        // currently using; with no such program, object or method it is a parameter error.
        if (args.Count() == 0) {
            auto* program = dynamic_cast<BPPrg*>(object);
            const T_HRef<TClsObject> used = program ? program->GetUsedObject() : T_HRef<TClsObject>();
            TFunction* print = used ? used->FindMethod(u"Print") : nullptr;
            if (!print) throw FuncParamError(-1);
            print->CallExecute(args, used.get());
            return;
        }
        const QString alias = args.Item(0).GetValue().AsString();
        const QString title = args.Count() > 1 ? args.Item(1).GetValue().AsString() : QString();
        QStringList lines;
        bool withParams = false;
        quint8 format = 2;
        if (args.Count() > 2) {
            withParams = true;
            const xVar third = args.Item(2).GetValue();
            // Parameters come in one of two shapes: a string list, optionally followed by an
            // output code, or the remaining arguments, each a NAME=VALUE line. An object of
            // another class gives no lines.
            if (third.IsObject()) {
                if (auto* list = dynamic_cast<BP_StringList*>(third.AsObject().get())) lines = list->Strings;
                if (args.Count() > 3) {
                    const qint32 code = args.Item(3).GetValue().AsInteger();
                    // Codes 1 and 2 choose output kinds 0 and 1; another code keeps the default 2.
                    if (code == 1) format = 0;
                    else if (code == 2) format = 1;
                }
            } else {
                for (std::size_t i = 2; i < args.Count(); ++i) lines << args.Item(i).GetValue().AsString();
            }
        }
        TXReport report;
        // The alias comes first, because the kind, caption and parameters used below belong to the
        // template it selects.
        report.SetRepAlias(alias);
        if (report.Info->Kind == 2) throw Exception(T(BPReportMsg::Complex));
        report.OutputKind = format;
        if (!title.isEmpty()) {
            report.Info->Caption = title;
            report.Caption = title;
        }
        if (withParams) {
            QString missing, joining;
            // A value of the wrong type stops the call before building, whereas names the template
            // lacks lead to a warning and the report is still built.
            if (!ApplyReportParams(report, lines, missing, joining)) throw FuncParamError(-1);
            if (!missing.trimmed().isEmpty())
                GetPrompts().Message(TMsgKind::Warning, T(BPReportMsg::Caption),
                                     T(BPReportMsg::InReport) + alias + joining + missing, mbOK, mrOk);
        }
        if (report.Build()) report.Show(QCoreApplication::instance());
    }
};

}  // namespace

bool ApplyReportParams(TXReport& report, const QStringList& lines, QString& missing, QString& joining)
{
    joining = T(BPReportMsg::NoParameter);
    TXRParams* params = report.Info->Params.get();
    for (const QString& line : lines) {
        const QString name = NameOfLine(line);
        TXRParam* found = nullptr;
        // The first parameter with the name wins, letter case ignored; a template without
        // parameters leaves found null, so each name counts as missing.
        for (int i = 0; params && i < params->Count() && !found; ++i)
            if (params->Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0) found = params->Items(i);
        if (found) {
            QString value;
            // The value is looked up by name and not taken from the current line, so of "N=1" and
            // "N=2" both passes store 1.
            const bool ok = ConvertParamValue(found->Type, ValueOfName(lines, name), value);
            found->Visible = 0;
            if (!ok) return false;
            found->Value = value;
            continue;
        }
        // The first missing name keeps the singular wording; a second one turns the list into "A,
        // B" and the joining text into the plural.
        if (missing.trimmed().isEmpty()) {
            missing = name;
        } else {
            missing += QStringLiteral(", ") + name;
            joining = T(BPReportMsg::NoParameters);
        }
    }
    return true;
}

BP_Report::BP_Report(const QString& alias) : Report(std::make_unique<TXReport>())
{
    // Has to precede the column loop at the end, which makes one property for each column of the
    // loaded template.
    Report->SetRepAlias(alias);
    AddMethod(this, QStringLiteral("Start"), MakeExec(0, [](TValueList&, TClsObject* o) {
                  BP_Report& r = ReportOf(o);
                  // Cleared before the attempt, so a restart that fails leaves the report
                  // unstarted even if an earlier start had succeeded.
                  r.Started = false;
                  // A start the user cancelled (or whose failure the engine has told) ends the
                  // procedure silently.
                  if (!r.Report->AddStart()) throw EAbort();
                  r.Started = true;
              }));
    AddMethod(this, QStringLiteral("Stop"),
              MakeExec(0, [](TValueList&, TClsObject* o) { StartedReportOf(o).Report->AddEnd(); }));
    AddMethod(this, QStringLiteral("Next"),
              MakeExec(0, [](TValueList&, TClsObject* o) { StartedReportOf(o).Report->AddRow(); }));
    AddMethod(this, QStringLiteral("Print"), MakeExec(0, [](TValueList&, TClsObject* o) {
                  StartedReportOf(o).Report->Show(QCoreApplication::instance());
              }));
    AddMethod(this, QStringLiteral("Options"), MakeExec(-1, &Options));
    AddProperty(this, QStringLiteral("Title"), new BP_ReportTitle);
    AddProperty(this, QStringLiteral("Footer"), new BP_ReportFooter);
    TXRColumns& columns = *Report->Columns;
    for (int i = 0; i < columns.Count(); ++i)
        AddProperty(this, columns.Items(i)->Alias, new BP_ReportField(columns.Items(i)));
}

BP_Report::~BP_Report() = default;

QString BP_Report::ClassName() const { return QStringLiteral("Report"); }

T_HRef<TClsObject> H_BP_Report::CreateInstance(BPPrg*, TValueList& args)
{
    // Exactly one argument is taken, the alias of the template.
    if (args.Count() != 1) throw FuncParamError(-1);
    return std::make_shared<BP_Report>(args.Item(0).GetValue().AsString());
}

namespace {

void RegisterReportBuiltins()
{
    TClsObject::AddMethod(nullptr, QStringLiteral("PrintReport"), new Exec_PrintReport);
    RegisterClassHandle(QStringLiteral("Report"), new H_BP_Report);
}

}  // namespace

void InstallBPReport() { SetBPReportRegistrar(&RegisterReportBuiltins); }
