#pragma once
// Menu tests: the rights fixture's menu file and administration, a menu administrator of the
// test's own and a view that records what a build asks of the window.

#include "admin/audit_log.h"
#include "admin/menu_admin.h"
#include "admin/plug_ins.h"
#include "admin/rights_fixture.h"
#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <map>

class RecordingMenuView final : public TMenuView {
public:
    struct Entry {
        int id = 0;
        int parent = 0;
        TMenuEntryInfo info;
    };
    struct Slot {
        int panel = 0;
        int slot = 0;
        TToolSlotInfo info;
    };

    bool BeginBuild(TMainWindowIface*) override
    {
        ++builds;
        entries.clear();
        toolSlots.clear();
        windowList = 0;
        return hasMenu;
    }
    int AddEntry(int parent, const TMenuEntryInfo& info) override
    {
        entries.push_back({int(entries.size()) + 1, parent, info});
        return int(entries.size());
    }
    void EnableEntry(int entry) override { entries[size_t(entry - 1)].info.Enabled = true; }
    void SetWindowList(int entry) override { windowList = entry; }
    int SlotCount(int panel) override { return slotCount[panel]; }
    void ResetSlots() override { ++resets; }
    void SetSlot(int panel, int slot, const TToolSlotInfo& info) override { toolSlots.push_back({panel, slot, info}); }

    // "caption" of every entry under `parent`, a disabled one as "(caption)".
    QStringList Under(int parent) const
    {
        QStringList out;
        for (const Entry& e : entries)
            if (e.parent == parent) out << (e.info.Enabled ? e.info.Caption : u'(' + e.info.Caption + u')');
        return out;
    }
    const Entry* Find(const QString& caption) const
    {
        for (const Entry& e : entries)
            if (e.info.Caption == caption) return &e;
        return nullptr;
    }
    // The codes of the items on a panel's toolSlots, in slot order.
    QStringList Panel(int panel) const
    {
        QStringList out;
        for (const Slot& s : toolSlots)
            if (s.panel == panel) out << s.info.Item->Code;
        return out;
    }

    bool hasMenu = true;
    int slotCount[2] = {5, 5};
    int builds = 0;
    int resets = 0;
    int windowList = 0;
    std::vector<Entry> entries;
    std::vector<Slot> toolSlots;
};

// Keeps the audit events the dispatch writes, "caption|message".
class RecordingLog final : public TEventLog {
public:
    void Write(const TEvent* event) override { events << event->Caption + u'|' + event->Message; }
    // The items clicked, by their captions.
    QStringList Clicked() const
    {
        QStringList out;
        for (const QString& e : events) out << e.section(u'|', 1);
        return out;
    }
    QStringList events;
};

class MenuTest : public RightsTest {
protected:
    void SetUp() override
    {
        RightsTest::SetUp();
        previousMenu = SetMenuAdmin(&menu);
        previousView = SetMenuView(&view);
        menu.EventLog = &log;
    }
    void TearDown() override
    {
        SetMenuView(previousView);
        SetMenuAdmin(previousMenu);
        SetAddInFolder(QString());
        RightsTest::TearDown();
    }

    static TCustMenuItem* Leaf(TCustMenuItems& level, const QString& code, const QString& caption, int sysProc = 0)
    {
        TCustMenuItem* item = level.Add();
        item->Code = code;
        item->Caption = caption;
        item->SysProc = sysProc;
        return item;
    }
    static TCustMenuItem* Sub(TCustMenuItems& level, const QString& code, const QString& caption)
    {
        TCustMenuItem* item = Leaf(level, code, caption);
        item->SubItems = std::make_unique<TCustMenuItems>(item);
        return item;
    }
    // The rights of an item: a white-list entry (nobody without his own entry), the user
    // given a level when `level` is 0 or more.
    void Restrict(const QString& code, int level = -1)
    {
        TAccessMenuIt* entry = adm.AddItemRights(code);
        entry->ItemType = kItemWhiteList;
        if (level >= 0) AddUser(entry, adm.CurrentUser.UserNumber, level);
    }
    // Every item open to the user: the items without an entry follow the setting.
    void OpenUnlisted() { adm.UnlistedItemsOpen = true; }

    // An add-in folder of the test's own holding the test add-in under `name`, with the
    // manifest text beside it when one is given.
    QString AddPlugIn(const QString& name, const QByteArray& manifest = {})
    {
        const QString folder = plugIns.Path();
        SetAddInFolder(folder);
        const QString library = QDir(folder).filePath(QStringLiteral("lib") + name + QStringLiteral(".so"));
        if (!QFile::exists(library)) EXPECT_TRUE(QFile::copy(QStringLiteral(TRAMIN_TEST_PLUGIN), library));
        if (!manifest.isNull()) {
            QFile f(QDir(folder).filePath(name + QStringLiteral(".json")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(manifest);
        }
        return library;
    }
    static QByteArray StandardManifest()
    {
        return R"({"version": 3, "description": "Тестовая надстройка",
                   "functions": [{"name": "RunOne", "description": "Первая функция"},
                                 {"name": "RunTwo"}]})";
    }

    RecordingLog log;
    TMenuAdmin menu;
    RecordingMenuView view;
    TempFolder plugIns;
    TMenuAdmin* previousMenu = nullptr;
    TMenuView* previousView = nullptr;
};
