// A document's screen form with three tabs, a grid on each of the first two, and buttons on
// the tabs and below them, pressed by the mouse: the grid a button works on (its own tab's, or
// the one on the tab shown), the commands' refusals, the settlements of a row and of the
// partner, the goods and depositor buttons on a form without their tables, the posting button
// answered No and for a document the register no longer shows, and the photo's buttons with
// the clipboard and the file dialog. Pictures of the form on each tab.

#include "documents/forms/grid_command_buttons.h"
#include "documents/forms/partner_buttons.h"
#include "documents/grid_command_actions.h"
#include "documents/ref_field_actions.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include "common/app_exception.h"
#include "config/config_base.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/mas_image.h"
#include "screenforms/fw_stream.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The literal must end with a null character, since fromUtf16 without a length reads up to it. A
// u"" literal has one.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The code in a TPropValue packs the property's number together with its type, so the same number
// passed with another type makes another property code. Text and Int fix the type to keep the two
// in step.
TPropValue P(int number, int type, const QVariant& value) { return TPropValue(MakePropCode(number, type), value); }
TPropValue Text(int number, const QString& text) { return P(number, ptText, text); }
TPropValue Int(int number, int value) { return P(number, ptInteger, value); }

// Takes a width and a height, while the header keeps edges: a button at left 480 and top 4 sized
// 110 by 26 gets Right 590 and Bottom 30. The parent is the index of a tab in the Parents list of
// the enclosing element; -1 stands for an element placed on the form itself.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props,
              int parent = -1)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    e.ParentIndex = parent;
    return e;
}

// The place goes into property 26 and the text into 27. The place must be spelled as SetUp added
// it to the array, group@name, because that is where the button's action hangs.
TFWElement Button(const char* name, const char* place, const char16_t* text, int left, int top, int parent = -1)
{
    return El("TWizCtlButton", name, left, top, 110, 26, {Int(10, 108), Text(26, QLatin1String(place)), Text(27, Q(text))}, parent);
}

