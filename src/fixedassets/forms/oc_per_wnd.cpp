/*
 * Runs the window that keeps a month's revaluation header in OC_POCH, and the command around it.
 * Changing the month or year loads that month's row. Edits enable SaveBtn, whose state is the mark
 * of unsaved work, and loading a stored row disables it again. CountBtn offers to save, checks the
 * stored row and, in mode 1, copies it into the shared OCPerStruct before accepting.
 * ShowRevaluationTables then takes the period from that structure, starts the revaluation in mode
 * 1 and opens the table window.
 */
#include "fixedassets/forms/oc_per_wnd.h"

#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/detail_date.h"
#include "common/forms/control_utils.h"
#include "common/field_access.h"
#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/text_messages.h"
#include "common/valid_info.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_revaluation.h"
#include "fixedassets/oc_revaluation_rules.h"
#include "fixedassets/oc_revaluation_texts.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

namespace Txt = OCRevalText;
// Meant for aliases in plain Latin letters; Russian texts go through T or QStringLiteral.
QString L(const char* text) { return QString::fromLatin1(text); }

constexpr int kHelpWindow = 510;
constexpr int kHelpMode[2] = {1988, 1989};

// OC_POCH as the window's statements name it.
struct TPoch {
    TTblInfo Info;
    int Kind = 0;
    // Throws when the table is not described, so a TPoch that exists has a usable description. The
    // window's methods make it inside their try blocks for this reason.
    TPoch()
    {
        if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_POCH"), Info))
            throw Exception(QStringLiteral("Таблица OC_POCH не описана"));
        Kind = Info.EffectiveServerKind();
    }
    // Gives the name quoted for a statement and throws when the field is missing, so it suits
    // fields a statement cannot do without, such as PERIOD.
    QString Col(const char* alias) const
    {
        const TTblField* f = Info.FindField(L(alias));
        if (!f) throw Exception(QStringLiteral("Таблица OC_POCH: нет поля ") + L(alias));
        return SqlIdentifier(f->FieldName, Kind);
    }
    QString Table() const { return SqlIdentifier(Info.PhysicalName, Kind, true); }
    // Gives the bare field name for looking a column up in an open query. Callers test with
    // FindField first, since nothing is checked here.
    QString Name(const char* alias) const { return Info.FieldNameByAlias(L(alias)); }
};

// These three accept a null pointer, so a column the table lacks reads the same as an empty one:
// no date, 0 or an empty text.
TMDate DateValue(const TField* f) { return f && !f->IsNull() ? TMDate(f->AsDateTime(), false) : TMDate(); }
int IntValue(const TField* f) { return f && !f->IsNull() ? int(f->AsFloat()) : 0; }
QString TextValue(const TField* f) { return f && !f->IsNull() ? f->AsString().trimmed() : QString(); }

// An entry that does not convert to a date counts as no date, so saving is not stopped by it.
TMDate EditDate(const TGetEdit* e)
{
    const TMValue& v = e->Value();
    try {
        return v.IsEmpty() ? TMDate() : TMDate(v);
    } catch (const std::exception&) {
        return TMDate();
    }
}
// An empty or unreadable number gives 0, which FillDocument and CallLookUp take as no document
// type.
int EditInt(const TGetEdit* e)
{
    try {
        return e->Value().IsEmpty() ? 0 : e->Value().AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

// Returns nothing so that the field checks can refuse and leave in one return statement.
void Refuse(TValidInfo& res, const QString& text)
{
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk);
    res.Apply = false;
}

}  // namespace

