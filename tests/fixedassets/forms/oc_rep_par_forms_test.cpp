// The movement report and the object list from the report window of the sample enterprise:
// the page's choices, "Печатать", the parameter dialog of the chosen entry (its rows, dates
// typed and chosen, a code chosen with F7 or typed), "Выполнить" and the report in the
// preview with the rows the answers mean; the refused answers, the silent cancel, a field
// the installation lacks and a damaged table of parameter sets. The dialogs are saved as
// pictures.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_rep_par_form.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/oc_rep_par.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_info.h"
#include "on_modal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "reports/report_dump.h"
#include "platform/base/date_time.h"
#include "common/mdate.h"
#include "reports/report_man.h"
#include "reports/xreport.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "fixedassets/forms/oc_report_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

namespace {

class OCRepParForms : public OCReportWindowFixture {};

// The report preview of a test: the rows and parameters of each report shown.
class Preview final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        alias = report.RepAlias();
        rows = DumpReportRows(report);
        if (report.Info)
            for (int i = 0; i < report.Info->Params->Count(); ++i)
                params[report.Info->Params->Items(i)->Name.toUpper()] = report.Info->Params->Items(i)->Value;
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    // The data rows whose first cell is not empty.
    QStringList Data() const
    {
        QStringList out;
        for (const QString& r : rows) {
            if (!r.startsWith(QStringLiteral("D ")) || IsEndTotalsRow(r)) continue;
            QString text = r.mid(2);
            const int flags = text.indexOf(QStringLiteral(" {"));
            if (flags >= 0) text = text.left(flags);
            if (!text.split(u'|').value(0).trimmed().isEmpty()) out << text;
        }
        return out;
    }
    int shown = 0;
    QString alias;
    std::vector<QString> rows;
    std::map<QString, QString> params;
};

QDate DateOf(const QString& text)
{
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
}

TGetEdit* EditOf(QWidget* d, const char* name)
{
    auto* e = d->findChild<TGetEdit*>(QLatin1String(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

// Types the text into the edit as a user does: Return opens it with its text selected, the
// text replaces it, Return takes it and moves on.
void Type(TGetEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    else QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The captions of the dialog's rows, in order.
QStringList Captions(QWidget* d)
{
    QList<QLabel*> labels;
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->objectName().endsWith(QStringLiteral("CaptionLabel"))) labels << l;
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    QStringList out;
    for (QLabel* l : labels) out << l->text();
    return out;
}

// "Выполнить" by the keyboard.
void Execute(QWidget* d)
{
    auto* ok = d->findChild<QPushButton*>(QStringLiteral("OkButton"));
    ASSERT_NE(ok, nullptr);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
}

// The movement report of one group over two years from the menu: the group's page choices,
// the dialog of entry 4 with the current period's first day and today, the period typed, the
// group chosen with F7 and then typed by hand; the detailed report holds the group's
// movements of the period and is titled with them.
TEST_F(OCRepParForms, TheMovementReportOfOneGroupInAPeriod)
{
    Preview preview;
    SetReportOutput(&preview);
    bool asked = false;
    EXPECT_TRUE(FromMenu("Движение ОС", [&](TOCRepWnd& w) {
        ClickRadio(w.SposobMoveRadioGroup, 4);
        ClickRadio(w.VidMoveRadioGroup, 1);
        const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
            asked = true;
            EXPECT_TRUE(WaitModalActive(d));
            EXPECT_EQ(d->windowTitle(), S("Движение ОС"));
            EXPECT_EQ(Captions(d), (QStringList{S("Самая ранняя дата операции:"), S("Самая поздняя дата операции:"),
                                               S("Код группы ОС:")}));
            TGetEdit* beg = EditOf(d, "BEG_DATEEdit");
            TGetEdit* end = EditOf(d, "END_DATEEdit");
            TGetEdit* group = EditOf(d, "SUBCODEdit");
            if (!beg || !end || !group) {
                d->close();
                return;
            }
            EXPECT_EQ(TMDate(beg->Value()).AsText(), S("01.12.2026"));
            EXPECT_EQ(TMDate(end->Value()).AsText(), S("31.12.2026"));
            EXPECT_TRUE(group->Value().IsEmpty());
            EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("OkButton"))->text(), S("Выполнить"));
            EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), S("Отменить"));
            EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("btHelp"))->text(), S("Справка"));
            Save(d, "oc_rep_par_entry4.png");
            Type(beg, QStringLiteral("01012021"));
            // The date choice for the end, answered as its calendar would be.
            prompts.AnswerText(QStringLiteral("31.12.2022"));
            end->setFocus();
            QTest::keyClick(end, Qt::Key_F7);
            EXPECT_EQ(TMDate(end->Value()).AsText(), S("31.12.2022"));
            // F7 on the group: its reference book; the row chosen gives the code and the name.
            bool looked = false;
            const auto book = OnModalOver(d, "TLookupForm", [&](QWidget* lookup) {
                looked = true;
                EXPECT_TRUE(WaitModalActive(lookup));
                auto* ok = lookup->findChild<QPushButton*>(QStringLiteral("OkBtn"));
                if (!ok) {
                    lookup->close();
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            group->setFocus();
            QTest::keyClick(group, Qt::Key_F7);
            EXPECT_TRUE(looked);
            QLabel* name = FindValueLabel(d, QStringLiteral("SUBCODEdit"));
            ASSERT_NE(name, nullptr);
            const QString chosen = group->Value().AsString();
            EXPECT_FALSE(chosen.isEmpty());
            EXPECT_EQ(name->text(), Scalar(QStringLiteral("SELECT GR_NAME FROM OC_GROUP WHERE COD = ") + chosen));
            Save(d, "oc_rep_par_entry4_chosen.png");
            // Typed by hand, the code names no row yet: the name goes.
            Type(group, QStringLiteral("31"));
            EXPECT_EQ(group->Value().AsString(), S("31"));
            EXPECT_TRUE(name->text().isEmpty());
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            Execute(d);
        });
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
    }));
    SetReportOutput(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(preview.shown, 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, S("OC_MOVE1"));
    EXPECT_EQ(preview.params["REP_TITLE"], S(" по группе ОС 31 за период с 01.01.2021 по 31.12.2022"));
    EXPECT_EQ(preview.params["END_DATE"], S("31.12.2022"));
    // The group's movements of the two years, by their inventory numbers.
    QStringList meant;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW, OPER_DATE FROM OC_MOVE WHERE SUBCOD = 31");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QDate d = DateOf(q.Fields()[1].AsString());
            if (d.year() == 2021 || d.year() == 2022) meant << q.Fields()[0].AsString().trimmed();
        }
    }
    ASSERT_FALSE(meant.isEmpty());
    QStringList printed;
    for (const QString& r : preview.Data())
        for (const QString& cell : r.split(u'|'))
            if (cell.trimmed().size() == 5 && cell.trimmed().startsWith(QStringLiteral("01"))) printed << cell.trimmed();
    printed.sort();
    meant.sort();
    EXPECT_EQ(printed, meant) << ShowReportRows(preview.rows);
}

