#pragma once
// The menu tree: TCustMenuItem, one item of the main menu (a command or a submenu, with its
// tool button), and TCustMenuItems, one level of the tree, with their layout in the part
// MNUADM of the menu file.

#include "admin/menu_rights.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TConfigBase;
class TCustMenuItems;

// What a click on an item runs.
enum TMenuItemKind : quint8 {
    mikSysProc = 0,
    mikTableForm = 1,
    mikActivator = 2,
    mikReport = 3,
    mikQuery = 4,
    mikProcedure = 5,
    mikAddIn = 6,
};

// The tool panel of an item: none, the upper or the lower one.
inline constexpr int kNoToolPanel = -1;

// The collection inside a submenu's part that holds the submenu's own properties.
inline constexpr auto kSubMenuCollection = "__SUBMNU__";

class TCustMenuItem : public TRightsMenuItem {
public:
    TCustMenuItem();
    ~TCustMenuItem() override;
    TCustMenuItem(const TCustMenuItem&) = delete;
    TCustMenuItem& operator=(const TCustMenuItem&) = delete;

    // Every field, the code included; sub-items and picture as deep copies.
    void Assign(const TCustMenuItem& source);
    // What menu items and actions share: caption, kind, the kind texts, the procedure
    // number, the versions and the description.
    void AssignCommand(const TCustMenuItem& source);
    // The kind texts, in the order both stored layouts number them.
    static constexpr int kCommandTextCount = 8;
    static QString TCustMenuItem::* const CommandTexts[kCommandTextCount];
    void LoadFromStore(TConfigBase& store, int collection);
    void SaveToStore(TConfigBase& store, int collection) const;

    bool IsSeparator() const { return Caption == QStringLiteral("-"); }
    // The level this item is in (null while it is in none).
    TCustMenuItems* Collection() const { return FCollection; }

    QString RightsCode() const override { return Code; }
    int RightsSubCount() const override;
    const TRightsMenuItem& RightsSub(int index) const override;

    QString Code;
    QString Caption;
    QString ShortCut;
    bool NoDelete = false;
    bool WindowList = false;
    // Null for a leaf; an item with sub-items is a submenu.
    std::unique_ptr<TCustMenuItems> SubItems;
    quint8 Kind = mikSysProc;
    QString TfAlias;
    QString ReportAlias;
    QString QueryRef;
    QString ProcRef;
    QString ActivatorName;
    QString ActivatorParam;
    QString AddInModule;
    QString AddInFunction;
    qint32 SysProc = 0;
    qint32 ToolPanel = kNoToolPanel;
    qint32 ToolPos = 0;
    // The button picture as a BMP file image; null when there is none.
    std::unique_ptr<QByteArray> Glyph;
    qint32 NumGlyphs = 1;
    QString VerFrom;
    QString VerTo;
    QString Description;

private:
    friend class TCustMenuItems;
    TCustMenuItems* FCollection = nullptr;
};

class TCustMenuItems {
public:
    explicit TCustMenuItems(TCustMenuItem* owner = nullptr) : FOwner(owner) {}
    TCustMenuItems(const TCustMenuItems&) = delete;
    TCustMenuItems& operator=(const TCustMenuItems&) = delete;

    TCustMenuItem* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    TCustMenuItem* Items(int index) const { return FItems[size_t(index)].get(); }
    TCustMenuItem* Add();
    // Takes `item` at `index` (appended when out of range).
    TCustMenuItem* Insert(int index, std::unique_ptr<TCustMenuItem> item);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int IndexOf(const TCustMenuItem* item) const;
    // Replaces the level by a deep copy of `source`.
    void Assign(const TCustMenuItems& source);

    void LoadFromStore(TConfigBase& store, int part);
    void SaveToStore(TConfigBase& store, int part) const;

    // Depth first, the first item whose trimmed code is the text; codes compare without
    // regard to letter case, as the menu file's entry names do. Null when none.
    TCustMenuItem* FindByCode(const QString& code) const;
    // One more than the largest number n of a code "prefix" + n in the tree (letter case
    // ignored, leading digits; none counts 0), and at least `start`.
    int NextCodeNumber(const QString& prefix, int start) const;
    // False when an item of the level or below may not be deleted.
    bool AllDeletable() const;
    // Raises a clear message when two codes of the tree differ only in letter case (the
    // file would keep one of them) or a code is blank.
    void CheckCodes() const;

private:
    TCustMenuItem* FOwner;
    std::vector<std::unique_ptr<TCustMenuItem>> FItems;
};

// Every leaf item of the tree with a tool button (ToolPanel 0 or more), depth first.
void CollectAllToolItems(const TCustMenuItems& tree, std::vector<TCustMenuItem*>& list);
// Every leaf item of the tree on that panel, depth first.
void CollectToolItems(const TCustMenuItems& tree, int panel, std::vector<TCustMenuItem*>& list);
// Orders by ToolPos ascending with the exchange sort the stored menus were laid out with: for
// each position, every later entry with a smaller ToolPos is exchanged with it (so entries of
// equal position need not keep their order).
void SortToolItems(std::vector<TCustMenuItem*>& list);
