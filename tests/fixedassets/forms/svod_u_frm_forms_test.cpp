// The dialog "Формирование свода" in each of its modes, driven by keys and clicks: its page,
// texts, height, buttons and results; the summary's conditions and the consolidated statement's
// selection written on "Формировать" and nothing before; the material report's groupings
// ticked and moved; the typed codes checked against the reference books on each server; the
// names of a restored selection; the F7 look-ups. Every page is saved as a picture.

#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mvalue.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/forms/svod_u_frm.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_svod_data.h"
#include "on_modal.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

void Save(QWidget* w, const QString& name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

// Shows the form modally, runs `act` on it once it is up and returns the modal result; a form
// `act` leaves open is cancelled.
int Shown(TSvodUFrm& form, const std::function<void(TSvodUFrm&)>& act)
{
    bool driven = false;
    OnModal([&](QWidget* w) {
        driven = true;
        EXPECT_EQ(w, &form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, kLoadedWait));
        act(form);
        if (form.isVisible()) QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    const int result = form.ShowModal();
    EXPECT_TRUE(driven);
    return result;
}

// No visible control of the widget overlaps another, stands outside it, or cuts its text.
void ExpectLaidOut(QWidget* parent, const std::string& where)
{
    QList<QWidget*> shown;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || w->isWindow()) continue;
        shown << w;
        EXPECT_TRUE(parent->rect().contains(w->geometry())) << where << ": " << w->objectName().toStdString();
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (!text.isEmpty())
            EXPECT_LE(w->sizeHint().width(), w->width()) << where << ": " << w->objectName().toStdString() << " cuts "
                                                        << text.toStdString();
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()) + 20, box->width()) << where;
            ExpectLaidOut(box, where + "/" + box->objectName().toStdString());
        }
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << where << ": " << shown[i]->objectName().toStdString() << " and "
                << shown[j]->objectName().toStdString();
}

// The whole window: the labels, the page shown and the buttons.
void ExpectLaidOutWindow(TSvodUFrm& f, const char* where)
{
    ExpectLaidOut(f.Notebook1->currentWidget(), where);
    QList<QWidget*> top{f.LPeriod, f.LFound, f.Notebook1};
    for (QPushButton* b : {f.CountButton, f.LookButton, f.CancelButton, f.HelpButton})
        if (!b->isHidden()) top << b;
    for (int i = 0; i < top.size(); ++i) {
        EXPECT_TRUE(f.rect().contains(top[i]->geometry())) << where << ": " << top[i]->objectName().toStdString();
        for (int j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(top[i]->geometry().intersects(top[j]->geometry()))
                << where << ": " << top[i]->objectName().toStdString() << " and " << top[j]->objectName().toStdString();
    }
    for (QLabel* l : {f.LPeriod, f.LFound})
        EXPECT_LE(l->sizeHint().width(), l->width()) << where << " cuts " << l->text().toStdString();
}

QString Selection(const TRep1Data& d)
{
    return QStringLiteral("otdel=%1%2 group=%3%4 mol=%5 sort=%6 objects=%7 text=%8")
        .arg(d.OtdelCod, d.OtdelWithSub ? QStringLiteral("+") : QString())
        .arg(d.GroupCod)
        .arg(d.GroupWithSub ? QStringLiteral("+") : QString())
        .arg(d.MolCod)
        .arg(int(d.SortBy))
        .arg(d.ObjectScope)
        .arg(d.SvodUs);
}

void ClickCheck(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

void ClickRadio(TGetRadioGroup* group, int index)
{
    QRadioButton* b = group->Button(index);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    ASSERT_EQ(group->GetItemIndex(), index);
}

// Types the text into the edit and leaves it with Tab.
void Type(TGetEdit* edit, const QString& text)
{
    edit->setFocus();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_1);
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, text);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The items of the grouping list: "+" ticked, "-" not, "#" a tick that cannot change.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QChar mark = !(item->flags() & Qt::ItemIsUserCheckable) ? u'#'
                           : item->checkState() == Qt::Checked      ? u'+'
                                                                     : u'-';
        items << QString(mark) + item->text();
    }
    return items;
}

void ClickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
}

void ClickTick(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 12, r.center().y()));
}

