// The eleven control kinds of the screen-form designer, placed through the screen form's list
// on the real surface: their class and display names, windowed or graphic, the in-place
// editor's layout, containers and their clients, the text on their widgets, and the looks of
// the label, frame and image widgets.

#include "common/app_exception.h"
#include "common/forms/get_edit.h"
#include "screenforms/forms/wiz_dialogs.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_params.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <QBuffer>
#include <QImage>
#include <QRadioButton>
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FormDesigner final : public TWizEngine {
public:
    FormDesigner()
    {
        panel = new TWizPanel(std::make_unique<TWPanelProp>(), this);
        base = new TWizBase(panel);
        Panel = panel;
        Base = base;
        Ctls = std::make_unique<TFormWizCtls>(this, panel, base);
    }
    TWizardInfo GetWizardInfo(bool) override { return {}; }
    // The surface's menu holds the control's properties; the control's commands join it.
    QMenu* ContextMenu(const QPoint&) override
    {
        _PPMenu->clear();
        AddPopupItem(_PPMenu, QStringLiteral("Свойства..."), nullptr);
        return _PPMenu;
    }
    TWizPanel* panel;
    TWizBase* base;
};

TPropHeader At(int left, int top)
{
    TPropHeader h;
    h.Left = h.Right = left;
    h.Top = h.Bottom = top;
    return h;
}

class WizKinds : public ::testing::Test {
protected:
    WizKinds()
    {
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        d = new FormDesigner;
        d->resize(720, 520);
        d->show();
    }
    ~WizKinds() override
    {
        delete d;
        WizParams() = saved;
    }
    TWizCtl* Place(const char* kind, int left, int top, QWidget* container = nullptr)
    {
        return d->Ctls->AddNew(container, QString::fromUtf8(kind), At(left, top), false, false, {}, true);
    }

    ScriptedPrompts prompts;
    TWizParams saved;
    FormDesigner* d;
};

}  // namespace

