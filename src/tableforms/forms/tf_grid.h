#pragma once
// TXDBGrid: the data grid of the table-form windows, look-up windows and table-form
// controls. Over the data grid it builds its columns from a table-form description, keeps
// the form's window layout, paints its cells through the form's colour hooks, and changes a
// few reactions: a right click selects the column under the mouse, Ctrl+Delete deletes
// nothing, and a multi-line text field is never edited in the cell.
// Memo editors come through the memo-editor service; subordinate forms open through the
// table-form manager's windows.

#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/slave_tf.h"
#include "tableforms/tf_layout.h"
#include "tables/table_conds.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TTfCom;
class TTfInfo;
class TTfItem;
class TTfToolItem;
class TXDBGrid;

// The text of a memo editor with its selection, as the cell editor hands it over.
struct TMemoEdit {
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
};

// An open memo editor of a grid's multi-line text field; the memo-editor window implements it.
class TTfMemoEditor {
public:
    virtual ~TTfMemoEditor() = default;
    virtual QString FieldAlias() const = 0;
    // The text of the field in the current record.
    virtual void LoadFromRecord() = 0;
    virtual void BringToFront() = 0;
    virtual TMemoEdit& Edit() = 0;
    // The grid changed Edit() (a key applied at the cell editor's selection).
    virtual void TakeEdit() {}
    virtual void Show(const QString& caption, int cursor) = 0;
    // Writes the editor's placement and font with the grid's layout.
    virtual void SaveLayout() {}
};
// Makes the editor of a field for a grid; without one no memo editor opens.
using TTfMemoEditorMaker = std::function<std::unique_ptr<TTfMemoEditor>(TXDBGrid& grid, const QString& fieldAlias)>;
TTfMemoEditorMaker SetTfMemoEditorMaker(TTfMemoEditorMaker maker);

class TXDBGrid : public TPreXDBGrid {
    Q_OBJECT
public:
    explicit TXDBGrid(QWidget* parent = nullptr);
    ~TXDBGrid() override;

    // The columns of the description over the data set; in look-up mode the columns marked
    // for the look-up window, or the normal ones when none is.
    void SetupColumns(TTfInfo& info, TDataSource* source, bool lookupMode);
    // The form's layout written for the kind of window the grid stands in.
    void SaveLayout(TTfInfo& info);
    // The caption of the form the grid stands in.
    QString FormCaption() const;
    // The window the grid lies in: a look-up window (set by it), a modal window or an MDI
    // child (found from the widget's parents), or none (kept as for an MDI child).
    bool InLookupWindow = false;
    TTfWindowKind WindowKind() const;
    const QString& TfAlias() const { return tfAlias_; }
    // The description the columns were set up from (a column's Tag is its number there).
    TTfInfo* TfInfo() const { return tfInfo_; }

    // The colour hooks of the owning form; the table's colour conditions by default.
    TDBColors Colors;

    // Memo editors: the user chooses one of the record's multi-line fields (Shift+F9), the
    // selected column's own, or one by its field alias, with the key of the command that
    // opened it.
    void EditFieldText();
    bool EditSelectedMemo(int key);
    void OpenMemoEditor(const QString& fieldAlias, int key);
    const std::vector<std::unique_ptr<TTfMemoEditor>>& MemoEditors() const { return memoEditors_; }
    void RowChanged() override;
    // Whether the selected cell may change now (the commands of the cell editor ask it).
    bool MayModifyCell() { return CanEditModify(); }

    // Opens the subordinate form of a toolbar item over the grid's data set; refusals and
    // errors are shown here. The window that opens takes the component made for it and
    // frees it as it closes; a component made for a form that did not open goes.
    void OpenSlaveForm(const TTfToolItem& item, bool modal);
    // Asks the subordinate forms' windows, last first, whether they may close.
    bool CanCloseSlaves();
    void CloseSlaves();
    int SlaveCount() const { return int(slaves_.size()); }
    TSlaveTFList& Slaves() { return slaves_; }

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    bool CanEditModify() override;
    bool CanEditModifyKey(QChar key) override;
    bool TypedIntoOwnEditor(QChar key) override;

private:
    QString tfAlias_;
    TTfInfo* tfInfo_ = nullptr;
    std::vector<std::unique_ptr<TTfMemoEditor>> memoEditors_;
    TSlaveTFList slaves_;
    // The colour rules a row the grid buffers matches, tested on the grid's reading cursor.
    QVariant RowColorMask(TDataSet& reader, int generation);
    void OpenSlave(const TTfToolItem& item, bool modal);
};

// The alignments a description stores: a column's (1 left, 2 right, 3 centred, 0 the
// field's own) and a title's (0 left, 1 right, else centred).
Qt::Alignment TfColumnAlignment(quint8 code);
Qt::Alignment TfTitleAlignment(quint8 code);

// The table behind the grid's data source is an extended table with a multi-line text field.
bool TfHasMemoFields(TXCustomDBGrid& grid);

// A key the window's clipboard commands or the cell pass to a memo editor: 0 nothing, 7
// deletes the selection or the character at the cursor, 8 the selection or the character
// before it, 22 pastes the clipboard's text, 24 cuts a selection; any other replaces the
// selection with that character.
void ApplyMemoKey(TMemoEdit& edit, int key, const std::function<QString()>& clipboardText,
                  const std::function<void(const QString&)>& setClipboard);
