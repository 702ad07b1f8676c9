#pragma once
// TMasGrid: the detail grid of a live screen form, bound to a grid place of the document's
// array. Its table is the table form of the alias; its rows are those whose key fields hold
// the values of the key places (or of the key formulas). A change of a key place reaches
// every row; the totals of the grid go into places of the array after each change of rows.

#include "common/forms/get_form_messages.h"
#include "screenforms/grid_keys.h"
#include "screenforms/grid_totals.h"
#include "screenforms/mesto.h"
#include "tableforms/forms/tf_ctl.h"

#include <QStringList>

#include <memory>
#include <set>
#include <vector>

class TEvaluate;
class TEvIdsBF;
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
    // The alias is only stored here; the grid opens it on its first activation.
    void SetTfAlias(const QString& alias) override;
    const QString& TfAlias() const { return alias_; }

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

    // First activation: opens the alias with the key filter; false (the panel hidden) when the
    // alias does not open.
    bool OpenGrid();
    bool Opened() const { return opened_; }
    // The panel shown while the grid is active.
    QWidget* TablePanel();

    // The keys of the grid's rows, as SetupKeys made them.
    TGridKeys& Keys() { return keys_; }
    // Reads the key fields and their values (the key formulas, else the restriction's key
    // fields with the places of the same names); false after an error, which is shown.
    bool SetupKeys();
    // The filter of the rows, made again from the keys.
    void BuildKeyFilter();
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

    // Quick search inside the rows of the key.
    bool FindRecord(const QString& text, int length) override;
    bool CanPrefixFind() override;

private:
    class TPlaceLink;
    void PlaceChanged(const QString& name);
    void RowsChanged();
    void RefreshSiblings();
    void ExitGrid();

    TMasOb* array_;
    std::unique_ptr<TPlaceLink> link_;
    QString placeName_;
    QString alias_;
    std::unique_ptr<TEvaluate> evaluator_;
    TEvIdsBF* ids_ = nullptr;  // owned by the evaluator
    QStringList keyLines_;
    std::set<QString> usedNames_;
    std::vector<TGridTotal> totals_;
    TGridKeys keys_;
    bool viewOnly_ = false;
    bool deferredInit_ = false;
    bool opened_ = false;
    bool totalsPending_ = false;
};
