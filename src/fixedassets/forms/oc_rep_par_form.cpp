/*
 * Asks for the conditions of a fixed assets report and then builds and shows it. The parameter
 * table entry picked by the report window's radio groups decides the rows of the dialog, which the
 * factory creates at run time. Edits and labels are tied together by object names made from the
 * row's stem, and the answers are read back by the same names. Both print steps then run in one
 * order: ask, check the answered fields against the table, fill the report's parameters, attach
 * the condition, build and show.
 */
#include "fixedassets/forms/oc_rep_par_form.h"

#include "accounting/o_period.h"
#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/detail_date.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/var_text.h"
#include "common/wait_window.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_context.h"
#include "fixedassets/oc_report_texts.h"
#include "platform/base/date_time.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

const char16_t kCaptionMovement[] = u"Движение ОС";
const char16_t kCaptionObjects[] = u"Перечень объектов";
const char16_t kOk[] = u"Выполнить";
const char16_t kCancel[] = u"Отменить";
const char16_t kHelp[] = u"Справка";
const char16_t kWait[] = u"Формируется отчет...";

// The geometry of the rows: the original's 40 pixels a row, grown so that the captions,
// edits and names fit the program's font.
constexpr int kBaseWidth = 430;
// One row takes 18 for the caption, 2 for the gap, 24 for the edit and the remaining 4 as space
// before the next row.
constexpr int kRowStep = 48;
constexpr int kCaptionHeight = 18;
constexpr int kEditHeight = 24;
constexpr int kBottom = 52;

// The reference book of a code edit: its table form, key field and the name field, or the
// names an installation may give it, the first described one shown.
struct TParBook {
    const char* stem;
    const char* tf;
    const char* key;
    const char* names[2];
};
const TParBook kBooks[] = {
    {"CREDIT_OPER", "PLAN_CH", "CH", {"NAME", nullptr}},    {"DEBT_OPER", "PLAN_CH", "CH", {"NAME", nullptr}},
    {"N_CH", "PLAN_CH", "CH", {"NAME", nullptr}},           {"CH_ZT", "PLAN_CH", "CH", {"NAME", nullptr}},
    {"OPER_COD", "OC_MOVES", "COD", {"NAME", "NAIM"}},      {"OTDEL", "OTDEL", "COD", {"D_NAME", nullptr}},
    {"AMORT", "OC_CHIFR", "AMORT", {"NAME", nullptr}},      {"SUBCOD", "OC_GROUP", "COD", {"GR_NAME", nullptr}},
};

// Cuts the four letters of the suffix "Edit": "OTDELEdit" gives "OTDEL". A shorter name gives an
// empty stem.
QString StemOf(const QString& editName) { return editName.size() < 4 ? QString() : editName.left(editName.size() - 4); }

// The stems whose F7 opens the date choice instead of a reference book.
bool IsDateStem(const QString& stem)
{
    for (const char* s : {"BEG_DATE", "END_DATE", "DPRIH", "DPOST", "DSPIS"})
        if (stem == QLatin1String(s)) return true;
    return false;
}

// A null field reads as empty text, and surrounding blanks are dropped so that codes can be
// compared and shown.
QString FieldText(const TField& f) { return f.IsNull() ? QString() : f.AsString().trimmed(); }


// The table the entry's fields stand in: every field that has an answer must be described
// there, so that a field the installation lacks is named rather than failing in the query.
int CheckedServerKind(const QString& table, int index, const TRepParAnswers& answers)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(table, info);
    for (const TRepParRow& row : RepParTable().Entry(index).Rows) {
        // An unanswered row is not checked, so a field the table lacks matters only once the user
        // fills it in.
        if (RepParValue(answers, row.Stem()).isEmpty()) continue;
        const int dot = row.Field.indexOf(u'.');
        // Drops the table prefix before the search: "A.OTDEL" is looked up as "OTDEL".
        const QString field = dot >= 0 ? row.Field.mid(dot + 1) : row.Field;
        if (!info.FindField(field)) throw Exception(T(OCReportText::RepParNoField) + table + u'.' + field);
    }
    return info.EffectiveServerKind();
}

void FormAndShow(TXReport& report, TWaitBox& wait, QWidget* owner)
{
    // When Build returns false nothing is shown. The wait boxes are closed before the report
    // appears, so they do not stay over it.
    if (report.Build(nullptr, QString(), nullptr, nullptr)) {
        wait.PopAll();
        report.Show(owner);
    }
}

