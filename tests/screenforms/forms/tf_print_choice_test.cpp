// The print command of a table form on each server: the items it offers by the description,
// the mode and the caller's list, which dialog asks and what each answer runs; a template
// over the form's filtered or restricted table; the last choice's default and its key.

#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "reports/report_dump.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/cond_item.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CapturedReport final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        rows = DumpReportRows(report);
        return 1;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    std::vector<QString> rows{"не показан"};
};

class TfPrintChoice : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        InstallTfPrintChoice();
        TfWndServices().PrintAsList = [this](TTfWndForm&, const QString& caption, TXDBGrid&, const QString& alias) {
            calls << "список " + caption + " " + alias;
        };
        previousPrinter_ = SetTableFormPrinter(
            [this](const TTfInfo&, TDataSet*, int, int flags) {
                calls << "формы " + QString::number(flags);
                return true;
            });
        previousOutput_ = ReportOutput();
        SetReportOutput(&output);
        MakeTemplates();
    }
    void TearDown() override
    {
        SetReportOutput(previousOutput_);
        SetTableFormPrinter(previousPrinter_);
        ReportManServices() = TReportManServices();
        GetReportMan()->StoreName.clear();
        GetReportMan()->Loaded = false;
        TfWndServices() = {};
        TfWindow::TearDown();
    }
    // Templates over CARDS sorted by ID, by NAIM, by KOD (no index), and one of rows given by
    // the program.
    void MakeTemplates()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File("REPMAN.DAT")));
        store.SetSign(1, "RE");
        for (auto [alias, caption, sort, kind] :
             {std::tuple{"CARD_LIST", "Ведомость карточек", "ID", 0}, std::tuple{"CARD_NAME", "По наименованиям", "NAIM", 0},
              std::tuple{"CARD_KOD", "По кодам", "KOD", 0}, std::tuple{"ROWS", "Строки программы", "", 2}}) {
            TXRInfo t;
            t.Alias = QString::fromUtf8(alias);
            t.Caption = QString::fromUtf8(caption);
            t.SourceKind = quint8(kind);
            t.TableAlias = "CARDS";
            t.SortFields = QString::fromUtf8(sort);
            TXRHeaderItem* item = t.Header->AddChild();
            item->Id = "NAIM";
            item->CaptionText = "NAIM";
            TXRColumn* c = item->Column();
            c->ValueSource = 0;
            c->FieldName = "NAIM";
            c->ValueType = 1;
            t.Write(store, -1);
        }
        store.Close();
        GetReportMan()->StoreName = dir.File("REPMAN.DAT");
        ReportManServices().ParamsOpen = [] { return true; };
        ReportManServices().ReadDatFileList = [this](TDescript*, QStringList& list) {
            list = QStringList{dir.File("REPMAN.DAT")};
            return 0;
        };
        GetReportMan()->Loaded = false;
    }
    // The description OC_PRINT with its printed forms and templates and a condition on NAIM.
    TTfWndForm* OpenForm(const QString& prtForms, const QString& templates)
    {
        const QString alias = "OC_PRINT" + QString::number(++forms_);
        Save(alias, "Карточки", [&](TTfInfo& i) {
            i.PrtForms = prtForms;
            i.RepTemplates = templates;
            TCondItem& c = i.Conds.Add();
            c.ID = 1;
            c.Name = "Наименование";
            c.FieldNames = "NAIM";
        });
        return Open(alias);
    }
    static void FilterOutBuilding(TTfWndForm& w)
    {
        TCondItem& c = w.Table()->Conds.Filter.GetItem(0);
        c.Op = coNotEqual;
        SetCondValueText(c.Value1, "Здание");
        w.Table()->SetTableFilter(false);
    }

    QStringList calls;
    CapturedReport output;

private:
    TTableFormPrinter previousPrinter_;
    TReportOutput* previousOutput_ = nullptr;
    int forms_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfPrintChoice, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Each case: the description's printed forms and templates, the mode, the caller's list, the
