#pragma once
// The controls of a designed printed form as the print-form interpreter runs them: text fields
// of rich text with «label:formula:options» items, frames with an optional picture, lines and
// grids. The factory makes them by stored class name; each takes its properties from the
// form-wizard stream, and draws itself page part by page part through the page host, which
// gives the pages' drawings, the printer settings, the evaluator with its label set and the
// document's array.

#include "platform/print/rich_text.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/fw_stream.h"
#include "screenforms/wiz_ctl_props.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDisplayList;
class TDocDataFunction;
class TEvaluate;
class TEvIdConst;
class TEvIdsBF;
class TMasOb;
class TPFICtl;
class TPrtItogList;
class TPrtMasob;
class TQuery;
class TTblInfo;
class TTovsList;
class TWizPrinter;
class TXTable;

// A rectangle in printer pixels.
struct TPrnRect {
    qint64 Left = 0;
    qint64 Top = 0;
    qint64 Right = 0;
    qint64 Bottom = 0;
    qint64 Width() const { return Right - Left; }
    qint64 Height() const { return Bottom - Top; }
    bool operator==(const TPrnRect& other) const = default;
};

// What a grid reads its rows through: the document's print data arrays and its data function,
// the row constant СТРОКА / СТРОК, and whether the arrays' places are named by their alias.
struct TPrintGridEnv {
    TTovsList* Arrays = nullptr;
    TDocDataFunction* DataFunction = nullptr;
    TEvIdConst* RowConst = nullptr;
    bool AliasNames = false;
};

// What the controls draw through: the interpreter, or a plain one (TPlainPageHost).
class TPrintPageHost {
public:
    virtual ~TPrintPageHost() = default;
    // The drawing of page n (from 1) in points from the printable area's top left corner;
    // asking for one page beyond the last appends it. Null for any other number.
    virtual TDisplayList* PageCanvas(int page) = 0;
    virtual TWizPrinter& Printer() = 0;
    // The evaluator of the items (null: items print as they stand) and the set that keeps
    // each item's label for the formulas after it (it is among the evaluator's sets).
    virtual TEvaluate* Evaluator() = 0;
    virtual TEvIdsBF* Labels() = 0;
    // The document's array of places handed to the formulas; may be null.
    virtual TMasOb* Array() = 0;
    // Printing (true) or forming pages for the screen.
    virtual bool Printing() const = 0;
    // The grids' sources and row constant; null when the host has none.
    virtual TPrintGridEnv* GridEnv() { return nullptr; }
};

// Pages kept in memory over given settings, for tests and tools.
class TPlainPageHost : public TPrintPageHost {
public:
    explicit TPlainPageHost(TWizPrinter& printer, bool printing = true);
    ~TPlainPageHost() override;
    TDisplayList* PageCanvas(int page) override;
    TWizPrinter& Printer() override { return printer_; }
    TEvaluate* Evaluator() override { return evaluator_; }
    TEvIdsBF* Labels() override { return labels_; }
    TMasOb* Array() override { return array_; }
    bool Printing() const override { return printing_; }

    void SetEvaluator(TEvaluate* evaluator, TEvIdsBF* labels)
    {
        evaluator_ = evaluator;
        labels_ = labels;
    }
    void SetArray(TMasOb* array) { array_ = array; }
    TPrintGridEnv* GridEnv() override { return &gridEnv_; }
    void SetGridEnv(const TPrintGridEnv& env) { gridEnv_ = env; }
    int PageCount() const { return int(pages_.size()); }
    // Page n (from 1) once made; null otherwise.
    const TDisplayList* Page(int page) const;

private:
    TWizPrinter& printer_;
    bool printing_;
    TEvaluate* evaluator_ = nullptr;
    TEvIdsBF* labels_ = nullptr;
    TMasOb* array_ = nullptr;
    TPrintGridEnv gridEnv_;
    std::vector<std::unique_ptr<TDisplayList>> pages_;
};

// The print state of a control in the current pass.
struct TPrintPass {
    bool Done = false;         // drawn completely in this pass
    bool Evaluated = false;    // a text field's items have been replaced by their values
    bool Positioned = false;   // the page rectangle was fixed by the first drawing
    bool FixedHeight = false;  // copies of the properties 580, 628, 643, 659, 675 and 691
    bool Border = false;
    QString Colour;
    QString BorderColour;
    QString Picture;
    QString TableForm;
    int Page = 1;              // the page drawn on (the last one while a control continues)
    TPrnRect PageRect;         // relative to the page's top
    qint64 Extent = 0;         // the height the last drawing used, printer pixels
    QString ElementName;       // controls inside a grid: their element name
    QString Section;           // and their section ("Header", "Details", "Itogi")
};

