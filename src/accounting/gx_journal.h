#pragma once
// The journal windows of business operations: the table forms "G_X" (the journal in local
// currency) and "G_X_V" (the currency journal) over the table G_X, each driven by a handler
// object through a table-form component registered at start-up, and a third component for
// every other form over a table of the type G_X. The handlers choose the view of an opening
// (the whole journal, day by day, under the form's filter), show only the operator's own lines
// where his role says so, colour currency and marked lines, move the day view, round sums and
// show the analytics of a line. What needs a window (colour dialogs, menus, the analytics
// window) is installed by the windows' side through TGxJournalServices.

#include "common/mdate.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TDescript;
class TGX_Class;
class TPlanInfo;
class TTblField;
class TTfInfo;
class TWaitBox;
class TXTable;

namespace Corr_xoz {

// The row marks of a journal window as the row colour sees them; the window's mark list
// stands behind it.
class TGxRowMarks {
public:
    virtual ~TGxRowMarks() = default;
    virtual bool RowMarked(TDataSet& row) const = 0;
    // A stored colour value (red in the low byte).
    virtual quint32 Color() const = 0;
    virtual void ChooseColor() = 0;
    // Marks or unmarks the current row.
    virtual void ToggleMark() = 0;
};

// The state of one open journal form, in its component's cargo slot.
class TGXCargo {
public:
    TGXCargo() = default;
    TGXCargo(int dayKey, TTfCom* owner, const TMDate& day) : DayKey(dayKey), Day(day), Owner(owner), DayMode(true) {}
    int DayKey = 0;
    TMDate Day;
    TTfCom* Owner = nullptr;
    const TTblField* NomVFld = nullptr;
    TGxRowMarks* Marks = nullptr;  // not owned
    bool DayMode = false;
};

class TTfXoz {
public:
    TTfXoz();
    virtual ~TTfXoz();
    TTfXoz(const TTfXoz&) = delete;
    TTfXoz& operator=(const TTfXoz&) = delete;

    // Shows the analytics window of the line.
    virtual void ShowAnalitForm(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal);
    virtual bool IsCurrency() const { return false; }

    void DoInit(TTfCom& com);
    void DoFormCreate(TTfCom& com);
    void DoPlusRecord(TTfCom& com);
    void DoCallScrForm(TTfCom& com);
    void DeleteOperation(TTfCom& com, TMRMode& result);
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    void DoDestroy(TTfCom& com);
    // The analytics of the current line of the journal data set.
    static void ShowAnalit(TTfXoz& handler, TDataSet& journal);
    // Mode 0 open, 1 new, 2 copy, 3 view (gx_journal_ops.cpp).
    static void OpenOperation(TTfXoz& handler, TXTable& journal, TTfInfo& info, TTfCom* com, int mode);
    // Deletes the lines (all of the operation, or the current one) with their analytics in the
    // caller's transaction and sets kfg_gkflag to 0.
    void DeleteLines(TTfCom& com, bool all);

    bool KeySubtypeSwitched = false;
    TTfButList Buttons;
};

class TTfXozV final : public TTfXoz {
public:
    void ShowAnalitForm(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal) override;
    bool IsCurrency() const override { return true; }
};

// The component's cargo as a journal cargo, or null.
TGXCargo* GxCargo(const TTfCom& com);

}  // namespace Corr_xoz

