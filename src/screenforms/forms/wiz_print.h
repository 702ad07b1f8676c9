#pragma once
// "Мастер печатных форм": the designer of a printed form. A page as wide as the form's
// printable width on which fields, frames, lines and tables are placed, bound to the data of
// the document type of the form's table (its print data arrays feed the tables), with the
// page set-up, the test print into the preview, and storage in TMPLS.DAT by the administrator.

#include "screenforms/doc_data_function.h"
#include "screenforms/forms/prt_ctls.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "screenforms/prt_fml_list.h"
#include "screenforms/wiz_printer.h"
#include "tableforms/prt_masob.h"

#include <QPointer>

class QFontComboBox;
class QLineEdit;
class QToolButton;
class TMasobSel;
class TWizPrint;

// The form element of a printed form: its page set-up (598) and the flag 739 besides the
// screen form's table alias, versions and description; its width is the printable width.
class TPrintPanelProp final : public TWPanelProp {
public:
    explicit TPrintPanelProp(TWizPrint& designer) : designer_(designer) {}
    // The surface takes the printable page width and the rectangle's height.
    void SetRect(const TPropHeader& rect) override;
    void SetProp(const TPropValue& value) override;
    // 598 first, then the table alias, the versions and the description (no centring flag).
    TPropValue GetProp(int index) const override;
    TPropValue GetPropByCode(int code) const override;
    int Options() const override { return 3; }

    static constexpr int kPageSetup = 598;
    static constexpr int kAliasNames = 739;

private:
    TWizPrint& designer_;
};

class TWizPrint final : public TWizEngine, public TPrtDesignHost {
    Q_OBJECT
public:
    // Opens the path's stored form, or a new form of the path when `newForm` or its alias is
    // blank (then NewFormReady() says whether it could be bound).
    TWizPrint(const TWizIO::TFormPath& path, bool newForm, QWidget* parent = nullptr);
    ~TWizPrint() override;

    QString ClassName() const override { return QStringLiteral("TWizPrint"); }
    TWizardInfo GetWizardInfo(bool identityOnly) override;
    // Only the administrator stores; a form without an alias asks for one first.
    bool Save() override;
    QMenu* ContextMenu(const QPoint& point) override;
    bool LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting,
                        std::vector<TWizCtl*>* read) override;
    bool MakesKind(const QString& className) const override { return IsPrintedKind(className); }

    // TPrtDesignHost.
    TTovsList* PrintArrays() override { return &printArrays_; }
    void BuildArrayPlaces(TPrtMasob& array) override;
    TMasOb* DocumentPlaces() override { return Places.get(); }
    bool PlaceTable(QString& source, QString& tableForm) override;
    // Every field's items but the edited one's; the entries of fields gone are dropped.
    TFmlList* FmlCtls() override;
    bool GoodsNaming() const override { return AliasNames != 0; }
    void FieldEditing(TWPRichEdit* field) override;

    // The formatting bar on (its font box filled with the scalable faces) or off (empty).
    void EnableFormatBar(bool on);
    // The bar shows the edited field's selection.
    void RefreshFormatBar();
    TWPRichEdit* EditedField() const { return editedField_; }
    // The place tree of the document's array (-1) or of print data array n, shown or hidden;
    // its item under "Данные" ticked while it shows.
    void ShowPlaceTree(int index, bool show);
    TMasobSel* PlaceWindow(int index) const;

    // The table type's data function bound to the document's places: its print data arrays
    // listed, a menu item per array. A module or function that cannot be had is told of and
    // false answered.
    bool BindDocumentData();
    // The template's page set-up ("Свойства шаблона"); on OK the page follows it.
    void EditPageSetup();
    // The whole form printed into the preview over the first row of the form's table.
    void TestPrint();
    // The surface as wide as the page's printable width.
    void FitSurface();

    TWizPrinter Printer;
    quint8 AliasNames = 0;
    bool Ready = true;  // false when the form could not be opened or bound

    TWizPanel* Surface() const { return surface_; }
    TPrtCtls* PrtCtls() const { return ctls_; }

    QToolButton* sbNewlEdit;
    QToolButton* sbNewGrid;
    QToolButton* sbNewShape;
    QToolButton* sbNewLine;
    QToolButton* sbTest;
    QToolButton* sbNewTable;
    QToolButton* sbNewSQL;
    QAction* miNewEdit;
    QAction* miNewGrid;
    QAction* miNewTableReg;
    QAction* miNewTableSQL;
    QAction* miNewShape;
    QAction* miNewLine;
    QAction* miPageSetup;
    QAction* miFormProp;
    QAction* miTest;
    QList<QAction*> ArrayMenuItems;
    QMenu* DataMenu;           // "Данные": the place trees
    QAction* PlacesMenuItem;   // the document's own places

    // The formatting bar over the surface.
    QWidget* SpeedBar;
    QFontComboBox* FontName;
    QLineEdit* FontSize;
    QToolButton* SizeUp;
    QToolButton* SizeDown;
    QToolButton* BoldButton;
    QToolButton* ItalicButton;
    QToolButton* UnderlineButton;
    QToolButton* LeftAlign;
    QToolButton* CenterAlign;
    QToolButton* RightAlign;
    QToolButton* BulletsButton;

protected:
    void FormClose() override;

private:
    void Make();
    void MakeTools();
    void NewForm(const TWizIO::TFormPath& path);
    void ReadFormElement(QIODevice& stream);
    void Place(int tableKind, const QString& cursor, const QString& className, QAbstractButton* button, QAction* item);
    void Release();
    void MakeFormatBar();
    void FontNameChange();
    void FontSizeChange();
    void StepFontSize(int step);
    // Applies a change of the bar to the edited field unless the bar is being filled.
    template <class F>
    void OnField(F&& change);

    TWizPanel* surface_ = nullptr;
    TPrtCtls* ctls_ = nullptr;
    TTovsList printArrays_;
    TDocDataFunction dataFunction_;
    bool newForm_;
    TFmlList fmlCtls_;
    QPointer<TWPRichEdit> editedField_;
    QMetaObject::Connection fieldSelection_;
    bool refreshing_ = false;
    std::vector<QPointer<TMasobSel>> placeWindows_;
};

// Opens the designer: kind 1 the stored form of the path, 3 a new form of the path; with a
// blank alias (kind 2, the menu's entry) the list of stored printed forms. Only the
// administrator opens it ("Команда доступна только администратору"); the designer opened is
// answered, none otherwise.
TWizPrint* OpenPrintDesigner(int kind, const TWizIO::TFormPath& path);
// True when no DAT file of the printed-form manager has a part of that name; otherwise
// "Дублирование псевдонима печатной формы!" is shown.
bool CheckPrintAlias(const QString& alias);
