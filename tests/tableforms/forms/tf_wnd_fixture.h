/*
 * Each test gets a fresh store and CARDS table in SetUp, and openings go through the shared
 * manager, which hosts windows in the registered main window. Save describes a form, Item finds
 * its list entry and Open shows it, so an alias must be saved before it is opened. TearDown undoes
 * this in reverse: windows first, then the manager's list, then the tables.
 */
#pragma once
// The table-form windows' fixture on each server: a main window with its MDI area, the
// table-form store, the cards table with three rows and a description of it, and the
// manager's openers installed.

#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"
#include "tableforms/forms/tf_store_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

class MdiMain final : public TMainWindowIface {
public:
    // Registering returns the former main window, which the destructor puts back before area and
    // bar are destroyed.
    MdiMain() { previous_ = SetMainWindow(this); }
    ~MdiMain() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

class TfWindow : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion inside a helper leaves only that helper, so the failure is checked
        // before building on it.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo cards;
        DescribeCards(cards);
        MakeTable(cards, {{1, "Станок", 100.5, QDate(2024, 1, 31), true, "A"},
                          {2, "Здание", -20.0, QDate(2023, 6, 1), false, "B"},
                          {3, "Авто", 7.0, QDate(2022, 2, 2), true, "Z"}});
        Save("OC_CARDS", "Карточки");
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // The list entries point to the open windows, so the windows go before the list is
        // cleared. subWindowList() returns a copy, which the deletions do not disturb.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        SetTfMenuAccessProvider({});
        man().GetList().Clear();
        man().ListLoaded = false;
        man().StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    static TTfMan& man() { return *GetTfMan(); }
    void Save(const QString& alias, const QString& title, const std::function<void(TTfInfo&)>& more = {})
    {
        TTfInfo info;
        info.Item = man().GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = "CARDS";
        info.Title = title;
        for (const char* f : {"ID", "NAIM", "SUMMA"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        // Runs after the defaults and before saving, so a test can change them: column 0 is ID, 1
        // is NAIM, 2 is SUMMA.
        if (more) more(info);
        man().SaveInfo(info, true);
    }
    TTfItem& Item(const QString& alias = "OC_CARDS") { return *man().FindItem(alias); }
    TTfWndForm* Open(const QString& alias = "OC_CARDS", TTfCom* com = nullptr)
    {
        // A null result means a refusal, or an opening that succeeded without leaving a window.
        if (!man().ShowForm(nullptr, &Item(alias), com, false)) return nullptr;
        return dynamic_cast<TTfWndForm*>(Item(alias).Window);
    }
    QToolButton* Button(TTfWndForm& f, const char* name)
    {
        return f.ToolPanel()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    ScriptedPrompts prompts;
    MdiMain main;
    int access = 2;
};
