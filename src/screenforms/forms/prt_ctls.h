#pragma once
// The controls of the printed-form designer: the field ("Поле", rich text with formula
// items), the frame ("Рамка", a rectangle with an optional picture), the line ("Линия") and
// the table ("Таблица", a header, a detail and a totals section fed by a print data array, a
// table of the dictionary or a named query); their property objects, the creator and list that
// make them, and the reading of a stored printed form's controls into the list.
//
// A control's rectangle in millimetres (property 614) is what the form is: the pixels on the
// screen are derived from it, so a form opened and saved on screens of other resolutions keeps
// its layout. The millimetres change only where the user moved or sized the control by more
// than the rounding of one pixel.

#include "platform/base/currency.h"
#include "platform/print/rich_text.h"
#include "screenforms/forms/wiz_ctls.h"

#include <QByteArray>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <array>

class QFrame;
class TMasOb;
class TPrtMasob;
class TPrtPage;
class TFmlList;
class TTovsList;
class TWPRichEdit;

// What a designer of printed forms gives its controls: the kind of table being placed (0 a
// document table, 1 a table of the dictionary, 2 a query), the document's print data arrays
// and the document data function's request 3 for one of them.
class TPrtDesignHost {
public:
    virtual ~TPrtDesignHost() = default;
    int NewTableKind = 0;
    // The document's print data arrays; null when the document has none.
    virtual TTovsList* PrintArrays() = 0;
    // The places of the array built again after its table form changed.
    virtual void BuildArrayPlaces(TPrtMasob& array) = 0;
    // The document's own places (what a table of the dictionary may be selected by).
    virtual TMasOb* DocumentPlaces() = 0;
    // The source and table form of a table the user places (NewTableKind says which kind);
    // false places none.
    virtual bool PlaceTable(QString& source, QString& tableForm)
    {
        (void)source;
        (void)tableForm;
        return true;
    }
    // The formula items of every field not being edited; null keeps labels unique per field.
    virtual TFmlList* FmlCtls() { return nullptr; }
    // The form's "Новый тип товарного раздела": places of a table named through its alias.
    virtual bool GoodsNaming() const { return false; }
    // A field's in-place editing began (its editor) or ended (null): the formatting bar.
    virtual void FieldEditing(TWPRichEdit* field) { (void)field; }
};

// The field's design-time widget: it keeps the field's rich text as the bytes it was read
// with and shows its text; "Открыть поле" edits it in place in the rich-text editor inside,
// and leaving the editor ends it. Only an edit that changed the text writes new bytes.
class TPrtFieldView final : public QWidget {
    Q_OBJECT
public:
    explicit TPrtFieldView(QWidget* parent = nullptr);
    // The stored text (its items published in the designer's list); a pasted copy's labels
    // first take free ones.
    void SetRichText(const QByteArray& rtf, bool pasted = false);
    const QByteArray& RichText() const { return rtf_; }
    QString PlainText() const { return plain_; }
    // The editor over the whole field takes the mouse, the keys and the focus; false, with
    // the reader's message, when the stored bytes do not read.
    bool BeginEdit();
    // The editor's text becomes the field's when it was changed; the designer has the mouse
    // and the keys again.
    void EndEdit();
    bool Editing() const;
    TWPRichEdit* Editor() const { return editor_; }

signals:
    // Editing ended with a changed text.
    void Edited();
    // Editing ended, changed or not.
    void EditEnded();

public:
    QColor Fill = Qt::white;
    QColor Border = Qt::black;
    bool DrawBorder = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The stored bytes shown; `readable` tells whether they read.
    TRichText ShowText(bool* readable = nullptr);

    TWPRichEdit* editor_;
    QByteArray rtf_;
    QString plain_;
    QFont font_;
    Qt::Alignment align_ = Qt::AlignLeft;
};