// The dialog of the step; null after the table's message when the table is damaged.
std::unique_ptr<TfrmRepPar> AskParameters(TOCRepWnd& w, int mode, int index, const QString& table)
{
    std::unique_ptr<TfrmRepPar> dialog;
    try {
        dialog = TRepParFactory().CreateForm(mode, index, &w);
        TTblInfo info;
        // The dialog needs the server kind for its trial condition on OK. If no description is
        // obtained, it keeps its default kind.
        if (GetTblMan()->GetTblInfo(table, info)) dialog->ServerKind = info.EffectiveServerKind();
    } catch (const EAbort&) {
        return nullptr;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
        return nullptr;
    }
    // The help context is a dynamic property of the report window; when it is not set, toInt gives
    // 0.
    dialog->HelpContext = w.property("helpContext").toInt();
    // Cancelling ends the step without a word.
    if (dialog->ShowModal() != 1) return nullptr;
    return dialog;
}

void ShowBuildError(TWaitBox& wait, const std::exception& e)
{
    // The wait boxes go first, so that the message is not shown beneath them.
    wait.PopAll();
    WarningBox(ApplicationTitle(), RepParBuildErrorText() + ExceptionText(e));
}

}  // namespace

// Finds the label that shows the name for a code: "OTDELEdit" leads to "OTDELLabel". Null when the
// edit has no such label, so callers must test the result.
QLabel* FindValueLabel(QWidget* dialog, const QString& editName)
{
    if (!dialog || editName.size() < 4) return nullptr;
    return dialog->findChild<QLabel*>(StemOf(editName) + QStringLiteral("Label"));
}

