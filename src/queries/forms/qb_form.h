#pragma once
// TQBForm, "Конструктор запросов": the tables of one database dragged from a list onto the
// model area, their fields linked by dragging one onto another, and the fields chosen into a
// column grid; and TQBuilderDialog, which runs the window and hands back its SQL text.

#include "queries/qb_model.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <map>
#include <memory>

class QMenu;
class QMimeData;
class QPlainTextEdit;
class QRubberBand;
class QSplitter;
class QStandardItemModel;
class TQuery;
class QTabWidget;
class QTableView;
class QToolButton;
class QPushButton;
class TQBForm;
class TQBTablePanel;

// The builder: the hooks a derived builder overrides, and the window run modally.
class TQBuilderDialog : public Qbuilder::TQBHooks {
public:
    virtual ~TQBuilderDialog();
    // An alias; empty means the user chooses one when the window opens.
    QString Database;
    bool SystemTables = false;
    // The text of the last accepted query.
    QStringList SQL;
    // The window while Execute runs.
    TQBForm* QBForm = nullptr;
    QWidget* Parent = nullptr;

    // True when the window closed with OK; false when it was cancelled, no database was
    // chosen, or another Execute of this builder runs. Errors while the database named by
    // Database is opened reach the caller.
    virtual bool Execute();
    virtual void AfterShowForm(TQBForm* form) { (void)form; }
    virtual void BeforeCloseForm(TQBForm* form) { (void)form; }
};

// The check list of one table's fields.
class TQBLbx final : public QListWidget {
    Q_OBJECT
public:
    TQBLbx(TQBForm* form, TQBTablePanel* panel);
    TQBTablePanel* Panel() const { return panel_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TQBForm* form_;
    TQBTablePanel* panel_;
    QPoint pressAt_;
    int pressRow_ = -1;
};

// One table of the model on the area: its title, close and unlink buttons and field list.
class TQBTablePanel final : public QFrame {
    Q_OBJECT
public:
    TQBTablePanel(TQBForm* form, Qbuilder::TQBTable* table, QWidget* area);
    Qbuilder::TQBTable* Table() const { return table_; }
    TQBLbx* FieldList;
    QToolButton* CloseButton;
    QToolButton* UnlinkButton;
    // Shows the model's table: place, ticks and the linked fields in bold.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TQBForm* form_;
    Qbuilder::TQBTable* table_;
    QPoint pressAt_;
    bool moving_ = false;
    QRubberBand* band_ = nullptr;
};

// The model area: the links painted on an aqua ground under the table panels.
class TQBArea final : public QWidget {
    Q_OBJECT
public:
    explicit TQBArea(TQBForm* form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TQBForm* form_;
};

// The sorted list of the database's tables, dragged onto the area.
class TQBTableList final : public QListWidget {
    Q_OBJECT
public:
    explicit TQBTableList(TQBForm* form);

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    TQBForm* form_;
};

// The column grid: row titles in column 0, one column per query column.
class TQBGrid final : public QTableWidget {
    Q_OBJECT
public:
    explicit TQBGrid(TQBForm* form);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TQBForm* form_;
};

class TQBForm final : public QDialog {
    Q_OBJECT
public:
    explicit TQBForm(TQBuilderDialog* dialog, QWidget* parent = nullptr);
    ~TQBForm() override;

    TQBuilderDialog* QBDialog;
    Qbuilder::TQBModel Model;