// The frame's and the line's widget: transparent, takes no focus; the frame is drawn with the
// "mask" pen (its colour and'ed with what lies below), the picture inside it when there is one.
class TWinShapePrt final : public QWidget {
    Q_OBJECT
public:
    explicit TWinShapePrt(QWidget* parent = nullptr);
    QColor Pen = Qt::black;
    QPixmap Picture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The property object of every printed kind: the rectangle in millimetres (fixed point, value
// x 10000) and the kind's codes in their stored order.
class TPrtCtlProp : public TWCtlProp {
public:
    using TWCtlProp::TWCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override;

    const TFWMmRect& Rect() const { return rect_; }
    // The rectangle given: the control's pixel bounds are laid out from it.
    void SetMmRect(const TFWMmRect& rect);
    // The control's bounds changed: each edge whose pixel is not the one its millimetres give
    // takes the millimetres of the pixel; the others keep theirs.
    void StoreBounds();
    // The pixel bounds (in the parent) that the millimetres give.
    QRect PixelRect() const;

    // The inspector's "Координаты" in millimetres.
    std::array<Currency, 4> GetCoords() const override;
    // The bounds set from the millimetres; when the control takes exactly those pixels the
    // rectangle keeps the values given, otherwise the millimetres of the bounds it took.
    void SetCoords(const std::array<Currency, 4>& coords) override;
    // A decimal number with "." or ","; a bad text raises the conversion error.
    Currency TextToCoord(const QString& text) const override;
    // Rounded to 2 decimals.
    QString CoordToText(Currency value) const override;
    // A number whose whole part is not negative; otherwise its message is shown.
    bool ValidateCoord(const QString& text) const override;

private:
    TFWMmRect rect_;
};
class TPrtWinCtlProp : public TPrtCtlProp {
public:
    using TPrtCtlProp::TPrtCtlProp;
};

class TWEditCtlPropPrt final : public TPrtWinCtlProp {
public:
    using TPrtWinCtlProp::TPrtWinCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
};
class TWShapeCtlProp final : public TPrtWinCtlProp {
public:
    using TPrtWinCtlProp::TPrtWinCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
};
class TWLineCtlPropPrt final : public TPrtCtlProp {
public:
    using TPrtCtlProp::TPrtCtlProp;
};
class TWGridCtlPropPrt final : public TPrtWinCtlProp {
public:
    using TPrtWinCtlProp::TPrtWinCtlProp;
    // 419 tells the designer the kind of table its source is; 691 of a document table finds
    // the print data array of the source, gives it the table form and builds its places.
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    // "Header", "Details" and "Itogi" with their panels.
    TPanelInfo GetPanelInfo(int index) const override;
};

// The printed kinds. Each stores its rectangle when its bounds change, but not while it is
// being read or pasted (Flags), when the stored rectangle lays it out.
class TPrtCtl : public TWizCtl {
public:
    TPrtCtl(QWidget* control, std::unique_ptr<TPrtCtlProp> props);
    int Notify(int code, TWizCtl* first, TWizCtl* second) override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
    TPrtCtlProp& PrtProps() { return static_cast<TPrtCtlProp&>(Props()); }
    // The designer the control is placed in; null outside one.
    TPrtDesignHost* Host() const;
    // Called once its stored properties are read, while Flags still says so.
    virtual void Loaded() {}
    // The kind's property page (prt_pages.h): 0 made over this control, 1 filled, 2 its panel
    // for the inspector, 4 stored and freed, 5 freed. Lines have none.
    QWidget* PageOp(int step) override;
    TPrtPage* Page() const;
    ~TPrtCtl() override;
    // The window text (435): the control's name unless given another.
    QString ControlText() const override { return text_; }
    void SetControlText(const QString& text) override { text_ = text; }

protected:
    // The kind's page over this control; none here.
    virtual TPrtPage* MakePage() { return nullptr; }

private:
    QString text_;
    QPointer<QWidget> page_;  // a TPrtPage
};

// A printed kind that may hold controls in the stream.
class TPrtWinCtl : public TPrtCtl {
public:
    using TPrtCtl::TPrtCtl;
    bool IsGraphic() const override { return false; }
};

class TWizCtlEditPrt final : public TPrtWinCtl {
public:
    TWizCtlEditPrt();
    QString ClassName() const override { return QStringLiteral("TWizCtlEditPrt"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    // 7 from a table: the field stands in its totals section.
    int Notify(int code, TWizCtl* first, TWizCtl* second) override;
    TPrtFieldView* View() const { return static_cast<TPrtFieldView*>(Control()); }
    TPrtPage* MakePage() override;
    // "Открыть поле": the text edited in place.
    TWizCmd GetCommand(int index) const override;
    // Editing begins; a changed text marks the form modified when it ends.
    void OpenField();
    // The fill and border colours shown as the stored numbers say.
    void Repaint();

    quint8 FixedHeight = 1;
    quint8 DrawBorder = 0;
    QString Colour = QStringLiteral("16777215");
    QString BorderColour = QStringLiteral("0");
    quint8 InTotals = 0;  // never stored
};

class TWizCtlShapePrt final : public TPrtCtl {
public:
    TWizCtlShapePrt();
    QString ClassName() const override { return QStringLiteral("TWizCtlShapePrt"); }
    QString DisplayName() const override;
    // The border colour and the picture shown; a picture that does not read shows none.
    void Repaint();
    TPrtPage* MakePage() override;
    QString Picture;
    QString BorderColour = QStringLiteral("0");
};

class TWizCtlLinePrt final : public TPrtCtl {
public:
    TWizCtlLinePrt();
    QString ClassName() const override { return QStringLiteral("TWizCtlLinePrt"); }
    QString DisplayName() const override;
    // The line keeps the rectangle it is drawn with, however small.
    bool KeepsOwnSize() const override { return false; }
    // Its first bounds fix the orientation: a zero width or height makes it 20 high, then it
    // is vertical when narrower than high; after that it is 1 pixel thick.
    int Notify(int code, TWizCtl* first, TWizCtl* second) override;
    // A read line takes its orientation from its stored rectangle.
    void Loaded() override;
    quint8 Vertical = 0;
    quint8 Undecided = 1;

private:
    void Shape(bool store);
    bool handling_ = false;
};

class TWizCtlGridPrt final : public TPrtWinCtl {
public:
    TWizCtlGridPrt();
    QString ClassName() const override { return QStringLiteral("TWizCtlGridPrt"); }
    QString DisplayName() const override;
    bool IsContainer() const override { return true; }
    // Another table is refused with its message.
    bool Accepts(const QString& className) const override;
    // Never lower than 60; the details lie 20 below the top and end 20 above the bottom.
    // 6: a control put in a section but the header hears 7 with this table.
    int Notify(int code, TWizCtl* first, TWizCtl* second) override;
    QWidget* ClientAt(const QPoint& point) override;
    // The section under the point (the table's client coordinates); null when none.
    QFrame* SectionAt(const QPoint& point) const;
    // "Header", "Details" and "Itogi"; the details for any other name.
    QFrame* SectionFor(const QString& entry) const;
    TPrtPage* MakePage() override;

    QString Source;     // 419
    QString TableForm;  // 691
    QFrame* Header;
    QFrame* Details;
    QFrame* Totals;

    static constexpr int kMinHeight = 60;
    static constexpr int kBandHeight = 20;

private:
    void Layout();
    bool handling_ = false;
};

// The creation record of a table: controls read into it go to the section of their entry.
class TCPrtGrid final : public TCWizCtl {
public:
    explicit TCPrtGrid(std::unique_ptr<TWizCtlGridPrt> grid);
    QWidget* PageFor(const TParentProp& entry) override;

private:
    TWizCtlGridPrt* grid_;
};

// The creator of the printed kinds; every other kind is refused.
class TPWizCtls final : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeEditPrt(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeShape(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeLinePrt(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGrid(const QString& name) override;
};

// The control list of a printed form: it makes the printed kinds and knows its designer.
class TPrtCtls : public TWizCtls {
public:
    TPrtCtls(TWizEngine* engine, TWizSurface* surface, QWidget* background, TPrtDesignHost* host);
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX, bool snapY,
                    const QString& name, bool visible) override;
    TPrtDesignHost* Host() const { return host_; }

private:
    TPrtDesignHost* host_;
};

// Reads a control group of a printed form into the container (the background when null): every
// control first, then their properties, the stored rectangle laying each out (pasted controls
// keep the pixels they were copied with). A kind of screen forms is refused with its message, a
// control inside one that holds none with the reader's; on a failure every control this call
// made goes again.
void ReadPrintControls(TPrtCtls& list, const TFWElement& group, QWidget* container, bool pasting,
                       std::vector<TWizCtl*>* read = nullptr);