// Any mode but 0 becomes 1, which keeps mode_ a valid index into the two-item captions and help
// numbers.
TOCPerWnd::TOCPerWnd(int mode, QWidget* parent) : QDialog(parent), mode_(mode == 0 ? 0 : 1)
{
    setObjectName(QStringLiteral("OCPerWnd"));
    setWindowTitle(T(Txt::WndCaption[mode_]));
    resize(470, 390);
    setProperty("helpContext", kHelpWindow);

    auto* period = new QGroupBox(T(Txt::PeriodGroup), this);
    period->setObjectName(QStringLiteral("PeriodBox"));
    period->setGeometry(8, 6, 454, 56);
    edMonth = new QComboBox(period);
    edMonth->setObjectName(QStringLiteral("edMonth"));
    for (const char16_t* m : TextMsg::MonthNamesCapital) edMonth->addItem(T(m));
    edMonth->setGeometry(12, 22, 180, 26);
    edYear = new QSpinBox(period);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setRange(1997, 2100);
    edYear->setGeometry(204, 22, 90, 26);

    auto* dateLabel = new QLabel(T(Txt::DateLabel), this);
    dateLabel->setGeometry(12, 72, 220, 24);
    edDate = new TGetEdit(this);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->SetType(gtDate);
    edDate->setGeometry(236, 72, 130, 24);

    auto* doc = new QGroupBox(T(Txt::DocGroup), this);
    doc->setObjectName(QStringLiteral("DocBox"));
    doc->setGeometry(8, 102, 454, 60);
    auto* l1 = new QLabel(T(Txt::DocType), doc);
    l1->setGeometry(12, 26, 30, 24);
    edDocTyp = new TGetEdit(doc);
    edDocTyp->setObjectName(QStringLiteral("edDocTyp"));
    edDocTyp->SetType(gtInt);
    edDocTyp->setGeometry(44, 26, 70, 24);
    auto* l2 = new QLabel(T(Txt::DocNumber), doc);
    l2->setGeometry(124, 26, 50, 24);
    edDocNom = new TGetEdit(doc);
    edDocNom->setObjectName(QStringLiteral("edDocNom"));
    edDocNom->SetType(gtChar);
    edDocNom->setGeometry(176, 26, 110, 24);
    auto* l3 = new QLabel(T(Txt::DocDate), doc);
    l3->setGeometry(296, 26, 40, 24);
    edDocDate = new TGetEdit(doc);
    edDocDate->setObjectName(QStringLiteral("edDocDate"));
    edDocDate->SetType(gtDate);
    edDocDate->setGeometry(338, 26, 106, 24);

    auto* operLabel = new QLabel(T(Txt::OperLabel), this);
    operLabel->setGeometry(12, 172, 220, 24);
    edOper = new TGetEdit(this);
    edOper->setObjectName(QStringLiteral("edOper"));
    edOper->SetType(gtInt);
    edOper->setGeometry(236, 172, 80, 24);
    lbOper = new QLabel(this);
    lbOper->setObjectName(QStringLiteral("lbOper"));
    lbOper->setGeometry(12, 200, 450, 22);

    LabelBox = new QGroupBox(this);
    LabelBox->setObjectName(QStringLiteral("LabelBox"));
    LabelBox->setGeometry(8, 228, 454, 90);
    // The three labels are made at the same spot; LabelOut moves the visible ones below one
    // another.
    auto label = [this](const char* name, const char16_t* text) {
        auto* l = new QLabel(T(text), LabelBox);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(12, 10, 430, 20);
        return l;
    };
    edKTable = label("edKTable", Txt::KTable);
    edRTable = label("edRTable", Txt::RTable);
    edRTrans = label("edRTrans", Txt::RTrans);

    auto button = [this](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    SaveBtn = button("SaveBtn", Txt::SaveBtn);
    LoadBtn = button("LoadBtn", Txt::LoadBtn);
    DelBtn = button("DelBtn", Txt::DelBtn);
    CountBtn = button("CountBtn", Txt::CountCaption[mode_]);
    CancelBtn = button("CancelBtn", Txt::CancelBtn);
    HelpBtn = button("HelpBtn", Txt::HelpBtn);
    CountBtn->setDefault(true);
    // LabelOut works out sizes from these two heights and not from the current ones, so repeated
    // calls do not add up.
    DesignedHeight = height();
    DesignedBoxHeight = LabelBox->height();

    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveToTable(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    connect(CountBtn, &QPushButton::clicked, this, [this] { CountBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(kHelpMode[mode_]); });
    connect(edMonth, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!loading_) LoadFromTable(true);
    });
    // This signal also comes when code sets the year. The loading_ flag keeps such a change from
    // starting a second load or marking the window as edited.
    connect(edYear, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (loading_) return;
        Changed();
        LoadFromTable(true);
    });

    // F7 and the checks of the fields.
    for (TGetEdit* e : {edDocTyp, edDocNom, edOper})
        e->SetOnF7([this](TGetEdit* sender, TF7Info&) { CallLookUp(sender); });
    edDate->SetOnF7([this](TGetEdit*, TF7Info& res) {
        TDetailDate d;
        // The calendar opens on the first day of the month shown, since the date has to lie in
        // that month.
        d.StartDate = GetOCPeriod().FirstDay(WindowPeriod()).DayNumber();
        if (SelectDate(&d) == 1) {
            res.Value = TMValue(TMDate(TDateTime(d.ResultDate), false));
            res.Apply = true;
        }
    });
    edDate->OnValid = [this](TGetEdit*, TValidInfo& res) {
        const TMDate d = res.Value.IsEmpty() ? TMDate() : TMDate(res.Value);
        // With 202403 in the window, 15 March 2024 passes and 1 April 2024 is refused. An empty
        // date passes here and is stopped in mode 1 by CheckRevalPeriodRow.
        if (!d.IsNull() && GetOCPeriod().ComparePeriod(d, WindowPeriod()) != 0) return Refuse(res, T(Txt::WndDateOutside));
        Changed();
    };
    edDocTyp->OnValid = [this](TGetEdit*, TValidInfo& res) {
        qint32 code = res.Value.IsEmpty() ? 0 : res.Value.AsInteger();
        if (code > 0) {
            TReeInfo info;
            if (!GetReeInfo(code, riQuiet, info)) return Refuse(res, T(Txt::BadDocType));
        } else {
            // An empty or negative code is stored as 0, meaning no type.
            res.Value = TMValue(0);
        }
        // The number, date and id belong to a document of the earlier type, so a new type clears
        // them.
        edDocNom->SetValue(TMValue(QString()));
        edDocDate->SetValue(TMValue(TMDate()));
        idDoc_ = 0;
        Changed();
    };
    edDocNom->OnValid = [this](TGetEdit*, TValidInfo& res) {
        const QString number = res.Value.IsEmpty() ? QString() : res.Value.AsString().trimmed();
        // Clearing the number also drops the document's date and id, so that a saved row does not
        // point to a document without a number.
        if (number.isEmpty()) {
            edDocDate->SetValue(TMValue(TMDate()));
            idDoc_ = 0;
            Changed();
            return;
        }
        // FillDocument sets the fields and idDoc_ itself, so a refusal is all that is left to do
        // here.
        if (!FillDocument(number)) res.Apply = false;
    };
    edOper->OnValid = [this](TGetEdit*, TValidInfo& res) {
        const int code = res.Value.IsEmpty() ? 0 : res.Value.AsInteger();
        const int ofType = code == 0 ? 1 : -2;
        // Code 0 means no operation: the name is cleared and the database is not asked.
        if (ofType == 1) {
            lbOper->clear();
            Changed();
            return;
        }
        try {
            TTblInfo m;
            if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVES"), m)) return Refuse(res, T(Txt::OperMissing));
            const int kind = m.EffectiveServerKind();
            TQuery q;
            q.DatabaseName = m.Database;
            // The operation's name is in NAIM where the table has it and in NAME otherwise;
            // CallLookUp makes the same choice.
            const QString nameField = m.FindField(QStringLiteral("NAIM")) ? QStringLiteral("NAIM") : QStringLiteral("NAME");
            q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(m.FieldNameByAlias(QStringLiteral("OPER_TYPE")), kind) +
                         QStringLiteral(", ") + SqlIdentifier(m.FieldNameByAlias(nameField), kind) + QStringLiteral(" FROM ") +
                         SqlIdentifier(m.PhysicalName, kind, true)
                  << QStringLiteral("WHERE ") + SqlIdentifier(m.FieldNameByAlias(QStringLiteral("COD")), kind) +
                         QStringLiteral(" = :COD");
            q.ParamByName(QStringLiteral("COD")).SetAsInteger(code);
            q.Open();
            if (q.Eof()) return Refuse(res, T(Txt::OperMissing));
            // The lookup list is limited to this type already, but a code typed by hand reaches
            // this check without passing through the list.
            if (q.Fields()[0].AsString().trimmed() != T(Txt::OperType)) return Refuse(res, T(Txt::OperOtherType));
            lbOper->setText(q.Fields()[1].AsString().trimmed());
            Changed();
        } catch (const std::exception& e) {
            ShowAppException(e);
            // A code that could not be looked up is refused, as nothing has shown it to exist.
            res.Apply = false;
        }
    };
    LayoutButtons();
}