// Each kind by its class name: its display name and the first free name made from it, its
// widget, windowed or graphic, the editor's layout, whether it holds controls.
TEST_F(WizKinds, EachKindHasItsNamesWidgetAndLayout)
{
    struct Case {
        const char* kind;
        const char* display;
        bool graphic;
        TWizEditorLayout layout;
        bool container;
        std::function<bool(QWidget*)> widget;
    };
    const Case cases[] = {
        {"TWizCtlEdit", "Поле", false, {true, 0}, false, [](QWidget* w) { return qobject_cast<TGetEdit*>(w); }},
        {"TWizCtlButton", "Кнопка", false, {false, 2}, false, [](QWidget* w) { return qobject_cast<QPushButton*>(w); }},
        {"TWizCtlLabel", "Метка", true, {false, 0}, false, [](QWidget* w) { return qobject_cast<TWinLabel*>(w); }},
        {"TWizCtlPages", "Страницы", false, {false, 0}, false, [](QWidget* w) { return qobject_cast<QTabWidget*>(w); }},
        {"TWizCtlGroup", "Группа", false, {false, 0}, true, [](QWidget* w) { return qobject_cast<QGroupBox*>(w); }},
        {"TWizCtlShape", "Рамка", true, {false, 0}, false, [](QWidget* w) { return qobject_cast<TWinShape*>(w); }},
        {"TWizCtlGrid", "Таблица", false, {true, 0}, false, [](QWidget* w) { return qobject_cast<TTfCtl*>(w); }},
        {"TWizCtlCheckBox", "Флажок", false, {true, 0}, false, [](QWidget* w) { return qobject_cast<QCheckBox*>(w); }},
        {"TWizCtlRadioGroup", "Переключатели", false, {true, 0}, false,
         [](QWidget* w) { return qobject_cast<QGroupBox*>(w); }},
        {"TWizCtlComboBox", "ВыпадающийСписок", false, {true, 0}, false,
         [](QWidget* w) { return qobject_cast<QComboBox*>(w); }},
        {"TWizCtlImage", "Изображение", false, {false, 0}, false, [](QWidget* w) { return qobject_cast<TWinImage*>(w); }},
    };
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TWizCtl* made = Place(c.kind, 16 + 232 * (column % 3), 16 + 128 * (column / 3));
        ++column;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassName(), QString::fromUtf8(c.kind));
        EXPECT_EQ(made->DisplayName(), QString::fromUtf8(c.display));
        EXPECT_EQ(made->Props().GetName(), QString::fromUtf8(c.display) + u'1');
        EXPECT_EQ(made->IsGraphic(), c.graphic);
        EXPECT_EQ(made->EditorLayout().FullHeight, c.layout.FullHeight);
        EXPECT_EQ(made->EditorLayout().Alignment, c.layout.Alignment);
        EXPECT_EQ(made->IsContainer(), c.container);
        EXPECT_TRUE(c.widget(made->Control()));
        EXPECT_TRUE(made->Control()->isVisible());
        made->Props().SetProp(TPropValue(TWCtlProp::kText, QString::fromUtf8(c.display) + QStringLiteral(" формы")));
    }
    ASSERT_EQ(d->Ctls->Count(), 11);
    // The text shows on the widgets that show one: a group's as its title, a combo box's as
    // the text it shows while no item is chosen, a label's fitted.
    EXPECT_EQ(static_cast<QGroupBox*>(d->Ctls->Item(4)->Control())->title(), QStringLiteral("Группа формы"));
    EXPECT_EQ(static_cast<QComboBox*>(d->Ctls->Item(9)->Control())->placeholderText(), QStringLiteral("ВыпадающийСписок формы"));
    auto* label = static_cast<TWinLabel*>(d->Ctls->Item(2)->Control());
    EXPECT_EQ(label->text(), QStringLiteral("Метка формы"));
    EXPECT_EQ(label->size(), label->Inner->sizeHint());
    EXPECT_EQ(d->Ctls->Item(0)->Props().GetPropByCode(TWCtlProp::kText).Value.toString(), QStringLiteral("Поле формы"));
    EXPECT_EQ(d->Ctls->Item(1)->Control()->property("modalResult").toInt(), 108);
    EXPECT_EQ(d->Ctls->Item(10)->Control()->size(), QSize(100, 150));
    // A click places every kind at a size of a control, none at a widget's unset 640 x 480.
    for (int i = 0; i < d->Ctls->Count(); ++i) {
        EXPECT_LE(d->Ctls->Item(i)->Control()->width(), 320) << i;
        EXPECT_LE(d->Ctls->Item(i)->Control()->height(), 150) << i;
    }
    d->panel->Props().SetRect([] {
        TPropHeader h;
        h.Right = 700;
        h.Bottom = 420;
        return h;
    }());
    d->panel->parentWidget()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wiz_kinds.png")));

    // A printed-form kind is refused by the screen form's list.
    try {
        Place("TWizCtlEditPrt", 0, 0);
        ADD_FAILURE() << "a printed-form kind was made";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Элемент TWizCtlEditPrt не поддерживается в данном мастере форм"));
    }
}

// The group takes children into itself; the pages kind only once it has a page, onto the
// active page; the image placeholder is white with a line every 10 pixels.
TEST_F(WizKinds, ContainersTakeTheirChildrenAndTheImageShowsItsPlaceholder)
{
    TWizCtl* group = Place("TWizCtlGroup", 16, 16);
    EXPECT_EQ(group->ClientAt(QPoint(5, 5)), group->Control());
    TWizCtl* inside = Place("TWizCtlCheckBox", 8, 20, group->ClientAt(QPoint(5, 5)));
    EXPECT_EQ(inside->Control()->parentWidget(), group->Control());

    TWizCtl* pages = Place("TWizCtlPages", 240, 16);
    EXPECT_FALSE(pages->IsContainer());
    EXPECT_EQ(pages->ClientAt(QPoint(5, 5)), nullptr);
    auto* tabs = static_cast<QTabWidget*>(pages->Control());
    auto* first = new QWidget;
    tabs->addTab(first, QStringLiteral("Новая1"));
    EXPECT_TRUE(pages->IsContainer());
    EXPECT_EQ(pages->ClientAt(QPoint(5, 5)), first);

    TWizCtl* image = Place("TWizCtlImage", 16, 200);
    const QImage shown = image->Control()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 5), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(50, 10), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(50, 15), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(50, 140), QColor(Qt::black));
}