// Each test gets a fresh register, two grid tables, their stored table forms and an array of
// places with an action on each button. The prompts and the settlement steps are replaced for the
// whole process, so TearDown has to give them back.
class GridCommandButtons : public XTableTest {
protected:
    // The order matters: the form store and the tables come first, then the register is opened on
    // document 10, the places are added, and last the array is loaded from the register's current
    // row.
    void SetUp() override
    {
        XTableTest::SetUp();
        // An ASSERT that fails inside a called function returns from that function alone, so the
        // failure has to be looked up here to stop the rest of the setup.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();

        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        // The element name ties the column to the place of the same name in the array, here
        // DOC@ID. The lines table below uses the same names for the document a line settles.
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
        AddField(docs, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
        AddField(docs, "PLAT", 0, 0, 0, {}, 11)->ElementName = "PLAT@COD1";
        // Document 10 is the one on the form: type 5, number Н-10, partner 77. These are the
        // values the settlement cases expect. Document 11 exists so that the posting test can move
        // the register away from 10.
        MakeTable(docs, {{10, 5, QStringLiteral("Н-10"), 77}, {11, 5, QStringLiteral("Н-11"), 78}});

        TTblInfo lines;
        Describe(lines, QStringLiteral("LINES"));
        AddField(lines, "ID_D", 0, 0, 0, {}, 11);
        AddField(lines, "N", 0, 0, 0, Q(u"№"), 11);
        AddField(lines, "NAME", 1, 30, 0, Q(u"Содержание"));
        AddField(lines, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
        AddField(lines, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
        AddField(lines, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(lines, "COD1", 0, 0, 0, {}, 11);
        MakeTable(lines, {{10, 1, Q(u"Аванс поставщику"), 0, QString(), 0, 12}, {10, 2, Q(u"Оплата счета"), 7, QStringLiteral("С-3"), 30, 12}});

        TTblInfo stages;
        Describe(stages, QStringLiteral("STAGES"));
        AddField(stages, "ID_D", 0, 0, 0, {}, 11);
        AddField(stages, "N_ET", 0, 0, 0, Q(u"Этап"), 11);
        AddField(stages, "NAME", 1, 30, 0, Q(u"Содержание этапа"));
        // The stages carry no document fields and no partner, unlike the lines, so the two tabs
        // give different answers to the same kind of button.
        MakeTable(stages, {{10, 1, Q(u"Поставка")}, {10, 2, Q(u"Монтаж")}});

        Form("LINES_TF", "LINES", Q(u"Строки документа"), {"N", "NAME", "COD1"});
        Form("STAGES_TF", "STAGES", Q(u"Этапы"), {"N_ET", "NAME"});

        table.SetTblAlias("DOCS");
        table.Open();
        // The array is loaded from whichever row is current, so the register must stand on
        // document 10 before LoadFromDataSet below.
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(10)));
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0), "ID"));
        array.AddMesto(MakePlace("DOC", "TYP_D", TMValue(0), "TYP_D"));
        array.AddMesto(MakePlace("DOC", "NOM_D", TMValue(QString()), "NOM_D"));
        // The last argument is the register's column that fills the place, and it may differ from
        // the place's name: PLAT@COD1 takes 77 from the column PLAT.
        array.AddMesto(MakePlace("PLAT", "COD1", TMValue(0), "PLAT"));
        // This place is given no register column, so it starts without a picture, which the photo
        // test relies on at its first step.
        array.AddMesto(MakePlace("FOTO", "FOTO", TMValue().ChangeType(vtBlob)));
        for (const char* grid : {"LINES", "STAGES"})
            array.AddMesto(MakePlace("GRIDS", QLatin1String(grid), TMValue().ChangeType(vtSpecial1)));
        // Some buttons share both command and action and differ by one thing alone: SF_B and SF_C
        // by the tab they are drawn on, OPL_PLAT and OPLATA by the name of their place. Renaming a
        // place here can therefore change what its button does.
        const struct {
            const char* place;
            const char* command;
            const char* action;
        } buttons[] = {
            {"CMD@OPL_A", "OPL_DOC", "TView_dokValidaction"},  {"CMD@SF_B", "SFORM", "TView_dokValidaction"},
            {"CMD@SF_C", "SFORM", "TView_dokValidaction"},     {"CMD@MEMO", "MEMO", "TView_dokValidaction"},
            {"CMD@FIND", "FIND_F", "TView_dokValidaction"},    {"CMD@FIND_N", "FIND_N", "TView_dokValidaction"},
            {"CMD@RECALC", "", "TMovieRecalcValidaction"},     {"CMD@DOPLAT", "", "TDOplatValidaction"},
            {"CMD@OPL_PLAT", "", "TOplataValidaction"},        {"CMD@OPLATA", "", "TOplataValidaction"},
            {"CMD@PROV", "", "TProv_reeValidaction"},          {"FOTO@LOAD", "", "TImageValidaction"},
            {"FOTO@COPY", "", "TImageValidaction"},            {"FOTO@PASTE", "", "TImageValidaction"},
            {"FOTO@CLEAR", "", "TImageValidaction"},
        };
        for (const auto& b : buttons) {
            const QString full = QLatin1String(b.place);
            // Splits the full name into group and name: CMD@OPL_A has its @ at 3, which gives CMD
            // and OPL_A. The array is then asked for the place by the full name again.
            const qsizetype at = full.indexOf(u'@');
            TMesto* place = MakePlace(full.left(at), full.mid(at + 1), TMValue().ChangeType(vtSpecial2), QLatin1String(b.command));
            array.AddMesto(place);
            // The place keeps a bare pointer to its action, so the vector owns the object. Holding
            // it by unique_ptr keeps its address the same when the vector grows.
            actions.push_back(std::make_unique<TMValid>(QLatin1String(b.action), QString()));
            array.GetMesto(full).Valid = actions.back().get();
        }
        array.LoadFromDataSet(&table);
        previousPrompts = SetPrompts(&prompts);
        // The steps are one object shared by the whole process; they are copied before being
        // replaced, and TearDown puts the copy back.
        kept = FieldSettlementSteps();
        FieldSettlementSteps().ShowPartnerOplata = [this](qint32 partner) { shown << QStringLiteral("partner %1").arg(partner); };
        FieldSettlementSteps().ShowDocOplata = [this](qint32 type, qint32 id, const QString& number) {
            shown << QStringLiteral("document %1 %2 %3").arg(type).arg(id).arg(number.trimmed());
        };
        // The clipboard outlives a single test, and the photo test begins by expecting nothing
        // there to paste.
        QGuiApplication::clipboard()->clear();
    }
    // The settlement steps set by SetUp capture this fixture, so leaving them in place would let a
    // later test call into a destroyed object. The form manager is shared too: emptying its list
    // and marking it as not loaded makes the next test start from its own store.
    void TearDown() override
    {
        FieldSettlementSteps() = kept;
        SetPrompts(previousPrompts);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        XTableTest::TearDown();
    }
    // Describes a table form and saves it through the manager, which is where a grid finds it by
    // the alias in its property 43. The title matters to the tests: messages about a grid are
    // expected under it as their caption.
    void Form(const char* tfAlias, const char* tblAlias, const QString& title, std::initializer_list<const char*> columns)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QLatin1String(tfAlias);
        info.TblAlias = QLatin1String(tblAlias);
        info.Title = title;
        for (const char* field : columns) {
            TTfColumn& column = *info.Columns.Add();
            column.FieldAlias = QLatin1String(field);
            column.ColTitle = QLatin1String(field);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    // Builds the form in memory; the tests write it out with WriteFWForm and let the interpreter
    // read it back, so they go through the stored format as well.
    TFWForm Screen()
    {
        TFWForm form;
        form.Form.Header.Name = Q(u"Документ");
        form.Form.Header.Left = 40;
        form.Form.Header.Top = 30;
        form.Form.Header.Right = 40 + 620;
        form.Form.Header.Bottom = 30 + 430;
        // The order of Parents sets the tab indexes used as the last argument below and by
        // ShowTab: 0 lines, 1 stages, 2 photo.
        TFWElement pages = El("TWizCtlPages", "pg", 8, 8, 604, 250, {});
        pages.Parents.Add({"tsLines", Q(u"Строки")});
        pages.Parents.Add({"tsStages", Q(u"Этапы")});
        pages.Parents.Add({"tsFoto", Q(u"Фото")});
        // Property 44 pairs a column of the grid's table with a place on the form, separated by a
        // line break: ID_D with DOC@ID. The rows made in SetUp carry ID_D 10, the id of the form's
        // document.
        pages.Children.push_back(El("TWizCtlGrid", "gLines", 4, 4, 470, 200,
                                    {Text(43, "LINES_TF"), Text(26, "GRIDS@LINES"), Text(44, "ID_D\nDOC@ID")}, 0));
        pages.Children.push_back(Button("bOplA", "CMD@OPL_A", u"Оплата строки", 480, 4, 0));
        pages.Children.push_back(El("TWizCtlGrid", "gStages", 4, 4, 470, 200,
                                    {Text(43, "STAGES_TF"), Text(26, "GRIDS@STAGES"), Text(44, "ID_D\nDOC@ID")}, 1));
        pages.Children.push_back(Button("bSfB", "CMD@SF_B", u"Форма этапа", 480, 4, 1));
        pages.Children.push_back(El("TWizCtlImage", "imFoto", 4, 4, 160, 120, {Text(26, "FOTO@FOTO")}, 2));
        // This tab has no grid of its own, so the button can be answered with a refusal even
        // though the grids on the other tabs are open.
        pages.Children.push_back(Button("bSfC", "CMD@SF_C", u"Форма строки", 480, 4, 2));
        pages.Children.push_back(Button("bLoad", "FOTO@LOAD", u"Загрузить", 180, 4, 2));
        pages.Children.push_back(Button("bCopy", "FOTO@COPY", u"Копировать", 180, 34, 2));
        pages.Children.push_back(Button("bPaste", "FOTO@PASTE", u"Вставить", 180, 64, 2));
        pages.Children.push_back(Button("bClear", "FOTO@CLEAR", u"Очистить", 180, 94, 2));
        form.Form.Children.push_back(std::move(pages));
        const struct {
            const char* name;
            const char* place;
            const char16_t* text;
        } below[] = {
            {"bMemo", "CMD@MEMO", u"Текст строки"},     {"bFind", "CMD@FIND", u"Найти"},
            {"bFindN", "CMD@FIND_N", u"Найти далее"},   {"bRecalc", "CMD@RECALC", u"Пересчитать"},
            {"bDoplat", "CMD@DOPLAT", u"Выплатить"},    {"bOplPlat", "CMD@OPL_PLAT", u"Партнер"},
            {"bOplata", "CMD@OPLATA", u"Взаиморасчеты"}, {"bProv", "CMD@PROV", u"Провести"},
        };
        int i = 0;
        for (const auto& b : below) {
            // Four buttons to a row: the sixth, with i equal to 5, lands at left 8 + 116 = 124 and
            // top 270 + 32 = 302. They have no tab, so they stay visible whichever tab is shown.
            form.Form.Children.push_back(Button(b.name, b.place, b.text, 8 + (i % 4) * 116, 270 + (i / 4) * 32));
            ++i;
        }
        form.Form.Children.push_back(El("TWizCtlButton", "bOk", 524, 396, 88, 26, {Int(10, 1), Text(27, QStringLiteral("OK"))}));
        return form;
    }
    // Shows the form and runs the step from inside its event loop. The step is queued before Show
    // because Show returns only after the form has closed. An ASSERT that fails in the step leaves
    // the step alone, so the form is still closed afterwards and the test does not hang.
    int Run(TFormInterpr& interp, const std::function<void(TInterpForm&)>& step)
    {
        TInterpForm* form = interp.GetForm();
        // Without this flag a form that never got to its event loop would skip the step, and with
        // it every check in it, and the test would pass.
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowExposed(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // Closing is queued rather than done at once, so the step's own call finishes first. A
            // step that has already closed the form, as the posting test does, is left with its
            // own result.
            if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
        });
        const int result = interp.Show(false);
        EXPECT_TRUE(ran);
        return result;
    }
    // Presses the button with a real mouse click. A button on a tab that is not shown is not
    // visible and fails here, so call ShowTab first. The ASSERTs end only this method; callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Click(TInterpForm& form, const char* name)
    {
        auto* button = form.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    void ShowTab(TInterpForm& form, int index)
    {
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("pg"));
        ASSERT_NE(tabs, nullptr);
        // Clicks the middle of the tab instead of setting the index, so the form receives the
        // change the way a user makes it.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    // What the button showed since `from`: the caption and the text of each message.
    QStringList Told(size_t from)
    {
        // Takes the messages by position: with two shown before the press, from is 2 and the third
        // is the first one returned. Joining with a bar lets one string check both caption and
        // text.
        QStringList out;
        for (size_t i = from; i < prompts.shown().size(); ++i) out << prompts.shown()[i].caption + u'|' + prompts.shown()[i].text;
        return out;
    }
    // The driver's name is part of the file name so that the runs on the two databases do not
    // overwrite each other's pictures. The result of the save is not checked: a picture that could
    // not be written does not fail the test.
    void SavePng(QWidget& w, const QString& name)
    {
        const QString dirPath = QDir::temp().filePath(QStringLiteral("tramin_grid_command_buttons"));
        QDir().mkpath(dirPath);
        w.grab().save(QDir(dirPath).filePath(name + u'_' + TestDriverName(GetParam()) + QStringLiteral(".png")));
    }
    // Reads the picture from the place's value in the array, not from the control on the form, so
    // the checks cover what the document would keep. An empty value gives a null image.
    QImage FotoNow() { return ImageFromBmpBytes(MValueToBlob(array.GetMesto(QStringLiteral("FOTO@FOTO")).Value).Bytes()); }

    int access = 0;
    TXTable table;
    TMasOb array;
    std::vector<std::unique_ptr<TMValid>> actions;
    ScriptedPrompts prompts;
    Prompts* previousPrompts = nullptr;
    TFieldSettlementSteps kept;
    // The settlements asked for since the list was last cleared, written down by the replaced
    // steps instead of being opened.
    QStringList shown;
    TempFolder files;
};