// Puts two rows of buttons below LabelBox, or in its place when it is hidden. Child widgets are
// not visible before the first show, so shown_ tells that case from a box hidden on purpose. With
// the box at its made place, 228 and 90 high, its bottom is 317 and the rows stand at 325 and 359;
// with the box hidden they stand at 228 and 262.
void TOCPerWnd::LayoutButtons()
{
    const int top = LabelBox->isVisible() || !shown_ ? LabelBox->geometry().bottom() + 8 : LabelBox->geometry().top();
    int x = 8;
    for (QPushButton* b : {SaveBtn, LoadBtn, DelBtn}) {
        b->setGeometry(x, top, 100, 28);
        x += 106;
    }
    x = 8;
    for (QPushButton* b : {CountBtn, CancelBtn, HelpBtn}) {
        b->setGeometry(x, top + 34, b == CountBtn ? 180 : 110, 28);
        x += b == CountBtn ? 186 : 116;
    }
}

// The enabled button doubles as the unsaved mark that CountBtnClick tests, so code that changes a
// stored value has to call this.
void TOCPerWnd::Changed() { SaveBtn->setEnabled(true); }

// March 2024 is year 2024 and index 2, which gives "202403". The zero padding keeps the text at
// six characters, and LoadBtnClick takes such a text apart by position.
QString TOCPerWnd::WindowPeriod() const
{
    return QStringLiteral("%1%2").arg(edYear->value(), 4, 10, QLatin1Char('0')).arg(edMonth->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

void TOCPerWnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    // Set before FormShow because LayoutButtons reads it on the way. Later shows return above and
    // keep what the user has entered.
    shown_ = true;
    FormShow();
}

int TOCPerWnd::RowCount() const
{
    try {
        const TPoch h;
        TQuery q;
        q.DatabaseName = h.Info.Database;
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + h.Table();
        q.Open();
        return q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
    } catch (const std::exception&) {
        // A failed count is treated as an empty table, which leaves the load button disabled.
        return 0;
    }
}

// Sets the window to the accounting's current period and loads its row. DelBtnClick calls it again
// after a deletion, so the window then returns to the current period.
void TOCPerWnd::FormShow()
{
    const TOCPeriod& per = GetOCPeriod();
    // Setting the year would otherwise start a load of its own; the row is loaded once, below,
    // when month and year are both in place.
    loading_ = true;
    // Month 3 becomes index 2, and a month of 0 still gives the first item.
    edMonth->setCurrentIndex(std::max(0, per.Month(per.CurPeriod) - 1));
    edYear->setValue(per.Year(per.CurPeriod));
    loading_ = false;
    LoadBtn->setEnabled(RowCount() > 0);
    LoadFromTable(true);
    setWindowTitle(T(Txt::WndCaption[mode_]));
    CountBtn->setText(T(Txt::CountCaption[mode_]));
}

// Shows the stored row of the window's period, or empty fields when there is none. The KTABLE,
// RTABLE and RTRANS values go into flags_, from which LabelOut decides what to show.
void TOCPerWnd::LoadFromTable(bool locate)
{
    (void)locate;
    loading_ = true;
    // The destructor clears loading_ on leaving the function, also when an exception is under way.
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{loading_};
    try {
        const TPoch h;
        TQuery q;
        q.DatabaseName = h.Info.Database;
        q.SQL << QStringLiteral("SELECT * FROM ") + h.Table() << QStringLiteral("WHERE ") + h.Col("PERIOD") + QStringLiteral(" = :PERIOD");
        q.ParamByName(QStringLiteral("PERIOD")).SetAsString(WindowPeriod());
        q.Open();
        // A column missing from the description gives null, which the value helpers read as empty.
        auto f = [&](const char* alias) { return h.Info.FindField(L(alias)) ? q.FindField(h.Name(alias)) : nullptr; };
        if (q.Eof()) {
            edDate->SetValue(TMValue(TMDate()));
            edDocDate->SetValue(TMValue(TMDate()));
            edDocTyp->SetValue(TMValue(0));
            edOper->SetValue(TMValue(0));
            edDocNom->SetValue(TMValue(QString()));
            idDoc_ = 0;
            flags_[0] = flags_[1] = flags_[2] = 0;
            lbOper->clear();
            // A period without a row counts as unsaved, so CountBtnClick will offer to store it.
            SaveBtn->setEnabled(true);
        } else {
            edDate->SetValue(TMValue(DateValue(f("DATE"))));
            edDocTyp->SetValue(TMValue(IntValue(f("TYP_DOC"))));
            edDocNom->SetValue(TMValue(TextValue(f("NOM_DOC"))));
            edDocDate->SetValue(TMValue(DateValue(f("DATE_DOC"))));
            idDoc_ = IntValue(f("ID_DOC"));
            flags_[0] = IntValue(f("KTABLE"));
            flags_[1] = IntValue(f("RTABLE"));
            flags_[2] = IntValue(f("RTRANS"));
            edOper->SetValue(TMValue(IntValue(f("OPER_COD"))));
            lbOper->setText(TextValue(f("OPER_NAME")));
            // The fields now match the table, so there is nothing to save.
            SaveBtn->setEnabled(false);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Called after a failed read as well, so that the box and buttons still follow flags_.
    LabelOut();
}

// Writes the window's fields to the row of its period and returns false once an error has been
// shown. Callers that go on to use the row have to test the result.
bool TOCPerWnd::SaveToTable()
{
    try {
        const TPoch h;
        const QString period = WindowPeriod();
        TQuery q;
        q.DatabaseName = h.Info.Database;
        q.RequestLive = true;
        h.Table();  // the editable query names its table unquoted; the name is checked as any other
        q.SQL << QStringLiteral("SELECT * FROM ") + h.Info.PhysicalName
              << QStringLiteral("WHERE ") + h.Col("PERIOD") + QStringLiteral(" = :PERIOD");
        q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
        q.Open();
        // A period without a row gets a new one and a found row is edited, so saving the same
        // month again does not add a second row.
        if (q.Eof())
            q.Insert();
        else
            q.Edit();
        auto put = [&](const char* alias, const TMValue& v) {
            // Columns the table does not have are passed over, so a shorter table can still be
            // saved.
            if (!h.Info.FindField(L(alias))) return;
            if (TField* f = q.FindField(h.Name(alias))) SetFieldValue(*f, v, true);
        };
        // KTABLE, RTABLE and RTRANS are not among the values written, so an edited row keeps its
        // marks.
        put("PERIOD", TMValue(period));
        put("DATE", TMValue(EditDate(edDate)));
        put("TYP_DOC", TMValue(EditInt(edDocTyp)));
        put("NOM_DOC", TMValue(edDocNom->Value().IsEmpty() ? QString() : edDocNom->Value().AsString()));
        put("DATE_DOC", TMValue(EditDate(edDocDate)));
        // The id has no control of its own; it comes from FillDocument or from the row last
        // loaded.
        put("ID_DOC", TMValue(idDoc_));
        put("OPER_COD", TMValue(EditInt(edOper)));
        put("OPER_NAME", TMValue(lbOper->text()));
        try {
            q.Post();
        } catch (...) {
            // Takes the query out of its editing state before the error goes on to the handler
            // below, which shows it.
            q.Cancel();
            throw;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Reading the row back shows what was really stored and disables the save button.
    LoadFromTable(true);
    LoadBtn->setEnabled(RowCount() > 0);
    return true;
}

// Shows a label for each flag above 0, stacks the shown ones from the top of the box without gaps
// for hidden ones, and fits the box and the window to them.
void TOCPerWnd::LabelOut()
{
    QLabel* labels[3] = {edKTable, edRTable, edRTrans};
    int top = 10, shown = 0;
    for (int i = 0; i < 3; ++i) {
        labels[i]->setVisible(flags_[i] > 0);
        if (flags_[i] <= 0) continue;
        labels[i]->move(labels[i]->x(), top);
        // The bottom of a Qt rectangle is its last pixel row, hence the 1; the 5 is the gap. A
        // label 20 high at 10 ends at 29, and the next one starts at 35.
        top = labels[i]->geometry().bottom() + 1 + 5;
        ++shown;
    }
    if (shown > 0) {
        LabelBox->setVisible(true);
        const int boxHeight = top - 5;
        LabelBox->resize(LabelBox->width(), boxHeight);
        // Two labels 20 high leave top at 60 and the box at 55. A window made 390 high with a box
        // of 90 then becomes 355.
        resize(width(), DesignedHeight + boxHeight - DesignedBoxHeight);
    } else {
        LabelBox->setVisible(false);
        // With no label shown, the same window shrinks to 295.
        resize(width(), DesignedHeight - DesignedBoxHeight - 5);
    }
    // The buttons are placed from the box, so its size and visibility have to be settled first.
    LayoutButtons();
}

void TOCPerWnd::LoadBtnClick()
{
    try {
        TXTable chosen;
        if (!GetTfMan()->LookupEx(this, chosen, nullptr, nullptr, QStringLiteral("OC_POCH"))) return;
        const TTblField* f = chosen.TblInfo().FindField(QStringLiteral("PERIOD"));
        const QString period = f ? chosen.FieldByName(f->FieldName).AsString().trimmed() : QString();
        // The text is cut by position below, so anything that is not a period leaves the window as
        // it was.
        if (!IsPeriodText(period)) return;
        // Month and year are set without loading in between; otherwise the year's change would
        // read a row before the explicit load does. For "202403" the index is 2 and the year 2024.
        loading_ = true;
        edMonth->setCurrentIndex(period.mid(4, 2).toInt() - 1);
        edYear->setValue(period.left(4).toInt());
        loading_ = false;
        LoadFromTable(false);
    } catch (const std::exception& e) {
        // An exception between the two assignments would leave the flag set, and the month and
        // year controls would then stop loading rows.
        loading_ = false;
        ShowAppException(e);
    }
}

void TOCPerWnd::DelBtnClick()
{
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Attention), T(Txt::DeleteQuestion), mbYes | mbNo, mrNo) != mrYes)
        return;
    // The period is taken from the controls, so the month shown is the one deleted, whether or not
    // its fields were saved.
    DeleteRevalPeriod(WindowPeriod());
    LoadBtn->setEnabled(RowCount() > 0);
    FormShow();
}

// Finds a document of the chosen type and fills the number, date and id from it. The number check
// passes the typed number, while F7 passes an empty one. False means that no document was taken.
bool TOCPerWnd::FillDocument(const QString& number)
{
    const int type = EditInt(edDocTyp);
    if (type <= 0) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(Txt::NoDocType), mbOK, mrOk);
        return false;
    }
    qint32 code = type;
    TReeInfo info;
    if (!GetReeInfo(code, riQuiet, info)) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(Txt::BadDocType), mbOK, mrOk);
        return false;
    }
    TMasOb places;
    // A search that finds nothing returns before any field is touched.
    if (!GxLineServices().FindDocInRee(type, number, places, 0)) return false;
    if (TMesto* p = places.FindMesto(QStringLiteral("DOC@NOM_D"))) edDocNom->SetValue(TMValue(p->ShownText()));
    if (TMesto* p = places.FindMesto(QStringLiteral("DOC@DATA_D"))) edDocDate->SetValue(TMValue(TMDate(p->AsDate(), false)));
    if (TMesto* p = places.FindMesto(QStringLiteral("DOC@ID"))) idDoc_ = p->AsInteger();
    Changed();
    return true;
}

