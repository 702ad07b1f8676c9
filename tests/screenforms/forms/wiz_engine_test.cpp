// The form designers' frame and engine driven on the offscreen platform with a surface,
// controls and a list of stored forms made in the test: the window in the main window's area
// with its panel and "Форма" menu, the modified state and what the list is told, the lists'
// questions, saving, the close question with a save that fails, placing a control ended by
// every path, aligning to the grid, the data window, and the in-place editor of a name.

#include "admin/forms/test_main_window.h"
#include "common/forms/control_utils.h"
#include "platform/os/locations.h"
#include "screenforms/forms/wiz_designer_fixture.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <string_view>

using namespace wiztest;

namespace {

// The result of the save is dropped, so a picture that cannot be written does not fail a test. The
// pictures lie beside the test program, and a second run writes over those of the first.
void SavePng(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Three passes are needed. The first runs queued work, which may itself ask for deleteLater.
// processEvents called outside an event loop leaves such deletions pending, so the second pass
// delivers them by name. The third runs whatever the destructors posted. Without the middle pass a
// QPointer checked after a close would still hold the object.
void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types the text key by key, letters of any alphabet.
void TypeText(QWidget* w, const QString& text)
{
    // The key code is 0 and the letter travels as the event's text, which is what a text editor
    // inserts. An empty string sends no events at all, and the empty name case of the editor test
    // relies on that.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

QStringList MenuTitles(QMenuBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

// Opens the main menu's item and clicks the command in it, as a user does.
void ChooseFromMenu(QMenuBar* bar, const QString& title, const QString& command)
{
    // An ASSERT here leaves this helper alone, not the test that called it; the failure is
    // recorded and the caller goes on. If two actions had the same text, the later one would be
    // taken.
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == title) top = a;
    ASSERT_NE(top, nullptr) << title.toStdString();
    // A click on the bar pops the menu up without blocking, so the next lines can look into the
    // open menu and click in it. The click point comes from the action's geometry, so the bar has
    // to be laid out by then.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == command) item = a;
    ASSERT_NE(item, nullptr) << command.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Gives each test a shown main window, a temporary registry folder, scripted answers for message
// boxes and an empty set of engine steps. The steps are shared global state: a test fills in the
// ones it needs, usually with lambdas that refer to its own locals, and the destructor must put
// the old set back so that no such lambda outlives its test.
class WizDesigner : public ::testing::Test {
protected:
    WizDesigner()
    {
        SetRegistryFolder(registry.Path());
        savedSteps = WizEngineSteps();
        // With the steps blank, a command that needs one reports that it is unavailable. Two tests
        // depend on this starting state.
        WizEngineSteps() = {};
        main.window.show();
        // A widget has keyboard focus only inside the active window, and the checks of hasFocus
        // need that. The offscreen platform has no user to activate the window, so it is done by
        // hand.
        QApplication::setActiveWindow(&main.window);
    }
    ~WizDesigner() override
    {
        // The body of the destructor runs before the members are destroyed, so the designers go
        // while the main window, the prompts and the registry folder still exist. Deleting a
        // window sends no close event, so a designer left modified asks nothing. The list is a
        // copy, which makes deleting during the loop possible.
        for (QMdiSubWindow* sub : main.mdi->subWindowList()) delete sub;
        WizEngineSteps() = savedSteps;
        SetRegistryFolder({});
    }

    // A designer opened in the main window's area, its tool panel shown in the row above the
    // area as the main window shows the active child's.
    Designer* Open(quint8 kind = 0, TWizForms family = TWizForms::Screen)
    {
        // The sub window becomes the designer's parent and owns it. Tests therefore remove a
        // designer by deleting its parentWidget(), not the designer itself.
        auto* d = new Designer(kind, family);
        QMdiSubWindow* sub = d->ShowInMainWindow();
        // A non-fatal check, as ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(sub, nullptr);
        if (auto* panel = qobject_cast<QWidget*>(ChildToolPanel(sub))) {
            // The row gets its layout at the first call; further designers add their panels to the
            // same layout.
            if (!main.panels[0]->layout()) new QHBoxLayout(main.panels[0]);
            main.panels[0]->layout()->addWidget(panel);
            panel->show();
        }
        // A fixed size keeps the pictures and click positions steady, and the flush settles layout
        // and activation before a test clicks on anything.
        sub->resize(560, 380);
        Flush();
        return d;
    }

    // The members are destroyed in reverse order, so the folder on disk outlives the main window
    // declared after it.
    TempFolder registry;
    TestMainWindow main;
    ScriptedPrompts prompts;
    TWizEngineSteps savedSteps;
};

}  // namespace

TEST_F(WizDesigner, ShowsInTheMainWindowsAreaWithItsPanelAndFormMenu)
{
    Designer* first = Open();
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Экранная форма"));
    // The panel is found through the sub window, the way the main window reaches it, and must be
    // the designer's own object.
    EXPECT_EQ(ChildToolPanel(sub), first->SpeedPanel);
    EXPECT_EQ(first->sbSave->toolTip(), QStringLiteral("Сохранить"));
    EXPECT_EQ(first->sbSave1->toolTip(), QStringLiteral("Сохранить"));
    EXPECT_EQ(first->btHelp->toolTip(), QStringLiteral("Справка"));
    EXPECT_EQ(first->SBexit->toolTip(), QStringLiteral("Закрыть"));
    // A new designer is unmodified, so both save buttons start disabled and the default tool is
    // the pressed one.
    EXPECT_FALSE(first->sbSave->isEnabled());
    EXPECT_FALSE(first->sbSave1->isEnabled());
    EXPECT_TRUE(first->sbDefault->isChecked());
    EXPECT_EQ(first->WizTools->width(), 27);

    QMenuBar* bar = main.MainMenuBar();
    EXPECT_EQ(MenuTitles(bar), QStringList{QStringLiteral("Форма")});
    QStringList items;
    for (QAction* a : first->N3->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Свойства..."), QStringLiteral("Данные"), QStringLiteral("Элементы..."),
                                  QStringLiteral("Предпочтения...")}));
    SavePng(&main.window, "wiz_designer_window");

    // Help opens the designer's topic, the index while it has none.
    std::vector<std::pair<QString, int>> help;
    // The viewer is replaced by a recorder that refers to the local list. It must be reset before
    // the list goes out of scope, which is why the reset comes straight after the second click.
    SetHelpViewer([&](const QString& file, int context) { help.emplace_back(file, context); });
    QTest::mouseClick(first->btHelp, Qt::LeftButton);
    // Set between the two clicks: the first is recorded with context 0, the second with 27, so the
    // context is read at the moment of the click.
    first->HelpContext = 27;
    QTest::mouseClick(first->btHelp, Qt::LeftButton);
    SetHelpViewer(nullptr);
    EXPECT_EQ(help, (std::vector<std::pair<QString, int>>{{QStringLiteral("..\\help\\Tramin2.hlp"), 0},
                                                          {QStringLiteral("..\\help\\Tramin2.hlp"), 27}}));

    // Only the active designer's menu stands in the main menu.
    Designer* second = Open();
    // Comparing the whole action list proves that the first designer's menu was taken out, not
    // merely that the second's was added.
    EXPECT_EQ(bar->actions(), QList<QAction*>{second->N3->menuAction()});
    main.mdi->setActiveSubWindow(sub);
    EXPECT_EQ(bar->actions(), QList<QAction*>{first->N3->menuAction()});
    // Deleting the active designer first and then the other must leave no menu behind in the bar.
    delete second->parentWidget();
    delete sub;
    Flush();
    EXPECT_TRUE(bar->actions().isEmpty());
}

// The list hears of a change of the modified state, never of a repeat; a designer that keeps
// its state itself is shown every change it asks to show.
TEST_F(WizDesigner, TheModifiedStateTellsTheHostOnlyOfAChange)
{
    Host host;
    // A second listener, for the other family. It must stay silent to the end of the test, because
    // every change here is made in a screen form's designer.
    Host printed(TWizForms::Printed);
    Designer* d = Open();
    // The notice to the list carries the data file and this stored alias, hence "FORMS.DAT FORM1"
    // below.
    d->surface->storedAlias = QStringLiteral("FORM1");

    d->SetModified(true);
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(d->sbSave->isEnabled());
    EXPECT_TRUE(d->sbSave1->isEnabled());
    d->SetModified(true);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("modified FORMS.DAT FORM1")});
    // The count of calls traces the rule: one after the two requests for true, two after the first
    // false, and still two after the repeated false.
    d->SetModified(false);
    EXPECT_FALSE(d->IsModified());
    EXPECT_FALSE(d->sbSave->isEnabled());
    EXPECT_EQ(host.calls.size(), 2);
    d->SetModified(false);
    EXPECT_EQ(host.calls.size(), 2);

    // With the answer 1 the repeat is no longer filtered: two equal requests add two calls, taking
    // the count from 2 to 4.
    d->dirtyAnswer = 1;
    d->SetModified(true);
    d->SetModified(true);
    EXPECT_EQ(host.calls.size(), 4);
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(d->sbSave->isEnabled());

    // Another answer shows nothing, whatever the change.
    d->dirtyAnswer = 0;
    // The state and its display part here. IsModified turns false, while the save button keeps the
    // enabled look of the previous change and the list hears nothing.
    d->SetModified(false);
    EXPECT_EQ(host.calls.size(), 4);
    EXPECT_TRUE(d->sbSave->isEnabled());
    EXPECT_FALSE(d->IsModified());
    EXPECT_TRUE(printed.calls.isEmpty());
}