// The modes that read no database: the period object and the records of the program.
class SvodUFrmForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        period.CurPeriod = QStringLiteral("202612");
        previousPeriod_ = SetOCPeriod(&period);
        keptCond_ = OCSvodCond();
        keptData_ = Selection(OCRep1Data());
        keptPeriod_ = OCRep1Data().Period;
        SetHelpViewer([this](const QString&, int context) { help << context; });
    }
    void TearDown() override
    {
        SetHelpViewer(nullptr);
        OCSvodCond() = keptCond_;
        OCRep1Data().Clear();
        OCRep1Data().SvodUs.clear();
        OCRep1Data().Period = keptPeriod_;
        SetOCPeriod(previousPeriod_);
    }

    ScriptedPrompts prompts;
    TOCPeriod period;
    QList<int> help;

private:
    TOCPeriod* previousPeriod_ = nullptr;
    TSvodCond keptCond_;
    QString keptData_, keptPeriod_;
};

}  // namespace

// The amortisation summary: its check boxes show the conditions, "Формировать" writes them as
// five characters, "Повторить" (offered only for a summary already built) and "Отменить" leave
// them.
TEST_F(SvodUFrmForms, TheAmortisationSummaryShowsAndWritesItsConditions)
{
    const struct {
        const char* conditions;
        bool found;
        const char* clicked;  // the boxes clicked: O department, S cost code, G group, M person
        int button;           // 1 "Формировать", 4 "Повторить", 2 "Отменить"
        const char* shown;    // the boxes checked on show, in the order O S G M
        const char* written;
    } cases[] = {
        {"+---", false, "", 1, "O", "+----"},
        {"", false, "OM", 1, "", "+--+-"},
        {"-+-", true, "S", 1, "S", "-----"},
        {"++++", true, "G", 1, "OSGM", "++-+-"},
        {"--+-", true, "O", 4, "G", "--+-"},
        {"-+-+-", false, "G", 2, "SM", "-+-+-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conditions);
        OCSvodCond().Conditions = S(c.conditions);
        OCSvodCond().Period = QStringLiteral("202611");
        TSvodUFrm form;
        form.Tag = 0;
        form.FFound = c.found;
        const int result = Shown(form, [&](TSvodUFrm& f) {
            EXPECT_EQ(f.windowTitle(), S("Формирование свода"));
            EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), QStringLiteral("AmortSvod"));
            EXPECT_EQ(f.height(), 216);
            EXPECT_EQ(f.LPeriod->text(), S("Свод по таблице амортизации за Ноябрь 2026 г."));
            EXPECT_EQ(f.LFound->text(), S(c.found ? "уже сформирован. Что будем делать?" : "не формировался. Что будем делать?"));
            EXPECT_EQ(f.LookButton->isEnabled(), c.found);
            EXPECT_EQ(f.CheckOtdel->text(), S("разбивать свод по подразделениям"));
            EXPECT_EQ(f.CheckShpz->text(), S("разбивать свод по шифрам затрат"));
            EXPECT_EQ(f.CheckGroup->text(), S("разбивать свод по группам"));
            EXPECT_EQ(f.CheckMOL->text(), S("разбивать свод по материально ответственным лицам"));
            EXPECT_EQ(f.CountButton->text(), S("Формировать"));
            EXPECT_EQ(f.LookButton->text(), S("Повторить"));
            EXPECT_EQ(f.CancelButton->text(), S("Отменить"));
            EXPECT_FALSE(f.HelpButton->isVisible());
            const std::pair<char, QCheckBox*> boxes[] = {
                {'O', f.CheckOtdel}, {'S', f.CheckShpz}, {'G', f.CheckGroup}, {'M', f.CheckMOL}};
            QString shown;
            for (const auto& [letter, box] : boxes)
                if (box->isChecked()) shown += QLatin1Char(letter);
            EXPECT_EQ(shown, QLatin1String(c.shown));
            if (c.found) {
                ExpectLaidOutWindow(f, "AmortSvod");
                Save(&f, QStringLiteral("svod_u_frm_amort.png"));
            }
            for (const auto& [letter, box] : boxes)
                if (QByteArray(c.clicked).contains(letter)) ClickCheck(box);
            QPushButton* b = c.button == 1 ? f.CountButton : c.button == 4 ? f.LookButton : f.CancelButton;
            QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(OCSvodCond().Conditions, S(c.written));
        EXPECT_EQ(OCSvodCond().Period, QStringLiteral("202611"));
    }
    // Closing the window is "Отменить".
    TSvodUFrm form;
    EXPECT_EQ(Shown(form, [](TSvodUFrm& f) { QTest::keyClick(&f, Qt::Key_Escape); }), 2);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The material report: the caller's adjustments, the period, its groupings ticked and moved in
// the description it gave, a fixed grouping that keeps its tick, and "Справка" with the
// caller's topic.
TEST_F(SvodUFrmForms, TheMaterialReportsGroupingsAreTickedAndMovedInItsDescription)
{
    OCRep1Data().Period = QStringLiteral("202612");
    TReportInfo info;
    const auto add = [&](const char* name, bool active, bool fixed, bool withInfo = true) {
        TReportInfo::TEntry e;
        e.Text = S(name);
        if (withInfo) {
            e.Info = std::make_unique<TGroupInfo>();
            e.Info->Name = e.Text;
            e.Info->Active = active;
            e.Info->Fixed = fixed;
        }
        info.Groups.push_back(std::move(e));
    };
    add("Подразделение", true, false);
    add("Группа ОС", true, true);
    add("МОЛ", false, false);
    add("Без описания", false, false, false);

    TSvodUFrm form;
    form.Tag = 2;
    form.FFound = true;
    form.FReportInfo = &info;
    form.setWindowTitle(S("Материальный отчет"));
    form.RadioGroup2->show();
    form.LookButton->hide();
    form.CancelButton->move(109, form.CancelButton->y());
    form.HelpButton->show();
    form.HelpContext = 2001;
    form.GroupReflect(0);
    const int result = Shown(form, [&](TSvodUFrm& f) {
        EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), QStringLiteral("MatRep"));
        EXPECT_EQ(f.LPeriod->text(), S("Материальный отчет за Декабрь 2026 г."));
        EXPECT_EQ(f.LFound->text(), S("уже сформирован. Что будем делать?"));
        EXPECT_EQ(f.height(), 555);
        EXPECT_TRUE(f.RadioGroup2->isVisible());
        EXPECT_EQ(f.RadioGroup2->title(), S("Объекты"));
        EXPECT_EQ(f.RadioGroup2->Button(0)->text(), S("Все объекты, находящиеся на балансе "));
        EXPECT_EQ(f.RadioGroup2->Button(1)->text(), S("Объекты, введенные в эксплуатацию"));
        EXPECT_EQ(f.GroupList->toolTip(), S("Группировки отчета"));
        EXPECT_EQ(f.GroupListHeader->model()->headerData(0, Qt::Horizontal).toString(), S("Название"));
        EXPECT_EQ(f.GroupListHeader->sectionSize(0), 240);
        EXPECT_EQ(f.buUp->toolTip(), S("Переместить группировку вверх"));
        EXPECT_EQ(f.buDown->toolTip(), S("Переместить группировку вниз"));
        EXPECT_EQ(f.HelpButton->x(), f.CancelButton->x() + 101);
        ExpectLaidOutWindow(f, "MatRep");
        Save(&f, QStringLiteral("svod_u_frm_matrep.png"));

        QListWidget* list = f.GroupList;
        EXPECT_EQ(Items(list), (QStringList{S("+Подразделение"), S("#Группа ОС"), S("-МОЛ"), S("-Без описания")}));
        // The top moved up and the bottom down change nothing.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(f.buUp->isEnabled());
        EXPECT_TRUE(f.buDown->isEnabled());
        QTest::mouseClick(f.buUp, Qt::LeftButton);
        EXPECT_EQ(info.Groups[0].Text, S("Подразделение"));
        ClickRow(list, 3);
        EXPECT_TRUE(f.buUp->isEnabled());
        EXPECT_FALSE(f.buDown->isEnabled());
        QTest::mouseClick(f.buDown, Qt::LeftButton);
        EXPECT_EQ(info.Groups[3].Text, S("Без описания"));
        // Moved, the grouping stays selected and the buttons follow it.
        ClickRow(list, 2);
        QTest::mouseClick(f.buUp, Qt::LeftButton);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(Items(list), (QStringList{S("+Подразделение"), S("-МОЛ"), S("#Группа ОС"), S("-Без описания")}));
        EXPECT_EQ(info.Groups[1].Text, S("МОЛ"));
        QTest::mouseClick(f.buUp, Qt::LeftButton);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(f.buUp->isEnabled());
        EXPECT_TRUE(f.buDown->isEnabled());
        EXPECT_EQ(info.Groups[0].Text, S("МОЛ"));
        // A tick switches the grouping; a fixed one keeps its tick.
        ClickTick(list, 0);
        EXPECT_TRUE(info.Groups[0].Info->Active);
        ClickTick(list, 1);
        EXPECT_FALSE(info.Groups[1].Info->Active);
        ClickTick(list, 2);
        EXPECT_TRUE(info.Groups[2].Info->Active);
        EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
        ClickRow(list, 3);
        QTest::mouseClick(f.buDown, Qt::LeftButton);
        EXPECT_EQ(list->currentRow(), 3);
        EXPECT_EQ(Items(list), (QStringList{S("+МОЛ"), S("-Подразделение"), S("#Группа ОС"), S("-Без описания")}));
        ClickRadio(f.RadioGroup2, 1);
        QTest::mouseClick(f.HelpButton, Qt::LeftButton);
        EXPECT_EQ(help, QList<int>{2001});
        QTest::mouseClick(f.CountButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(form.RadioGroup2->GetItemIndex(), 1);

    // A description without groupings: the list and its buttons are disabled; without the
    // radio group the window is shorter.
    TReportInfo none;
    TSvodUFrm empty;
    empty.Tag = 2;
    empty.FReportInfo = &none;
    empty.GroupReflect(0);
    EXPECT_EQ(Shown(empty, [&](TSvodUFrm& f) {
                  EXPECT_EQ(f.height(), 467);
                  EXPECT_FALSE(f.RadioGroup2->isVisible());
                  EXPECT_EQ(f.LFound->text(), S("не формировался. Что будем делать?"));
                  EXPECT_FALSE(f.LookButton->isEnabled());
                  EXPECT_FALSE(f.GroupList->isEnabled());
                  EXPECT_FALSE(f.buUp->isEnabled());
                  EXPECT_FALSE(f.buDown->isEnabled());
                  ExpectLaidOutWindow(f, "MatRep without objects");
                  QTest::mouseClick(f.CancelButton, Qt::LeftButton);
              }),
              2);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The totals: page "RepTotalAmort" with the question only; "Повторить" only for a statement
// already built; "Формировать" writes nothing of the selection.
TEST_F(SvodUFrmForms, TheAmortisationTotalsShowTheQuestionOnlyAndWriteNothing)
{
    OCRep1Data().Clear();
    OCRep1Data().SvodUs = QStringLiteral("00000000000000000");
    const QString before = Selection(OCRep1Data());
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        TSvodUFrm form;
        form.Tag = 3;
        form.FFound = found;
        const int result = Shown(form, [&](TSvodUFrm& f) {
            EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), QStringLiteral("RepTotalAmort"));
            EXPECT_TRUE(f.LPeriod->text().isEmpty());
            EXPECT_EQ(f.LFound->text(), S(" Что будем делать?"));
            EXPECT_EQ(f.LookButton->isEnabled(), found);
            EXPECT_EQ(f.height(), 400);
            EXPECT_EQ(f.GroupBox8->title(), S(" Счет амортизации "));
            EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("labSubAccounts"))->text(), S("с субсчетами"));
            EXPECT_EQ(f.GroupBox9->title(), S(" Группа основных средств "));
            EXPECT_EQ(f.GroupBox10->title(), S("Номер подразделения"));
            EXPECT_EQ(f.GroupBox11->title(), S("Материально ответственное лицо"));
            EXPECT_EQ(f.GetCheckBox1->text(), S("Включая подгруппы"));
            EXPECT_EQ(f.GetCheckBox2->text(), S("Включая подотделы"));
            for (QWidget* w : {f.GroupBox8, f.GroupBox9, f.GroupBox10, f.GroupBox11}) EXPECT_TRUE(w->isVisible());
            ExpectLaidOutWindow(f, "RepTotalAmort");
            if (found) Save(&f, QStringLiteral("svod_u_frm_totals.png"));
            // The account and the person take any text and check nothing.
            Type(f.GetEdit1, QStringLiteral("02.1"));
            Type(f.GetEdit4, QStringLiteral("999"));
            QTest::mouseClick(found ? f.LookButton : f.CountButton, Qt::LeftButton);
        });
        EXPECT_EQ(result, found ? 4 : 1);
        EXPECT_EQ(form.GetEdit1->GetText(), QStringLiteral("02.1"));
    }
    EXPECT_EQ(Selection(OCRep1Data()), before);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