// A new label takes the labels' font of the preferences; a label's link goes with the control
// it was linked to; a new edit keeps its OK and Cancel buttons as the preference says.
TEST_F(WizKinds, ALabelTakesThePreferredFontAndDropsItsLinkAndAnEditItsButtons)
{
    WizParams().Font = QStringLiteral("0;14;1;0;0;0;204;;;;;Arial");
    WizParams().OCButtons = true;
    auto* label = static_cast<TWizCtlLabel*>(Place("TWizCtlLabel", 16, 16));
    const QFont font = static_cast<TWinLabel*>(label->Control())->Inner->font();
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());
    TWizCtl* edit = Place("TWizCtlEdit", 16, 60);
    auto* widget = static_cast<TGetEdit*>(edit->Control());
    EXPECT_TRUE(widget->OCButtons());
    EXPECT_TRUE(widget->FixedButtons());
    label->Linked = edit;
    d->Ctls->Delete(edit);
    EXPECT_EQ(label->Linked, nullptr);
}

namespace {

QStringList Offered(const TWizCtl& control)
{
    QStringList out;
    for (int i = 0;; ++i) {
        const TWizCmd cmd = control.GetCommand(i);
        if (cmd.End) break;
        if (!cmd.Hidden) out << cmd.Caption;
    }
    return out;
}

}  // namespace

