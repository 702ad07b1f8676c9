#pragma once
// The field map as a widget: the new structure's fields at the left, the old structure's
// columns at the right, each with its status line. A mapped field shows a blue mark, the
// selected one a red mark at itself and at its column; a column in use shows a check mark.
// A click on a field shows its column; a double click, Enter or Space on a column maps it
// (on the mapped column again: unmaps); Delete on a field unmaps it; Ctrl+Tab moves between
// the lists.

#include "tables/field_map.h"

#include <QWidget>

class QLabel;
class QListView;
class QStatusBar;
class QStringListModel;

class TFieldMapView final : public QWidget {
    Q_OBJECT
public:
    explicit TFieldMapView(QWidget* parent = nullptr);

    // The destination fields (with their aliases for the second matching pass).
    void SetDest(const QStringList& names, const QStringList& aliases);
    // The columns of the old table, matched at once.
    void SetSource(const QStringList& columns);
    // The map emptied, the columns gone, the first field selected.
    void Reset();
    // Enables the source label and list.
    void SetSourceEnabled(bool enabled);
    // Shows and edits `map` in place of the view's own from now on: a map its owner fills
    // (the data loader's), shown afresh by each call after the owner changed its fields or
    // columns, the first field selected. The map outlives the view or the next call.
    void Show(TFieldMap& map);

    const TFieldMap& Map() const { return *map_; }
    // The source shown for the selected destination, -1 for none.
    int CurSrcIndex() const { return curSrc_; }

    QListView* DstFieldsList = nullptr;
    QListView* SrcFieldsList = nullptr;
    QLabel* DstFieldsLabel = nullptr;
    QLabel* SrcFieldsLabel = nullptr;
    QStatusBar* DstStatusBar = nullptr;
    QStatusBar* SrcStatusBar = nullptr;

signals:
    // The mapped count may have changed.
    void MapChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectDstField();
    void SelectSrcField();
    void ShowSource(int src);
    void Refresh();
    int CurrentDst() const;

    TFieldMap own_;
    TFieldMap* map_ = &own_;
    QStringListModel* dstModel_ = nullptr;
    QStringListModel* srcModel_ = nullptr;
    int curSrc_ = -1;
};
