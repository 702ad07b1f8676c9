#pragma once
// The reference books: every table form of table type "SPR" is served by one component whose
// events go to the one handler object TTfSPR, and the form KOR_GRP by a second one for its
// tree; each open book keeps its own state in a TSprCargo held by the component of its window.
// Other units add handlers to the books by name in the handler object's registry.

#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDateFilter;
class TField;
class TKladrSpr;
class TMasOb;
class TPageHelpList;
class TTblInfo;
class TTfButList;
class TTfInfo;
class TTfSPR;
class TXTable;
class QWidget;

// The table type of reference books, and the form whose tree is set up by its own alias.
inline constexpr auto kSprTableType = "SPR";
inline constexpr auto kKorGrpTfAlias = "KOR_GRP";

// The state of one open reference-book window; the local copy of its table is the base, in
// use only once attached.
class TSprCargo : public TTempCargo {
public:
    TSprCargo();
    ~TSprCargo() override;

    // Binds the copy to the component and remembers that it is in use.
    void Attach(TTfCom& com) override;
    bool CacheAttached() const { return cacheAttached_; }

    // The places of the row's screen form while it is open (not owned).
    TMasOb* ScrFormArray = nullptr;
    // The settlements journal was opened from this window as a window of its own.
    bool SettlementsOpened = false;
    // The component's BeforeEditCell before the key guard took its place.
    TTfCom::TNotify SavedBeforeEditCell;
    // The screen form whose help topics apply.
    QString ScrFormName;
    // The address object of a table with address fields; null without them.
    std::shared_ptr<TKladrSpr> Kladr;
    // The book's additional selection condition as it was before a date condition joined it.
    QString SavedSelectCondition;
    // The date filter of the department book (owned by the table's code filters).
    TDateFilter* DateFilter = nullptr;
    // The row's screen form and its interpreter, kept for the next opening (the window code's).
    std::shared_ptr<void> KeptScrForm;
    // Called once the row's screen form is built, before it first shows: a book's own code
    // sets up its controls there.
    std::function<void(TMasOb& places)> ScrFormBuilt;

private:
    bool cacheAttached_ = false;
};

// The tree a reference book gets when its description has none: the fields, captions and the
// two message parts of one table; an empty text leaves the description's own.
struct TSprTreeDefaults {
    QString TblAlias;
    QString CodeField;
    QString GroupField;
    QString GroupNameField;
    QString AllGroupsTitle;
    QString ByGroupsTitle;
    QString FullPathField;
    QString GroupFlagField;
    QString MsgFirstPart;
    QString MsgSecondPart;
};
// The defaults of the installation's content (the resource SPR_TREES.TSV), read once.
const std::vector<TSprTreeDefaults>& SprTreeDefaults();
// Reads the defaults from the text of a tab-separated file with a heading line; a line with
// too few cells raises with its number.
std::vector<TSprTreeDefaults> ParseSprTreeDefaults(const QString& text);
// Fills the tree of a description that has none (tree mode neither 1 nor 2) for the table
// alias, when the table holds the tree's code and group fields; tree mode becomes 1 and the
// grouping follows the form's key restriction. True when the tree was filled.
bool ApplySprTreeDefaults(TTfInfo& info, const TTblInfo* table, const QString& tblAlias);

// The later subsystems the reference books reach; a step not set does the least: no
// department rule refuses, no address object, no screen form or look-up of its own, no
// position or personnel-card handling, and the settlements button tells that it is not
// available yet.
struct TSprSteps {
    // Departments: the selection by date at opening (mode 0) or by its button (mode 1), false
    // cancelling; the window's set-up; the row check (its message, empty when the row is
    // right) for the whole row (field null) or one field; the check of the rows that name a
    // department, false refusing silently.
    std::function<bool(TTfSPR& spr, TTfCom& com, int mode)> DepartmentSelection;
    std::function<void(TTfSPR& spr, TTfCom& com)> DepartmentWindow;
    std::function<QString(TDataSet& table, TField* field, bool officialNumber)> DepartmentRowCheck;
    std::function<bool(TDataSet& table, bool deletion)> DepartmentReferences;
    // The address object of a table with address fields, and its check of a typed value.
    std::function<std::shared_ptr<TKladrSpr>(TXTable& table, TTfInfo* form)> AttachAddressFields;
    std::function<void(TKladrSpr& kladr, TField& field)> CheckAddressField;
    // The row's screen form, its comparison of a changed field with the linked grids, and
    // the look-ups of the book's columns.
    std::function<void(TTfSPR& spr, TTfCom& com)> CallScrForm;
    std::function<void(TTfSPR& spr, TSprCargo& cargo, TField& field)> ScrFormFieldCompare;
    std::function<void(TTfSPR& spr, TField& field)> CallLookup;
    // The document-type book: its set-up, its save rules, its register-form field and its
    // authorization button.
    std::function<void(TTfSPR& spr, TTfCom& com)> DocTypeSetUp;
    std::function<void(TTfSPR& spr, TDataSet& table)> CheckDocTypeChange;
    std::function<void(TTfSPR& spr, TField& field)> DocTypeRegisterField;
    std::function<void(TTfSPR& spr, TTfCom& com)> DocTypeAuthor;
    // The settlements of a partner, in the shared journal window for an MDI child or in a
    // journal of its own; the shared window refreshed.
    std::function<void(TTfCom& com, qint32 partner, bool mdiChild)> ShowSettlements;
    std::function<void()> RefreshSettlements;
    // The personnel work: position columns, position fields validated and changed (true
    // when taken), and a personnel card deleted with its row.
    std::function<void(TXTable& table, TTfInfo& info)> PositionColumns;
    std::function<bool(TField& field)> PositionValidate;
    std::function<bool(TField& field)> PositionChange;
    std::function<void(TDataSet& table)> DeleteKadryCard;
};
TSprSteps& SprSteps();

