#pragma once
// The reconciliation of the journal's analytic breakdowns: the walk over G_X and G_X_ANCD in
// the order of the line number with every discrepancy written into CORR_ANCD, the automatic
// and the one-row corrections of its results, and the behaviour of the CORR_ANCD table form.
// What needs a window (its colours and menu item, the colour dialog, the breakdown editor)
// is installed by the windows' side through TCorrAncdServices.

#include "tables/tbl_info.h"

#include <QString>

#include <functional>

class TDataSet;
class TDescript;
class TPlanInfo;
class TTfCom;
class TXTable;

enum class TCorrParam : int { CorrNom, EmptyColor, DebetColor, KreditColor };
// The four parameters, registered once with the parameter database.
TDescript& CorrAncdParam(TCorrParam which);
void RegisterCorrAncdParams();

struct TCorrAncdServices {
    // The window's own steps of the form's creation: row colours, the Ctrl+F9 item.
    std::function<void(TTfCom& com)> FormCreate;
    // The colour dialog (full open) from `color`; false when cancelled.
    std::function<bool(quint32& color)> PickColor;
    std::function<void(TTfCom& com)> RepaintGrid;
    // The breakdown editor of one side of a posting over the result row, shown modally.
    std::function<void(bool debit, qint32 nom, TPlanInfo& account, TDataSet& results)> EditAnalytics;
};
TCorrAncdServices& CorrAncdServices();

// The colours of the result rows (stored colour values; 0 until read).
struct TCorrColors {
    quint32 Lost = 0;
    quint32 Debet = 0;
    quint32 Kredit = 0;
};
TCorrColors& CorrAncdColors();
// Reads the three colour parameters in one read.
void ReadCorrColors();
// The row's colour by CORR and MAUTO; false keeps the grid's background.
bool CorrAncdRowColor(TDataSet& row, quint32& color);
// Ctrl+F9: the choice of the colour to tune and the colour dialog.
void ChooseCorrColors(TTfCom& com);

// Deletes the G_X_ANCD rows of the posting (of one side when `side` is not blank); an error is
// shown and gives false.
bool DeleteAnalytics(qint32 nom, const TTblInfo& ancd, const QString& side);
// The analytic code a posting carries for the kind, from the row's journal columns.
QString AnalValueFromRow(const QString& kind, TDataSet& row);
// SHOW_ANALIT on the current result row.
void ShowCorrAnalytics(TDataSet& results);

struct TAutoCorrResult {
    int Processed = 0;
    int Skipped = 0;         // sums not rounded to kopecks
    int MissingAccount = 0;  // accounts not in the chart: left open
    int Changed = 0;         // breakdowns another user changed since the walk: left open
    bool Asked = false;
};
// CORR_ANALIT over the result table.
TAutoCorrResult AutoCorrectAnalytics(TXTable& results);

// The CORR_ANCD table form's component, registered once at start-up with the parameters.
void RegisterCorrAncdTf();

// The walk and the state the window shows.
class TCorrAnWalk {
public:
    TCorrAnWalk();
    ~TCorrAnWalk();
    TCorrAnWalk(const TCorrAnWalk&) = delete;
    TCorrAnWalk& operator=(const TCorrAnWalk&) = delete;

    // The window's preparation: the description, the old results, the error count, the
    // last examined line and the removal of corrected rows. Raises.
    void Prepare();
    // The walk from the line after the last examined one. Raises; the results found before
    // the error are written and the last examined number is that of the written results.
    void Walk();
    // Clears all results and the stored number (the walk is the caller's next step).
    void ClearAll();
    // kfg_corrnom = the last examined number.
    void WriteCorrNom();

    bool Stop = false;
    QString StatusWord;
    int Examined = -1;
    qint32 LastNom = 0;
    int Errors = 0;
    bool SqlBased = false;
    TTblInfo Info;  // CORR_ANCD
    // Called about every ProgressMs of a walk: the window shows the counts and lets events run.
    std::function<void()> OnProgress;
    int ProgressMs = 50;
    // Closes an open CORR_ANCD window (a local table about to be emptied).
    std::function<void()> CloseResultWindow;
    // Results written per committed batch.
    int BatchSize = 500;

private:
    struct TImpl;
    TImpl* d_;
};