namespace {

// The modes that read the reference books, on each server, from the sample's books.
class SvodUFrmCodes : public defaultcontent::DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("KADRY"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("KADRY"));
        t.CreateTable(false, true);
        TempFolder sample;
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/KADRY.TSV"), sample.File(QStringLiteral("KADRY.TSV"))));
        LoadSampleData(sample.Path());
        const QString forms = dir.File(QStringLiteral("TFMAN.DAT"));
        Import(forms, "TF", ":/default/TFMAN.TXT");
        // The look-ups' windows take their tool bars from the table types.
        Import(dir.File(QStringLiteral("TBLTYPES.DAT")), "TT", ":/default/TBLTYPES.TXT");
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        GetTfMan()->ListLoaded = false;
        period.CurPeriod = QStringLiteral("202612");
        keptCond_ = OCSvodCond();
        OCRep1Data().Clear();
        OCRep1Data().SvodUs.clear();
        OCRep1Data().Period = QStringLiteral("202612");
    }
    void TearDown() override
    {
        OCSvodCond() = keptCond_;
        OCRep1Data().Clear();
        OCRep1Data().SvodUs.clear();
        OCRep1Data().Period.clear();
        GetTfMan()->StoreName = previousForms_;
        GetTfMan()->ListLoaded = false;
        DefaultContentTest::TearDown();
    }

    ScriptedPrompts prompts;

