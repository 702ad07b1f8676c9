// The screen-form designer's own commands: the eleven kinds' tools and their twins under
// "Создать элемент", the surface's menu, and the test run of the designed form over its
// table, which leaves the table as it was whatever the form wrote, on each server.

#include "screenforms/forms/wiz_form.h"

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/wiz_kind_props.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"
#include "screenforms/forms/wiz_dialogs.h"
#include "support/modal_window.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// What a procedure of the tested form does with the record it is given.
class WritingProcedures final : public TTfProcedures {
public:
    QString RunBPText(const QString&, const QString&, TDataSet* dataSet, QObject*, TMasOb*) override
    {
        ++runs;
        if (write) write(dataSet);
        return QStringLiteral("0");
    }
    std::function<void(TDataSet*)> write;
    int runs = 0;
};

class WizFormTools : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        previousProcedures = SetTfProcedures(&procedures);
        // The cards' code names a place that no register of this test holds.
        prompts.Answer(mrOk, QStringLiteral("неверное наименование места в массиве: \"DOC@KOD\""));
        TWizIO::TFormPath path;
        path.Alias = QStringLiteral("FW_TEST");
        path.TableAlias = QStringLiteral("CARDS");
        d = std::make_unique<TWizForm>(path);
        d->NewForm(path);
        d->resize(620, 420);
        d->show();
        EXPECT_TRUE(prompts.AllAnswered());
    }
    void TearDown() override
    {
        d.reset();
        SetTfProcedures(previousProcedures);
        WizParams() = saved;
        QGuiApplication::clipboard()->clear();
        TfWindow::TearDown();
    }
    TWizCtl* Add(const char* kind, int left, int top, const QString& name = {}, QWidget* into = nullptr)
    {
        return d->Ctls->AddNew(into, QString::fromUtf8(kind), {{}, {}, left, top, left, top}, false, false, name, true);
    }
    QStringList MenuTexts()
    {
        QStringList texts;
        QMenu* menu = d->ContextMenu(QPoint(5, 5));
        for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    QVariantList Row(int id)
    {
        QSqlQuery q(db->Handle());
        if (!q.exec(QStringLiteral("SELECT NAIM, SUMMA FROM CARDS WHERE ID = %1").arg(id)) || !q.next()) return {};
        return {q.value(0).toString().trimmed(), q.value(1).toDouble()};
    }
    int Rows()
    {
        QSqlQuery q(db->Handle());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM CARDS")) && q.next() ? q.value(0).toInt() : -1;
    }

    TWizParams saved;
    WritingProcedures procedures;
    TTfProcedures* previousProcedures = nullptr;
    std::unique_ptr<TWizForm> d;
};

}  // namespace

// Each kind's tool starts placing its class with its menu item ticked, pressing it again ends
// the placing, and the menu item twin places the kind with a click on the surface.
TEST_P(WizFormTools, EachKindsToolAndMenuItemPlaceTheKind)
{
    QStringList form;
    for (QAction* a : d->N3->actions()) form << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(form, (QStringList{"Свойства...", "Данные", "Элементы...", "Предпочтения...", "Справка", "-",
                                 "Создать элемент", "-", "Тест формы..."}));
    const std::pair<const char*, const char*> kinds[] = {
        {"TWizCtlEdit", "Поле ввода"},        {"TWizCtlLabel", "Метка"},
        {"TWizCtlButton", "Кнопка"},          {"TWizCtlPages", "Страницы"},
        {"TWizCtlGroup", "Группа"},           {"TWizCtlCheckBox", "Флажок"},
        {"TWizCtlRadioGroup", "Переключатели"}, {"TWizCtlComboBox", "Выпадающий список"},
        {"TWizCtlGrid", "Таблица"},           {"TWizCtlShape", "Рамка"},
        {"TWizCtlImage", "Изображение"},
    };
    QStringList items;
    for (QAction* a : d->miCreate->actions()) items << a->text();
    QStringList hints;
    for (const auto& [kind, hint] : kinds) hints << QString::fromUtf8(hint);
    EXPECT_EQ(items, hints);

    QWidget* surface = d->Surface();
    int top = 10;
    for (const auto& [kind, hint] : kinds) {
        SCOPED_TRACE(kind);
        const QString className = QString::fromUtf8(kind);
        QToolButton* tool = d->KindTool(className);
        QAction* item = d->KindItem(className);
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tool->toolTip(), QString::fromUtf8(hint));
        QTest::mouseClick(tool, Qt::LeftButton);
        EXPECT_EQ(d->PlacingRequest, className);
        EXPECT_TRUE(tool->isChecked());
        EXPECT_TRUE(item->isChecked());
        QTest::mouseClick(tool, Qt::LeftButton);
        EXPECT_TRUE(d->PlacingRequest.isEmpty());
        EXPECT_FALSE(item->isChecked());
        EXPECT_TRUE(d->sbDefault->isChecked());

        item->trigger();
        EXPECT_EQ(d->PlacingRequest, className);
        EXPECT_TRUE(item->isChecked());
        const int before = d->Ctls->Count();
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(260, top));
        top += 12;
        ASSERT_EQ(d->Ctls->Count(), before + 1);
        EXPECT_EQ(d->Ctls->Item(before)->ClassName(), className);
        EXPECT_TRUE(d->PlacingRequest.isEmpty());
        EXPECT_FALSE(item->isChecked());
    }
    EXPECT_TRUE(d->IsModified());
    d->grab().save(QDir::temp().filePath(QStringLiteral("wiz_form_tools.png")));

    // The form of every kind read into another designer writes the same bytes.
    const auto bytesOf = [](TWizForm& designer) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        designer.SaveToStream(out, false);
        return bytes;
    };
    QByteArray written = bytesOf(*d);
    TWizForm again;
    prompts.Answer(mrOk, QStringLiteral("неверное наименование места в массиве: \"DOC@KOD\""));
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.LoadFromStream(0, in, nullptr, false, nullptr));
    EXPECT_EQ(again.Ctls->Count(), d->Ctls->Count());
    EXPECT_EQ(bytesOf(again), written);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The surface's menu by the selection, the clipboard and the windowed controls of the level.