// What the lists ask: which designer edits a form (texts compared exactly, a never-stored
// template answering only to an empty alias) and which is of a kind (the low byte alone).
TEST_F(WizDesigner, ListsFindTheDesignerOfAFormAndOfAKind)
{
    Designer* screen = Open(0, TWizForms::Screen);
    // The search goes by this alias; the stored alias is left untouched in this test. The printed
    // designer below gets no alias, so it stands for a template that was never stored.
    screen->surface->alias = QStringLiteral("F1");
    Designer* word = Open(1, TWizForms::Printed);
    word->surface->datFile = QStringLiteral("TMPLS.DAT");

    struct Case {
        TWizForms family;
        const char* datFile;
        const char* alias;
        TWizAbstract* found;
    };
    // Each miss differs from a hit in a telling way: another alias, another letter case, another
    // file, or the right file with the wrong family, as in the Screen row for TMPLS.DAT.
    const Case cases[] = {
        {TWizForms::Screen, "FORMS.DAT", "F1", screen},   {TWizForms::Screen, "FORMS.DAT", "F2", nullptr},
        {TWizForms::Screen, "FORMS.DAT", "f1", nullptr},  {TWizForms::Screen, "OTHER.DAT", "F1", nullptr},
        {TWizForms::Printed, "TMPLS.DAT", "", word},      {TWizForms::Printed, "TMPLS.DAT", "F1", nullptr},
        {TWizForms::Screen, "TMPLS.DAT", "", nullptr},    {TWizForms::Printed, "FORMS.DAT", "F1", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWizardOfForm(c.family, QLatin1String(c.datFile), QLatin1String(c.alias)), c.found)
            << c.datFile << " " << c.alias;

    EXPECT_EQ(FindWizardOfKind(0), screen);
    EXPECT_EQ(FindWizardOfKind(1), word);
    // The upper bits are cut off: 0x7F01 leaves 0x01, the printed designer, and 0x100 on the next
    // line leaves 0, the screen one. Kind 2 has no designer open.
    EXPECT_EQ(FindWizardOfKind(0x7F01), word);
    EXPECT_EQ(FindWizardOfKind(0x100), screen);
    EXPECT_EQ(FindWizardOfKind(2), nullptr);

    // A destroyed designer must drop out of both searches, or they would return a dangling
    // pointer. The printed designer is still open, so the searches run over a list that is not
    // empty.
    delete screen->parentWidget();
    Flush();
    EXPECT_EQ(FindWizardOfForm(TWizForms::Screen, QStringLiteral("FORMS.DAT"), QStringLiteral("F1")), nullptr);
    EXPECT_EQ(FindWizardOfKind(0), nullptr);
}

// Both save buttons and the list's request store the form and tell the list under which
// alias it knew the form; a form without an alias asks the properties for one first.
TEST_F(WizDesigner, SavingStoresAndTellsTheHostTheAliasTheFormHadBefore)
{
    Host host;
    QStringList stored;
    // Records the stored alias at the moment of storing, which shows what the save works with. The
    // cast holds because the designers opened here are made by Open as Designer.
    WizEngineSteps().StoreForm = [&](TWizEngine& e) {
        stored << static_cast<Designer&>(e).surface->storedAlias;
    };
    Designer* d = Open();
    // The two aliases differ on purpose: alias is the one the list knows the form by, storedAlias
    // the one it is saved under. The list needs the old one to find its row, so it is told
    // "OLD|NEW". After the save alias takes the new value, and the following saves report
    // "NEW|NEW".
    d->surface->alias = QStringLiteral("OLD");
    d->surface->storedAlias = QStringLiteral("NEW");
    d->SetModified(true);
    // Drops the notice caused by SetModified(true), so what remains is from the save alone: first
    // the modified state is cleared, then the save is announced.
    host.calls.clear();

    QTest::mouseClick(d->sbSave1, Qt::LeftButton);
    EXPECT_EQ(stored, QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("modified FORMS.DAT NEW"),
                                       QStringLiteral("saved OLD|NEW|Экранная форма|FORMS.DAT")}));
    EXPECT_EQ(d->surface->alias, QStringLiteral("NEW"));
    EXPECT_FALSE(d->IsModified());
    EXPECT_FALSE(d->sbSave->isEnabled());

    // A save turns the buttons off, and a click on a disabled button does nothing, so the form is
    // marked modified again before each further save. The three ways of saving give the three
    // stored entries counted below.
    d->SetModified(true);
    QTest::mouseClick(d->sbSave, Qt::LeftButton);
    d->SetModified(true);
    d->SaveNow();
    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(host.calls.last(), QStringLiteral("saved NEW|NEW|Экранная форма|FORMS.DAT"));

    // No alias: the properties are asked (mode 1); given none, nothing is stored or told.
    Designer* fresh = Open();
    std::vector<int> modes;
    QString given;
    // Stands in for the properties window. It reads the local string at each call, so changing
    // that string later changes what the user "enters" next time.
    WizEngineSteps().ShowInspector = [&](TWizEngine& e, int mode) {
        modes.push_back(mode);
        static_cast<Designer&>(e).surface->storedAlias = given;
    };
    fresh->SetModified(true);
    host.calls.clear();
    QTest::mouseClick(fresh->sbSave, Qt::LeftButton);
    EXPECT_EQ(modes, std::vector<int>{1});
    // An abandoned save leaves the state as it was, so the button is still enabled for the second
    // try.
    EXPECT_TRUE(fresh->IsModified());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(stored.size(), 3);
    // The same click now gets an alias from the properties and goes on to store. The old alias in
    // the notice is empty, since the list did not know this form before.
    given = QStringLiteral("GIVEN");
    QTest::mouseClick(fresh->sbSave, Qt::LeftButton);
    EXPECT_EQ(stored.last(), QStringLiteral("GIVEN"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("saved |GIVEN|Экранная форма|FORMS.DAT"));

    // "Свойства..." opens the properties in mode 0.
    ChooseFromMenu(main.MainMenuBar(), QStringLiteral("Форма"), QStringLiteral("Свойства..."));
    EXPECT_EQ(modes.back(), 0);
}