// Serves F7 in the type, number and operation fields; the date field has a handler of its own.
// Exceptions are shown here and do not leave the method.
void TOCPerWnd::CallLookUp(TGetEdit* edit)
{
    try {
        if (edit == edDocTyp) {
            qint32 code = 0;
            TReeInfo info;
            if (!ChooseDocType(this, code, info)) return;
            edDocTyp->SetValue(TMValue(int(code)));
            Changed();
        } else if (edit == edDocNom) {
            // The exception is a short way to the handler below, which shows the text.
            if (EditInt(edDocTyp) <= 0) throw Exception(T(Txt::NoDocType));
            // The result is not needed, because a successful search has already filled the fields.
            FillDocument(QString());
        } else if (edit == edOper) {
            TRestrictInfo restriction;
            TTblInfo m;
            if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVES"), m)) return;
            // Limits the list to operations of the type that the field's own check accepts.
            restriction.KeyField[0] = m.FieldNameByAlias(QStringLiteral("OPER_TYPE"));
            restriction.KeyVal[0] = T(Txt::OperType);
            restriction.NumKeyFields = 1;
            restriction.NumKeyVals = 1;
            TXTable chosen;
            if (!GetTfMan()->LookupEx(this, chosen, nullptr, &restriction, QStringLiteral("OC_MOVES"))) return;
            const TTblField* cod = chosen.TblInfo().FindField(QStringLiteral("COD"));
            const TTblField* name = chosen.TblInfo().FindField(QStringLiteral("NAIM"));
            if (!name) name = chosen.TblInfo().FindField(QStringLiteral("NAME"));
            if (cod) edOper->SetValue(TMValue(int(chosen.FieldByName(cod->FieldName).AsFloat())));
            if (name) lbOper->setText(chosen.FieldByName(name->FieldName).AsString().trimmed());
            Changed();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Tells whether the period's stored row will do for the run. Mode 0 needs just the row; mode 1
// also needs a date within the period, an operation and coefficients, and copies the row into
// OCPerStruct. Failures are shown here and give false.
bool TOCPerWnd::CheckRevalPeriodRow(const QString& period, int mode)
{
    try {
        const TPoch h;
        auto read = [&](TQuery& q) {
            q.DatabaseName = h.Info.Database;
            q.SQL << QStringLiteral("SELECT * FROM ") + h.Table() << QStringLiteral("WHERE ") + h.Col("PERIOD") + QStringLiteral(" = :PERIOD");
            q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
            q.Open();
        };
        auto q = std::make_unique<TQuery>();
        read(*q);
        if (q->Eof()) {
            if (GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Attention),
                                     T(Txt::RowMissingHead) + GetOCPeriod().PeriodText(0, period) + T(Txt::RowMissingTail),
                                     mbYes | mbNo, mrYes) != mrYes)
                return false;
            // SaveToTable writes the period shown in the window, so the period passed in has to be
            // that one, as it is from CountBtnClick.
            if (!SaveToTable()) return false;
            // The first query was opened before the row existed, so a new one reads it.
            q = std::make_unique<TQuery>();
            read(*q);
            if (q->Eof()) return false;
        }
        if (mode != 1) return true;
        auto f = [&](const char* alias) { return h.Info.FindField(L(alias)) ? q->FindField(h.Name(alias)) : nullptr; };
        // The values come from the stored row and not from the controls, because the user may have
        // gone on without saving.
        const TMDate date = DateValue(f("DATE"));
        if (date.IsNull()) throw Exception(T(Txt::NoDate));
        if (GetOCPeriod().ComparePeriod(date, period) != 0) throw Exception(T(Txt::DateOutside));
        if (IntValue(f("OPER_COD")) == 0) throw Exception(T(Txt::NoOper));
        TOCPerStruct& ctx = OCPerStruct();
        // The structure is filled before the coefficient check, so callers have to go by the
        // result and not by what it holds.
        ctx.RevalDate = date;
        ctx.OperCod = IntValue(f("OPER_COD"));
        ctx.IdDoc = IntValue(f("ID_DOC"));
        ctx.TypDoc = IntValue(f("TYP_DOC"));
        ctx.DateDoc = DateValue(f("DATE_DOC"));
        ctx.NomDoc = TextValue(f("NOM_DOC"));
        ctx.DebtOper = TextValue(f("DEBT_OPER"));
        ctx.CreditOper = TextValue(f("CREDIT_OPER"));
        TTblInfo k;
        if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_POCK"), k)) throw Exception(T(Txt::NoCoefficients));
        const int kind = k.EffectiveServerKind();
        TQuery c;
        c.DatabaseName = k.Database;
        c.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(k.PhysicalName, kind, true)
              << QStringLiteral("WHERE ") + SqlIdentifier(k.FieldNameByAlias(QStringLiteral("PERIOD")), kind) + QStringLiteral(" = :PERIOD");
        c.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
        c.Open();
        // One row in OC_POCK for the period is enough to pass; its contents are not looked at.
        if (c.Eof() || c.Fields()[0].AsFloat() <= 0) throw Exception(T(Txt::NoCoefficients));
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void TOCPerWnd::CountBtnClick()
{
    // Set even when the window then stays open; ShowRevaluationTables uses it only after the
    // dialog is accepted.
    OCPerStruct().Period = WindowPeriod();
    if (SaveBtn->isEnabled()) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Attention), T(Txt::NotSaved),
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return;
        // Yes goes on only when the save succeeds. No goes on with the row as stored, and Cancel
        // has already returned to the window.
        if (answer == mrYes && !SaveToTable()) return;
    }
    if (!CheckRevalPeriodRow(OCPerStruct().Period, mode_)) return;
    SaveBtn->setEnabled(false);
    accept();
}

void ShowRevaluationTables(int mode)
{
    // Mode 0 stands for the table OC_POCK and any other for OC_POCR, but the revaluation below
    // runs for mode 1 alone.
    const QString alias = mode == 0 ? QStringLiteral("OC_POCK") : QStringLiteral("OC_POCR");
    try {
        // When the table's window is already open it is shown again without asking for a period or
        // running anything.
        if (TTfItem* item = GetTfMan()->FindItem(alias); item && item->Window) {
            ShowTfByAlias(nullptr, alias, false, nullptr);
            return;
        }
        TOCPerStruct& ctx = OCPerStruct();
        // Cleared so that a period left from an earlier run cannot be taken for this one's.
        ctx.Period.clear();
        TOCPerWnd window(mode, QApplication::activeWindow());
        if (window.exec() != QDialog::Accepted || ctx.Period.trimmed().isEmpty()) return;
        if (mode == 1) {
            ctx.ApprovalRan = false;
            const int run = AskRevaluationRun();
            // Results -3 and -2 become messages, other negative ones end the command quietly, 0
            // runs the revaluation, and a positive one goes straight to the table.
            if (run == -3) throw Exception(T(Txt::DateOutside));
            if (run == -2) throw Exception(T(Txt::ChooseOper));
            if (run < 0) return;
            if (run == 0) {
                TTblInfo result;
                // The description of OC_POCR is passed to the run, which is left out when the
                // table is not described.
                if (GetTblMan()->GetTblInfo(alias, result)) RunRevaluation(0, rmSubtree, result);
            }
        }
        ShowTfByAlias(nullptr, alias, false, nullptr);
    } catch (const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        // An Exception with a blank message ends the command silently; other errors are shown.
        if (!ex || !ex->Message().trimmed().isEmpty()) ShowAppException(e);
    }
}

void InstallOCRevaluationWindow()
{
    SetOCTarget(TOCTarget::RevaluationTables, [](const TOCTargetArgs& args) {
        // The command's number is the mode, so a menu item picks its table through it.
        ShowRevaluationTables(args.Number);
        return true;
    });
}