TEST_P(WizFormTools, TheSurfaceMenuFollowsTheSelection)
{
    const QString props1 = Q(WizText::ElementProperties);
    // The new form's three buttons are selected; the level is the form with three buttons.
    EXPECT_EQ(MenuTexts(), (QStringList{"Свойства элементов...", "-", "Выровнять по сетке", "Выравнивание...", "Размер...",
                                        "Копировать", "Вырезать", "Порядок по Tab..."}));
    d->Ctls->SetSelection(false, nullptr, false);
    EXPECT_EQ(MenuTexts(), (QStringList{"Свойства формы...", "Порядок по Tab..."}));

    // A group with one edit and a label: two selected in different parents, no alignment;
    // the group's level holds one windowed control, labels not counted.
    TWizCtl* group = Add("TWizCtlGroup", 300, 20);
    TWizCtl* edit = Add("TWizCtlEdit", 10, 20, {}, group->Control());
    Add("TWizCtlLabel", 10, 60, {}, group->Control());
    TWizCtl* ok = d->Ctls->FindByName(QStringLiteral("OK"));
    d->Ctls->SetSelection(false, nullptr, false);
    edit->Select(true, true);
    ok->Select(true, true);
    EXPECT_EQ(MenuTexts(), (QStringList{"Свойства элементов...", "-", "Выровнять по сетке", "Размер...", "Копировать",
                                        "Вырезать", "Порядок по Tab..."}))
        << "the level of the first selected control, the form, holds the three buttons and the group";
    d->Ctls->SetSelection(false, nullptr, false);
    group->Select(true, true);
    const QStringList one = MenuTexts();
    EXPECT_EQ(one.value(0), props1);
    EXPECT_FALSE(one.contains(QStringLiteral("Порядок по Tab..."))) << "one edit and a label in the group";
    Add("TWizCtlCheckBox", 10, 80, {}, group->Control());
    EXPECT_TRUE(MenuTexts().contains(QStringLiteral("Порядок по Tab...")));

    // Copied controls on the clipboard offer the paste, with nothing selected too.
    QTest::keyClick(d->Surface(), Qt::Key_Insert, Qt::ControlModifier);
    d->Ctls->SetSelection(false, nullptr, false);
    EXPECT_EQ(MenuTexts(), (QStringList{"Свойства формы...", "Вставить", "Порядок по Tab..."}));

    // "Порядок по Tab..." over the form's level: the first control moved down one place there
    // gives it the number 1 and its follower 0.
    const TWizEngineSteps savedSteps = WizEngineSteps();
    InstallWizDialogs();
    std::vector<TWizCtl*> level;
    for (int i = 0; i < d->Ctls->Count(); ++i) {
        TWizCtl* c = d->Ctls->Item(i);
        if (!c->IsGraphic() && c->Control()->parentWidget() == d->Ctls->Item(0)->Control()->parentWidget())
            level.push_back(c);
    }
    std::sort(level.begin(), level.end(), [](const TWizCtl* a, const TWizCtl* b) {
        return a->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt() <
               b->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt();
    });
    ASSERT_EQ(level.size(), 4u) << "the three buttons and the group";
    QString caption;
    auto ran = WhenModalWindow([](QWidget* w) { return dynamic_cast<TWizTabOrder*>(w) != nullptr; },
                               [&](QWidget* w) {
                                   auto* dialog = static_cast<TWizTabOrder*>(w);
                                   caption = dialog->windowTitle();
                                   QTest::mouseClick(dialog->sbDown, Qt::LeftButton);
                                   QTest::mouseClick(dialog->bOk, Qt::LeftButton);
                               });
    d->SetModified(false);
    QMenu* menu = d->ContextMenu(QPoint(5, 5));
    menu->actions().last()->trigger();
    WizEngineSteps() = savedSteps;
    EXPECT_TRUE(*ran);
    EXPECT_EQ(caption, QStringLiteral("Порядок перехода по Tab"));
    EXPECT_EQ(level[0]->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt(), 1);
    EXPECT_EQ(level[1]->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt(), 0);
    EXPECT_EQ(level[3]->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt(), 3);
    EXPECT_TRUE(d->IsModified());
}