// What the journal windows take from the windows' side and from later work. A service left
// empty hides its button or menu item; the open, copy and delete commands of an operation
// answer that they are not available yet.
struct TGxJournalServices {
    // The settlements journal for the current record: code 1 inclusion on posting, 3 control,
    // -2 release, -3 the posting cancelled, 7/8 view, 9/10 the button SETOPL (MDI child or
    // not). `fromPosting`: the record is a line of a business operation.
    std::function<void(TDataSet& table, bool fromPosting, int code, TWaitBox* wait)> IncludeDocsInOplata;
    std::function<void(TDataSet& journal, const TMDate& day, const QString& debit, const QString& credit)>
        CalcSalRemainders;
    // The document the row refers to, by the twelve link aliases.
    std::function<void(TDataSet& journal, const QStringList& aliases, const QString& word)> ViewDocFromRow;
    // The reconciliation window of analytic breakdowns, over the component's window.
    std::function<void(TTfCom& com)> ShowAnalitCheck;
    // The window's own steps of DoFormCreate: read-only grid, row marks, colours, menu items.
    std::function<void(Corr_xoz::TTfXoz& handler, TTfCom& com, Corr_xoz::TGXCargo& cargo)> FormCreate;
    // The analytics window of a line (the currency one for the currency journal).
    std::function<void(qint32 lineId, TPlanInfo& debit, TPlanInfo& credit, TDataSet& journal, bool currency)>
        ShowAnalitWindow;
    // The colour dialog: false when cancelled.
    std::function<bool(quint32& color)> PickColor;
    // Repaints the grid of the component's window.
    std::function<void(TTfCom& com)> RepaintGrid;
    // The posting's screen form over the operation, shown modally; saving there writes it.
    std::function<void(TGX_Class& op, const QString& formName, bool viewOnly, bool isNew)> ShowPostingForm;
    // Clears the posting number of the document's settlement rows (inside the deletion's
    // transaction); false when the settlements journal cannot be prepared (the deletion stops),
    // `changed` whether a row was changed.
    std::function<bool(int whereOpl, qint32 type, const QString& number, qint32 id, qint32 nom, bool& changed)>
        ClearOplataMarks;
    // The mass-entry window: whether one is open, bringing it to the front or making it, and
    // the last operation written through it (number 0: none).
    std::function<bool()> MassEntryOpen;
    std::function<void(const QString& formName, bool currency)> ShowMassEntry;
    std::function<void(qint32& nom, TMDate& date)> MassEntryLast;
    // The window of the component is an MDI child.
    std::function<bool(TTfCom& com)> IsMdiChild;
};
TGxJournalServices& GxJournalServices();

// The six parameters of the journal windows, registered once.
enum class TGxParam : int { ValColor, Autor, GxView, GxReg, GkFlag, SpecRegion };
inline constexpr int kGxParamCount = 6;
void ReadGxParams();
TDescript& GxParam(TGxParam which);

// The colour of currency lines (a stored colour value, pure blue at start).
quint32& CurrencyRowColor();
// The colour as cfg_valcolor keeps it: the number right-aligned in ten characters.
QString FormatGxColor(quint32 color);
// The twelve aliases of the documents a line refers to: identifier, type, number per group.
const QStringList& GxDocLinkFields();

// The components of "G_X", "G_X_V" and of the table type G_X, made once.
void RegisterGxJournal();
void RegisterGxVJournal();
void RegisterGxViewHandlers();
void RegisterGxHandlers(Corr_xoz::TTfXoz& handler, TTfCom& com);
Corr_xoz::TTfXoz& GxJournalHandler();
Corr_xoz::TTfXoz& GxVJournalHandler();

// The row colour: the mark colour of a marked row, the currency colour of a currency line
// (NOM_V above 0); false leaves the grid's colour.
bool GxRowColor(const Corr_xoz::TGXCargo& cargo, TDataSet& row, quint32& color);
// Ctrl+F9: the mark colour, the currency colour, or a choice between them.
void ChooseGxColor(Corr_xoz::TGXCargo& cargo, TTfCom& com);
// The day view's caption, and with `apply` the day put into the restriction and applied.
void UpdateGxDayView(Corr_xoz::TGXCargo& cargo, bool apply);
// Tag 1 the next day with postings, 2 the previous one, any other the date dialog; true when
// the day changed.
bool MoveGxDay(Corr_xoz::TGXCargo& cargo, int tag);
// Rounds S_SUM and S_SUM_V of the rows the table shows to kopecks, with their analytics, in
// transactions of whole batches; the number of lines changed.
int RoundGxSums(TXTable& table);
// The analytics of the current row of a screen form's grid.
void ShowGxRowAnalit(const TTfInfo& info, TDataSet& dataSet);
// The component of the table type G_X.
void GxViewInit(TTfCom& com);
void GxViewCustButtonClick(TTfCom& com, const QString& buttonId);

// Whether the user's role shows him his own journal lines only.
bool GxOwnLinesOnly(const QString& tfAlias);
// Refuses (with the message) a line of another operator while the role says so; true when
// the line may be used.
bool GxLineAllowed(const QString& tfAlias, TDataSet& journal);
