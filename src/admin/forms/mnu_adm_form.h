#pragma once
// "Администратор главного меню": the editor of the main menu over a working copy of the tree.
// Top-level items in a list, the submenu of the selected one in a tree; each item's caption,
// code, shortcut, what it runs, its tool button and its rights. A save hands the copy to the
// menu administrator, which stores the tree with the rights and rebuilds the menu.

#include "admin/audit_log.h"
#include "admin/menu_items.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMenuKindChooser;

class TMnuAdmForm final : public QDialog {
    Q_OBJECT
public:
    explicit TMnuAdmForm(TCustMenuItems& tree, QWidget* parent = nullptr);

    static QString DisplayCaption(const QString& caption);

    bool CommitMainItem();
    bool CommitSubItem();
    bool CheckCode(QLineEdit* edit, TCustMenuItem& item);
    bool CanDelete(const TCustMenuItem& item, bool noDelete);
    bool SaveMenu();
    void MarkChanged();
    void ShowSubMenu();
    void SwapSubItems(TCustMenuItem& a, TCustMenuItem& b);
    TCustMenuItem* CurrentMain() const { return FMain; }
    TCustMenuItem* CurrentSub() const { return FSub; }
    const TDBCacheEventLog& RightsEvents() const { return FEvents; }

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* SaveBtn;
    QPushButton* HelpBtn;
    QPushButton* Button3;
    QPushButton* CaptionBtn;
    QListWidget* MainItemsList;
    QPushButton* AddMainItemBtn;
    QPushButton* DelMainItemBtn;
    QPushButton* UpMainItemBtn;
    QPushButton* DownMainItemBtn;
    QTabWidget* MainPages;
    QLineEdit* MainItemCaptionEdit;
    QCheckBox* WindowMenuChkBx;
    QPushButton* Button1;
    QLineEdit* MainItemCodeEdit;
    QCheckBox* MainItemNoDeleteChkBx;
    QTreeWidget* SubMnuTreeView;
    QPushButton* AddSubItemBtn;
    QPushButton* CreatSubMnuBtn;
    QPushButton* DelSubItemBtn;
    QPushButton* UpSubItemBtn;
    QPushButton* DownSubItemBtn;
    QPushButton* Button2;
    QTabWidget* SubPages;
    QWidget* SubDescPage;
    QWidget* SubSpecPage;
    QWidget* SubToolPage;
    QWidget* SubVerPage;
    QLineEdit* SubItemCaptionEdit;
    QLineEdit* ShortCutEdit;
    TMenuKindChooser* Kind;
    QLineEdit* SubItemCodeEdit;
    QCheckBox* SubItemNoDeleteChkBx;
    QCheckBox* cbToolButton;
    QToolButton* btnBmp;
    QPushButton* btnLoadBmp;
    QPushButton* btnCopyBmp;
    QPushButton* btnPasteBmp;
    QLineEdit* ebNumGlyphs;
    QGroupBox* rgTBcode;
    QRadioButton* rbUpperPanel;
    QRadioButton* rbLowerPanel;
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectMain(int row);
    void AddSubNodes(QTreeWidgetItem* parent, TCustMenuItems& level);
    void NodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void LoadNode(QTreeWidgetItem* node);
    void ClearSubControls(bool enabled);
    void SetVersionPage(TCustMenuItem* item);
    void StoreVersionPage(TCustMenuItem& item);
    void AddMainItem();
    void DeleteMainItem();
    void MoveMainItem(int step);
    void AddSubItem();
    void CreateSubMenu();
    void DeleteSubItem();
    void MoveSubItem(int step);
    TCustMenuItem* NewItem(TCustMenuItems& level, int index);
    void RemoveRights(const TCustMenuItem& item);
    void EditRights(TCustMenuItem& item);
    void SubCaptionEdited(const QString& text);
    void SubCaptionLeft();
    void TargetCaption(const QString& caption);
    void ToolChecked(bool on);
    void ShowGlyph();
    bool TakeGlyph(const QImage& image, const QByteArray& bmp);
    void LoadGlyph();
    void PasteGlyph();
    TCustMenuItem* NodeItem(QTreeWidgetItem* node) const;
    QTreeWidgetItem* FindNode(QTreeWidgetItem* from, const TCustMenuItem* item) const;
    void SelectNode(TCustMenuItem* item);

    TCustMenuItems& FTree;
    TCustMenuItem* FMain = nullptr;
    TCustMenuItem* FSub = nullptr;
    bool FTracking = false;
    bool FCaptionTyped = false;
    bool FMoving = false;
    // The sample button's picture (a BMP file image; empty: none) and its count of pictures.
    QByteArray FGlyph;
    int FNumGlyphs = 1;
    TDBCacheEventLog FEvents;
};

// Puts the editor behind the menu administrator's "Администратор меню".
void InstallMenuEditor();