// The test run over the table: the form shows in test mode; whatever its procedure button, its
// save button or a write of its own did, the table is as it was once the test window closes.
TEST_P(WizFormTools, TheTestRunLeavesTheTableAsItWas)
{
    TWizCtl* button = Add("TWizCtlButton", 10, 10, QStringLiteral("Провести"));
    auto& props = button->Props();
    props.SetProp(TPropValue(WizButtonCode::ModalResult, 110));
    props.SetProp(TPropValue(uint16_t(419), QStringLiteral("А := 1;\r\nВозврат 0;")));
    props.SetProp(TPropValue(uint16_t(TWCtlProp::kText), QStringLiteral("Провести")));
    const QVariantList first = Row(1);
    ASSERT_EQ(first, (QVariantList{QStringLiteral("Станок"), 100.5}));

    struct Case {
        const char* name;
        const char* press;                   // the button of the test form pressed
        std::function<void(TDataSet*)> write;  // what the procedure does
    };
    TDatabase* database = db.get();
    const Case cases[] = {
        {"the procedure posts the form's record", "Провести",
         [](TDataSet* ds) {
             ASSERT_NE(ds, nullptr);
             ds->Edit();
             ds->FieldByName(QStringLiteral("NAIM")).SetValue(QStringLiteral("Изменено"));
             ds->Post();
         }},
        {"the procedure writes by SQL", "Провести",
         [database](TDataSet*) {
             database->Execute(QStringLiteral("UPDATE CARDS SET SUMMA = 0"));
             database->Execute(QStringLiteral("DELETE FROM CARDS WHERE ID = 3"));
         }},
        {"the procedure appends a record", "Провести",
         [](TDataSet* ds) {
             ds->Append();
             ds->FieldByName(QStringLiteral("ID")).SetValue(9);
             ds->FieldByName(QStringLiteral("NAIM")).SetValue(QStringLiteral("Новая"));
             ds->Post();
         }},
        {"the save button", "Сохранить", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        procedures.write = c.write;
        procedures.runs = 0;
        QString caption;
        auto ran = WhenModalWindow([](QWidget* w) { return dynamic_cast<TInterpForm*>(w) != nullptr; },
                                   [&](QWidget* w) {
                                       caption = w->windowTitle();
                                       for (QPushButton* b : w->findChildren<QPushButton*>())
                                           if (b->text() == QString::fromUtf8(c.press)) QTest::mouseClick(b, Qt::LeftButton);
                                       if (w->isVisible()) static_cast<QDialog*>(w)->reject();
                                   });
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
        EXPECT_TRUE(*ran);
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Тест - "))) << caption.toStdString();
        if (c.write) {
            EXPECT_EQ(procedures.runs, 1);
        }
        EXPECT_EQ(Row(1), first);
        EXPECT_EQ(Row(3), (QVariantList{QStringLiteral("Авто"), 7.0}));
        EXPECT_EQ(Rows(), 3);
        EXPECT_EQ(d->Places->DataSet, nullptr) << "the places are the designer's again";
    }
    EXPECT_TRUE(prompts.AllAnswered());

    // A form of a table that does not open: the table manager's reason, then the test's.
    d->Surface()->Props().SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), QStringLiteral("NO_SUCH")));
    prompts.Answer(mrOk, QStringLiteral("Нет описания таблицы 'NO_SUCH'"));
    prompts.Answer(mrOk, QStringLiteral("Не открыть таблицу!"));
    d->miTest->trigger();
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Servers, WizFormTools, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
