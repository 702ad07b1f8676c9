#pragma once
// TfrmQueryList "Список запросов": the descriptions of one query store by group, created,
// copied, edited and deleted through the query editor, groups deleted; every change written
// to the audit log and followed by a reload of the manager, so the program runs the new
// text. Changing the store is the administrator's: others see the list and open the editor
// view-only. In its management mode it shows "Выход" and "Справка", in its choice mode "OK",
// "Отмена" and "Справка".

#include "platform/base/exception.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TConfigBase;
class TQueryBox;
class TQueryInfo;
class TQueryMan;

// A file named for import or comparison is the window's own store.
class EBadFileName : public Exception {
public:
    explicit EBadFileName(const QString& file);
};

// One description whose group the group dialog changed: the box's description (not owned)
// and its new group.
struct TMoveQueryRec {
    const TQueryInfo* Query;
    QString Group;
};

// The group dialog and the import dialog of the window (InstallQueryListDialogs puts them
// in; a test may put its own). The window does everything around them: the rights, the
// checks, the moves and writes, the audit.
struct TQueryListDialogs {
    struct TGroupResult {
        QString Group;
        std::vector<TMoveQueryRec> Moves;
    };
    // The group dialog over the box on `group` (empty for a new one); nothing when cancelled
    // or nothing changed.
    std::function<std::optional<TGroupResult>(QWidget* owner, const TQueryBox& box, const QString& group)> EditGroup;
    // Copies of the descriptions chosen from the store file, each under the name it is to
    // be stored with; none when cancelled.
    std::function<std::vector<std::unique_ptr<TQueryInfo>>(QWidget* owner, const QString& file, const TQueryBox& box)>
        ImportQueries;
};
TQueryListDialogs& QueryListDialogs();

class TfrmQueryList : public QDialog {
    Q_OBJECT
public:
    // The store's name (empty: the program's "queries.dat" in the query stores' folder).
    TfrmQueryList(QWidget* owner, const QString& storeName = {}, bool choice = true);
    ~TfrmQueryList() override;

    // Whether the store was read; a window whose store could not be read is not shown.
    bool Loaded() const { return FViewColumn >= 0; }
    // The manager reloaded after each change; the program's own unless the opener sets one.
    void SetManager(TQueryMan* man) { FMan = man; }
    const QString& StoreName() const { return FStoreName; }

    // The selected description's reference name; empty when none is selected.
    QString SelectedAlias() const;
    TQueryInfo* SelectedQuery() const;
    // Selects the row of the reference name, when the list shows it.
    void SelectAlias(const QString& alias);
    // True (with "Такой запрос уже существует" shown) when the description's new full name
    // is another's of the list.
    bool CheckQueryName(const TQueryInfo& info, const QString& oldFullName);
    // The editor's save of the description: a new row for a new description, else in place
    // of the selected row's one; true when written.
    bool SaveQuery(bool newForList, const TQueryInfo& info);

    // The commands, as their buttons run them.
    void EditQuery(int mode);
    void DeleteQuery();
    void DeleteGroup();
    void EditGroup(bool isNew);
    void Import();
    void Compare();
    void ShowTexts();
    void SortBy(int column);
    // The descriptions' texts compared, each trimmed, line ends, tabs and runs of blanks as
    // one blank.
    static bool SameQueryText(const QString& a, const QString& b);

    QComboBox* cbGroup;
    QTreeWidget* lbQueries;
    QLabel* NumItemsLabel;
    QPushButton* btnNewQuery;
    QPushButton* btnNewFromCurrent;
    QPushButton* btnImport;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QPushButton* btnNewGroup;
    QPushButton* btnEditGroup;
    QPushButton* btnDelGroup;
    QPushButton* btnText;
    QPushButton* btCompare;
    QWidget* Panel1;
    QPushButton* ExitBtn;
    QPushButton* HelpBtn;
    QWidget* Panel2;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void LoadStore();
    void FillGroups();
    void FillList(const QString& group, bool keepPosition = false);
    void UpdateButtons();
    void SelectRow(const TQueryInfo* info);
    QString CurrentGroup() const;
    bool IsAdministrator() const;
    // Runs the work with the store open (and closed after), errors shown.
    bool WithStore(const std::function<void()>& work);
    // Runs the writes as one unit of the open store: should one fail, the store is left as
    // it was and the list shows it again so.
    void WriteUnit(const std::function<void()>& work);
    void Guarded(const std::function<void()>& action);
    void ReloadManager();
    void NotYet(const QString& caption);
    // The store file for import or comparison; empty when cancelled or refused (told).
    QString ChooseOtherStore();

    QString FStoreName;
    std::unique_ptr<TConfigBase> FStore;
    std::unique_ptr<TQueryBox> FBox;
    QString FLastDir;
    signed char FViewColumn = 0;
    TQueryMan* FMan;
    // The box's entry that the open editor saves over (null before a new one's first save).
    const TQueryInfo* editing_ = nullptr;
};

// Installs the window behind the query manager's list and "Мастер запросов", with its dialogs.
void InstallQueryList();
// Puts "Редактирование группы запросов" and "Импорт шаблона запроса" into QueryListDialogs().
void InstallQueryListDialogs();