private:
    QString previousForms_;
    TSvodCond keptCond_;
};

}  // namespace

// Codes typed in every mode that checks them: a code shows its name (in every label of its
// kind), one that names no row, is no number or is longer than the statement's field is
// refused with its message and the edit goes back; an apostrophe is part of the code, never of
// the statement. The selection stays as it was until "Формировать".
TEST_P(SvodUFrmCodes, TypedCodesShowTheirNamesOrAreRefusedAndTouchNothing)
{
    const QString noGroup = S("Группа с указанным кодом не обнаружена в справочнике.");
    const QString noOtdel = S("Отдел с указанным кодом не обнаружен в справочнике.");
    const QString noMol = S("МОЛ с указанным кодом не обнаружен в справочнике.");
    const QString notNumber = S("Код группы должен быть целым неотрицательным числом.");
    const QString longOtdel = S("Код длиннее поля OTDEL таблицы OC_SVVED");
    const QString longMol = S("Код длиннее поля MOL таблицы OC_SVVED");
    struct Case {
        int mode;
        const char* edit;
        const char* label;
        const char* typed;
        QString refusal;   // empty: accepted
        const char* name;  // the label's text afterwards
    } cases[] = {
        {1, "edGroup", "lbGroup", "31", {}, "Станки"},
        {1, "edGroup", "lbGroup", "999", noGroup, "Станки"},
        {1, "edGroup", "lbGroup", "-5", noGroup, "Станки"},
        {1, "edGroup", "lbGroup", "0", {}, ""},
        {1, "edOtdel", "lbOtdel", "021", {}, "Механический цех"},
        {1, "edOtdel", "lbOtdel", "21", noOtdel, "Механический цех"},
        {1, "edOtdel", "lbOtdel", "0'1", noOtdel, "Механический цех"},
        {1, "edOtdel", "lbOtdel", "01' OR '1'='1", longOtdel, "Механический цех"},
        {1, "edOtdel", "lbOtdel", "12345678901", longOtdel, "Механический цех"},
        {1, "edOtdel", "lbOtdel", "", {}, ""},
        {1, "edMol", "lbMol", "103", {}, "Сидоров Павел Андреевич"},
        {1, "edMol", "lbMol", "1'03", noMol, "Сидоров Павел Андреевич"},
        {1, "edMol", "lbMol", "12345678901", longMol, "Сидоров Павел Андреевич"},
        {1, "edMol", "lbMol", "", {}, ""},
        {2, "edOtdel2", "lbOtdel2", "021", {}, "Механический цех"},
        {2, "edOtdel2", "lbOtdel2", "99", noOtdel, "Механический цех"},
        {2, "edGroup2", "lbGroup2", "32", {}, "Вычислительная техника"},
        {2, "edGroup2", "lbGroup2", "77", noGroup, "Вычислительная техника"},
        {2, "edMol2", "lbMol2", "104", {}, "Кузнецова Мария Ивановна"},
        {2, "edMol2", "lbMol2", "999", noMol, "Кузнецова Мария Ивановна"},
        {3, "GetEdit2", "labGrName", "31", {}, "Станки"},
        {3, "GetEdit2", "labGrName", "3x", notNumber, "Станки"},
        {3, "GetEdit2", "labGrName", "77", noGroup, "Станки"},
        {3, "GetEdit3", "labPodrName", "022", {}, "Сборочный цех"},
        {3, "GetEdit3", "labPodrName", "9'9", noOtdel, "Сборочный цех"},
    };
    OCRep1Data().SvodUs = QStringLiteral("#2;;0;0;0;;0;0");
    const QString before = Selection(OCRep1Data());
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        TSvodUFrm form;
        form.Tag = mode;
        EXPECT_EQ(Shown(form, [&](TSvodUFrm& f) {
                      for (const Case& c : cases) {
                          if (c.mode != mode) continue;
                          SCOPED_TRACE(c.typed);
                          auto* edit = f.findChild<TGetEdit*>(QLatin1String(c.edit));
                          auto* label = f.findChild<QLabel*>(QLatin1String(c.label));
                          ASSERT_TRUE(edit && label);
                          const QString was = edit->GetText();
                          if (!c.refusal.isEmpty()) prompts.Answer(mrOk, c.refusal);
                          Type(edit, S(c.typed));
                          EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
                          if (!c.refusal.isEmpty()) {
                              QTest::keyClick(edit, Qt::Key_Escape);
                              EXPECT_EQ(edit->GetText(), was);
                          }
                          EXPECT_EQ(label->text(), S(c.name));
                      }
                      // A group's name shows in the group labels of every page.
                      if (mode == 3) {
                          EXPECT_EQ(f.lbGroup->text(), S("Станки"));
                          EXPECT_EQ(f.lbGroup2->text(), S("Станки"));
                      }
                      Save(&f, QStringLiteral("svod_u_frm_codes_%1_%2.png").arg(mode).arg(Kind()));
                      QTest::mouseClick(f.CancelButton, Qt::LeftButton);
                  }),
                  2);
        EXPECT_EQ(Selection(OCRep1Data()), before);
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The consolidated statement: the restored selection shows with its names, the user changes
// it by keys and clicks, "Формировать" writes it into the record with its parameter text, and
// the next showing reads the record again.
TEST_P(SvodUFrmCodes, TheConsolidatedStatementShowsAndWritesItsSelection)
{
    TRep1Data& data = OCRep1Data();
    data.GroupCod = 31;
    data.GroupWithSub = true;
    data.OtdelCod = QStringLiteral("021");
    data.MolCod = QStringLiteral("103");
    data.SortBy = 1;
    data.ObjectScope = 1;
    data.GroupCond = QStringLiteral("(SUBCOD=31)");
    TSvodUFrm form;
    form.Tag = 1;
    form.FFound = true;
    form.LookButton->hide();
    form.CancelButton->move(109, form.CancelButton->y());
    form.HelpButton->show();
    form.HelpContext = 2000;
    int result = Shown(form, [&](TSvodUFrm& f) {
        EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), QStringLiteral("Svved"));
        EXPECT_EQ(f.height(), 497);
        EXPECT_EQ(f.LPeriod->text(), S("Сводная оборотная ведомость за Декабрь 2026 г."));
        EXPECT_EQ(f.LFound->text(), S("уже сформирована. Что будем делать?"));
        EXPECT_EQ(f.edGroup->Value().AsInteger(), 31);
        EXPECT_TRUE(f.chkGroup->isChecked());
        EXPECT_EQ(f.edOtdel->GetText(), QStringLiteral("021"));
        EXPECT_FALSE(f.chkOtdel->isChecked());
        EXPECT_EQ(f.edMol->GetText(), QStringLiteral("103"));
        EXPECT_TRUE(f.SortDevision->isChecked());
        EXPECT_EQ(f.RadioGroup1->GetItemIndex(), 1);
        EXPECT_EQ(f.lbGroup->text(), S("Станки"));
        EXPECT_EQ(f.lbOtdel->text(), S("Механический цех"));
        EXPECT_EQ(f.lbMol->text(), S("Сидоров Павел Андреевич"));
        // The names shown are the record's for printing.
        EXPECT_EQ(data.GroupName, S("Станки"));
        EXPECT_EQ(data.OtdelName, S("Механический цех"));
        EXPECT_EQ(data.MolName, S("Сидоров Павел Андреевич"));
        for (const auto& [w, text] : std::initializer_list<std::pair<QAbstractButton*, const char*>>{
                 {f.chkGroup, "Включая подгруппы"},
                 {f.chkOtdel, "Включая подотделы"},
                 {f.SortGroup, "По группам из реестра"},
                 {f.SortDevision, "По подразделениям предприятия"},
                 {f.SortMol, "По материально ответственным лицам"}})
            EXPECT_EQ(w->text(), S(text));
        EXPECT_EQ(f.RadioGroup1->title(), S("Объекты"));
        EXPECT_EQ(f.edGroup->F7Hint().split(u'\n').size(), 4);
        ExpectLaidOutWindow(f, "Svved");
        Save(&f, QStringLiteral("svod_u_frm_svved_%1.png").arg(Kind()));

        // The selection changed: codes typed, boxes and buttons clicked.
        Type(f.edGroup, QStringLiteral("32"));
        EXPECT_EQ(f.lbGroup->text(), S("Вычислительная техника"));
        ClickCheck(f.chkGroup);
        Type(f.edOtdel, QStringLiteral("022"));
        ClickCheck(f.chkOtdel);
        Type(f.edMol, QStringLiteral("104"));
        ClickCheck(f.SortMol);
        ClickRadio(f.RadioGroup1, 0);
        // Nothing reaches the record before "Формировать".
        EXPECT_EQ(data.GroupCod, 31);
        EXPECT_EQ(data.OtdelCod, QStringLiteral("021"));
        QTest::mouseClick(f.HelpButton, Qt::LeftButton);
        QTest::mouseClick(f.CountButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Selection(data), S("otdel=022+ group=32 mol=104 sort=2 objects=0 text=#2;022;1;32;0;104;2;0"));
    EXPECT_EQ(data.GroupName, S("Вычислительная техника"));
    EXPECT_EQ(data.OtdelName, S("Сборочный цех"));
    EXPECT_EQ(data.MolName, S("Кузнецова Мария Ивановна"));
    // The conditions of the builders go with the old choice.
    EXPECT_TRUE(data.GroupCond.isEmpty());
    EXPECT_EQ(data.Period, QStringLiteral("202612"));

    // Shown again, the form reads the record again; a code typed and left while still being
    // edited is checked before anything is written.
    data.SortBy = 0;
    form.FFound = false;
    result = Shown(form, [&](TSvodUFrm& f) {
        EXPECT_EQ(f.LFound->text(), S("не формировалась. Что будем делать?"));
        EXPECT_TRUE(f.SortGroup->isChecked());
        EXPECT_EQ(f.edGroup->Value().AsInteger(), 32);
        EXPECT_EQ(f.edOtdel->GetText(), QStringLiteral("022"));
        prompts.Answer(mrOk, S("Отдел с указанным кодом не обнаружен в справочнике."));
        f.edOtdel->setFocus();
        QTest::keyClicks(f.edOtdel, QStringLiteral("77"));
        QTest::mouseClick(f.CountButton, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        QTest::keyClick(f.edOtdel, Qt::Key_Escape);
        QTest::mouseClick(f.CountButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Selection(data), S("otdel=022+ group=32 mol=104 sort=0 objects=0 text=#2;022;1;32;0;104;0;0"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// A restored code the book lacks leaves its label as it was; a book that cannot be read
// clears its code; the look-up of such a book says so and the edit keeps its value.
TEST_P(SvodUFrmCodes, ARestoredCodeWithoutItsRowOrItsBookShowsNoName)
{
    TRep1Data& data = OCRep1Data();
    data.GroupCod = 77;
    data.OtdelCod = QStringLiteral("099");
    data.MolCod = QStringLiteral("103");
    Run(QStringLiteral("DROP TABLE KADRY"));
    TSvodUFrm form;
    form.Tag = 1;
    EXPECT_EQ(Shown(form, [&](TSvodUFrm& f) {
                  EXPECT_EQ(f.edGroup->Value().AsInteger(), 77);
                  EXPECT_TRUE(f.lbGroup->text().isEmpty());
                  EXPECT_EQ(f.edOtdel->GetText(), QStringLiteral("099"));
                  EXPECT_TRUE(f.lbOtdel->text().isEmpty());
                  EXPECT_TRUE(f.edMol->GetText().isEmpty());
                  EXPECT_TRUE(f.lbMol->text().isEmpty());
                  // F7 over the missing table: its error, the edit as it was.
                  prompts.Answer(mrOk);
                  f.edMol->setFocus();
                  QTest::keyClick(f.edMol, Qt::Key_F7);
                  EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
                  EXPECT_TRUE(f.edMol->GetText().isEmpty());
                  // A code typed into it: the error, the edit as it was.
                  prompts.Answer(mrOk);
                  Type(f.edMol, QStringLiteral("103"));
                  EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
                  QTest::keyClick(f.edMol, Qt::Key_Escape);
                  EXPECT_TRUE(f.edMol->GetText().isEmpty());
                  QTest::mouseClick(f.CancelButton, Qt::LeftButton);
              }),
              2);
    EXPECT_EQ(data.MolCod, QStringLiteral("103"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// An old parameter text read from the sample's books: a padded code is the one code whose
// padded form it is; "1" and "01" padded alike are none.
TEST_P(SvodUFrmCodes, AnOldParameterTextFindsItsCodesInTheBooks)
{
    const TSvodUsWidths widths = SvodUsWidths();
    ASSERT_EQ(widths.Otdel, 10);
    ASSERT_EQ(widths.Mol, 10);
    const struct {
        const char* text;
        const char* otdel;
        const char* mol;
    } cases[] = {
        {"0000000021" "1" "0031" "0" "0000000103" "1" "1", "021", "103"},
        {"0000000002" "0" "0000" "0" "0000000000" "0" "0", "02", ""},
        {"0000000001" "0" "0000" "0" "0000000101" "0" "0", "", "101"},
    };
    Run(QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) VALUES ('1', 'Первый')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRep1Data d;
        ASSERT_TRUE(DecodeSvodUs(QLatin1String(c.text), d, true));
        EXPECT_EQ(d.OtdelCod, QLatin1String(c.otdel));
        EXPECT_EQ(d.MolCod, QLatin1String(c.mol));
    }
    // The new text needs no book.
    Run(QStringLiteral("DROP TABLE KADRY"));
    TRep1Data d;
    ASSERT_TRUE(DecodeSvodUs(QStringLiteral("#2;1;0;0;0;103;2;0"), d, true));
    EXPECT_EQ(d.OtdelCod, QStringLiteral("1"));
    EXPECT_EQ(d.MolCod, QStringLiteral("103"));
    // An old text whose book cannot be read: the error reaches the caller, nothing changes.
    TRep1Data kept;
    EXPECT_THROW(DecodeSvodUs(QStringLiteral("0000000021" "1" "0031" "0" "0000000103" "1" "1"), kept, true),
                 std::exception);
    EXPECT_TRUE(kept.OtdelCod.isEmpty());
    EXPECT_EQ(kept.GroupCod, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SvodUFrmCodes, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Escape cancels the form in every mode, from whatever control has the focus as it opens
// (a code edit of the consolidated statement and of the material report, a check box of the
// summary): nothing is formed.
TEST_F(SvodUFrmForms, EscapeCancelsEveryMode)
{
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        OCRep1Data().Clear();
        OCRep1Data().SvodUs = QString(mode == 3 ? 17 : 15, u'0');
        TSvodUFrm form;
        form.Tag = mode;
        QString focused;
        bool closed = false;
        const int result = Shown(form, [&](TSvodUFrm& f) {
            QWidget* focus = QApplication::focusWidget();
            focused = focus ? focus->objectName() : QString();
            QTest::keyClick(focus ? focus : &f, Qt::Key_Escape);
            closed = !f.isVisible();
        });
        EXPECT_TRUE(closed) << focused.toStdString();
        EXPECT_EQ(result, 2);
    }
}