TEST_P(GridCommandButtons, EachButtonWorksOnTheGridOfItsTabOrOfTheTabShown)
{
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Screen())));
    Run(interp, [&](TInterpForm& form) {
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        auto* stages = form.findChild<TMasGrid*>(QStringLiteral("gStages"));
        // The messages shown so far are printed on failure, since a grid that could not open may
        // have said why there.
        ASSERT_TRUE(lines && stages && lines->Active()) << prompts.Texts().join(u'|').toStdString();
        SavePng(form, QStringLiteral("lines_tab"));
        const QString app = ApplicationTitle();
        const struct {
            int tab;
            const char* button;
            int row;  // of the lines grid, 0: as it is
            QStringList told;
            QStringList settlements;
        } cases[] = {
            // The button beside the lines: the first line names no document but its partner.
            {0, "bOplA", 1, {}, {QStringLiteral("partner 12")}},
            {0, "bOplA", 2, {}, {QStringLiteral("document 7 30 С-3")}},
            // Below the tabs: the grid of the tab shown.
            {0, "bMemo", 0, {Q(u"Строки документа|В этой таблице нет полей с многострочным текстом")}, {}},
            {1, "bMemo", 0, {Q(u"Этапы|В этой таблице нет полей с многострочным текстом")}, {}},
            // The stages' own button; then a tab without a grid while the others' grids are open.
            {1, "bSfB", 0, {Q(u"Этапы|Для этой таблицы экранная форма не вызывается")}, {}},
            {2, "bSfC", 0, {app + Q(u"|Откройте закладку с таблицей")}, {}},
            {2, "bMemo", 0, {app + Q(u"|Откройте закладку с таблицей")}, {}},
            // Searching a table without search conditions finds nothing, and the next search
            // after it does nothing either.
            {0, "bFind", 0, {}, {}},
            {0, "bFindN", 0, {}, {}},
            // A form without the goods section or the depositors' table.
            {0, "bRecalc", 0, {app + Q(u"|Экранная форма не содержит товарного раздела")}, {}},
            {0, "bDoplat", 0, {app + Q(u"|Экранная форма не содержит таблицы депонентов")}, {}},
            // OPL_PLAT: the partner of PLAT@COD1; any other name: the document's own.
            {0, "bOplPlat", 0, {}, {QStringLiteral("partner 77")}},
            {0, "bOplata", 0, {}, {QStringLiteral("document 5 10 Н-10")}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.button) + " on tab " + std::to_string(c.tab));
            ASSERT_NO_FATAL_FAILURE(ShowTab(form, c.tab));
            if (c.row) ASSERT_TRUE(lines->Table().Locate(QStringLiteral("N"), Variant(c.row)));
            // Remembers how many messages there were before the press, so that the case compares
            // only its own.
            const size_t from = prompts.shown().size();
            // One OK is queued for each expected message. A message that fails to come leaves its
            // answer unused, which AllAnswered at the end reports.
            for (int i = 0; i < c.told.size(); ++i) prompts.Answer(mrOk);
            shown.clear();
            // Taken after the Locate above, so the check below tells whether the press itself
            // moved the lines grid, also when the button belongs to another tab.
            const int position = lines->Table().RecNo();
            ASSERT_NO_FATAL_FAILURE(Click(form, c.button));
            EXPECT_EQ(Told(from), c.told);
            EXPECT_EQ(shown, c.settlements);
            EXPECT_EQ(lines->Table().RecNo(), position);
            // The name is compared as a std::string because comparing two char pointers would
            // compare addresses.
            if (c.tab == 1 && c.button == std::string("bSfB")) SavePng(form, QStringLiteral("stages_tab"));
        }
        EXPECT_TRUE(stages->Active());
        EXPECT_TRUE(prompts.AllAnswered());
    });
}

