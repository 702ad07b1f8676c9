// The report window of the sample enterprise, opened from the menu for each report command:
// its page, caption, help, period and defaults, the groupings of the shipped templates ticked
// and moved, the object list's views and inventory book, the unified forms' choice of form,
// the selection taken from an open register tree, the F7 look-ups, and the print button that
// names the command until the reports are built. Every page is saved as a picture.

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
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_rep_wnd.h"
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

#include <cmath>
#include <functional>
#include <iostream>
#include <map>

namespace {

// The items of a grouping list as "text" with "+" for a tick, "-" without, "#" when the
// tick cannot be changed.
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

// The names of the groupings of a shipped template, in its order.
QStringList TemplateGroups(const char* alias)
{
    TXRInfo report;
    GetReportMan()->ReadReport(QLatin1String(alias), report);
    QStringList names;
    for (int i = 0; i < report.Groups->Count(); ++i)
        names << QString(report.Groups->Items(i)->NoDelete ? u'#' : u'+') + report.Groups->Items(i)->Name;
    return names;
}

// Clicks the item's row in the list, away from its check box.
void ClickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
}

// Clicks the item's check box.
void ClickTick(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 12, r.center().y()));
}

class OCRepWndForms : public OCReportWindowFixture {};

// Each command of the menu opens the window on its page with its caption and help; the sample
// is in December 2026, so the period is December 2026 and Form 2-DM starts at the first half
// of 2026. "Печатать" names the command until its report is built.
TEST_F(OCRepWndForms, EachReportCommandOpensItsPageWithThePeriodAndItsCaption)
{
    struct Case {
        const char* entry;
        int kind;
        const char* page;
        const char* caption;
        int help;
        const char* picture;
    } cases[] = {
        {"Оборотная ведомость", 0, "AmortObor", "Печать оборотной ведомости", 987, "oc_rep_wnd_turnover.png"},
        {"Движение ОС", 2, "MoveRep", "Движение ОС", 896, "oc_rep_wnd_movement.png"},
        {"Перечень объектов", 3, "OCRep", "Перечень объектов", 895, "oc_rep_wnd_objects.png"},
        {"Инвентаризационная опись", 4, "InvPF", "Унифицированные формы ", 0, "oc_rep_wnd_inventory.png"},
        {"Форма 2-ДМ", 5, "Rep2DM", "Форма 2-ДМ", 0, "oc_rep_wnd_2dm.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        helpShown.clear();
        EXPECT_TRUE(FromMenu(c.entry, [&](TOCRepWnd& w) {
            EXPECT_EQ(w.Tag, c.kind);
            EXPECT_EQ(w.windowTitle(), S(c.caption));
            EXPECT_EQ(w.Notebook1->currentWidget()->objectName(), QLatin1String(c.page));
            EXPECT_EQ(w.PrintBtn->text(), S("Печатать"));
            EXPECT_EQ(w.CancelBtn->text(), S("Отменить"));
            EXPECT_EQ(w.HelpBtn->text(), S("Справка"));
            EXPECT_EQ(w.edMonth->currentText(), S("Декабрь"));
            EXPECT_EQ(w.edMonth2->currentText(), S("Декабрь"));
            EXPECT_EQ(w.edYear->value(), 2026);
            EXPECT_EQ(w.edYear2->value(), 2026);
            EXPECT_EQ(w.cbPeriod->currentText(), S("1-ое полугодие"));
            EXPECT_EQ(w.edYear2DM->value(), 2026);
            EXPECT_EQ(w.ebGroup2->isVisible(), c.kind == 0);
            EXPECT_EQ(w.rgFilterOC->isVisible(), c.kind == 0);
            EXPECT_EQ(w.ChkExpIn->isVisible(), c.kind == 4);
            if (c.kind == 5) EXPECT_EQ(w.height(), 200);
            Save(&w, c.picture);
            QTest::mouseClick(w.HelpBtn, Qt::LeftButton);
            // The turnover statement, the movement report, the object list, the unified forms
            // and Form 2-DM print (their own tests).
            if (c.kind != 0 && c.kind != 2 && c.kind != 3 && c.kind != 4 && c.kind != 5) {
                prompts.Answer(mrOk, S("Команда пока недоступна: ") + S(c.caption));
                QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
            }
            EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
            EXPECT_TRUE(w.isVisible());
        }));
        EXPECT_EQ(helpShown, QList<int>{c.help});
    }
    // A print step once installed gets the window it was pressed in.
    int printed = -1;
    OCRepPrintSteps().PrintTurnover = [&](TOCRepWnd& w) { printed = w.Tag; };
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) { QTest::mouseClick(w.PrintBtn, Qt::LeftButton); }));
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The turnover statement shows the groupings of OC_OBOR; a tick taken off and a grouping
// moved change the description the print step gets, the buttons follow the selection.
TEST_F(OCRepWndForms, TheTurnoverStatementsGroupingsAreTickedAndMoved)
{
    const QStringList shipped = TemplateGroups("OC_OBOR");
    ASSERT_EQ(shipped.size(), 2);
    QString order;
    OCRepPrintSteps().PrintTurnover = [&](TOCRepWnd& w) {
        ASSERT_NE(w.FMainInfo, nullptr);
        TXRInfo report;
        GetReportMan()->ReadReport(QStringLiteral("OC_OBOR"), report);
        order = ApplyReportGroups(report, *w.FMainInfo);
    };
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
        QListWidget* list = w.GroupList2;
        EXPECT_EQ(Items(list), shipped);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("GroupList2Header"))->text(), S("Название"));
        EXPECT_EQ(w.buUp2->toolTip(), S("Переместить группировку вверх"));
        EXPECT_EQ(w.buDown2->toolTip(), S("Переместить группировку вниз"));
        EXPECT_EQ(w.rgFilterOC->GetItemIndex(), 0);
        EXPECT_EQ(w.rgFilterOC->Button(1)->text(), S("Все ОС, которые находятся на балансе предприятия"));
        EXPECT_TRUE(list->isEnabled());
        // The first selected: up disabled; the last: down disabled. Up on the first changes nothing.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(w.buUp2->isEnabled());
        EXPECT_TRUE(w.buDown2->isEnabled());
        QTest::mouseClick(w.buUp2, Qt::LeftButton);
        EXPECT_EQ(Items(list), shipped);
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(order, QStringLiteral("ORDER BY OTDEL,SUBCOD"));

        ClickRow(list, 1);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(w.buUp2->isEnabled());
        EXPECT_FALSE(w.buDown2->isEnabled());
        QTest::mouseClick(w.buUp2, Qt::LeftButton);
        EXPECT_EQ(Items(list), (QStringList{shipped[1], shipped[0]}));
        EXPECT_EQ(list->currentRow(), 0);
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(order, QStringLiteral("ORDER BY SUBCOD,OTDEL"));
        // The department's tick off: it leaves the report and its order.
        ClickTick(list, 1);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(order, QStringLiteral("ORDER BY SUBCOD"));
        // A tick leaves the selection; down on the last changes nothing; moved back, the
        // department keeps its tick.
        EXPECT_EQ(list->currentRow(), 0);
        ClickRow(list, 1);
        EXPECT_TRUE(w.buUp2->isEnabled());
        EXPECT_FALSE(w.buDown2->isEnabled());
        QTest::mouseClick(w.buDown2, Qt::LeftButton);
        EXPECT_EQ(list->currentRow(), 1);
        QTest::mouseClick(w.buUp2, Qt::LeftButton);
        EXPECT_EQ(Items(list), (QStringList{QString(shipped[0]).replace(0, 1, u'-'), shipped[1]}));
        Save(&w, "oc_rep_wnd_turnover_groupings.png");
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The object list: the groupings show for the detailed views only; the inventory book
// disables the views and shows its own groupings, and back again the object list's come
// with their ticks.
TEST_F(OCRepWndForms, TheObjectListSwitchesBetweenItsGroupingsAndTheInventoryBooks)
{
    const QStringList objects = TemplateGroups("OC_REP1");
    const QStringList book = TemplateGroups("OC_INW_BOOK");
    ASSERT_FALSE(objects.isEmpty());
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(FromMenu("Перечень объектов", [&](TOCRepWnd& w) {
        EXPECT_EQ(w.SposobOCRadioGroup->GetItemIndex(), 0);
        EXPECT_EQ(w.VidOCRadioGroup->GetItemIndex(), 0);
        EXPECT_EQ(w.SposobOCRadioGroup->Button(6)->text(), S("Инвентарная книга"));
        EXPECT_FALSE(w.gbGroups->isVisible());
        for (int view : {1, 2, 3, 4, 5, 6, 7, 0}) {
            ClickRadio(w.VidOCRadioGroup, view);
            EXPECT_EQ(w.gbGroups->isVisible(), view % 2 == 1) << view;
        }
        ClickRadio(w.VidOCRadioGroup, 1);
        Save(&w, "oc_rep_wnd_objects_detailed.png");
        EXPECT_EQ(Items(w.GroupList), objects);
        ClickTick(w.GroupList, 0);
        ClickRadio(w.SposobOCRadioGroup, 6);
        EXPECT_FALSE(w.VidOCRadioGroup->isEnabled());
        EXPECT_EQ(w.FCurInfo, w.FBookInfo);
        EXPECT_EQ(Items(w.GroupList), book);
        Save(&w, "oc_rep_wnd_objects_book.png");
        ClickRadio(w.SposobOCRadioGroup, 2);
        EXPECT_TRUE(w.VidOCRadioGroup->isEnabled());
        EXPECT_EQ(w.FCurInfo, w.FMainInfo);
        QStringList unticked = objects;
        unticked[0].replace(0, 1, u'-');
        EXPECT_EQ(Items(w.GroupList), unticked);
        ASSERT_NE(w.FTotalsInfo, nullptr);
        EXPECT_EQ(w.FTotalsInfo->Name, QStringLiteral("OC_REP2"));
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The unified forms: each form brings its template's groupings; "Не имеет значения" at
// start; a control whose field the installation does not describe is disabled and says so.
TEST_F(OCRepWndForms, TheUnifiedFormsReadTheGroupingsOfTheChosenForm)
{
    struct Form {
        int item;
        const char* alias;
    } forms[] = {{1, "OC_INW_1a"}, {2, "OC_DR_INV8A"}, {0, "OC_INW_1"}};
    EXPECT_TRUE(FromMenu("Инвентаризационная опись", [&](TOCRepWnd& w) {
        EXPECT_EQ(w.rgFilterGroupOC->GetItemIndex(), 0);
        EXPECT_EQ(w.cbProizv->GetItemIndex(), 2);
        EXPECT_EQ(Items(w.GroupList3), TemplateGroups("OC_INW_1"));
        for (const Form& f : forms) {
            SCOPED_TRACE(f.alias);
            ClickRadio(w.rgFilterGroupOC, f.item);
            EXPECT_EQ(w.FMainInfo->Name, QLatin1String(f.alias));
            EXPECT_EQ(Items(w.GroupList3), TemplateGroups(f.alias));
        }
        // What the dictionary of the installation describes decides which controls work.
        struct Control {
            QWidget* control;
            const char* table;
            std::vector<const char*> fields;
        } controls[] = {{w.geMesto, "MEST", {"MESTO_KOD", "MESTO"}},
                        {w.geArend, "PL_TR", {"COD1", "PYR3", "FULLNAME"}},
                        {w.cbProizv, "OC_NOM", {"N_PROIZV"}}};
        for (const Control& c : controls) {
            QString missing;
            TTblInfo info;
            const bool described = GetTblMan()->GetTblInfo(QLatin1String(c.table), info);
            for (const char* f : c.fields)
                if (missing.isEmpty() && (!described || !info.FindField(QLatin1String(f))))
                    missing = S("Нет описания поля ") + QLatin1String(c.table) + u'.' + QLatin1String(f);
            EXPECT_EQ(c.control->isEnabled(), missing.isEmpty()) << c.table;
            EXPECT_EQ(c.control->toolTip(), missing) << c.table;
        }
        Save(&w, "oc_rep_wnd_inventory_forms.png");
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The period decides where Form 2-DM starts: from July the first half of the same year,
// before it the whole year before.
TEST_F(OCRepWndForms, FormTwoDMStartsAtTheHalfYearOrTheYearBefore)
{
    TOCPeriod& per = GetOCPeriod();
    const QString current = per.CurPeriod;
    struct Case {
        const char* period;
        const char* month;
        int year;
        const char* choice;
        int year2DM;
    } cases[] = {{"202607", "Июль", 2026, "1-ое полугодие", 2026},
                 {"202606", "Июнь", 2026, "Год", 2025},
                 {"202601", "Январь", 2026, "Год", 2025}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        per.CurPeriod = QLatin1String(c.period);
        EXPECT_TRUE(FromMenu("Форма 2-ДМ", [&](TOCRepWnd& w) {
            EXPECT_EQ(w.edMonth->currentText(), S(c.month));
            EXPECT_EQ(w.edYear->value(), c.year);
            EXPECT_EQ(w.cbPeriod->currentText(), S(c.choice));
            EXPECT_EQ(w.edYear2DM->value(), c.year2DM);
            // A year beyond the range is not taken.
            w.edYear2DM->setFocus();
            w.edYear2DM->selectAll();
            QTest::keyClicks(w.edYear2DM, QStringLiteral("2200"));
            QTest::keyClick(w.edYear2DM, Qt::Key_Tab);
            EXPECT_GE(w.edYear2DM->value(), 1997);
            EXPECT_LE(w.edYear2DM->value(), 2100);
        }));
    }
    per.CurPeriod = current;
}

// The group and the department come from an open register tree when a node below its two
// roots is selected; "Включая подгруппы" follows the tree's selection mode. A root leaves the
// edits empty.
TEST_F(OCRepWndForms, TheSelectionComesFromAnOpenRegisterTree)
{
    const auto open = [&](const char* entry, const char* alias) -> TTfTreeForm* {
        QAction* action = MenuEntry(form.get(), S(entry));
        EXPECT_NE(action, nullptr) << entry;
        if (!action) return nullptr;
        action->trigger();
        QApplication::processEvents();
        TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias));
        return item ? dynamic_cast<TTfTreeForm*>(item->Window) : nullptr;
    };
    TTfTreeForm* cards = open("Реестр основных средств", "OC_NOM");
    TTfTreeForm* departments = open("Реестр основных средств по подразделениям", "OC_NOMO");
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(departments, nullptr);
    const QString group = Scalar(QStringLiteral("SELECT GR_NAME FROM OC_GROUP WHERE COD = 31"));
    const QString department = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    ASSERT_FALSE(group.isEmpty());
    ASSERT_FALSE(department.isEmpty());
    ClickNode(*cards, group);
    ClickNode(*departments, department);

    // The inventory register, as the register's print opens it.
    bool driven = false;
    const auto report = OnModalOver(form.get(), "TOCRepWnd", [&](QWidget* shown) {
        auto* w = qobject_cast<TOCRepWnd*>(shown);
        ASSERT_NE(w, nullptr);
        driven = true;
        EXPECT_EQ(w->windowTitle(), S("Печать инвентаризационный реестр"));
        EXPECT_EQ(w->FTreeGroup, 31);
        EXPECT_EQ(w->edGroup->Value().AsInteger(), 31);
        EXPECT_EQ(w->lbGroup->text(), group);
        EXPECT_EQ(w->chkGroup->isChecked(), cards->StrictSelection == 0);
        EXPECT_EQ(w->FTreeOtdel, QStringLiteral("021"));
        EXPECT_EQ(w->edOtdel->Value().AsString(), QStringLiteral("021"));
        EXPECT_EQ(w->lbOtdel->text(), department);
        EXPECT_EQ(w->chkOtdel->isChecked(), departments->StrictSelection == 0);
        EXPECT_FALSE(w->rgFilterOC->isVisible());
        EXPECT_TRUE(w->ebGroup2->isVisible());
        EXPECT_EQ(Items(w->GroupList2), TemplateGroups("OC_INW"));
        Save(w, "oc_rep_wnd_register.png");
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(RunOCTarget(TOCTarget::AssetReport, {1, {}}));
    EXPECT_TRUE(driven);

    // The root of all groups selected: nothing taken.
    ClickNode(*cards, cards->Tree().topLevelItem(0)->text(0));
    driven = false;
    const auto rootReport = OnModalOver(form.get(), "TOCRepWnd", [&](QWidget* shown) {
        auto* w = qobject_cast<TOCRepWnd*>(shown);
        ASSERT_NE(w, nullptr);
        driven = true;
        EXPECT_EQ(w->FTreeGroup, 0);
        EXPECT_EQ(w->edGroup->Value().AsInteger(), 0);
        EXPECT_TRUE(w->lbGroup->text().isEmpty());
        EXPECT_FALSE(w->chkGroup->isChecked());
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(RunOCTarget(TOCTarget::AssetReport, {1, {}}));
    EXPECT_TRUE(driven);
    cards->Close();
    departments->Close();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// F7 on a code edit opens its reference book; the chosen row gives the code and the name.
TEST_F(OCRepWndForms, FSevenChoosesTheCodeFromTheReferenceBook)
{
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
        const QStringList hints = w.edGroup->F7Hint().split(u'\n');
        ASSERT_EQ(hints.size(), 4);
        EXPECT_TRUE(hints[0].startsWith(S("Справочник F7"))) << hints[0].toStdString();
        EXPECT_TRUE(hints[1].startsWith(S("Справочник1 "))) << hints[1].toStdString();
        EXPECT_TRUE(hints[2].startsWith(S("Справочник3 "))) << hints[2].toStdString();
        EXPECT_TRUE(hints[3].startsWith(S("Справочник2 "))) << hints[3].toStdString();
        struct Pick {
            TGetEdit* edit;
            Qt::KeyboardModifiers keys;
            const char* table;
            QLabel* label;
        } picks[] = {{w.edGroup, Qt::NoModifier, "OC_GROUP", w.lbGroup},
                     {w.edOtdel, Qt::AltModifier, "OTDEL", w.lbOtdel},
                     {w.edMol, Qt::ShiftModifier, "KADRY", w.lbMol}};
        for (const Pick& p : picks) {
            SCOPED_TRACE(p.table);
            bool chosen = false;
            const auto book = OnModalOver(&w, "TLookupForm", [&](QWidget* lookup) {
                chosen = true;
                EXPECT_TRUE(QTest::qWaitForWindowActive(lookup, kLoadedWait));
                auto* ok = lookup->findChild<QPushButton*>(QStringLiteral("OkBtn"));
                if (!ok) {
                    ADD_FAILURE() << "no OkBtn in " << lookup->windowTitle().toStdString();
                    lookup->close();
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
                if (lookup->isVisible()) {
                    ADD_FAILURE() << "the look-up stayed open: " << lookup->windowTitle().toStdString();
                    lookup->close();
                }
            });
            // The look-up before gives the window back its focus.
            QApplication::setActiveWindow(&w);
            EXPECT_TRUE(WaitModalActive(&w));
            p.edit->setFocus();
            QTest::keyClick(p.edit, Qt::Key_F7, p.keys);
            EXPECT_TRUE(chosen);
            EXPECT_FALSE(p.edit->Value().IsEmpty());
            EXPECT_FALSE(p.label->text().isEmpty());
        }
        Save(&w, "oc_rep_wnd_turnover_chosen.png");
    }));
    // The installation has no table form of the locations: the look-up says so and the edit
    // keeps its value.
    EXPECT_TRUE(FromMenu("Инвентаризационная опись", [&](TOCRepWnd& w) {
        w.geMesto->setFocus();
        prompts.Answer(mrOk, S("Нет описания табличной формы\nс псевдонимом 'MEST'"));
        QTest::keyClick(w.geMesto, Qt::Key_F7);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(w.geMesto->Value().AsInteger(), 0);
        EXPECT_TRUE(w.lbMesto->text().isEmpty());
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The checks of the typed codes on each server, from the sample's reference books: a code
// shows its name, one that names no row is refused with the window's message and the edit
// goes back to what it held; an apostrophe is part of the code, never of the statement.
class OCRepWndCodes : public defaultcontent::DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"KADRY", "MEST"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        TempFolder sample;
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/KADRY.TSV"), sample.File(QStringLiteral("KADRY.TSV"))));
        LoadSampleData(sample.Path());
        Run(QStringLiteral("INSERT INTO MEST (MESTO_KOD, MESTO) VALUES (5, 'Склад №1')"));
        const QString reports = dir.File(QStringLiteral("REPMAN.DAT"));
        Import(reports, "RE", ":/default/REPMAN.TXT");
        reports_ = reports;
        TReportMan& man = *GetReportMan();
        previousReports_ = man.StoreName;
        previousMulti_ = man.MultiStore;
        man.StoreName = reports;
        man.MultiStore = false;
        man.Loaded = false;
        const QString forms = dir.File(QStringLiteral("TFMAN.DAT"));
        Import(forms, "TF", ":/default/TFMAN.TXT");
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        GetTfMan()->ListLoaded = false;
        period.CurPeriod = QStringLiteral("202612");
        // The print steps an earlier test installed stay out: these tests press "Печатать"
        // on the window alone.
        OCRepPrintSteps() = TOCRepPrintSteps();
    }
    void TearDown() override
    {
        TReportMan& man = *GetReportMan();
        man.StoreName = previousReports_;
        man.MultiStore = previousMulti_;
        man.Loaded = false;
        GetTfMan()->StoreName = previousForms_;
        GetTfMan()->ListLoaded = false;
        DefaultContentTest::TearDown();
    }

    // Changes the stored template (or, without a change, removes it).
    void Change(const char* alias, const std::function<void(TXRInfo&)>& change)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(reports_, false, QStringLiteral("RE")));
        TXRInfo report;
        ASSERT_TRUE(report.Read(store, -1, QLatin1String(alias))) << alias;
        ASSERT_TRUE(store.DeletePart(-1, QLatin1String(alias)));
        if (change) {
            change(report);
            report.Write(store, -1);
        }
        store.Close();
        GetReportMan()->Loaded = false;
    }
    // Opens the window of the kind and runs `act` on it; false when it did not open.
    bool Open(int kind, const std::function<void(TOCRepWnd&)>& act)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            // The window, or nothing when the kind refused to open.
            auto* w = qobject_cast<TOCRepWnd*>(QApplication::activeModalWidget());
            if (!w) return;
            driven = true;
            act(*w);
            QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
        });
        TOCRepWnd::Execute(nullptr, kind);
        QApplication::processEvents();
        return driven;
    }

    QString reports_;

private:
    QString previousReports_, previousForms_;
    bool previousMulti_ = true;
};

TEST_P(OCRepWndCodes, TypedCodesShowTheirNamesOrAreRefused)
{
    const QString noGroup = S("Группа с указанным кодом не обнаружена в справочнике.");
    const QString noOtdel = S("Отдел с указанным кодом не обнаружен в справочнике.");
    const QString noMol = S("МОЛ с указанным кодом не обнаружен в справочнике.");
    struct Case {
        int kind;
        const char* edit;
        const char* label;
        const char* typed;
        QString refusal;   // empty: accepted
        const char* name;  // the label's text once accepted
    } cases[] = {
        {0, "edGroup", "lbGroup", "31", {}, "Станки"},
        {0, "edGroup", "lbGroup", "999", noGroup, "Станки"},
        {0, "edGroup", "lbGroup", "-5", noGroup, "Станки"},
        {0, "edGroup", "lbGroup", "0", {}, ""},
        {0, "edOtdel", "lbOtdel", "021", {}, "Механический цех"},
        {0, "edOtdel", "lbOtdel", "21", noOtdel, "Механический цех"},
        {0, "edOtdel", "lbOtdel", "0'1", noOtdel, "Механический цех"},
        {0, "edOtdel", "lbOtdel", "01' OR '1'='1", noOtdel, "Механический цех"},
        {0, "edMol", "lbMol", "103", {}, "Сидоров Павел Андреевич"},
        {0, "edMol", "lbMol", "1'03", noMol, "Сидоров Павел Андреевич"},
        {0, "edMol", "lbMol", "", {}, ""},
        {4, "edGrInw", "lbGrInw", "32", {}, "Вычислительная техника"},
        {4, "edGrInw", "lbGrInw", "77", noGroup, "Вычислительная техника"},
        {4, "edOtInw", "lbOtInw", "022", {}, "Сборочный цех"},
        {4, "edOtInw", "lbOtInw", "99", noOtdel, "Сборочный цех"},
        {4, "geMolInw", "lbMolInw", "104", {}, "Кузнецова Мария Ивановна"},
        {4, "geMolInw", "lbMolInw", "999", noMol, "Кузнецова Мария Ивановна"},
        {4, "geMesto", "lbMesto", "5", {}, "Склад №1"},
        {4, "geMesto", "lbMesto", "6", {}, ""},
    };
    for (int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        bool driven = false;
        const auto report = OnModalOver(nullptr, "TOCRepWnd", [&](QWidget* shown) {
            auto* w = qobject_cast<TOCRepWnd*>(shown);
            ASSERT_NE(w, nullptr);
            driven = true;
            EXPECT_TRUE(WaitModalActive(w));
            for (const Case& c : cases) {
                if (c.kind != kind) continue;
                SCOPED_TRACE(c.typed);
                auto* edit = w->findChild<TGetEdit*>(QLatin1String(c.edit));
                auto* label = w->findChild<QLabel*>(QLatin1String(c.label));
                ASSERT_TRUE(edit && label);
                const QString before = edit->GetText();
                edit->setFocus();
                if (!c.refusal.isEmpty()) prompts.Answer(mrOk, c.refusal);
                // A character typed replaces what the edit shows; the last one taken back
                // leaves it empty.
                if (*c.typed) {
                    QTest::keyClicks(edit, S(c.typed));
                } else {
                    QTest::keyClick(edit, Qt::Key_1);
                    QTest::keyClick(edit, Qt::Key_Backspace);
                }
                QTest::keyClick(edit, Qt::Key_Tab);
                EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
                if (!c.refusal.isEmpty()) {
                    QTest::keyClick(edit, Qt::Key_Escape);
                    EXPECT_EQ(edit->GetText(), before);
                }
                EXPECT_EQ(label->text(), S(c.name));
            }
            w->grab().save(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("oc_rep_wnd_codes_%1_%2.png").arg(kind).arg(Kind())));
            QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
        });
        TOCRepWnd::Execute(nullptr, kind);
        EXPECT_TRUE(driven);
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// Templates the store lacks, whose query the query store lacks or that have no groups: the
// window says so and opens with an empty grouping list, but for the unified forms, which
// cannot be printed without their query and do not open.
TEST_P(OCRepWndCodes, BrokenTemplatesLeaveTheWindowUsable)
{
    const QString noQuery = S("Отсутствует описание запроса Для отчетов ОС.NO_SUCH");
    const auto lose = [](TXRInfo& r) { r.QueryAlias = QStringLiteral("Для отчетов ОС.NO_SUCH"); };
    Change("OC_OBOR", lose);
    Change("OC_INW", nullptr);
    Change("OC_REP1", [](TXRInfo& r) { r.Groups->Clear(); });
    Change("OC_INW_BOOK", lose);
    Change("OC_INW_1a", nullptr);

    prompts.Answer(mrOk, noQuery);
    EXPECT_TRUE(Open(0, [&](TOCRepWnd& w) {
        EXPECT_EQ(w.FMainInfo, nullptr);
        EXPECT_EQ(w.GroupList2->count(), 0);
        EXPECT_FALSE(w.GroupList2->isEnabled());
        prompts.Answer(mrOk, S("Команда пока недоступна: Печать оборотной ведомости"));
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    prompts.Answer(mrOk, S("с псевдонимом 'OC_INW'"));
    EXPECT_TRUE(Open(1, [&](TOCRepWnd& w) {
        EXPECT_EQ(w.windowTitle(), S("Печать инвентаризационный реестр"));
        EXPECT_EQ(w.GroupList2->count(), 0);
        EXPECT_FALSE(w.GroupList2->isEnabled());
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    prompts.Answer(mrOk, noQuery);
    EXPECT_TRUE(Open(3, [&](TOCRepWnd& w) {
        ASSERT_NE(w.FMainInfo, nullptr);
        EXPECT_TRUE(w.FMainInfo->Groups.empty());
        ClickRadio(w.VidOCRadioGroup, 1);
        EXPECT_TRUE(w.gbGroups->isVisible());
        EXPECT_EQ(w.GroupList->count(), 0);
        EXPECT_FALSE(w.GroupList->isEnabled());
        // The book without its query: an empty list as well, and no tick reaches anything.
        ClickRadio(w.SposobOCRadioGroup, 6);
        EXPECT_EQ(w.GroupList->count(), 0);
        EXPECT_FALSE(w.GroupList->isEnabled());
        ClickRadio(w.SposobOCRadioGroup, 0);
        EXPECT_EQ(w.GroupList->count(), 0);
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    // INV-1a missing: the list of INV-1 goes, so none of it is printed for INV-1a.
    prompts.Answer(mrOk, S("с псевдонимом 'OC_INW_1a'"));
    EXPECT_TRUE(Open(4, [&](TOCRepWnd& w) {
        EXPECT_GT(w.GroupList3->count(), 0);
        ClickRadio(w.rgFilterGroupOC, 1);
        EXPECT_EQ(w.GroupList3->count(), 0);
        EXPECT_FALSE(w.GroupList3->isEnabled());
        ClickRadio(w.rgFilterGroupOC, 0);
        EXPECT_GT(w.GroupList3->count(), 0);
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    Change("OC_INW_1", lose);
    prompts.Answer(mrOk, noQuery);
    EXPECT_FALSE(Open(4, [&](TOCRepWnd&) {}));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    // The object list without its totals template does not open.
    Change("OC_REP2", nullptr);
    prompts.Answer(mrOk, S("с псевдонимом 'OC_REP2'"));
    EXPECT_FALSE(Open(3, [&](TOCRepWnd&) {}));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// A grouping the template forbids to switch off shows its tick and keeps it; an installation
// that names the person's name FIO shows it as well.
TEST_P(OCRepWndCodes, AFixedGroupingKeepsItsTickAndThePersonsNameIsFoundByEitherName)
{
    Change("OC_OBOR", [](TXRInfo& r) { r.Groups->Items(1)->NoDelete = 1; });
    TTblInfo kadry;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("KADRY"), kadry));
    kadry.FindField(QStringLiteral("FAMALIO"))->Alias = QStringLiteral("FIO");
    GetTblMan()->SaveTblInfo(kadry, false);
    EXPECT_TRUE(Open(0, [&](TOCRepWnd& w) {
        ASSERT_EQ(w.GroupList2->count(), 2);
        const QListWidgetItem* fixed = w.GroupList2->item(1);
        EXPECT_EQ(fixed->checkState(), Qt::Checked);
        EXPECT_FALSE(fixed->flags() & Qt::ItemIsUserCheckable);
        ClickTick(w.GroupList2, 1);
        ClickRow(w.GroupList2, 1);
        QTest::keyClick(w.GroupList2, Qt::Key_Space);
        EXPECT_EQ(fixed->checkState(), Qt::Checked);
        EXPECT_TRUE(w.FMainInfo->Groups[1].Info->Active);
        // It moves as any other.
        QTest::mouseClick(w.buUp2, Qt::LeftButton);
        EXPECT_TRUE(w.FMainInfo->Groups[0].Info->Fixed);
        EXPECT_FALSE(w.GroupList2->item(0)->flags() & Qt::ItemIsUserCheckable);

        w.edMol->setFocus();
        QTest::keyClicks(w.edMol, QStringLiteral("103"));
        QTest::keyClick(w.edMol, Qt::Key_Tab);
        EXPECT_EQ(w.lbMol->text(), S("Сидоров Павел Андреевич"));
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCRepWndCodes, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// The report preview of a test: the rows of each report shown.
class TurnoverOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        rows = DumpReportRows(report);
        if (report.Info) {
            for (int i = 0; i < report.Info->Params->Count(); ++i)
                params[report.Info->Params->Items(i)->Name.toUpper()] = report.Info->Params->Items(i)->Value;
            for (const char* id : {"E_IZNOC", "OSTCTOIM"})
                if (TXRHeaderItem* item = report.Info->FindItem(QLatin1String(id))) captions << item->CaptionText;
        }
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    std::vector<QString> rows;
    std::map<QString, QString> params;
    QStringList captions;
};

// The cells of a data row; empty for a total row.
QStringList DataCells(const QString& row)
{
    if (!row.startsWith(QStringLiteral("D ")) || IsEndTotalsRow(row)) return {};
    QString text = row.mid(2);
    const int flags = text.indexOf(QStringLiteral(" {"));
    if (flags >= 0) text = text.left(flags);
    return text.split(u'|');
}

double Number(const QString& text)
{
    QString t = text;
    t.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
    return t.toDouble();
}

// "Печатать" on the turnover page for each choice of rgFilterOC over the sample enterprise in
// December: the statement goes to the preview with its parameters and dated captions, and each
// card's row, and the grand total, hold the figures worked out by SQL from the amortisation
// rows: the value, the wear carried into the month, the month's amortisation, the wear at the
// month's end (the wear carried in and the month's amortisation) and the residual value.
TEST_F(OCRepWndForms, TheTurnoverStatementPrintsForEachChoiceOfObjects)
{
    TurnoverOutput output;
    SetReportOutput(&output);
    // No card of the sample is fully worn: the third choice prints a statement without rows.
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
        ClickRadio(w.rgFilterOC, 3);
        prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    }));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.shown, 1);
    output = TurnoverOutput();
    // One card of the sample fully worn before December, for the third choice: nothing is
    // charged on it in December.
    {
        TQuery worn;
        worn.DatabaseName = QStringLiteral("TRAMIN");
        worn.SQL << QStringLiteral("UPDATE OC_AMORT SET SAM=0, E_IZNOC=0, S_IZNOC=C_CTOIM, C_IZNOC=C_CTOIM WHERE "
                                   "PERIOD='202612' AND MAINFLAG=0 AND COD=(SELECT MIN(COD) FROM OC_AMORT WHERE "
                                   "PERIOD='202612')");
        worn.ExecSQL();
    }
    // The cards a choice stands for: inventory number, value, wear carried in, amortisation.
    const QString amortised = QStringLiteral(
        "SELECT a.INW, a.C_CTOIM, a.S_IZNOC, a.SAM FROM OC_AMORT a WHERE a.PERIOD='202612' AND a.MAINFLAG=0");
    struct Case {
        int item;
        const char* title;
        QString cards;
    } cases[] = {
        {0, "по объектам ОС, на которые начисляется амортизация (в т.ч. полностью самортизированные)", amortised},
        {1, "по всем объектам ОС,находящимся на балансе предприятия",
         QStringLiteral("SELECT n.INW, COALESCE(a.C_CTOIM, n.CTOIM, 0), COALESCE(a.S_IZNOC, n.S_IZNOC, 0), "
                        "COALESCE(a.SAM, 0) FROM OC_NOM n LEFT JOIN OC_AMORT a ON a.COD=n.COD AND a.PERIOD='202612' AND "
                        "a.MAINFLAG=0 WHERE EXISTS (SELECT 1 FROM OC_MOVE m WHERE m.COD=n.COD AND m.OPER_TYPE='ПОСТ' AND "
                        "m.PERIOD<='202612') AND NOT EXISTS (SELECT 1 FROM OC_MOVE m WHERE m.COD=n.COD AND "
                        "m.OPER_TYPE='ВЫБ' AND m.PERIOD<'202612')")},
        {2, "по объектам ОС, на которые начисляется амортизация (без учета полностью самортизированных до расчетного "
            "периода) ",
         amortised + QStringLiteral(" AND a.SAM>0 AND a.C_CTOIM<>a.S_IZNOC")},
        {3, "по объектам ОС, полностью самортизированным до расчетного периода ",
         amortised + QStringLiteral(" AND (a.SAM=0 OR a.SAM IS NULL) AND a.C_CTOIM=a.S_IZNOC")},
    };
    // Two decimals, a rounding residue of the sums no minus zero.
    const auto fixed = [](double v) { return QString::number(std::round(v * 100) / 100 + 0.0, 'f', 2); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        output = TurnoverOutput();
        EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
            ClickRadio(w.rgFilterOC, c.item);
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
            EXPECT_TRUE(w.isVisible());
            if (c.item == 1) Save(&w, "oc_turnover_balance.png");
        }));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(output.shown, 1);
        EXPECT_EQ(output.params["REP_TITLE"], S(c.title));
        EXPECT_EQ(output.params["ZPERIOD"], S("202612"));
        EXPECT_EQ(output.params["OTDEL"], S("по всему предприятию"));
        EXPECT_EQ(output.params["BEGINDATE"], S("01.12.2026"));
        EXPECT_EQ(output.params["ENDDATE"], S("31.12.2026"));
        for (const QString& caption : output.captions) EXPECT_TRUE(caption.endsWith(S("01.01.2027"))) << caption.toStdString();
        // What each card's row must read, and the grand total, by SQL and the rules.
        QStringList expected;
        double sums[5] = {};
        {
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            q.SQL << c.cards;
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const double value = q.Fields()[1].AsFloat(), start = q.Fields()[2].AsFloat(), amort = q.Fields()[3].AsFloat();
                const double figures[5] = {value, start, amort, start + amort, value - start - amort};
                QStringList row{q.Fields()[0].AsString().trimmed()};
                for (int i = 0; i < 5; ++i) {
                    row << fixed(figures[i]);
                    sums[i] += figures[i];
                }
                expected << row.join(u' ');
            }
        }
        // The data rows; the statement's last row is its grand total.
        QStringList printed;
        QString grand;
        for (const QString& r : output.rows) {
            if (IsEndTotalsRow(r)) {
                const QStringList cells = r.mid(2, r.indexOf(QStringLiteral(" {")) - 2).split(u'|');
                EXPECT_EQ(cells.value(0), S("Итого"));
                QStringList figures{QString()};
                for (int i = 2; i < 7; ++i) figures << fixed(Number(cells.value(i)));
                grand = figures.join(u' ');
                continue;
            }
            const QStringList cells = DataCells(r);
            if (cells.size() < 7 || cells[0].isEmpty()) continue;
            QStringList figures{cells[0].trimmed()};
            for (int i = 2; i < 7; ++i) figures << fixed(Number(cells[i]));
            printed << figures.join(u' ');
        }
        expected.sort();
        printed.sort();
        EXPECT_EQ(printed.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << ShowReportRows(output.rows);
        QStringList total{QString()};
        for (double sum : sums) total << fixed(sum);
        EXPECT_EQ(grand.toStdString(), total.join(u' ').toStdString()) << ShowReportRows(output.rows);
    }
    SetReportOutput(nullptr);
}

// A department chosen: the statement names it and holds its cards alone.
TEST_F(OCRepWndForms, TheTurnoverStatementOfOneDepartment)
{
    TurnoverOutput output;
    SetReportOutput(&output);
    const QString name = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
        w.edOtdel->setFocus();
        QTest::keyClicks(w.edOtdel, QStringLiteral("021"));
        QTest::keyClick(w.edOtdel, Qt::Key_Tab);
        if (w.chkOtdel->isChecked()) QTest::mouseClick(w.chkOtdel, Qt::LeftButton, {}, QPoint(8, w.chkOtdel->height() / 2));
        prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    }));
    SetReportOutput(nullptr);
    ASSERT_EQ(output.shown, 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.params["OTDEL"], S("по отделу ") + name);
    int rows = 0;
    for (const QString& r : output.rows) {
        const QStringList cells = DataCells(r);
        if (cells.size() == 7 && !cells[0].isEmpty()) ++rows;
    }
    EXPECT_EQ(QString::number(rows),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD='202612' AND MAINFLAG=0 AND OTDEL='021'")));
}

// Form 2-DM empties OC_2DM and, its lines computing nothing, refuses to print an empty
// statutory form: the message, no preview, the window open.
TEST_F(OCRepWndForms, FormTwoDMRefusesToPrintAnEmptyForm)
{
    TurnoverOutput output;
    SetReportOutput(&output);
    EXPECT_TRUE(FromMenu("Форма 2-ДМ", [&](TOCRepWnd& w) {
        prompts.Answer(mrOk, S("Строки формы 2-ДМ не настроены; форма не печатается"));
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // "Настройка ..." does nothing.
        QTest::mouseClick(w.bbTune2DM, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
    }));
    SetReportOutput(nullptr);
    EXPECT_EQ(output.shown, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_2DM")), S("0"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// A working table that cannot be filled: the warning with the cause, the wait message down
// before it, nothing printed, the window open.
TEST_F(OCRepWndForms, AStatementThatCannotBeFilledIsReportedAndNothingPrinted)
{
    TurnoverOutput output;
    SetReportOutput(&output);
    {
        TQuery drop;
        drop.DatabaseName = QStringLiteral("TRAMIN");
        drop.SQL << QStringLiteral("DROP TABLE OC_MOVE");
        drop.ExecSQL();
    }
    const size_t before = prompts.shown().size();
    EXPECT_TRUE(FromMenu("Оборотная ведомость", [&](TOCRepWnd& w) {
        ClickRadio(w.rgFilterOC, 1);
        prompts.Answer(mrOk, S("Ошибка при построении отчета\n"));
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
    }));
    SetReportOutput(nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.shown, 0);
    ASSERT_GT(prompts.shown().size(), before);
    const auto& warning = prompts.shown().back();
    EXPECT_TRUE(warning.text.startsWith(S("Ошибка при построении отчета\n"))) << warning.text.toStdString();
    EXPECT_FALSE(warning.waitVisible);
}

}  // namespace