// filter set or not, the answer (-2 no dialog expected) and whether "MS Excel" is pressed;
// the dialog ("" none, "choice" or "print"), its items and default, the result and what ran.
TEST_P(TfPrintChoice, TheItemsTheDialogAndWhatEachAnswerRuns)
{
    struct Case {
        const char* name;
        const char* prtForms;
        const char* templates;
        int mode;
        const char* callerList;
        bool filtered;
        int answer;
        bool excel;
        const char* dialog;
        QStringList items;
        int defaultIndex;
        int result;
        QStringList ran;
    };
    const QString std = "Стандартный отчет по табличной форме";
    const Case cases[] = {
        {"the standard report alone runs at once", "", "", -1, "Стандартный отчет по табличной форме", false, -2, false,
         "", {}, 0, 0, {"список Карточки @"}},
        {"mode 7 offers no standard report", "FORM1", "", 7, "Стандартный отчет по табличной форме", false, -2, false,
         "", {}, 0, 1, {"формы 1"}},
        {"nothing to offer: the message", "", "", 0, "Стандартный отчет по табличной форме", false, -2, false, "", {}, 0,
         -1, {}},
        {"templates: unknown, repeated and program-row ones left out", "", "CARD_LIST;ROWS;НЕТ_ТАКОГО;card_list", -1,
         "Стандартный отчет по табличной форме", false, 1, false, "print", {std, "Ведомость карточек"}, 0, 2,
         {"D Авто", "D Станок", "D Здание"}},
        {"a caller's item with \"*\" sent to MS Excel", "", "", -1, "Стандартный отчет по табличной форме;Свод=SV*;Опись",
         false, 1, true, "print", {std, "Свод", "Опись"}, 0, 103, {}},
        {"a caller's item without \"*\"", "", "", -1, "Стандартный отчет по табличной форме;Свод=SV*;Опись", false, 2,
         false, "print", {std, "Свод", "Опись"}, 0, 4, {}},
        {"printed forms of the current record", "FORM1", "", -1, "Стандартный отчет по табличной форме", false, 0, false,
         "choice", {"Печатную форму документа по шаблону", std}, 0, 1, {"формы 1"}},
        {"filtered rows become the default", "FORM1", "", -1, "Стандартный отчет по табличной форме", true, 1, false,
         "choice", {"Печатную форму документа по шаблону", "То же для всех отфильтрованных строк", std}, 1, 1,
         {"формы 2"}},
        {"the list from the choice", "FORM1", "", -1, "Стандартный отчет по табличной форме", false, 1, false, "choice",
         {"Печатную форму документа по шаблону", std}, 0, 0, {"список Карточки @"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        output.rows = {"не показан"};
        prompts.choices.clear();
        prompts.printChoices.clear();
        TTfWndForm* w = OpenForm(QString::fromUtf8(c.prtForms), QString::fromUtf8(c.templates));
        ASSERT_NE(w, nullptr);
        if (c.filtered) FilterOutBuilding(*w);
        if (c.answer >= 0) prompts.AnswerChoice(c.answer);
        if (c.result == -1) prompts.Answer(mrOk, "не указано ни одного шаблона отчета");
        prompts.printChoiceDocument = c.excel;
        const int result = PrintTfStandard(w, c.mode, QString::fromUtf8(c.callerList), true);
        EXPECT_EQ(result, c.result);
        const QString dialog = !prompts.printChoices.empty() ? "print" : !prompts.choices.empty() ? "choice" : "";
        EXPECT_EQ(dialog, QString::fromUtf8(c.dialog));
        if (dialog == "print") {
            EXPECT_EQ(prompts.printChoices[0].items, c.items);
            EXPECT_EQ(prompts.printChoices[0].defaultIndex, c.defaultIndex);
            EXPECT_EQ(prompts.printChoices[0].caption, w->Caption());
        } else if (dialog == "choice") {
            EXPECT_EQ(prompts.choices[0].items, c.items);
            EXPECT_EQ(prompts.choices[0].defaultIndex, c.defaultIndex);
            EXPECT_EQ(prompts.choices[0].groupCaption, " Что будем печатать? ");
            EXPECT_EQ(prompts.choices[0].okCaption, "Печать");
        }
        if (c.result == 2) {
            QStringList rows(output.rows.begin(), output.rows.end());
            EXPECT_EQ(rows.size(), c.ran.size()) << rows.join('\n').toStdString();
        } else {
            QStringList ran = c.ran;
            ran.replaceInStrings("@", w->Info()->TfAlias);
            EXPECT_EQ(calls, ran);
        }
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join('\n').toStdString();
        w->Close();
        QApplication::processEvents();
    }
}

// A template over the filtered table: the filter question, kept (the table's own rows) or
// taken off (every row); a restriction that contradicts the template's order goes through
// the template's own query with the restriction as its condition; key fields without an
// index say so and print nothing.
TEST_P(TfPrintChoice, ATemplateOverTheFilteredOrRestrictedTable)
{
    struct Case {
        const char* name;
        const char* templ;
        bool filtered;
        int restrictTo;  // 0 none
        int filterAnswer;
        int rows;
        const char* error;
    };
    const Case cases[] = {
        {"the filter kept", "CARD_LIST", true, 0, 0, 2, ""},
        {"the filter taken off", "CARD_LIST", true, 0, 1, 3, ""},
        {"no filter", "CARD_LIST", false, 0, -2, 3, ""},
        {"a restriction against the template's order", "CARD_NAME", false, 2, -2, 1, ""},
        {"key fields without an index", "CARD_KOD", false, 0, -2, -1, "KOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        output.rows = {"не показан"};
        TTfWndForm* w = OpenForm("", QString::fromUtf8(c.templ));
        ASSERT_NE(w, nullptr);
        if (c.filtered) FilterOutBuilding(*w);
        if (c.restrictTo) {
            TRestrictInfo r;
            r.KeyField[0] = "ID";
            r.KeyVal[0] = QString::number(c.restrictTo);
            r.NumKeyFields = 1;
            r.NumKeyVals = 1;
            w->Table()->ApplyRestriction(&r);
        }
        if (c.filterAnswer >= 0) prompts.AnswerChoice(c.filterAnswer, "На таблицу наложен фильтр");
        if (*c.error) prompts.Answer(mrOk, QString::fromUtf8(c.error));
        const int result = PrintTfStandard(w, -1, QString(), true);
        if (c.rows < 0) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(output.rows, std::vector<QString>{"не показан"});
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(int(output.rows.size()), c.rows) << ShowReportRows(output.rows);
        }
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join('\n').toStdString();
        w->Close();
        QApplication::processEvents();
    }
}

// A stored template is the default unless marked or filtered rows make theirs; a caller's
// code with "!" wins even then.
TEST_P(TfPrintChoice, TheLastChoiceIsTheDefaultUnlessRowsAreMarked)
{
    struct Case {
        bool marked;
        const char* last;
        int defaultIndex;
    };
    const Case cases[] = {{false, "", -1}, {false, "card_list", 3}, {true, "card_list", 1}, {true, "EX!", 3},
                          {false, "EX!", 2}};
    for (const Case& c : cases) {
        TTfPrintOffer offer;
        offer.HasInfo = true;
        offer.Mode = 2;
        offer.CallerList = "Список;Особый=EX!";
        offer.FormCaption = "Форма";
        offer.Marked = c.marked;
        offer.Templates = "CARD_LIST";
        offer.Last = QString::fromUtf8(c.last);
        const TTfPrintChoice choice = BuildTfPrintChoice(offer);
        SCOPED_TRACE(choice.Captions.join(", ").toStdString());
        EXPECT_EQ(choice.Default, c.defaultIndex) << c.last << (c.marked ? " marked" : "");
    }
}

// The key of the last choice: the alias itself up to 11 characters; a longer one keeps its
// first five and a check of the whole, so forms that agree in their first 11 characters keep
// choices of their own, within the parameter name's 15 characters.
TEST(TfPrintChoiceKey, ShortAliasesKeepTheirKeyLongOnesGetAChecksum)
{
    EXPECT_EQ(TfLastChoiceKey("OC_NOM"), "prt_OC_NOM");
    EXPECT_EQ(TfLastChoiceKey("ABCDEFGHIJK"), "prt_ABCDEFGHIJK");
    const QString a = TfLastChoiceKey("OC_NOM_GROUPS_WORK01");
    const QString b = TfLastChoiceKey("OC_NOM_GROUPS_WORK02");
    EXPECT_EQ(a.size(), 15);
    EXPECT_TRUE(a.startsWith("prt_OC_NO~")) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.mid(10), TfLastChoiceKey("oc_nom_groups_work01").mid(10));
    // CRC-32 of "OC_NOM_GROUPS_WORK01" modulo 36^5 in the digits 0-9A-Z.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : QByteArray("OC_NOM_GROUPS_WORK01")) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    EXPECT_EQ(a.mid(10), QString::number((~crc) % 60466176u, 36).toUpper().rightJustified(5, u'0'));
}

}  // namespace

#include "common/forms/val_list_lookup_form.h"
#include "tableforms/tt_man.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// "Выбор типа таблицы": "<нет>" first and chosen for an unknown code; OK gives the empty code,
// a cancel leaves the code as it was.
TEST_P(TfPrintChoice, ChooseTableTypeOffersNoTypeFirst)
{
    // A first start of the types' manager offers to make its empty store.
    if (!GetTTypeMan()->Loaded) prompts.Answer(mrYes, "описаниями типов таблиц");
    for (const bool ok : {true, false}) {
        QString title, first;
        int current = -1;
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* f = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            title = f->windowTitle();
            first = f->Line(0);
            current = f->CurrentLine();
            f->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("choose_table_type.png"));
            QTest::mouseClick(ok ? f->OkBtn : f->CancelBtn, Qt::LeftButton);
        });
        timer->start();
        QString code = "НЕТ_ТАКОГО";
        EXPECT_EQ(ChooseTableType(code), ok);
        EXPECT_EQ(title, "Выбор типа таблицы");
        EXPECT_EQ(first, "<нет>\tТип не задан");
        EXPECT_EQ(current, 0);
        EXPECT_EQ(code, ok ? QString() : QString("НЕТ_ТАКОГО"));
    }
}

}  // namespace