// The pictures differ in size, 40 by 30 for the green one and 20 by 20 for the red one, so after
// each step the size tells which of them the place holds.
TEST_P(GridCommandButtons, ThePhotoButtonsWorkTheClipboardAndTheFileDialog)
{
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Screen())));
    Run(interp, [&](TInterpForm& form) {
        ASSERT_NO_FATAL_FAILURE(ShowTab(form, 2));
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Nothing to copy or paste: nothing asked, nothing changed.
        ASSERT_NO_FATAL_FAILURE(Click(form, "bCopy"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bPaste"));
        EXPECT_TRUE(FotoNow().isNull());
        EXPECT_TRUE(prompts.shown().empty());
        // A picture pasted from the clipboard becomes the place's value.
        QImage green(40, 30, QImage::Format_RGB32);
        green.fill(Qt::darkGreen);
        clipboard->setImage(green);
        ASSERT_NO_FATAL_FAILURE(Click(form, "bPaste"));
        EXPECT_EQ(FotoNow().size(), QSize(40, 30));
        // The size alone would not show that the pixels survived the way through the clipboard and
        // the stored BMP bytes, so one colour is checked too.
        EXPECT_EQ(FotoNow().pixelColor(5, 5), QColor(Qt::darkGreen));
        SavePng(form, QStringLiteral("photo_pasted"));
        // Pasting over it asks first; declined, the picture stays.
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        clipboard->setImage(red);
        // The second argument is the text the question is expected to have. The cancel answer must
        // leave the green picture in place.
        prompts.Answer(mrCancel, Q(u"Заменить существующее изображение?"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bPaste"));
        EXPECT_EQ(prompts.shown().back().caption, Q(u"Вставить из буфера обмена"));
        EXPECT_EQ(FotoNow().size(), QSize(40, 30));
        // Copied, the clipboard holds the place's picture again.
        ASSERT_NO_FATAL_FAILURE(Click(form, "bCopy"));
        // The clipboard held the red 20 by 20 picture until this press, so finding 40 by 30 there
        // proves that the copy took place.
        EXPECT_EQ(clipboard->image().size(), QSize(40, 30));
        // A file that is no picture is refused and the picture stays; a picture file loads.
        const QString notPicture = files.File(QStringLiteral("text.bmp"));
        {
            // The inner block closes the file before the button reads it; until then the text
            // could still be sitting in the buffer.
            QFile f(notPicture);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("no picture");
        }
        // Two answers in the order they are used: the file chosen in the dialog, then OK to the
        // message that refuses it.
        prompts.AnswerFile(notPicture).Answer(mrOk);
        ASSERT_NO_FATAL_FAILURE(Click(form, "bLoad"));
        EXPECT_EQ(FotoNow().size(), QSize(40, 30));
        const QString pictureFile = files.File(QStringLiteral("red.bmp"));
        ASSERT_TRUE(red.save(pictureFile, "BMP"));
        // Only the file is queued. Unlike the paste, loading over an existing picture is given no
        // answer to a replacement question.
        prompts.AnswerFile(pictureFile);
        ASSERT_NO_FATAL_FAILURE(Click(form, "bLoad"));
        EXPECT_EQ(FotoNow().size(), QSize(20, 20));
        // Cleared, the place holds no picture.
        ASSERT_NO_FATAL_FAILURE(Click(form, "bClear"));
        EXPECT_TRUE(FotoNow().isNull());
        EXPECT_TRUE(prompts.AllAnswered());
    });
}

TEST_P(GridCommandButtons, ThePostingButtonStoresFirstAndLeavesADocumentTheRegisterLost)
{
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Screen())));
    Run(interp, [&](TInterpForm& form) {
        // Unsaved changes, the question answered No: neither stored nor posted.
        form.SetModified(true);
        prompts.Answer(mrNo, Q(u"Перед проводкой надо сохранить документ в реестре"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bProv"));
        // Has to stop the step when nothing was shown, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, Q(u"Проводка документа"));
        // Still modified means the answer No did not store the document on the way.
        EXPECT_TRUE(form.IsModified());
        EXPECT_TRUE(form.isVisible());
        // The register moved off the document (its row filtered out of the register's form):
        // nothing is posted and the form closes.
        form.SetModified(false);
        // The array still holds document 10 while the register now stands on 11, and this mismatch
        // is what the button must notice.
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(11)));
        prompts.Answer(mrOk, Q(u"Проводимый документ не найден в реестре"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bProv"));
        EXPECT_EQ(prompts.shown().back().caption, Q(u"Проводка документа"));
        // The form may close a little after the click has returned, so it is given up to 50 waits
        // of 20 ms, about a second.
        for (int i = 0; i < 50 && form.isVisible(); ++i) QTest::qWait(20);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(prompts.AllAnswered());
    // Exactly one message for each press: the question about saving and the refusal, with nothing
    // more from either.
    EXPECT_EQ(prompts.Texts().size(), 2);
}

// Runs each test of the fixture once on each of the two databases and puts the driver's name into
// the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, GridCommandButtons, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// A form with the goods section and a pay statement's depositors: the goods recomputed by
// their change handler, a failing handler leaving every row and the button as they were;
// a depositor line without a personnel number refused before any document is made.
class GoodsAndDepositorButtons : public GridCommandButtons {
protected:
    void SetUp() override
    {
        GridCommandButtons::SetUp();
        if (HasFailure()) return;
        TTblInfo goods;
        Describe(goods, QStringLiteral("MOVIES"));
        AddField(goods, "ID_D", 0, 0, 0, {}, 11);
        AddField(goods, "N_PP", 0, 0, 0, Q(u"№"), 11);
        AddField(goods, "INI_FIELD", 1, 10);
        AddField(goods, "KOL2", 0, 12, 2, Q(u"Количество"));
        AddField(goods, "CENA", 0, 12, 2, Q(u"Цена"));
        AddField(goods, "SUMMA", 0, 14, 2, Q(u"Сумма"));
        // The sums start at 0 and the products are 2 * 10 = 20, 3 * 100 = 300 and 4 * 5 = 20, so
        // any row that was recomputed can be told from an untouched one.
        MakeTable(goods, {{10, 1, QVariant(), 2, 10, 0}, {10, 2, QVariant(), 3, 100, 0}, {10, 3, QVariant(), 4, 5, 0}});
        TTblInfo vedom;
        Describe(vedom, QStringLiteral("VEDOM"));
        AddField(vedom, "ID_D", 0, 0, 0, {}, 11);
        AddField(vedom, "TAB_N", 1, 10, 0, Q(u"Табельный номер"));
        AddField(vedom, "SUM_D", 0, 12, 2, Q(u"Сумма"));
        AddField(vedom, "OPLATA", 0, 12, 2, Q(u"Выплачено"));
        AddField(vedom, "DOC_TYPE", 0, 0, 0, {}, 11)->ElementName = "DOCUM@DOC_TYPE";
        AddField(vedom, "DOC_NOM", 1, 10)->ElementName = "DOCUM@DOC_NOM";
        // An empty personnel number with 500 due and nothing paid: there is something to pay out,
        // so the missing number is what stops it.
        MakeTable(vedom, {{10, QString(), 500, 0, 0, QString()}});
        Form("MOVIES_TF", "MOVIES", Q(u"Товарный раздел"), {"N_PP", "KOL2", "CENA", "SUMMA"});
        Form("VEDOM_DM1", "VEDOM", Q(u"Депоненты"), {"TAB_N", "SUM_D", "OPLATA"});
        // The depositors' grid has the place GRIDS@TEMPTABLE although its table is VEDOM. The base
        // fixture adds neither of these places, which is why the same two buttons are refused
        // there.
        for (const char* grid : {"MOVIES", "TEMPTABLE"})
            array.AddMesto(MakePlace("GRIDS", QLatin1String(grid), TMValue().ChangeType(vtSpecial1)));
    }
    // There are no tabs here and two grids are visible at once, so each button has to pick its own
    // grid rather than the one on the tab shown.
    TFWForm GoodsScreen()
    {
        TFWForm form;
        form.Form.Header.Name = Q(u"Накладная");
        form.Form.Header.Left = 40;
        form.Form.Header.Top = 30;
        form.Form.Header.Right = 40 + 520;
        form.Form.Header.Bottom = 30 + 400;
        form.Form.Children.push_back(El("TWizCtlGrid", "gGoods", 8, 8, 504, 170,
                                        {Text(43, "MOVIES_TF"), Text(26, "GRIDS@MOVIES"), Text(44, "ID_D\nDOC@ID")}));
        form.Form.Children.push_back(El("TWizCtlGrid", "gDep", 8, 186, 504, 120,
                                        {Text(43, "VEDOM_DM1"), Text(26, "GRIDS@TEMPTABLE"), Text(44, "ID_D\nDOC@ID")}));
        form.Form.Children.push_back(Button("bRecalc", "CMD@RECALC", u"Пересчитать", 8, 320));
        form.Form.Children.push_back(Button("bDoplat", "CMD@DOPLAT", u"Выплатить", 124, 320));
        form.Form.Children.push_back(El("TWizCtlButton", "bOk", 424, 366, 88, 26, {Int(10, 1), Text(27, QStringLiteral("OK"))}));
        return form;
    }
    // Asks the database with a separate query instead of reading the grid's rows, so a sum that
    // exists only in an edit buffer is not counted. Ordering by N_PP makes the list follow rows 1,
    // 2, 3.
    QStringList Sums()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT SUMMA FROM MOVIES ORDER BY N_PP");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
        return out;
    }
};

TEST_P(GoodsAndDepositorButtons, TheGoodsAreRecomputedOrLeftWholeAndADepositorNeedsHisNumber)
{
    TMesto& recalc = array.GetMesto(QStringLiteral("CMD@RECALC"));
    // A recognisable value is put in beforehand so that a failed recalculation can be shown to
    // leave it alone.
    recalc.Value = TMValue(QStringLiteral("до пересчета"));
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(GoodsScreen())));
    Run(interp, [&](TInterpForm& form) {
        auto* goods = form.findChild<TMasGrid*>(QStringLiteral("gGoods"));
        ASSERT_TRUE(goods && goods->Active()) << prompts.Texts().join(u'|').toStdString();
        TXTable& rows = goods->Table();
        // The handler below captures this by reference, so setting it to 0 later mends the handler
        // without replacing it: no row has the number 0.
        int failAt = 2;
        rows.FieldByName(QStringLiteral("KOL2")).OnChange = [&](TField& kol) {
            // The failing row is the middle one, so whichever end the recalculation starts from,
            // one row has its new sum before the failure. Three zeros afterwards mean that this
            // row was put back.
            if (rows.FieldByName(QStringLiteral("N_PP")).AsInteger() == failAt) throw Exception(Q(u"Цена не указана"));
            rows.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(kol.AsFloat() * rows.FieldByName(QStringLiteral("CENA")).AsFloat());
        };
        // The second row's handler fails: no row keeps a new sum, the button its value.
        prompts.Answer(mrOk, Q(u"Цена не указана"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bRecalc"));
        EXPECT_EQ(Sums(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
        EXPECT_EQ(recalc.Value.AsString(), Q(u"до пересчета"));
        // The failure must not leave the grid frozen or a row in edit; otherwise the second press
        // would not start from a normal state.
        EXPECT_FALSE(rows.ControlsDisabled());
        EXPECT_EQ(rows.State(), dsBrowse);
        // Mended, every row follows its handler.
        failAt = 0;
        ASSERT_NO_FATAL_FAILURE(Click(form, "bRecalc"));
        EXPECT_EQ(Sums(), (QStringList{QStringLiteral("20"), QStringLiteral("300"), QStringLiteral("20")}));
        SavePng(form, QStringLiteral("goods_recomputed"));

        // The depositor line without a personnel number.
        auto* depositors = form.findChild<TMasGrid*>(QStringLiteral("gDep"));
        ASSERT_TRUE(depositors && depositors->Active());
        prompts.Answer(mrOk, Q(u"Сначала укажите табельный номер работника"));
        ASSERT_NO_FATAL_FAILURE(Click(form, "bDoplat"));
        EXPECT_EQ(depositors->Table().State(), dsBrowse);
        // The amount paid stays 0 although 500 is due: the refusal comes before the row is
        // touched.
        EXPECT_EQ(depositors->Table().FieldByName(QStringLiteral("OPLATA")).AsFloat(), 0.0);
    });
    EXPECT_TRUE(prompts.AllAnswered());
    // The whole list is compared, so it also shows that the successful recalculation between the
    // two refusals said nothing.
    EXPECT_EQ(prompts.Texts(), (QStringList{Q(u"Цена не указана"), Q(u"Сначала укажите табельный номер работника")}));
}

// The derived fixture is a suite of its own to the test library, so the instantiation above does
// not cover it.
INSTANTIATE_TEST_SUITE_P(Drivers, GoodsAndDepositorButtons, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