// The object list of one group, detailed, and the inventory book: the entries 10 and 11, the
// rows typed, the cards put into operation by the date, of the group alone, and for the book
// every card put into operation by the date, without title words.
TEST_F(OCRepParForms, TheObjectListOfOneGroupAndTheInventoryBook)
{
    struct Case {
        int way, view;
        const char* picture;
        QStringList captions;
        const char* group;
        const char* alias;
        const char* title;
        const char* where;
    } cases[] = {
        {5, 1, "oc_rep_par_entry10.png",
         {S("Наиболее поздняя дата ввода основных средств:"), S("Код группы ОС:")}, "32", "OC_REP1",
         " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по группе ОС 32", "SUBCOD = 32"},
        {6, 0, "oc_rep_par_entry11.png", {S("Наиболее поздняя дата ввода основных средств:")}, nullptr, "OC_INW_BOOK",
         "", "1 = 1"},
        // The totals by group of the objects in operation: a row per group, no card's number.
        {0, 4, "oc_rep_par_entry18.png", {S("Наиболее поздняя дата ввода основных средств:")}, nullptr, "OC_REP2",
         " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ  по всему предприятию ", "DSPIS IS NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        Preview preview;
        SetReportOutput(&preview);
        EXPECT_TRUE(FromMenu("Перечень объектов", [&](TOCRepWnd& w) {
            ClickRadio(w.SposobOCRadioGroup, c.way);
            if (w.VidOCRadioGroup->isEnabled()) ClickRadio(w.VidOCRadioGroup, c.view);
            const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
                EXPECT_TRUE(WaitModalActive(d));
                EXPECT_EQ(d->windowTitle(), S("Перечень объектов"));
                EXPECT_EQ(Captions(d), c.captions);
                Save(d, c.picture);
                if (TGetEdit* e = EditOf(d, "DPRIHEdit")) Type(e, QStringLiteral("31122023"));
                if (c.group)
                    if (TGetEdit* e = EditOf(d, "SUBCODEdit")) Type(e, QLatin1String(c.group));
                Execute(d);
            });
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        }));
        SetReportOutput(nullptr);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(preview.shown, 1) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(preview.alias, QLatin1String(c.alias));
        EXPECT_EQ(preview.params["REP_TITLE"], S(c.title));
        EXPECT_EQ(preview.params["END_DATE"], S("31.12.2023"));
        QStringList meant;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW, DPRIH, COALESCE(CTOIM, 0) FROM OC_NOM WHERE ") + QLatin1String(c.where);
        q.Open();
        double value = 0;
        for (; !q.Eof(); q.Next()) {
            const QDate d = DateOf(q.Fields()[1].AsString());
            if (d.isValid() && d <= QDate(2023, 12, 31)) {
                meant << q.Fields()[0].AsString().trimmed();
                value += q.Fields()[2].AsFloat();
            }
        }
        ASSERT_FALSE(meant.isEmpty());
        if (preview.alias == u"OC_REP2") {
            // The last row is the grand total: the number of the cards and their value.
            ASSERT_FALSE(preview.rows.empty());
            const QStringList grand = preview.rows.back().mid(2).section(QStringLiteral(" {"), 0, 0).split(u'|');
            ASSERT_GE(grand.size(), 3) << ShowReportRows(preview.rows);
            EXPECT_EQ(grand[1].toInt(), meant.size()) << ShowReportRows(preview.rows);
            // Thousands separated by a blank, as the grids show amounts.
            EXPECT_NEAR(QString(grand[2]).remove(u' ').toDouble(), value, 0.005);
            EXPECT_TRUE(value < 1000 || grand[2].contains(u' ')) << grand[2].toStdString();
            continue;
        }
        QStringList printed;
        for (const QString& r : preview.Data())
            for (const QString& cell : r.split(u'|'))
                if (cell.trimmed().size() == 5 && cell.trimmed().startsWith(QStringLiteral("01"))) printed << cell.trimmed();
        printed.sort();
        meant.sort();
        EXPECT_EQ(printed, meant) << ShowReportRows(preview.rows);
    }
}

