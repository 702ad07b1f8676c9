#pragma once
// "Настройка конфигураций метаданных": the configurations, all metadata, the metadata of the
// chosen configuration and, in a side panel, the configurations assigned to users, roles,
// modules and computers. Every change goes through TConfigAdmin (administrators only, one
// transaction each); a change that fails rebuilds the view from the database.

#include "admin/cfg_admin.h"

#include <QDialog>
#include <QTreeWidgetItem>

class QLabel;
class QMenu;
class QAction;
class QSplitter;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TDescUser;
class TfrmConfigBaseDBForm;

// The data object of a node of either tree: the node itself, of one of the classes below.
class TCfgNodeInfo : public QTreeWidgetItem {
public:
    TCfgNodeInfo() = default;
    virtual bool CanEdit() const { return true; }
    // Applies an edited text; raises to refuse it.
    virtual void Rename(const QString&) {}
    // The popup commands this node enables: the tags 1 (module), 2 (computer), 3 (delete).
    virtual QList<int> PopupCommands() const { return {}; }
    // Adds the node under the parent, or at the top of the tree for none.
    QTreeWidgetItem* AddTo(QTreeWidget* tree, QTreeWidgetItem* parent);
};

class TConfigurationNode : public TCfgNodeInfo {
public:
    TConfigurationNode(qint32 id, const QString& name);
    qint32 ConfigurationId() const { return id_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name);

private:
    qint32 id_;
    QString name_;
};

// A configuration assigned under a computer: CFG_APPLICATION's row, -1 while none is known.
class TUConfigurationNode final : public TConfigurationNode {
public:
    TUConfigurationNode(qint32 rowId, const TConfigurationNode& configuration);
    bool CanEdit() const override { return false; }
    qint32 RowId = -1;
};

class TUserNode : public TCfgNodeInfo {
public:
    // A card of the user list, or the entry for any user ("ЛЮБОЙ") for none.
    explicit TUserNode(const TDescUser* card);
    bool CanEdit() const override { return false; }
    QList<int> PopupCommands() const override { return {1}; }
    const QString& Login() const { return login_; }

protected:
    TUserNode(const QString& login, const QString& text, int image);

private:
    QString login_;
};

class TRoleNode final : public TUserNode {
public:
    explicit TRoleNode(const QString& role);
};

class TProgrammNode final : public TCfgNodeInfo {
public:
    explicit TProgrammNode(const TModuleEntry& entry);
    bool CanEdit() const override { return false; }
    QList<int> PopupCommands() const override { return {2, 3}; }
    const TModuleEntry& Entry() const { return entry_; }

private:
    const TModuleEntry& entry_;
};

class TComputerNode final : public TCfgNodeInfo {
public:
    explicit TComputerNode(const QString& name);
    QList<int> PopupCommands() const override { return {3}; }
    const QString& Name() const { return name_; }
    // Upper-cased; a name another computer of the module has raises "Для данного компьютера
    // и модуля уже задана конфигурация".
    void Rename(const QString& text) override;

private:
    QString name_;
};

// Depth-first from `start` (the node, its descendants, then the following nodes).
TConfigurationNode* FindConfigurationNode(QTreeWidget* tree, QTreeWidgetItem* start, qint32 id);
// The node itself or its first descendant of that kind.
TComputerNode* FindComputerNode(QTreeWidgetItem* node, const QString& name);
TProgrammNode* FindProgrammNode(QTreeWidgetItem* node, const TModuleEntry& entry);

class TfrmConfigBaseDBForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigBaseDBForm(QWidget* parent = nullptr);
    ~TfrmConfigBaseDBForm() override;

    // The commands, as the buttons, the drops and the menu run them; a refusal or a failure is
    // shown and the view rebuilt from the database.
    void sbtInsClick();
    void sbtDelClick();
    void RenameConfiguration(TConfigurationNode* node, const QString& text);
    void SelectConfiguration(TConfigurationNode* node);
    void InsertMetadata();
    void PostMetadata();
    void CancelMetadata();
    void DeleteMetadata();
    void ImportMetadata();
    void ExportMetadata();
    void PostCfgMetadata();
    void CancelCfgMetadata();
    void RemoveCfgMetadata();
    // Dropping a metadata row (its ID) onto a configuration node.
    void DropMetadata(TConfigurationNode* node, qint32 metadataId);
    void ShowUsers(bool show);
    void LoadAssignments();
    void AddModule(TUserNode* node, int moduleIndex);
    void AddComputer();
    void RenameComputer(TComputerNode* node, const QString& text);
    // Dropping a configuration onto a computer node.
    void DropConfiguration(TComputerNode* node, TConfigurationNode* configuration);
    void DeleteSelectedAssignmentNode();
    qint32 SaveAssignment(QTreeWidgetItem* node);
    void MarkChanged();
    // Keeps 165 pixels of the window right of the configurations and 150 above the list of all
    // metadata, narrowing the one or lowering the other.
    void FormResize();

    bool Changed() const { return changed_; }
    TConfigurationNode* CurrentConfiguration() const { return current_; }
    // The metadata ID of the row of the list of all metadata, 0 for none.
    qint32 CurrentMetadataId() const;

    QLabel* lbChanges;
    QToolButton* sbShowUsers;
    QToolButton* sbtHelpBtn;
    QToolButton* sbtExit;
    QWidget* pnUsers;
    QTreeWidget* tvUsers;
    QWidget* pnLeft;
    QWidget* pnBottom;
    QTreeWidget* tvConfiguration;
    QToolButton* sbtIns;
    QToolButton* sbtDel;
    QTableWidget* grCfgMetadata;
    QToolButton* RxSpeedButton4;
    QToolButton* RxSpeedButton5;
    QToolButton* RxSpeedButton6;
    QTableWidget* grMetadata;
    QToolButton* sbtPost;
    QToolButton* sbtCancel;
    QToolButton* RxSpeedButton1;
    QToolButton* RxSpeedButton2;
    QToolButton* RxSpeedButton7;
    QToolButton* RxSpeedButton8;
    QToolButton* RxSpeedButton9;
    QMenu* pupUsers;
    QAction* NModule;
    QAction* NComputer;
    QAction* NDelete;
    QSplitter* spMain;
    QSplitter* spRight;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class F>
    bool Run(F&& work);
    void LoadConfigurations();
    void RefreshCfgMetadata();
    void RefreshMetadata(qint32 keepId = 0);
    void ReloadUsers();
    void PreparePopup();
    void SaveLayout();
    void RestoreLayout();

    TConfigAdmin admin_;
    TConfigurationNode* current_ = nullptr;
    bool changed_ = false;
    bool filling_ = false;
    int usersWidth_ = 300;
    bool metadataPending_ = false;
    bool cfgMetadataPending_ = false;
    std::vector<TCfgMetadataRow> metadata_;
    std::vector<TCfgLinkRow> links_;
    QList<QMenu*> moduleMenus_;
};

// Opens the window for an administrator ("Команда доступна только администратору" for anyone
// else); true when it stored a change (a rename alone is none).
bool EditConfigurations();

// What a drag between the window's views carries: a metadata row's ID, a configuration's ID.
inline constexpr auto kMetadataMime = "application/x-tramin-metadata-id";
inline constexpr auto kConfigurationMime = "application/x-tramin-configuration-id";