TfrmRepPar::TfrmRepPar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepPar"));
    GroupBox = new QGroupBox(this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    const auto button = [this](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    OkButton = button("OkButton", kOk);
    CancelButton = button("CancelButton", kCancel);
    btHelp = button("btHelp", kHelp);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    // Cancel closes with 2, while 1 is kept for accepted parameters.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(btHelp, &QPushButton::clicked, this, [this] { ShowHelp(HelpContext); });
}

// Finds the edit by its stem and returns its value. The edit's stem is raised to upper case but
// the argument is not, so callers must pass upper case. An empty value and an unknown stem both
// come back as empty text.
TMValue TfrmRepPar::Answer(const QString& stem) const
{
    for (TGetEdit* e : findChildren<TGetEdit*>()) {
        if (e->objectName().size() < 4 || StemOf(e->objectName()).toUpper() != stem) continue;
        const TMValue& v = e->Value();
        return v.IsEmpty() ? TMValue(QString()) : v;
    }
    return TMValue(QString());
}

// Folds every result but 1 into 2, so closing with Esc, which Qt reports as 0, also counts as
// cancel.
int TfrmRepPar::ShowModal() { return exec() == 1 ? 1 : 2; }

// Accepts the dialog only after two checks: open edits must take their text, and the condition
// must build from the answers. If either fails, the dialog stays open with what was typed.
void TfrmRepPar::OkButtonClick()
{
    // A value still being typed is taken (or refused by its edit) first.
    for (TGetEdit* e : findChildren<TGetEdit*>())
        if (e->Editing()) {
            // Starts as true so that an exception from SetEditing counts as a refusal, and the
            // focus returns to the edit.
            bool refused = true;
            try {
                refused = e->SetEditing(false);
            } catch (const EAbort&) {
            } catch (const std::exception& ex) {
                WarningBox(windowTitle(), ExceptionText(ex));
            }
            if (refused) {
                e->setFocus();
                return;
            }
        }
    try {
        // A trial run whose result is dropped; only the exceptions matter. The print step builds
        // the condition again, with the server kind it has checked.
        RepParCondition(Index, *this, ServerKind);
    } catch (const ERepParRefused& e) {
        WarningBox(windowTitle(), e.Message());
        // The refusal carries the stem of the row at fault, which leads back to its edit by name.
        if (auto* edit = findChild<TGetEdit*>(e.Stem + QStringLiteral("Edit"))) edit->setFocus();
        return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        WarningBox(windowTitle(), ExceptionText(e));
        return;
    }
    done(1);
}

// Fills an edit from a choice: dates from the calendar, codes from the book listed for the stem in
// kBooks. A stem found in neither does nothing, and a cancelled choice leaves the edit unchanged.
void TfrmRepPar::EditF7(TGetEdit* sender)
{
    const QString stem = StemOf(sender->objectName());
    if (IsDateStem(stem)) {
        TDetailDate choice;
        if (SelectDate(&choice) == 1) sender->SetValue(TMValue(TMDate(TDateTime(choice.ResultDate), false)));
        return;
    }
    for (const TParBook& book : kBooks) {
        if (stem != QLatin1String(book.stem)) continue;
        try {
            TXTable table;
            if (!GetTfMan()->Lookup(this, table, nullptr, nullptr, L(book.tf))) return;
            const QString code = FieldText(table.FieldByAlias(L(book.key)));
            QString name;
            // Takes the first name field that the table describes. For OPER_COD that is NAME, or
            // NAIM where NAME is absent; with neither, the label is emptied.
            for (const char* n : book.names)
                if (n && table.TblInfo().FindField(L(n))) {
                    name = FieldText(table.FieldByAlias(L(n)));
                    break;
                }
            sender->SetValue(TMValue(code));
            // The name is written after the code because the edit's OnValid clears this label; in
            // the reverse order a validation could wipe the new name.
            if (QLabel* label = FindValueLabel(this, sender->objectName())) label->setText(name);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            // The edit keeps what it had.
            ShowAppException(e);
        }
        return;
    }
}

// Builds the dialog from the rows of one table entry. The object names given here are a contract:
// Answer, EditF7, FindValueLabel and the focus after a refusal all search by stem plus "Edit" or
// "Label".
std::unique_ptr<TfrmRepPar> TRepParFactory::CreateForm(int mode, int index, QWidget* parent) const
{
    const TRepParEntry& entry = RepParTable().Entry(index);
    auto d = std::make_unique<TfrmRepPar>(parent ? parent : QApplication::activeWindow());
    d->Mode = mode;
    d->Index = index;
    d->setWindowTitle(T(mode == 0 ? kCaptionMovement : kCaptionObjects));
    const QFontMetrics fm(d->font());
    int captionWidth = 265;
    // The widest caption sets the width. A caption of 400 pixels gives 408 and a window of 464;
    // the initial 265 gives 321, which is raised to 430.
    for (const TRepParRow& row : entry.Rows) captionWidth = std::max(captionWidth, fm.horizontalAdvance(row.Caption) + 8);
    const int width = std::max(kBaseWidth, captionWidth + 56);
    const TOCPeriod& period = GetOCPeriod();
    int y = 24;
    TGetEdit* first = nullptr;
    for (const TRepParRow& row : entry.Rows) {
        const QString stem = row.Stem();
        auto* caption = new QLabel(row.Caption, d->GroupBox);
        caption->setObjectName(stem + QStringLiteral("CaptionLabel"));
        caption->setGeometry(20, y, captionWidth, kCaptionHeight);
        y += kCaptionHeight + 2;
        auto* edit = new TGetEdit(d->GroupBox);
        edit->setObjectName(stem + QStringLiteral("Edit"));
        if (row.IsDate()) {
            edit->SetType(gtDate);
            // The movements' range is the working period's, from its first day to its last (a
            // range closed by today would run past the period reported on); the latest dates of
            // the object list stay today.
            const TMDate start = row.ValueKind == 0   ? period.FirstDay(period.CurPeriod)
                                 : row.ValueKind == 1 ? period.LastDay(period.CurPeriod)
                                                      : TMDate(Date(), false);
            edit->SetValue(TMValue(start));
        } else {
            edit->SetType(gtChar);
            edit->SetValue(TMValue(QString()));
            // A code typed by hand names no row yet: the name of an earlier choice goes.
            edit->OnValid = [dialog = d.get()](TGetEdit* sender, TValidInfo&) {
                if (QLabel* label = FindValueLabel(dialog, sender->objectName())) label->clear();
            };
        }
        edit->setGeometry(20, y, 100, kEditHeight);
        edit->SetOnF7([dialog = d.get()](TGetEdit* sender, TF7Info&) { dialog->EditF7(sender); });
        if (!first) first = edit;
        auto* value = new QLabel(d->GroupBox);
        value->setObjectName(stem + QStringLiteral("Label"));
        value->setGeometry(130, y, width - 150 - 16, kEditHeight);
        QPalette blue = value->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        value->setPalette(blue);
        // Adds 28, which with the 20 added after the caption makes one full row step of 48.
        y += kEditHeight + (kRowStep - kCaptionHeight - 2 - kEditHeight);
    }
    // With three rows y ends at 24 + 144 = 168, so the box is 172 high and the window 228.
    const int boxHeight = y + 4;
    d->GroupBox->setGeometry(8, 4, width - 16, boxHeight);
    const int height = boxHeight + 4 + kBottom;
    d->resize(width, height);
    int x = width - 8;
    // Placed from the right edge inwards, 110 pixels apart. At width 430 the help button stands at
    // 318, cancel at 208 and OK at 98.
    for (QPushButton* b : {d->btHelp, d->CancelButton, d->OkButton}) {
        x -= 104;
        b->setGeometry(x, height - kBottom + 12, 98, 30);
        x -= 6;
    }
    if (first) first->setFocus();
    return d;
}

// Prints the movement report over OC_MOVE. The dialog object stays alive after closing, because
// the check, the parameters and the condition are all read from its edits.
void PrintMovement(TOCRepWnd& w)
{
    const int index = w.SposobMoveRadioGroup->GetItemIndex();
    std::unique_ptr<TfrmRepPar> dialog = AskParameters(w, 0, index, QStringLiteral("OC_MOVE"));
    if (!dialog) return;
    TWaitBox wait(T(kWait));
    try {
        const int kind = CheckedServerKind(QStringLiteral("OC_MOVE"), index, *dialog);
        std::unique_ptr<TXReport> report =
            NewOCReport(MovementTemplate(w.VidMoveRadioGroup->GetItemIndex(), w.CtoimIznosRadioGroup->GetItemIndex()));
        SetRepParams(0, *report->Info, index, *dialog, OCCompanyName());
        // The parameters are written into Info first, and ApplyInfo then passes them on to the
        // report.
        report->ApplyInfo();
        // Any macro values already in the report are replaced by this single one, which carries
        // the condition for the rows.
        report->MacroValues->clear();
        report->MacroValues->push_back(TMacroValue(TOCMacroBuilder::AllRows(RepParCondition(index, *dialog, kind))));
        FormAndShow(*report, wait, &w);
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        ShowBuildError(wait, e);
    }
}

// Prints the object list over OC_NOM. Way and view together pick both the parameter entry and the
// template, so the two lookups must be given the same pair.
void PrintObjectList(TOCRepWnd& w)
{
    const int way = w.SposobOCRadioGroup->GetItemIndex();
    const int view = w.VidOCRadioGroup->GetItemIndex();
    const int index = ObjectListEntry(way, view);
    std::unique_ptr<TfrmRepPar> dialog = AskParameters(w, 1, index, QStringLiteral("OC_NOM"));
    if (!dialog) return;
    TWaitBox wait(T(kWait));
    try {
        const int kind = CheckedServerKind(QStringLiteral("OC_NOM"), index, *dialog);
        const QString alias = ObjectListTemplate(way, view);
        std::unique_ptr<TXReport> report = NewOCReport(alias);
        SetRepParams(1, *report->Info, index, *dialog, OCCompanyName());
        report->ApplyInfo();
        TOCReport record;
        // Way 6 takes the book description whatever the view. Otherwise an odd view takes the main
        // one and an even view the totals: way 2 with view 3 uses FMainInfo, with view 4
        // FTotalsInfo.
        record.Info = way == 6 ? w.FBookInfo : view % 2 == 1 ? w.FMainInfo : w.FTotalsInfo;
        // A false result from Bind is turned into an exception, so it ends in the same message as
        // other build errors.
        if (!record.Bind(report.get(), RepParCondition(index, *dialog, kind))) throw Exception(ReportBuildErrorText());
        FormAndShow(*report, wait, &w);
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        // An exception with blank text ends the step silently, as there is nothing to tell the
        // user.
        if (IsBlankText(ExceptionText(e))) {
            wait.PopAll();
            return;
        }
        ShowBuildError(wait, e);
    }
}

// Must run before the report window prints, since it supplies the two print steps.
void InstallOCRepParSteps()
{
    OCRepPrintSteps().PrintMovement = [](TOCRepWnd& w) { PrintMovement(w); };
    OCRepPrintSteps().PrintObjectList = [](TOCRepWnd& w) { PrintObjectList(w); };
    try {
        // Called only to have the parameter table read now, so that an error in it is shown at
        // installation. The steps stay installed even then.
        RepParTable();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
    }
}