// What the dialog refuses keeps it open on the field: a number row that is no whole number,
// a date that is none; an apostrophe in a text row is part of the code, so nothing matches;
// the dialog cancelled prints nothing and says nothing.
TEST_F(OCRepParForms, RefusedAnswersKeepTheDialogOpenOnTheirField)
{
    Preview preview;
    SetReportOutput(&preview);
    EXPECT_TRUE(FromMenu("Движение ОС", [&](TOCRepWnd& w) {
        ClickRadio(w.SposobMoveRadioGroup, 1);
        const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
            EXPECT_TRUE(WaitModalActive(d));
            TGetEdit* code = EditOf(d, "OPER_CODEdit");
            TGetEdit* end = EditOf(d, "END_DATEEdit");
            if (!code || !end) {
                d->close();
                return;
            }
            Type(code, QStringLiteral("1 OR 1=1"));
            prompts.Answer(mrOk, S("Значение '1 OR 1=1' не является числом"));
            Execute(d);
            EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(code->hasFocus());
            Type(code, QStringLiteral("1.5"));
            prompts.Answer(mrOk, S("Недопустимый код в условии отбора: 1.5"));
            Execute(d);
            EXPECT_TRUE(d->isVisible());
            Type(code, QString());
            // A date that is none is refused by its edit, which keeps the date it had.
            const QString before = TMDate(end->Value()).AsText();
            prompts.Answer(mrOk, S("Неверный формат даты"));
            Type(end, QStringLiteral("31022026"));
            EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
            if (end->Editing()) QTest::keyClick(end, Qt::Key_Escape);
            EXPECT_EQ(TMDate(end->Value()).AsText(), before);
            Save(d, "oc_rep_par_entry1.png");
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        });
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
    }));
    EXPECT_EQ(preview.shown, 0);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    // An apostrophe in a department's code: the code as typed, no movement of it.
    EXPECT_TRUE(FromMenu("Движение ОС", [&](TOCRepWnd& w) {
        ClickRadio(w.SposobMoveRadioGroup, 3);
        const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
            EXPECT_TRUE(WaitModalActive(d));
            if (TGetEdit* e = EditOf(d, "BEG_DATEEdit")) Type(e, QStringLiteral("01012000"));
            if (TGetEdit* e = EditOf(d, "OTDELEdit")) Type(e, QStringLiteral("01' OR '1'='1"));
            Execute(d);
        });
        prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    }));
    ASSERT_EQ(preview.shown, 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(preview.Data().isEmpty()) << ShowReportRows(preview.rows);
    EXPECT_EQ(preview.params["REP_TITLE"].left(20), S(" по отделу 01' OR '1").left(20));

    // By the account of the cards: the sample's cards are kept on account 01, none on 08.
    for (const auto& [account, rows] : {std::pair{"01", true}, std::pair{"08", false}}) {
        SCOPED_TRACE(account);
        const int before = preview.shown;
        EXPECT_TRUE(FromMenu("Перечень объектов", [&](TOCRepWnd& w) {
            ClickRadio(w.SposobOCRadioGroup, 1);
            const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
                EXPECT_TRUE(WaitModalActive(d));
                if (TGetEdit* e = EditOf(d, "N_CHEdit")) Type(e, QString::fromLatin1(account));
                Execute(d);
            });
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        }));
        ASSERT_EQ(preview.shown, before + 1) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(!preview.Data().isEmpty(), rows) << ShowReportRows(preview.rows);
        EXPECT_TRUE(preview.params["REP_TITLE"].contains(S("по счету учета ОС ") + QString::fromLatin1(account)))
            << preview.params["REP_TITLE"].toStdString();
    }
    SetReportOutput(nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// Every entry of the movement report and a few of the object list open their dialog with
// the rows of the table; entry 0 is saved as a picture.
TEST_F(OCRepParForms, EachChoiceOpensTheDialogOfItsEntry)
{
    for (int way = 0; way < 5; ++way) {
        SCOPED_TRACE(way);
        EXPECT_TRUE(FromMenu("Движение ОС", [&](TOCRepWnd& w) {
            ClickRadio(w.SposobMoveRadioGroup, way);
            const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
                EXPECT_TRUE(WaitModalActive(d));
                const TRepParEntry& entry = RepParTable().Entry(way);
                QStringList captions;
                for (const TRepParRow& r : entry.Rows) captions << r.Caption;
                EXPECT_EQ(Captions(d), captions);
                EXPECT_EQ(d->height() > entry.RowCount() * 40, true);
                // Every caption is seen whole.
                for (QLabel* l : d->findChildren<QLabel*>())
                    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
                if (way == 0) Save(d, "oc_rep_par_entry0.png");
                QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        }));
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// F7 on every kind of code edit opens its reference book; the row chosen gives the code and,
// where the book has a name, the name beside it.
TEST_F(OCRepParForms, FSevenOnEachCodeChoosesFromItsReferenceBook)
{
    struct Case {
        const char* entry;
        bool movement;
        int way;
        const char* edit;
        const char* table;
        const char* key;
        const char* name;  // null: the book has none
    } cases[] = {
        {"Движение ОС", true, 1, "OPER_CODEdit", "OC_MOVES", "COD", "NAIM"},
        {"Движение ОС", true, 2, "CREDIT_OPEREdit", "PLAN_CH", "CH", "NAME"},
        {"Движение ОС", true, 3, "OTDELEdit", "OTDEL", "COD", "D_NAME"},
        {"Перечень объектов", false, 2, "CH_ZTEdit", "PLAN_CH", "CH", "NAME"},
        {"Перечень объектов", false, 4, "AMORTEdit", "OC_CHIFR", "AMORT", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_TRUE(FromMenu(c.entry, [&](TOCRepWnd& w) {
            ClickRadio(c.movement ? w.SposobMoveRadioGroup : w.SposobOCRadioGroup, c.way);
            const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
                EXPECT_TRUE(WaitModalActive(d));
                TGetEdit* e = EditOf(d, c.edit);
                if (!e) {
                    d->close();
                    return;
                }
                bool looked = false;
                const auto book = OnModalOver(d, "TLookupForm", [&](QWidget* lookup) {
                    looked = true;
                    EXPECT_TRUE(WaitModalActive(lookup));
                    auto* ok = lookup->findChild<QPushButton*>(QStringLiteral("OkBtn"));
                    if (!ok) {
                        lookup->close();
                        return;
                    }
                    QTest::mouseClick(ok, Qt::LeftButton);
                });
                e->setFocus();
                QTest::keyClick(e, Qt::Key_F7);
                EXPECT_TRUE(looked);
                const QString code = e->Value().AsString();
                EXPECT_FALSE(code.isEmpty());
                QLabel* label = FindValueLabel(d, QLatin1String(c.edit));
                ASSERT_NE(label, nullptr);
                const QString name =
                    c.name ? Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                                        .arg(QLatin1String(c.name), QLatin1String(c.table), QLatin1String(c.key), code))
                           : QString();
                EXPECT_EQ(label->text(), name);
                if (c.name) EXPECT_FALSE(name.isEmpty());
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
            });
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        }));
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    // A reference book that cannot be opened: the error shown, the edit keeps what was typed.
    {
        TQuery drop;
        drop.DatabaseName = QStringLiteral("TRAMIN");
        drop.SQL << QStringLiteral("DROP TABLE OC_CHIFR");
        drop.ExecSQL();
    }
    const size_t before = prompts.shown().size();
    EXPECT_TRUE(FromMenu("Перечень объектов", [&](TOCRepWnd& w) {
        ClickRadio(w.SposobOCRadioGroup, 4);
        const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
            EXPECT_TRUE(WaitModalActive(d));
            TGetEdit* e = EditOf(d, "AMORTEdit");
            if (!e) {
                d->close();
                return;
            }
            Type(e, QStringLiteral("11"));
            // The table layer offers to make the table; refused, its error is shown.
            prompts.Answer(mrNo, S("Создать новую таблицу?")).Answer(mrOk, S("Невозможно открыть таблицу 'OC_CHIFR'"));
            e->setFocus();
            QTest::keyClick(e, Qt::Key_F7);
            if (QWidget* other = QApplication::activeModalWidget(); other && other != d) {
                ADD_FAILURE() << "a window showed: " << other->windowTitle().toStdString();
                other->close();
            }
            EXPECT_EQ(e->Value().AsString(), S("11"));
            EXPECT_TRUE(FindValueLabel(d, QStringLiteral("AMORTEdit"))->text().isEmpty());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        });
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(prompts.shown().size(), before + 2);
}

// A template the store lacks and a template whose query is gone: the error box, nothing
// printed, the window open.
TEST_F(OCRepParForms, AMissingTemplateOrQueryIsReported)
{
    const auto change = [](const char* alias, const std::function<void(TXRInfo&)>& how) {
        TConfigBase store;
        ASSERT_TRUE(store.Open(StartDirectory() + QStringLiteral("REPMAN.DAT"), false, QStringLiteral("RE")));
        TXRInfo report;
        ASSERT_TRUE(report.Read(store, -1, QLatin1String(alias))) << alias;
        ASSERT_TRUE(store.DeletePart(-1, QLatin1String(alias)));
        if (how) {
            how(report);
            report.Write(store, -1);
        }
        store.Close();
        GetReportMan()->Loaded = false;
    };
    change("OC_MOVE2", nullptr);
    change("OC_MOVE4", [](TXRInfo& r) { r.QueryAlias = QStringLiteral("Для отчетов ОС.NO_SUCH"); });
    Preview preview;
    SetReportOutput(&preview);
    struct Case {
        int valueChoice;
        const char* message;
    } cases[] = {
        {0, "Произошла ошибка при построении отчета:\nНет шаблона отчета\nс псевдонимом 'OC_MOVE2'"},
        // The engine's own box; the step then stops silently.
        {1, "Ошибка чтения шаблона SQL-запроса 'Для отчетов ОС.NO_SUCH'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const size_t before = prompts.shown().size();
        EXPECT_TRUE(FromMenu("Движение ОС", [&](TOCRepWnd& w) {
            ClickRadio(w.CtoimIznosRadioGroup, c.valueChoice);
            const auto dialog = OnModalOver(&w, "frmRepPar", [&](QWidget* d) {
                EXPECT_TRUE(WaitModalActive(d));
                prompts.Answer(mrOk, S(c.message));
                Execute(d);
            });
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
            EXPECT_TRUE(w.isVisible());
        }));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(prompts.shown().size(), before + 1);
    }
    SetReportOutput(nullptr);
    EXPECT_EQ(preview.shown, 0);
}

// A damaged table of parameter sets: the start-up tells of it; both reports refuse with its
// message, no dialog shows.
TEST_F(OCRepParForms, ADamagedTableRefusesBothReports)
{
    SetRepParTableText(QStringLiteral("entry\t0\t0\nrow\tx\tOPER_DATE\t0\t7\n"));
    // The start-up reads the table and tells of the damage at once.
    prompts.Answer(mrOk, S("Повреждена таблица параметров отчетов :/default/OC_REPPAR.TSV, строка 2: "));
    InstallOCRepParSteps();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    for (const char* entry : {"Движение ОС", "Перечень объектов"}) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(FromMenu(entry, [&](TOCRepWnd& w) {
            prompts.Answer(mrOk, S("Повреждена таблица параметров отчетов :/default/OC_REPPAR.TSV, строка 2: "));
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &w);
        }));
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
