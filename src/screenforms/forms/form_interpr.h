#pragma once
// The screen-form interpreter: TFormInterpr turns a stored screen form (its property stream)
// into TInterpForm, a modal data-entry dialog whose controls are bound to the places of a
// common-places array; OK stores the record, Esc asks before it drops the changes. The
// stored rectangles are the original's pixels and are kept as given, so a form looks as it
// was designed.

#include "common/forms/form_view_mode.h"
#include "screenforms/forms/fi_controls.h"
#include "screenforms/forms/place_controls.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QTabWidget;
class TTfScreenForms;
class TTfInfo;
class TXTable;
class TDataSet;
class TFWReader;
class TInterpForm;
class TMasGrid;

// What OnSave gets: it stores the form's data and clears Done when that failed.
struct TFISaveInfo {
    bool Done = true;
    bool Flag = false;
    TMasOb* Places = nullptr;
};

// What OnValid gets: Save true on OK, false on cancel; clearing Accept keeps the form open.
struct TFIValidInfo {
    bool Save = true;
    bool Accept = true;
};

class TFormInterpr {
public:
    TFormInterpr(TMasOb* places, bool testMode);
    ~TFormInterpr();
    TFormInterpr(const TFormInterpr&) = delete;
    TFormInterpr& operator=(const TFormInterpr&) = delete;

    // Loads the stored form of the alias and builds it; errors are shown and give false.
    bool LoadForm(const QString& alias);
    bool ReadForm(QIODevice& stream);
    bool ReadForm(const QByteArray& bytes);
    // Builds the form from the reader; errors are raised.
    bool BuildForm(TFWReader& reader);
    // Shows the form modally: 1 OK, 2 cancel, or what the form's buttons set.
    int Show(bool keepModified);

    TInterpForm* GetForm() const { return Form.get(); }

    TFWReader* Reader = nullptr;
    std::unique_ptr<TFICtls> Controls = std::make_unique<TFICtls>(this);
    QString Caption;
    bool Activated = false;
    // The first activation has run to its end: its grids are open or wait for their pages.
    bool ActivationDone = false;
    std::unique_ptr<TInterpForm> Form;
    TMasOb* Places;
    bool TestMode;
    // The places of the form's grids in creation order.
    std::vector<TMesto*> GridPlaces;
    // A glyph that does not read is told once per form.
    bool GlyphWarned = false;

    // The save state of the document the form shows (the document opener's), while the form
    // is shown; null for other forms. A posting from the form shares its document lock.
    void* SaveState = nullptr;
    std::function<void(TFISaveInfo&)> OnSave;
    std::function<void(TFormInterpr&, TFIValidInfo&)> OnValid;
    std::function<void(TFormInterpr&)> OnPrint;
    std::function<void(TFormInterpr&)> OnActivated;
    std::function<void(QTabWidget*)> OnPageChange;
    std::function<void(TDataSet*, int)> OnNavigate;

    // The steps the controls and the form call back.
    void AddTabItem(TFIWinCtl* control);
    void AddGrid(TMesto* place, TMasGrid* grid);
    void PageChanged(QTabWidget* pages);
    void FirstActivation();
    void RunInitActions();
    // The grid of a place of GridPlaces; null when its widget is gone.
    TMasGrid* GridOf(const TMesto* place) const;

private:
    struct TGridEntry {
        TMesto* Place;
        QPointer<TMasGrid> Grid;
        bool Pending = false;
    };
    void CreateControl(TFWReader& reader, QWidget* container, const TParentsProps& parents, TFIWinCtl* containing);
    void ApplyProperties(TFWReader& reader);
    void ActivateGrid(TGridEntry& entry, bool allowDefer, bool hotKeysFirst);
    void SyncKeyRecord();
    void DefaultPrint();

    std::vector<std::pair<TFIWinCtl*, int>> tabItems_;
    int tabCounter_ = 0;
    int applyIndex_ = 0;
    std::vector<TGridEntry> grids_;
};

// The dialog of an interpreted form.
class TInterpForm : public TPlaceForm, public TPlaceFormActions, public TViewModeForm {
    Q_OBJECT
public:
    TInterpForm(TFormInterpr* interpreter, TMasOb& places, bool testMode);
    ~TInterpForm() override;

    // Stores (store true, only when modified) or drops the changes (told to the grids).
    void ApplyChanges(bool store, bool flag);
    void ApplyChanges(bool store) override { ApplyChanges(store, true); }
    void SetModified(bool modified);
    bool IsModified() const { return Modified; }
    // TPlaceNoticeTarget: what the places' actions ask of the form.
    bool FormViewOnly() const override { return ViewMode(); }
    bool FormModified() const override { return IsModified(); }
    void StoreFormChanges(bool store) override { ApplyChanges(store, true); }
    // Prints through the interpreter's OnPrint; also F8.
    void Print() override;

    // TViewModeForm
    bool ViewMode() const override { return viewMode_; }
    void SetViewMode(bool on) override { viewMode_ = on; }
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ForEachPlace(const std::function<void(const TViewModePlace& place)>& visit) override;
    void ForEachUnboundControl(const std::function<void(QWidget* control)>& visit) override;

    bool Modified = true;
    std::unique_ptr<TMasOb> Places;
    bool TestMode;
    TFormInterpr* Interpreter;
    std::vector<QPointer<QWidget>> ViewModeButtons;

protected:
    intptr_t FormMessage(TGetFormMsg& msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OkStep(TValidInfo& res);
    void CancelStep(TValidInfo& res);
    bool viewMode_ = false;
    bool filtering_ = false;
};

// Printing documents from a table form over its data set (may be null; the current record is
// printed, or the marked or filtered ones by mode 0 to 3): true when a form was printed. The
// printed forms install the printer that does the work; until then a description without
// printed forms is refused and any other says that printing is not available.
using TTableFormPrinter = std::function<bool(const TTfInfo& info, TDataSet* dataSet, int copies, int mode)>;
TTableFormPrinter SetTableFormPrinter(TTableFormPrinter printer);
bool PrintFromTableForm(const TTfInfo& info, TDataSet* dataSet, int copies, int mode);

// Installs the screen forms into the table forms' seam (arrays and the form of F9);
// returns what was installed before.
TTfScreenForms* InstallTfScreenForms();