// The pages kind's commands as its pages allow them, run from the right-press menu: new pages
// numbered above the largest number in use, the next and previous page wrapping, a page with
// controls deleted only after the question, the rename box; pages found or made by name for
// controls read onto them.
TEST_F(WizKinds, ThePagesCommandsFollowItsPages)
{
    auto* pages = static_cast<TWizCtlPages*>(Place("TWizCtlPages", 40, 40));
    pages->Props().SetRect([] {
        TPropHeader h;
        h.Left = 40;
        h.Top = 40;
        h.Right = 340;
        h.Bottom = 240;
        return h;
    }());
    QTabWidget* tabs = pages->Tabs();
    const QString n = QStringLiteral("Новая страница"), next = QStringLiteral("Следующая страница"),
                  prev = QStringLiteral("Предыдущая страница"), choose = QStringLiteral("Выбрать страницу..."),
                  del = QStringLiteral("Удалить страницу"), ren = QStringLiteral("Имя страницы...");
    EXPECT_EQ(Offered(*pages), QStringList{n});
    EXPECT_FALSE(pages->IsContainer());

    // Through the menu of a right press on the control.
    QWidget* surface = d->panel;
    const QPoint on = surface->mapFromGlobal(pages->Control()->mapToGlobal(QPoint(150, 10)));
    const auto run = [&](const QString& caption) {
        QTest::mousePress(surface, Qt::RightButton, {}, on);
        QMenu* menu = d->_PPMenu;
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == caption) found = a;
        ASSERT_NE(found, nullptr) << caption.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
        menu->hide();
    };
    run(n);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Новая1"));
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("Pages1"));
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(Offered(*pages), (QStringList{n, del, ren}));
    EXPECT_TRUE(pages->IsContainer());
    run(n);
    run(n);
    EXPECT_EQ(Offered(*pages), (QStringList{n, next, prev, choose, del, ren}));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Новая3"));
    EXPECT_EQ(tabs->currentIndex(), 2);
    run(next);
    EXPECT_EQ(tabs->currentIndex(), 0);
    run(prev);
    EXPECT_EQ(tabs->currentIndex(), 2);

    // An empty page goes without a question; the next new one is numbered above those left.
    tabs->setCurrentIndex(0);
    run(del);
    EXPECT_EQ(tabs->count(), 2);
    run(n);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Новая4"));
    EXPECT_EQ(tabs->widget(2)->objectName(), QStringLiteral("Pages4"));

    // Renamed in the box; the next new page is numbered above the new caption.
    prompts.AnswerText(QStringLiteral("Новая7"), true, QStringLiteral("Введите имя страницы"));
    run(ren);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Новая7"));
    EXPECT_EQ(tabs->widget(2)->objectName(), QStringLiteral("Pages4"));
    prompts.AnswerText(QStringLiteral("Другая"), false);
    run(ren);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Новая7"));
    pages->AddPage();
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Новая8"));

    // A page holding a control: "..." and the question; No keeps both.
    tabs->setCurrentIndex(1);
    TWizCtl* onPage = Place("TWizCtlCheckBox", 8, 8, pages->ClientAt(QPoint(5, 5)));
    ASSERT_EQ(onPage->Control()->parentWidget(), tabs->widget(1));
    EXPECT_EQ(Offered(*pages).value(4), del + QStringLiteral("..."));
    prompts.Answer(mrNo, QStringLiteral("Удалить текущую страницу? Отмена этого действия невозможна!"));
    run(del + QStringLiteral("..."));
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(d->Ctls->Count(), 2);
    prompts.Answer(mrYes, QStringLiteral("Удалить текущую страницу?"));
    run(del + QStringLiteral("..."));
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(d->Ctls->Count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(prompts.Captions().contains(ApplicationTitle() + QStringLiteral(" - Мастер форм")))
        << prompts.Captions().join(u'|').toStdString();

    // Without the choice dialog installed its command says so.
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: выбор страницы"));
    run(choose);
    EXPECT_TRUE(prompts.AllAnswered());

    // Installed, it makes the chosen page active; only a page renamed in it marks the form modified.
    const TWizEngineSteps savedSteps = WizEngineSteps();
    InstallWizDialogs();
    const auto choosing = [&](const std::function<void(TWizPGSel&)>& act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TWizPGSel*>(QApplication::activeModalWidget());
            if (dialog) act(*dialog);
            else if (QWidget* other = QApplication::activeModalWidget()) other->close();
            EXPECT_NE(dialog, nullptr) << "the page choice dialog";
        });
        run(choose);
    };
    d->SetModified(false);
    choosing([](TWizPGSel& dialog) {
        dialog.lvPages->setCurrentRow(2);
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    });
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_FALSE(d->IsModified()) << "a page chosen, none renamed";
    choosing([](TWizPGSel& dialog) {
        dialog.lvPages->setCurrentRow(0);
        QTest::keyClick(dialog.lvPages, Qt::Key_F2);
        if (QLineEdit* editor = dialog.lvPages->Editor()) {
            editor->selectAll();
            editor->insert(QStringLiteral("Шапка"));
        }
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);  // ends the edit
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    });
    WizEngineSteps() = savedSteps;
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Шапка"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(d->IsModified());

    // Pages for controls read onto them: found by name, else made with the stored caption.
    TCWizPages record(std::make_unique<TWizCtlPages>());
    auto* own = static_cast<TWizCtlPages*>(record.Control());
    QWidget* made = record.PageFor({QStringLiteral("Pages9"), QStringLiteral("Итоги")});
    EXPECT_EQ(own->Tabs()->count(), 1);
    EXPECT_EQ(own->Tabs()->tabText(0), QStringLiteral("Итоги"));
    EXPECT_EQ(record.PageFor({QStringLiteral("Pages9"), QStringLiteral("Другое")}), made);
    EXPECT_EQ(own->Tabs()->count(), 1);
}

