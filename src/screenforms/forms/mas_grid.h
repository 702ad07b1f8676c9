#pragma once
// TMasGrid: the detail grid of a live screen form, bound to a grid place of the document's
// array. Its table is the table form of the alias; its rows are those whose key fields hold
// the values of the key places (or of the key formulas). A change of a key place reaches
// every row; the totals of the grid go into places of the array after each change of rows.

#include "common/forms/get_form_messages.h"
#include "screenforms/grid_keys.h"
#include "screenforms/grid_totals.h"
#include "tableforms/mesto.h"
#include "tableforms/forms/tf_ctl.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class TEvaluate;
class TMasOb;

class TMasGrid : public TTfCtl, public TGetFormClient {
    Q_OBJECT
public:
    TMasGrid(QWidget* parent, TMasOb* array);
    ~TMasGrid() override;

    // The grid place (its full name); the place's control becomes this grid.
    void SetPlaceName(const QString& name);
    const QString& PlaceName() const { return placeName_; }
    TMesto* Place() const;
    // The array of common places of the grid's form.
    TMasOb* Array() const { return array_; }
    // Loads the description of the alias (TTfCtl::SetTfAlias; its error passes); the grid
    // opens the table on its first activation.
    void SetTfAlias(const QString& alias) override { TTfCtl::SetTfAlias(alias); }
    const QString& TfAlias() const { return TTfCtl::TfAlias(); }

    // The evaluator of the key formulas, with the array's places as names.
    TEvaluate& KeyEvaluator();
    // Pairs of lines: a key field of the grid's table and the formula of its value.
    void SetKeyLines(const QStringList& lines);
    const QStringList& KeyLines() const { return keyLines_; }
    // A name (upper case) the key formulas use: a change of that place changes the key.
    void AddUsedName(const QString& upperName);
    const std::set<QString>& UsedNames() const { return usedNames_; }
    // Triples of lines: the total kind, its expression and the place it goes to.
    void SetCalcLines(const QStringList& lines);
    const std::vector<TGridTotal>& Totals() const { return totals_; }
    void SetTableViewOnly(bool viewOnly);
    bool TableViewOnly() const { return viewOnly_; }
    void SetDeferredInit(bool deferred);
    bool DeferredInit() const { return deferredInit_; }

    // First activation: sets the keys up when they are not yet, opens the table of the alias
    // with the key filter, installs the grid's own after-post and after-delete handlers and
    // shows the table panel; false (the panel hidden, the error shown) when it does not open.
    bool OpenGrid();
    // The panel shown while the grid is active.
    QWidget* TablePanel();
    // The grid's after-post and after-delete handlers go over the table's (kept and called
    // after the grid's totals); once.
    void HookTable();
    bool Hooked() const { return hooked_; }
    // A new row takes the values of the keys that select the grid's rows; a handler that
    // takes the table's new rows over calls it first.
    void FillNewRowKeys(TDataSet& ds);
    // The interpreter's mark of a grid whose opening waits for its page.
    bool Pending = false;
    // Called with the grid as it is destroyed.
    std::function<void(TMasGrid&)> OnDestroyGrid;

    // The keys of the grid's rows, as SetupKeys made them.
    TGridKeys& Keys() { return keys_; }
    // Reads the key fields and their values (the key formulas, else the restriction's key
    // fields with the places of the same names); false after an error, which is shown.
    bool SetupKeys();
    // Key `index` takes the value: the rows of the grid and the filter follow (the rows in one
    // transaction); false when the rows refused it, the key then keeps its old value.
    bool BuildKeyFilter(int index, const TMValue& value);
    // Recomputes the totals now, or once the form's lock is released.
    void UpdateTotals();

    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    // What the grid place and the array see of the grid (the place's Control).
    TMestoControl& PlaceControl();
    TPlaceNoticeTarget* PlaceForm() const;
    TDataSet* GridDataSet() const;
    // Opens the grid on its first activation.
    void SetGridActive(bool active);
    void ShowGridInner();
    // The key the place supplies follows the place's value into every row and the filter.
    void KeyPlaceChanged(TMesto& place);
    // The keys take their places' values (the formulas of the others evaluated again) and
    // select the grid's rows; no row is rewritten: the grid follows a master row that the
    // form moved to, as the analytics of a posting's current line do.
    void SelectKeyRows();
    // One more key: the grid's field takes the value of the place (a form's header field
    // shown above the rows) and the rows follow it; a key of that field already there stays.
    void AddPlaceKey(const QString& field, TMesto& place);

    // Quick search inside the rows of the key.
    bool FindRecord(const QString& text, int length) override;
    bool CanPrefixFind() override;

private:
    class TPlaceLink;
    intptr_t PlaceChanged(uint8_t flag, const QString* name);
    void RowsWritten(const TDataSetNotify& kept, TDataSet& dataSet);
    void BuildKeys();
    void InstallKeyFilter();
    void ApplyKeyFilter();
    int SetRestrictionKey(const QString& field, const QString& text);
    void FocusChanged(QWidget* from, QWidget* to);
    QStringList SearchKeyFields(QString* searchField);

    TMasOb* array_;
    std::unique_ptr<TPlaceLink> link_;
    QString placeName_;
    TMesto* place_ = nullptr;
    std::unique_ptr<TEvaluate> evaluator_;
    QStringList keyLines_;
    std::set<QString> usedNames_;
    std::vector<TGridTotal> totals_;
    TGridKeys keys_;
    bool viewOnly_ = false;
    bool deferredInit_ = false;
    std::weak_ptr<TMasOb*> guard_;
    bool keysBuilt_ = false;
    bool keysSetUp_ = false;
    bool hooked_ = false;
    TDataSetNotify keptAfterPost_, keptAfterDelete_;
    class TKeyFilter;
    TKeyFilter* keyFilter_ = nullptr;  // owned by the table's code filters
};