// The rich text of one field with its selection, as the items are read and replaced in it.
class TPrtRichEdit {
public:
    // Reads the stored RTF; on damaged bytes the text becomes empty and `error` takes
    // "Текст RTF поврежден".
    bool LoadRtf(const QByteArray& bytes, QString* error = nullptr);
    QByteArray SaveRtf() const;
    QString SelectedText() const;

    TRichText Text;
    int SelStart = 0;
    int SelLength = 0;
    TPFICtl* Owner = nullptr;  // the control whose text it holds
};

// The item around the caret: the selection must be protected text (an empty selection: the
// character before the caret); it grows back to the nearest « and on to the nearest », the
// whole run protected on one line. False with the selection unchanged when there is none.
bool SelectItemAtCaret(TPrtRichEdit& edit);
// The item of the run «label:formula:options» around the caret: the label up to the first
// colon, the options after the last, the formula between (it may hold colons). An empty item
// when there is none. The item stays selected when asked, else the selection comes back.
TPrtItem ReadItemAtCaret(TPrtRichEdit& edit, bool keepSelection);
// The item of one run from « to » inclusive.
TPrtItem ItemOfRun(const QString& run);

// Replaces every item of the text by its value text (CalcFmlText over the owner's array, the
// label set and the total) in the item's format, unprotected, so that no value reads as an
// item again; an item's silver background (12632256) becomes white (16777215).
// With totals: accumulating adds each value to the total named by the item's formula (made
// when missing); otherwise an item whose formula names a total prints that total's sum.
// With `itemEvaluators`, the k-th item is evaluated by the k-th of them (one that keeps its
// compiled formula serves the same item of every row); items beyond take `evaluator`.
void EvalItems(TPrtRichEdit& edit, TEvaluate& evaluator, TEvIdsBF* labels, TPrtItogList* totals, bool accumulate,
               const std::vector<TEvaluate*>* itemEvaluators = nullptr);

// A stored colour number (decimal, red in the low byte) as ARGB; `fallback` (a stored number)
// for a text that is no colour number.
quint32 PrintColourArgb(const QString& text, quint32 fallback);

class TPFICtls;

// One control of a printed form.
class TPFICtl : public TCreateCtl {
public:
    TPFICtl() = default;
    ~TPFICtl() override = default;

    void SetVisible(bool) override {}
    void SetProperty(const TPropValue& value) override { SetProp(value); }

    virtual void* Control() const { return nullptr; }
    // True: no child group follows the control's element in the stream.
    virtual bool IsLeaf() const { return true; }
    virtual void Created() {}
    virtual void BeforeProps() {}
    // Applies one property; a value of the wrong type or length raises the stream's error and
    // leaves the control as it was.
    virtual void SetProp(const TPropValue& value);
    // First: lays the control out and draws it; else finishes it. True only for a grid that
    // has put its rows into the control list.
    virtual bool Print(bool first) = 0;
    // The designed rectangle in whole millimetres (each value truncated).
    virtual TPrnRect Bounds() const { return GetBounds(); }
    virtual TPrnRect GetBounds() const;
    // The value of a code the kind holds; true for 580, 628, 643, 659, 675 and 691 the kind
    // lacks; the end value for any other code.
    virtual TPropValue GetProp(int code) const;

    // The control's state for a pass on a page: the print copies of its properties, the page,
    // no extent, not done.
    void BeginPass(int page);
    TPrintPageHost* Host() const;
    TPFICtls* Factory() const;

    TFWMmRect DesignRect;
    bool HasDesignRect = false;
    TPrnRect LayoutRect;
    TPrintPass State;
};

// A control whose element may carry a child group.
class TPFIWinCtl : public TPFICtl {
public:
    bool IsLeaf() const override { return false; }
};

// A text field.
class TFICtlEditPrt : public TPFIWinCtl {
public:
    TFICtlEditPrt();
    void SetProp(const TPropValue& value) override;
    TPropValue GetProp(int code) const override;
    bool Print(bool first) override;

    bool FixedHeight;
    bool Border;
    QString Colour;
    QString BorderColour;
    QByteArray RichText;  // the stored RTF; after evaluation, the evaluated text

    // The text drawn: the evaluated one once the items have been replaced.
    std::shared_ptr<const TRichText> Text() const { return text_; }
    // Takes a text whose items have been replaced already; the stored RTF is no longer kept.
    void SetEvaluatedText(TRichText text);

private:
    std::shared_ptr<const TRichText> text_;
};

// A frame with an optional picture.
class TPFICtlShape : public TPFICtl {
public:
    TPFICtlShape();
    void SetProp(const TPropValue& value) override;
    TPropValue GetProp(int code) const override;
    bool Print(bool first) override;

    QString Picture;
    QString BorderColour;
    bool PictureLoaded = false;  // the picture file could be read when last drawn
};