    QWidget* Panel1;
    QToolButton* btnDB;
    QToolButton* btnNew;
    QToolButton* btnOpen;
    QToolButton* btnSave;
    QToolButton* btnPages;
    QToolButton* btnTables;
    QToolButton* btnSQL;
    QToolButton* btnResults;
    QToolButton* btnSaveResults;
    QSplitter* VSplitter;
    QSplitter* HSplitter;
    QScrollArea* QBScroll;
    TQBArea* QBArea;
    TQBTableList* QBTables;
    QTabWidget* Pages;
    QWidget* TabColumns;
    QWidget* TabSQL;
    QWidget* TabResults;
    TQBGrid* QBGrid;
    QPlainTextEdit* MemoSQL;
    QTableView* ResDBGrid;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QMenu* mnuTbl;
    QMenu* mnuShow;
    QMenu* mnuSort;
    QMenu* mnuFunc;
    QMenu* mnuGroup;
    // The menu of the link last pressed.
    QMenu* LinkMenu;
    int PopupCol = 0;
    bool IsSQLBased() const { return Model.IsSQLBased; }

    // Opens a database (the model is kept); its errors reach the caller.
    void OpenDatabase(const QString& name, bool systemTables);
    // The database dialog; on OK the model and the SQL text are cleared and the chosen
    // database is opened (an error of it is shown and the window stays empty).
    bool SelectDatabase();
    void ClearModel(bool clearSql);
    // The SQL text from the model into the "SQL" page, which becomes active; with no shown
    // column the message is shown and the page keeps its text.
    virtual void BuildSql();
    // "Выполнить текущий запрос": the "SQL" page run on the window's database, its rows shown
    // on the "Результат запроса" page (empty after an error, which is shown).
    void RunSql();
    // The query of the last run; null before a run or after a failed one.
    std::unique_ptr<TQuery> ResQuery;
    // "Сохранить результат": the last run's rows written to a dBASE or text file chosen in the
    // save dialog; "Данные не выбраны!" before a run that gave rows.
    void SaveResults();
    // The save dialog of results: the chosen name and filter (0 dBASE, 1 text), an empty name
    // when cancelled.
    static std::function<QString(QWidget* parent, int& filterIndex)> ChooseResultFile;

    // "Сохранить": the model into a file chosen in the save dialog.
    void SaveModel();
    // "Открыть": a model file chosen in the open dialog read into the window; a file that is
    // not a model or is damaged leaves the model as it was, and a file naming another database
    // is read only when the user agrees to open it.
    void OpenModel();
    // The file dialogs of model files: an empty name when cancelled.
    static std::function<QString(QWidget* parent, bool save)> ChooseModelFile;
    // The window's part of a model file.
    Qbuilder::TQBLayout Layout() const;
    void SetLayout(const Qbuilder::TQBLayout& layout);

    // True once the user changed the "SQL" page after its text was last generated or cleared:
    // OK then hands back the user's text.
    bool SqlEdited() const { return sqlEdited_; }

    // What a drag of the table list's item or of a table's field carries; a drop takes only
    // what this window made.
    QMimeData* TableDragData(int listIndex) const;
    QMimeData* FieldDragData(const Qbuilder::TQBTable* table, int index) const;
    // The drag's table list item, or -1 when the data is not a table of this window's list.
    int DraggedListIndex(const QMimeData* data) const;
    // The drag's table and field, or false when the data is not a field of this model.
    bool DraggedField(const QMimeData* data, Qbuilder::TQBTable*& table, int& index) const;

    // Menus.
    void OpenCellMenu(int col, int row, const QPoint& globalPos);
    void OpenLinkMenu(Qbuilder::TQBLink* link, const QPoint& globalPos);
    // "Свойства связи": the dialog's choices stored on OK.
    void EditLink(Qbuilder::TQBLink* link);
    TQBTablePanel* PanelOf(const Qbuilder::TQBTable* table) const;
    // Shows the model.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildMenus();
    void RefreshGrid();
    void FitTableList();

    std::map<const Qbuilder::TQBTable*, QPointer<TQBTablePanel>> panels_;
    Qbuilder::TQBLink* menuLink_ = nullptr;
    bool shownOnce_ = false;
    bool refreshing_ = false;
    QStandardItemModel* results_ = nullptr;
    bool settingSql_ = false;
    bool sqlEdited_ = false;
    quint64 token_;
};