// Every kind lists its codes in the stored order; each code set is read back; a code the kind
// lacks reads as the end and is ignored when set.
TEST_F(WizKinds, EveryKindReadsBackEveryCodeInItsOrder)
{
    d->Places->AddMesto(new TMesto(TMName({}, QStringLiteral("ДАТА"), {}, QStringLiteral("Дата"), QStringLiteral("ДОК"), {}, {}), 0, 0));
    const QByteArray bmp = [] {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    }();
    struct Case {
        const char* kind;
        std::vector<int> codes;
        std::vector<std::pair<int, QVariant>> values;
    };
    const Case cases[] = {
        {"TWizCtlEdit",
         {419, 468, 484, 547, 804, 881, 97, 435},
         {{419, QStringLiteral("ДОК@ДАТА;#,##0.00;(#,##0.00)")}, {468, true}, {484, true}, {547, QStringLiteral("ДОК@А+1")},
          {804, true}, {881, 2}, {435, QStringLiteral("Дата")}}},
        {"TWizCtlButton",
         {132, 148, 161, 419, 758, 769, 819, 804, 97, 435},
         {{132, true}, {148, true}, {161, 110}, {419, QStringLiteral("OC_CALC [Расчет]")}, {758, bmp}, {769, 2},
          {819, QStringLiteral("Провести документ")}, {804, true}}},
        {"TWizCtlLabel", {117, 484, 515, 435}, {{484, true}, {515, QStringLiteral("0;12;1;0;0;0;204;;;;;Arial")}}},
        {"TWizCtlPages", {97, 435}, {}},
        {"TWizCtlGroup", {97, 435}, {{435, QStringLiteral("Реквизиты")}}},
        {"TWizCtlShape", {435}, {}},
        {"TWizCtlGrid",
         {691, 419, 707, 723, 804, 900, 97, 435},
         {{691, QStringLiteral("OC_MOVE")}, {707, QStringLiteral("ID\\nДОК@ID")}, {723, QStringLiteral("1\\nSUMMA\\nДОК@ИТОГ")},
          {804, true}, {900, true}}},
        {"TWizCtlCheckBox", {419, 785, 913, 97, 435}, {{785, 0}, {913, 1}}},
        {"TWizCtlRadioGroup", {419, 497, 913, 97, 435}, {{497, 3}, {913, 1}}},
        {"TWizCtlComboBox", {419, 531, 913, 97, 435}, {{531, QStringLiteral("1;")}, {913, 1}}},
        {"TWizCtlImage", {419, 97, 435}, {{419, QStringLiteral("ДОК@ФОТО")}}},
    };
    // Without a table-form store the grid's alias is kept and the store's failure told.
    prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл с описаниями табличных форм"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TWizCtl* made = Place(c.kind, 16, 16);
        ASSERT_NE(made, nullptr);
        auto& props = static_cast<TWCtlProp&>(made->Props());
        std::vector<int> codes;
        for (int i = 0; props.CodeAt(i) != ptEnd; ++i) codes.push_back(props.CodeAt(i));
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(props.CodeAt(int(codes.size()) + 3), ptEnd);
        for (const auto& [code, value] : c.values) {
            props.SetProp(TPropValue(uint16_t(code), value));
            EXPECT_EQ(props.GetPropByCode(code).Value, value) << code;
            EXPECT_EQ(props.GetPropByCode(code).Code, code);
        }
        EXPECT_TRUE(props.GetPropByCode(2000).IsEnd());
        props.SetProp(TPropValue(uint16_t(2003), QStringLiteral("ничего")));
        d->Ctls->DeleteControls(false);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// The Parts' rules of values: the button's X;Y;Z, a procedure text kept whole; a new button
// reads 108; the label's link to windowed controls only, following renames; the combo box's
// style; states read into items; a grid place the form lacks is shown and kept; picture bytes
// that are none are kept with their message.
TEST_F(WizKinds, TheValueRulesOfTheKinds)
{
    auto* place = new TMesto(TMName({}, QStringLiteral("ВИД"), {}, QStringLiteral("Вид"), QStringLiteral("ДОК"), {}, {}), 0, 0);
    place->Value.ChangeType(vtInteger);
    d->Places->AddMesto(place);

    TWizCtl* button = Place("TWizCtlButton", 16, 16);
    auto& bp = static_cast<TWCtlProp&>(button->Props());
    EXPECT_EQ(bp.GetPropByCode(161).Value.toInt(), 108);
    bp.SetProp(TPropValue(419, QStringLiteral("ДОК@ПРОВЕСТИ;108;Провести")));
    EXPECT_EQ(bp.GetPropByCode(419).Value.toString(), QStringLiteral("ДОК@ПРОВЕСТИ"));
    EXPECT_EQ(bp.GetPropByCode(435).Value.toString(), QStringLiteral("Провести"));
    bp.SetProp(TPropValue(419, QStringLiteral("ДОК@ЗАКРЫТЬ;108")));
    EXPECT_EQ(bp.GetPropByCode(419).Value.toString(), QStringLiteral("ДОК@ЗАКРЫТЬ"));
    EXPECT_EQ(bp.GetPropByCode(435).Value.toString(), QStringLiteral("Провести"));
    const QString program = QStringLiteral("А := 1;\r\nБ := 2;");
    bp.SetProp(TPropValue(419, program));
    EXPECT_EQ(bp.GetPropByCode(419).Value.toString(), program);
    prompts.Answer(mrOk, QStringLiteral("Изображение кнопки не читается: ") + button->Props().GetName());
    bp.SetProp(TPropValue(758, QByteArray("not a picture")));
    EXPECT_EQ(bp.GetPropByCode(758).Value.toByteArray(), QByteArray("not a picture"));

    TWizCtl* edit = Place("TWizCtlEdit", 16, 60);
    TWizCtl* shape = Place("TWizCtlShape", 200, 60);
    TWizCtl* label = Place("TWizCtlLabel", 16, 100);
    auto& lp = static_cast<TWCtlProp&>(label->Props());
    lp.SetProp(TPropValue(117, edit->Props().GetName()));
    EXPECT_EQ(lp.GetPropByCode(117).Value.toString(), edit->Props().GetName());
    edit->Props().SetName(QStringLiteral("Сумма"));
    EXPECT_EQ(lp.GetPropByCode(117).Value.toString(), QStringLiteral("Сумма"));
    lp.SetProp(TPropValue(117, shape->Props().GetName()));
    EXPECT_EQ(lp.GetPropByCode(117).Value.toString(), QString());
    lp.SetProp(TPropValue(117, QStringLiteral("Сумма")));
    d->Ctls->Delete(edit);
    EXPECT_EQ(lp.GetPropByCode(117).Value.toString(), QString());

    TWizCtl* combo = Place("TWizCtlComboBox", 16, 140);
    auto& cp = static_cast<TWCtlProp&>(combo->Props());
    EXPECT_EQ(cp.GetPropByCode(531).Value.toString(), QStringLiteral("0;"));
    cp.SetProp(TPropValue(531, QStringLiteral("1")));
    EXPECT_EQ(cp.GetPropByCode(531).Value.toString(), QStringLiteral("0;")) << "without \";\" the style stays";
    combo->Control()->setProperty("wizStyle", 5);
    EXPECT_EQ(cp.GetPropByCode(531).Value.toString(), QStringLiteral("-1;"));
    cp.SetProp(TPropValue(419, QStringLiteral("ДОК@ВИД;1;Основные;2;Прочие")));
    auto* box = static_cast<QComboBox*>(combo->Control());
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Прочие"));
    TWizCtl* radio = Place("TWizCtlRadioGroup", 200, 140);
    static_cast<TWCtlProp&>(radio->Props()).SetProp(TPropValue(419, QStringLiteral("ДОК@НЕТ;1;Да;0;Нет")));
    EXPECT_TRUE(radio->Control()->findChildren<QRadioButton*>().isEmpty());
    static_cast<TWCtlProp&>(radio->Props()).SetProp(TPropValue(419, QStringLiteral("ДОК@ВИД;1;Да;0;Нет")));
    EXPECT_EQ(radio->Control()->findChildren<QRadioButton*>().size(), 2);

    TWizCtl* grid = Place("TWizCtlGrid", 16, 200);
    prompts.Answer(mrOk, QStringLiteral("В источнике данных отсутствует элемент \"ДОК@СТРОКИ\""));
    static_cast<TWCtlProp&>(grid->Props()).SetProp(TPropValue(419, QStringLiteral("ДОК@СТРОКИ")));
    EXPECT_EQ(static_cast<TWCtlProp&>(grid->Props()).GetPropByCode(419).Value.toString(), QStringLiteral("ДОК@СТРОКИ"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// The design-time grid shows the table form its TableForm names, else its place's own, over
// the table's records; a missing place or an unknown alias leaves what it shows.
namespace {

class WizGridForm : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        Save("OC_SHORT", "Коротко", [](TTfInfo& info) { info.Columns.Delete(2); });
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        d = std::make_unique<FormDesigner>();
        d->resize(720, 520);
        d->show();
        auto* lines = new TMesto(TMName({}, QStringLiteral("СТРОКИ"), QStringLiteral("OC_CARDS"), QStringLiteral("Строки"),
                                        QStringLiteral("ДОК"), {}, {}),
                                 0, 0);
        d->Places->AddMesto(lines);
    }
    void TearDown() override
    {
        d.reset();
        WizParams() = saved;
        TfWindow::TearDown();
    }
    static QStringList Shown(const TTfCtl& tf)
    {
        QStringList fields;
        for (int i = 0; i < tf.Grid().Columns().Count(); ++i) fields << tf.Grid().Columns()[i].FieldName;
        return fields;
    }

    TWizParams saved;
    std::unique_ptr<FormDesigner> d;
};

}  // namespace

TEST_P(WizGridForm, TheGridShowsItsTableFormOverTheRecords)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char16_t*>> sets;  // code, value in order
        const char* alias;                                  // the table form shown
        QStringList fields;
        const char16_t* message;  // the box the sets show, or null
    };
    const QStringList all{"ID", "NAIM", "SUMMA"}, two{"ID", "NAIM"};
    const std::vector<Case> cases{
        {"the grid's own alias", {{691, u"OC_SHORT"}}, "OC_SHORT", two, nullptr},
        {"the place's table form", {{419, u"ДОК@СТРОКИ"}}, "OC_CARDS", all, nullptr},
        {"the own alias before the place's, as a stored form sets them",
         {{691, u"oc_short"}, {419, u"ДОК@СТРОКИ"}}, "OC_SHORT", two, nullptr},
        {"an alias the store lacks", {{691, u"OC_NONE"}}, "", {}, nullptr},
        {"a missing place keeps the form shown",
         {{691, u"OC_SHORT"}, {691, u""}, {419, u"ДОК@НЕТ"}},
         "OC_SHORT",
         two,
         u"В источнике данных отсутствует элемент \"ДОК@НЕТ\""},
        {"an empty place shows nothing new", {{419, u""}}, "", {}, nullptr},
    };
    int top = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWizCtl* grid = d->Ctls->AddNew(nullptr, QStringLiteral("TWizCtlGrid"), At(8, top), false, false, {}, true);
        top += 10;
        if (c.message) prompts.Answer(mrOk, QString::fromUtf16(c.message));
        for (const auto& [code, text] : c.sets)
            static_cast<TWCtlProp&>(grid->Props()).SetProp(TPropValue(uint16_t(code), QString::fromUtf16(text)));
        EXPECT_TRUE(prompts.AllAnswered());
        const TTfCtl& tf = *static_cast<TWizCtlGrid*>(grid)->TableControl();
        EXPECT_EQ(tf.TfAlias().toUpper(), QString::fromLatin1(c.alias));
        EXPECT_EQ(Shown(tf), c.fields);
        EXPECT_EQ(tf.Active(), !c.fields.isEmpty());
        if (tf.Active()) {
            EXPECT_EQ(tf.Table().RecordCount(), 3) << "every record of the table, none hidden by a key";
        }
        d->Ctls->Delete(grid);
    }

    // The look of a grid showing the form, placed on the designer.
    TWizCtl* grid = d->Ctls->AddNew(nullptr, QStringLiteral("TWizCtlGrid"), At(16, 16), false, false, {}, true);
    static_cast<TWCtlProp&>(grid->Props()).SetProp(TPropValue(uint16_t(419), QStringLiteral("ДОК@СТРОКИ")));
    QApplication::processEvents();
    const QString png = QDir::temp().filePath(QStringLiteral("wiz_grid_form.png"));
    EXPECT_TRUE(d->grab().save(png));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WizGridForm, ::testing::Values(TestDriver::Sqlite), XTableDriverName);