TEST_F(WizDesigner, WithoutTheInspectorAndTheStoreASaveSaysSoAndStoresNothing)
{
    Designer* d = Open();
    d->SetModified(true);
    // Answers are queued before the click, because the message box appears while the click is
    // being handled.
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: свойства формы"));
    QTest::mouseClick(d->sbSave, Qt::LeftButton);
    EXPECT_TRUE(d->IsModified());

    // With an alias present the properties are not asked for, so the save gets further and stops
    // at the missing store step with a different message.
    d->surface->storedAlias = QStringLiteral("FORM1");
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: сохранение формы"));
    QTest::mouseClick(d->sbSave, Qt::LeftButton);
    EXPECT_TRUE(d->IsModified());
    // The alias known to the list moves to the stored one after a successful store, so here it
    // must remain empty.
    EXPECT_TRUE(d->surface->alias.isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

// Closing asks only about a modified template; Yes closes only when the template was stored:
// a save that answers false or raises keeps the window open and modified, the error shown once.
TEST_F(WizDesigner, ClosingAModifiedDesignerKeepsItOpenWhileTheSaveFails)
{
    // How the store step behaves in a case: it succeeds, it is not reached because no alias was
    // given, or it throws.
    enum class Store { Ok, NoAlias, Raises };
    struct Case {
        const char* what;
        bool modified;
        int answer;
        Store store;
        bool closes;
        bool stored;
    };
    const Case cases[] = {
        {"not modified", false, 0, Store::Ok, true, false},
        {"No", true, mrNo, Store::Ok, true, false},
        {"Cancel", true, mrCancel, Store::Ok, false, false},
        {"Yes, stored", true, mrYes, Store::Ok, true, true},
        {"Yes, no alias given", true, mrYes, Store::NoAlias, false, false},
        {"Yes, the store raises", true, mrYes, Store::Raises, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new listener for each case, so calls from one case cannot satisfy the checks of the
        // next.
        Host host;
        int stores = 0;
        WizEngineSteps().StoreForm = [&](TWizEngine&) {
            // The throw comes before the counter, so a failed store counts as none.
            if (c.store == Store::Raises) throw Exception(QStringLiteral("Файл FORMS.DAT занят другим пользователем"));
            ++stores;
        };
        // Properties that change nothing: in the case without an alias the stored alias stays
        // empty and the save gives up.
        WizEngineSteps().ShowInspector = [](TWizEngine&, int) {};
        // The weak pointer turns null when the designer is destroyed, which is how the test tells
        // a closed window from one kept open.
        QPointer<Designer> d = Open();
        d->surface->alias = QStringLiteral("F1");
        if (c.store != Store::NoAlias) d->surface->storedAlias = QStringLiteral("F1");
        d->SetModified(c.modified);
        host.calls.clear();
        // The prompts belong to the fixture and gather messages over all the cases, so the count
        // taken here marks where this case's messages begin.
        const size_t shownBefore = prompts.shown().size();
        if (c.modified) prompts.Answer(c.answer, QStringLiteral("Сохранить изменения в шаблоне?"));
        if (c.store == Store::Raises) prompts.Answer(mrOk, QStringLiteral("занят другим пользователем"));

        QTest::mouseClick(d->SBexit, Qt::LeftButton);
        // This has to be read before the flush: the closed designer is deleted later, through the
        // event loop, and is still alive at this point.
        if (c.closes) {
            EXPECT_EQ(d->ctls->Notified(wnClosing), 1);
        }
        Flush();

        EXPECT_TRUE(prompts.AllAnswered());
        const std::vector<ScriptedPrompts::Shown> shown(prompts.shown().begin() + long(shownBefore), prompts.shown().end());
        // An unmodified designer shows no message, a modified one shows the question, and a store
        // that raises shows the question and then the error once, two in all.
        ASSERT_EQ(shown.size(), size_t(c.modified ? (c.store == Store::Raises ? 2 : 1) : 0));
        if (c.modified) {
            EXPECT_EQ(shown[0].caption, QStringLiteral("Мастер шаблонов"));
            EXPECT_EQ(shown[0].buttons, mbYes | mbNo | mbCancel);
        }
        EXPECT_EQ(d.isNull(), c.closes);
        EXPECT_EQ(stores, c.stored ? 1 : 0);
        if (c.closes) {
            EXPECT_EQ(host.calls.last(), QStringLiteral("closed FORMS.DAT F1"));
        } else {
            EXPECT_TRUE(d->IsModified());
            EXPECT_TRUE(d->sbSave->isEnabled());
            // A refused or failed close must tell the list nothing, neither a save nor a change of
            // the modified state.
            EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(u'\n').toStdString();
            // The window stayed open, so it is removed by deletion, which does not ask the
            // question again.
            delete d->parentWidget();
            Flush();
        }
    }
}

// Placing a kind ends when the control is placed, the default tool or the same tool is
// pressed, Esc is pressed on the surface, the kind cannot be made or the container takes it not;
// only a placed control marks the form modified.
TEST_F(WizDesigner, PlacingEndsByEveryPath)
{
    // The ways in which placing can end; the checks after the switch are the same for each, as
    // every path must return to the same idle state.
    enum class End { Band, DefaultTool, SameTool, Esc, FactoryError, Refused };
    struct Case {
        const char* what;
        End end;
        bool added;
    };
    const Case cases[] = {
        {"a band on the surface", End::Band, true},        {"the default tool", End::DefaultTool, false},
        {"the same tool again", End::SameTool, false},     {"Esc on the surface", End::Esc, false},
        {"a kind that cannot be made", End::FactoryError, false}, {"a container that refuses", End::Refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Designer* d = Open();
        QToolButton* tool = d->AddToolButton(QStringLiteral("sbNewLabel"), QIcon(WizPlacingCursor(QStringLiteral("WIZBLABEL")).pixmap()),
                                             QStringLiteral("Метка"));
        // The click is wired here as a designer does it for its own tools. Passing the designer as
        // context ends the connection when it is destroyed.
        QObject::connect(tool, &QToolButton::clicked, d, [d, tool] { d->BaseToolClick(TWizBaseKind::Label, tool); });
        Flush();
        QTest::mouseClick(tool, Qt::LeftButton);
        // Starting to place sets several things together: the requested class, the surface's state
        // and cursor, and the pressed tool. Each must be undone by whichever path ends it.
        EXPECT_EQ(d->PlacingRequest, QStringLiteral("TWizCtlLabel"));
        EXPECT_EQ(d->surface->state, kWizStatePlacing);
        EXPECT_FALSE(d->surface->placingCursor.pixmap().isNull());
        EXPECT_TRUE(tool->isChecked());
        EXPECT_FALSE(d->sbDefault->isChecked());
        const int notifiedBefore = d->ctls->Notified(wnStateChanged);

        TPropHeader band;
        // The right and bottom are edges, not sizes: 96 - 16 gives the width 80 and 45 - 24 the
        // height 21, the geometry expected of the placed label.
        band.Left = 16;
        band.Top = 24;
        band.Right = 96;
        band.Bottom = 45;
        switch (c.end) {
        case End::Band:
            d->PlaceNewControl(band);
            break;
        case End::DefaultTool:
            QTest::mouseClick(d->sbDefault, Qt::LeftButton);
            // The controls are told of the state twice on this path, counted from the point where
            // placing had already begun.
            EXPECT_EQ(d->ctls->Notified(wnStateChanged) - notifiedBefore, 2);
            break;
        case End::SameTool:
            QTest::mouseClick(tool, Qt::LeftButton);
            break;
        case End::Esc:
            d->surface->setFocus();
            QTest::keyClick(d->surface, Qt::Key_Escape);
            break;
        case End::FactoryError:
            // Makes the factory fail for this class. The failure is shown to the user as a message
            // naming the class.
            d->ctls->failing = QStringLiteral("TWizCtlLabel");
            prompts.Answer(mrOk, QStringLiteral("Неверный тип элемента: 'TWizCtlLabel'"));
            d->PlaceNewControl(band);
            break;
        case End::Refused:
            // A refusal by the container is silent, unlike a factory failure: no answer is queued
            // for a message here.
            d->ctls->refused = QStringLiteral("TWizCtlLabel");
            d->PlaceNewControl(band);
            break;
        }
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(d->PlacingRequest.isEmpty());
        EXPECT_EQ(d->surface->state, kWizStateIdle);
        EXPECT_EQ(d->surface->placingCursor.shape(), Qt::ArrowCursor);
        EXPECT_TRUE(d->sbDefault->isChecked());
        EXPECT_FALSE(tool->isChecked());
        EXPECT_EQ(d->IsModified(), c.added);
        // Fatal on a wrong count, because the lines below reach for the first control.
        ASSERT_EQ(d->ctls->Count(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(d->ctls->classes, QStringList{QStringLiteral("TWizCtlLabel")});
            EXPECT_TRUE(d->ctls->At(0)->IsSelected());
            EXPECT_TRUE(d->ctls->At(0)->HandlesShown());
            EXPECT_EQ(d->ctls->At(0)->Control()->geometry(), QRect(16, 24, 80, 21));
            SavePng(&main.window, "wiz_designer_placed");
        }
        // A band when nothing is being placed adds nothing and changes nothing.
        d->SetModified(false);
        d->PlaceNewControl(band);
        EXPECT_EQ(d->ctls->Count(), c.added ? 1 : 0);
        EXPECT_FALSE(d->IsModified());
        delete d->parentWidget();
        Flush();
    }
}

// A designer's tool with a menu twin ticks the item while its kind is placed; pressing the
// item again, or placing, unticks it.
TEST_F(WizDesigner, AToolsMenuItemIsTickedWhilePlacing)
{
    Designer* d = Open();
    QMenu kinds;
    QAction* item = kinds.addAction(QStringLiteral("Метка"));
    const TWizBaseTool& label = WizBaseTool(TWizBaseKind::Label);
    // No tool button is passed, just the menu item, so the item alone has to show that placing is
    // on.
    d->StartPlacing(QString::fromUtf16(label.Cursor), QString::fromUtf16(label.ClassName), nullptr, item);
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(d->sbDefault->isChecked());
    // The same request repeated while placing means stop, the same rule as for pressing a tool
    // twice.
    d->StartPlacing(QString::fromUtf16(label.Cursor), QString::fromUtf16(label.ClassName), nullptr, item);
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(d->PlacingRequest.isEmpty());
    EXPECT_TRUE(d->sbDefault->isChecked());

    d->StartPlacing(QString::fromUtf16(label.Cursor), QString::fromUtf16(label.ClassName), nullptr, item);
    TPropHeader band;
    band.Right = 40;
    band.Bottom = 20;
    d->PlaceNewControl(band);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(d->ctls->Count(), 1);
}

TEST(WizBaseTools, EveryKindHasItsClassAndItsOwnCursorPicture)
{
    const std::pair<TWizBaseKind, const char*> kinds[] = {
        {TWizBaseKind::Edit, "TWizCtlEdit"},         {TWizBaseKind::Button, "TWizCtlButton"},
        {TWizBaseKind::Pages, "TWizCtlPages"},       {TWizBaseKind::Label, "TWizCtlLabel"},
        {TWizBaseKind::Grid, "TWizCtlGrid"},         {TWizBaseKind::Shape, "TWizCtlShape"},
        {TWizBaseKind::Group, "TWizCtlGroup"},       {TWizBaseKind::CheckBox, "TWizCtlCheckBox"},
        {TWizBaseKind::RadioGroup, "TWizCtlRadioGroup"}, {TWizBaseKind::ComboBox, "TWizCtlComboBox"},
    };
    // Holds the pixels of each picture as text. Equal pictures fall together into one entry, so
    // the set's size tells whether all are distinct.
    QSet<QString> pictures;
    for (const auto& [kind, className] : kinds) {
        const TWizBaseTool& tool = WizBaseTool(kind);
        EXPECT_EQ(QString::fromUtf16(tool.ClassName), QLatin1String(className));
        const QCursor cursor = WizPlacingCursor(QString::fromUtf16(tool.Cursor));
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << className;
        EXPECT_EQ(cursor.hotSpot(), QPoint(8, 8)) << className;
        // The byte array copies the pixels while the temporary image still exists; the image is
        // gone at the end of the statement.
        pictures << QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(cursor.pixmap().toImage().constBits()),
                                                   int(cursor.pixmap().toImage().sizeInBytes()))
                                            .toBase64());
    }
    // Ten kinds must give ten entries; two kinds sharing a picture would leave nine.
    EXPECT_EQ(pictures.size(), 10);
    // A kind whose picture is missing places with the default cursor.
    const QCursor missing = WizPlacingCursor(QStringLiteral("WIZBNOSUCH"));
    EXPECT_TRUE(missing.pixmap().isNull());
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
}

TEST_F(WizDesigner, AligningToTheGridMovesTheSelectedControlsOnly)
{
    TWizParams& params = WizParams();
    // The parameters are shared by the whole program, so the old values are kept and put back at
    // the end of the test.
    const TWizParams before = params;
    params.GridX = 8;
    params.GridY = 8;
    Designer* d = Open();
    Ctl& chosen = d->ctls->AddLabel(QStringLiteral("Label1"), QRect(13, 21, 40, 25));
    Ctl& other = d->ctls->AddLabel(QStringLiteral("Label2"), QRect(13, 61, 40, 25));
    chosen.Select(true, true);
    QAction* align = d->AddPopupItem(d->_PPMenu, QStringLiteral("Выровнять по сетке"), [d] { d->AlignGridClick(); });
    EXPECT_EQ(align->text(), QStringLiteral("Выровнять по сетке"));

    // popup returns at once, where exec would wait for a choice, so the next line can click the
    // item.
    d->_PPMenu->popup(d->surface->mapToGlobal(QPoint(100, 100)));
    QTest::mouseClick(d->_PPMenu, Qt::LeftButton, {}, d->_PPMenu->actionGeometry(align).center());
    const TPropHeader r = chosen.Props().GetRect();
    // The corner goes down to the grid line, not to the nearest one: 13 becomes 8 and 21 becomes
    // 16. The size is kept, so the right edge is 8 + 40 = 48 and the bottom 16 + 25 = 41, which
    // need not lie on the grid.
    EXPECT_EQ((std::array{r.Left, r.Top, r.Right, r.Bottom}), (std::array{8, 16, 48, 41}));
    EXPECT_EQ(other.Control()->geometry(), QRect(13, 61, 40, 25));
    EXPECT_TRUE(d->IsModified());

    d->SetModified(false);
    chosen.Select(false, false);
    // Puts the label back off the grid with nothing selected. The command must then move nothing,
    // and must not mark the form modified either.
    chosen.Control()->setGeometry(13, 21, 40, 25);
    align->trigger();
    EXPECT_EQ(chosen.Control()->geometry(), QRect(13, 21, 40, 25));
    EXPECT_FALSE(d->IsModified());
    params = before;
}

// "Данные" shows the place tree as a tool window made once and ticks the item; choosing it
// again or closing the window hides it and clears the tick. The windows not built yet say so.
TEST_F(WizDesigner, TheDataWindowIsMadeOnceAndFollowsItsMenuItem)
{
    Designer* d = Open();
    QMenuBar* bar = main.MainMenuBar();
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: данные формы"));
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Данные"));
    // A window that could not be made must not leave its item ticked.
    EXPECT_FALSE(d->MenuData->isChecked());
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: список элементов"));
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Элементы..."));
    EXPECT_TRUE(prompts.AllAnswered());

    int made = 0;
    WizEngineSteps().MakePlaceTree = [&](TWizEngine& e) {
        ++made;
        // The tree is a child of the engine and so dies with the designer, yet the tool flag keeps
        // it a separate window. The last check of the test relies on this ownership.
        auto* tree = new QWidget(&e, Qt::Tool);
        tree->setObjectName(QStringLiteral("MasobSel"));
        return tree;
    };
    int listed = 0;
    WizEngineSteps().ShowControlList = [&](TWizEngine&) { ++listed; };
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Данные"));
    QPointer<QWidget> tree = d->DataWindow;
    ASSERT_FALSE(tree.isNull());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(d->MenuData->isChecked());
    // The second choice hides the window without destroying it; the third shows the same one, so
    // the step has been called once.
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Данные"));
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(d->MenuData->isChecked());
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Данные"));
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(made, 1);
    // Closed directly, not through the menu, so the tick can be cleared only if the designer
    // follows the window itself.
    tree->close();
    EXPECT_FALSE(d->MenuData->isChecked());
    ChooseFromMenu(bar, QStringLiteral("Форма"), QStringLiteral("Элементы..."));
    EXPECT_EQ(listed, 1);

    delete d->parentWidget();
    Flush();
    EXPECT_TRUE(tree.isNull());
}

// The in-place editor lies over the control one line high and centred, or over all of it;
// Enter renames, Esc keeps the name; no more than 256 characters are taken.
TEST_F(WizDesigner, TheInPlaceEditorRenamesOnEnterAndKeepsOnEsc)
{
    enum class Key { Enter, Esc };
    struct Case {
        const char* what;
        // The first value makes the editor cover the whole control, the second picks the
        // alignment: the cases expect 0 on the left, 1 on the right and 2 in the centre.
        TWizEditorLayout layout;
        QString typed;
        Key key;
        QString name;  // the control's name afterwards
    };
    const QString longText(300, u'x');
    const Case cases[] = {
        {"Enter renames", {false, 0}, QStringLiteral("Итого"), Key::Enter, QStringLiteral("Итого")},
        {"Esc keeps", {false, 1}, QStringLiteral("Итого"), Key::Esc, QStringLiteral("Label1")},
        {"300 characters", {true, 2}, longText, Key::Enter, QString(256, u'x')},
        {"an empty name is refused", {false, 0}, QString(), Key::Enter, QStringLiteral("Label1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Designer* d = Open();
        Ctl& ctl = d->ctls->AddLabel(QStringLiteral("Label1"), QRect(24, 32, 120, 40));
        ctl.Select(true, true);
        ctl.layout = c.layout;
        QApplication::setActiveWindow(&main.window);
        // The editor is not deleted by the test. It removes itself when editing ends, and the weak
        // pointer lets that be checked.
        QPointer<TWizEditText> editor = new TWizEditText(ctl, d->surface);
        EXPECT_EQ(editor->parentWidget(), ctl.Control());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("Label1"));
        // The selection handles give way while the name is edited and must be back once the editor
        // is gone.
        EXPECT_FALSE(ctl.HandlesShown());
        EXPECT_TRUE(editor->hasFocus());
        if (c.layout.FullHeight) {
            EXPECT_EQ(editor->geometry(), QRect(0, 0, 120, 40));
            EXPECT_EQ(editor->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
        } else {
            // The line height depends on the font, so the expected place is computed. With a line
            // of 16, for example, the editor would start at (40 - 16) / 2 = 12 from the top of the
            // control.
            const int line = editor->fontMetrics().height();
            EXPECT_EQ(editor->geometry(), QRect(0, (40 - line) / 2, 120, line));
            EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
            EXPECT_EQ(editor->document()->defaultTextOption().alignment(),
                      c.layout.Alignment == 1 ? Qt::AlignRight : Qt::AlignLeft);
        }
        // The editor opens with the present name, so the old text is cleared first. In the empty
        // name case nothing is typed afterwards and the editor stays empty.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        TypeText(editor, c.typed);
        // The limit holds during typing, before Enter is pressed: of 300 characters 256 remain.
        EXPECT_LE(editor->toPlainText().size(), 256);
        // The string_view makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        if (c.what == std::string_view("Esc keeps")) SavePng(d->surface, "wiz_designer_editor");
        // Picks the refused empty name: Enter is pressed, yet the old name is expected to stay.
        // The Esc case keeps the name too, but without a message.
        if (c.name == QStringLiteral("Label1") && c.key == Key::Enter)
            prompts.Answer(mrOk, QStringLiteral("Имя элемента не может быть пустым"));
        // Forgets the states set on the way in, so the check below sees that ending the edit sets
        // the idle state exactly once.
        d->surface->states.clear();
        QTest::keyClick(editor, c.key == Key::Enter ? Qt::Key_Return : Qt::Key_Escape);
        Flush();
        EXPECT_TRUE(editor.isNull());
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(ctl.Props().GetName(), c.name);
        // The text followed the name when the control was made, not on a rename to another name.
        EXPECT_EQ(ctl.ControlText(), QStringLiteral("Label1"));
        EXPECT_TRUE(ctl.HandlesShown());
        EXPECT_EQ(d->surface->states, std::vector<int>{kWizStateIdle});
        // Focus must return to the surface, so that the keys pressed next reach the form again.
        EXPECT_TRUE(d->surface->hasFocus());
        delete d->parentWidget();
        Flush();
    }
}