// What the reference books do in their windows; the window layer fills it at start-up.
struct TSprWindowSteps {
    // Whether the component's window is an MDI child of the main window.
    std::function<bool(TTfCom& com)> IsMdiChild;
    // The screen-form command and button of a table-form window switched off.
    std::function<void(TTfCom& com)> DisableScrForm;
    // Row marks of a table-form window by the field of the alias; the mark of the current row
    // toggled (false: the window keeps no marks); the current record copied into a new one
    // (false: no table-form window).
    std::function<void(TTfCom& com, const QString& keyAlias)> SetupRowMarks;
    std::function<bool(TTfCom& com)> ToggleRowMark;
    std::function<bool(TTfCom& com)> CopyRecord;
    // The physical name of a grid's selected column's field, and its in-place editor hidden.
    std::function<QString(void* grid)> GridSelectedField;
    std::function<void(void* grid)> HideGridEditor;
    // The topic of the first entry of the help list whose form pattern takes the name; 0 when
    // none does.
    std::function<qint32(TPageHelpList& list, const QString& formName)> FindHelpTopic;
};
TSprWindowSteps& SprWindowSteps();

// The one reference-book handler object.
class TTfSPR {
public:
    TTfSPR();
    ~TTfSPR();
    TTfSPR(const TTfSPR&) = delete;
    TTfSPR& operator=(const TTfSPR&) = delete;

    // Handlers other units add by name: "OnInit", "OnNewRecord", "FormCreate",
    // "OnCalcFields" and custom buttons, as "form alias.name", "table alias:name" or "name".
    TTfButList& Buttons() { return *buttons_; }
    // The help topics of screen forms and their pages (the window layer's list, given at
    // start-up); null before.
    TPageHelpList* HelpTopics() const { return help_.get(); }
    void SetHelpTopics(std::shared_ptr<TPageHelpList> list) { help_ = std::move(list); }

    // The cargo of the component; null while it has none or a plain copy.
    static TSprCargo* Cargo(const TTfCom& com);
    // The cargo, made when missing.
    static TSprCargo& MakeCargo(TTfCom& com);

    // The events of the components.
    void DoInit(TTfCom& com);
    void DoFormCreate(TTfCom& com);
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    void DoFormCloseQuery(TTfCom& com, bool& canClose);
    void DoFormClose(TTfCom& com);
    void DoDestroy(TTfCom& com);
    void DoCalcFields(TDataSet& table);
    void DoBeforeEditCell(TTfCom& com);
    void DoCallLookup(TField& field);
    void DoCallScrForm(TTfCom& com);
    // The help hooks of a row's screen form (refbooks/forms): the form's topic and the topic
    // of the page around a control, by the cargo's screen-form name.
    void FormHelpHook(TSprCargo& cargo, QWidget* form);
    void ControlHelpHook(TSprCargo& cargo, QWidget* control);
    // The row rules (spr_row_rules.cpp).
    void DoNewRecord(TDataSet& table);
    void DoBeforePost(TDataSet& table);
    void DoFieldValidate(TField& field);
    void DoFieldChange(TField& field);
    void DoBeforeDelete(TDataSet& table);

private:
    std::unique_ptr<TTfButList> buttons_;
    std::shared_ptr<TPageHelpList> help_;
};

// Start-up, before any window: the two components, registered with the table-form manager.
// A second call does nothing.
void RegisterSprTfComs();
// Start-up after RegisterSprTfComs: the handler object and the child-table rules.
void InitSprHandlers();
// Exit: the rules, then the handler object; the components go with them.
void FreeSprHandlers();
// The handler object and the two components; null outside start-up and exit.
TTfSPR* GetTfSPR();
TTfCom* SprTfCom();
TTfCom* KorGrpTfCom();

// Attaches the local copy to a reference-book window (or another unit's form): nothing for a
// table already on a copy, a look-up window's re-initialisation or a tree of mode 1; an empty
// form name means the form's alias. The answer of the cached-form configuration: 0 nothing
// attached, 1 a copy, 2 a copy loaded in the background.
int AttachSprCargo(TTfCom& com, TTempCargo* cargo, const QString& formName);