// A line: a frame whose rectangle collapses to its top (lower than wide) or its left side.
class TPFICtlLine : public TPFICtlShape {
public:
    void SetProp(const TPropValue& value) override;
};

// A grid: a header, one copy of its detail controls per record of its source and a totals
// section. Its source (419) is a register "TableReg¦alias¦condition", with a table form (691,
// "(нет)" for none) "TableReg¦¦condition", a named query "TableSQL¦name", or the name of a
// print data array. Drawn first it generates ordinary controls and reports the height they
// take (2 gaps and a row height per record); finishing, it puts them into the form's list in
// its own place and answers true. A source that fails raises EPrintGridFailed.
class TPFICtlGrid : public TPFIWinCtl {
public:
    TPFICtlGrid();
    ~TPFICtlGrid() override;
    void SetProp(const TPropValue& value) override;
    TPropValue GetProp(int code) const override;
    bool Print(bool first) override;

    // One step on the source's rows: 5 first row, 6 next, 7 non-zero past the last, 8 the
    // current row into the print data array.
    qintptr Step(int request);
    // The key range of the table from the pairs of "¦field¦formula¦field¦formula".
    static void ApplyCondition(const QString& condition, TXTable& table, TEvaluate& evaluator);
    // A control of the grid's section ("Header", "Details", "Itogi"; its State.Section).
    void AddSection(std::unique_ptr<TPFICtl> ctl);
    const std::vector<std::unique_ptr<TPFICtl>>& Sections() const { return sections_; }
    const std::vector<std::unique_ptr<TPFICtl>>& Generated() const { return generated_; }
    // The grid's query while it is open (a register read through a query, a named query).
    TQuery* Query() const { return query_.get(); }

    QString Source;
    QString TableForm;

private:
    void Generate(TPrintPageHost& host);
    std::unique_ptr<TEvIdsBF> OpenSource(TPrintPageHost& host);
    std::unique_ptr<TEvIdsBF> RowIds();
    void CloseSource();
    bool HandOver();

    std::unique_ptr<TQuery> query_;
    bool ownArray_ = false;
    std::unique_ptr<TPrtMasob> array_;   // the grid's own array
    TPrtMasob* printArray_ = nullptr;    // a print data array of the document
    std::unique_ptr<TTblInfo> description_;
    TPrintGridEnv* env_ = nullptr;
    bool generatedOnce_ = false;
    std::vector<std::unique_ptr<TPFICtl>> sections_;
    std::vector<std::unique_ptr<TPFICtl>> generated_;
};

// The factory of a printed form's controls; it owns the form's top-level controls.
class TPFICtls : public TCreateCtls {
public:
    explicit TPFICtls(TPrintPageHost* host = nullptr) : host_(host) {}
    ~TPFICtls() override;

    virtual void Added(TPFICtl*) {}
    std::unique_ptr<TCreateCtl> MakeEdit(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeButton(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakePages(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeShape(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGrid(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeCheckBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeComboBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeImage(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeEditPrt(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeLinePrt(const QString& name) override;

    // The made controls join the list; anything that is no print control is refused.
    void AddCtl(std::unique_ptr<TCreateCtl> ctl) override;
    TCreateCtl* Item(int index) const override { return ItemAt(index); }
    int Count() const override { return int(ctls_.size()); }

    TPFICtl* ItemAt(int index) const;
    void Add(std::unique_ptr<TPFICtl> ctl);
    void Insert(int index, std::unique_ptr<TPFICtl> ctl);
    int IndexOf(const TPFICtl* ctl) const;
    // Takes the control out of the list and hands it over.
    std::unique_ptr<TPFICtl> Delete(int index);
    // Orders the list, keeping the order of controls neither comes before.
    void Sort(const std::function<bool(const TPFICtl&, const TPFICtl&)>& before);

    TPrintPageHost* Host() const { return host_; }
    void SetHost(TPrintPageHost* host) { host_ = host; }
    // Keeps a control taken out of the list alive until the factory goes (a grid that has
    // handed its rows over is still running when it leaves the list).
    void Retire(std::unique_ptr<TPFICtl> ctl);

private:
    TPrintPageHost* host_;
    std::vector<std::unique_ptr<TPFICtl>> ctls_;
    std::vector<std::unique_ptr<TPFICtl>> retired_;
};

// Draws the edit's text from its start over the page parts of the state: a fixed-height field
// into its box (continuing while the box crosses a page end), a growing one on as many pages
// as the text needs. The state's extent takes the height used, its page the last page drawn
// on; the state is done. A failure ends the drawing quietly.
void DrawRichText(const std::shared_ptr<const TRichText>& text, TPrintPageHost& host, TPrintPass& state);
