#pragma once
// The insert commands of the Word template designer: a formula field, a table (through
// "Создать таблицу") or the detail row of a table item, a picture field, the document
// formulas, the template parameters and the designer's preferences. They work at the
// insertion point, the node chosen in the designer's structural view, through a WordCtl
// server over the designer's document, and write the zsql items there.

#include "platform/office/docx_document.h"
#include "screenforms/doc_data_function.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/string_params.h"
#include "screenforms/word_server.h"
#include "tableforms/prt_masob.h"

#include <QObject>

#include <memory>
#include <vector>

class QBoxLayout;
class QToolButton;
class TEvIds;
class TMasOb;
class TWordPrt;

class TWordPrtInsert final : public QObject {
    Q_OBJECT
public:
    // Binds the data of the template's table type: the document's places and its tables.
    explicit TWordPrtInsert(TWordPrt& designer);
    ~TWordPrtInsert() override;

    // The tool column at the start of the row.
    void AddTools(QBoxLayout* row);

    TWordPrt& Designer() const { return designer_; }
    TDocxDocument& Document() const;
    // The server over the designer's current document, its cursor at the insertion point.
    WordCtl::TWordServer& Server();
    TMasOb* Places() const { return places_.get(); }
    TTovsList& DocTables() { return arrays_; }
    TAnyParams& TemplateParams() { return params_; }
    bool NewGoodsSection() const;
    // The format of a new formula field by its row kind (0 outside tables or above the
    // detail row, 1 on it, 2 below it), as the designer's preferences give it.
    static TDocxRunFormat StyleFor(int rowKind);
    // The identifiers of the document's places.
    std::unique_ptr<TEvIds> PlaceIds() const;
    // One identifier per template parameter ("Параметры печатной формы"); null without any.
    std::unique_ptr<TEvIds> ParamIds() const;
    // The identifiers of a table item's source: the document table's places, the table's
    // fields or its table form's columns, the query's fields; null for none.
    std::unique_ptr<TEvIds> TableItemIds(const WordCtl::TWordTableItem& item);
    // Whether "Параметры документа" changed the parameters since the last save.
    bool ParamsChanged() const { return paramsChanged_; }
    void ParamsSaved() { paramsChanged_ = false; }
    // A new empty paragraph below the insertion point's paragraph (the table's item goes there).
    TDocxParagraph NewLineAtCursor();
    // "Формулы..." of the table dialog over the table's formulas; `item` names the names a
    // formula may use besides the parameters and the places.
    void EditTableFormulas(TTList<TPrtItem>& formulas, const WordCtl::TWordTableItem& item, QWidget* owner);

    // The commands; their refusals are raised with the texts the user reads.
    void Formula();
    void Table();
    void Image();
    void DocumentFormulas();
    void DocumentParams();
    void Preferences();

    QToolButton* rsbFml;
    QToolButton* sbNewGrid;
    QToolButton* rsbImage;
    QToolButton* rsbFmlDoc;
    QToolButton* rsbDocParams;
    QToolButton* miPreferences;

private:
    void Bind();
    // The cursor at the node chosen in the structural view: in a field, at the end of a
    // paragraph, in the first cell of a table; at the end of the last paragraph when none.
    void PlaceCursor();
    // A command run with its error shown; the view read again after a change.
    void Run(void (TWordPrtInsert::*command)());
    QString ChooseTableImage(const WordCtl::TWordTableItem& item);

    TWordPrt& designer_;
    std::unique_ptr<TMasOb> places_;
    TTovsList arrays_;
    TDocDataFunction dataFunction_;
    TStringParams params_;
    std::unique_ptr<WordCtl::TWordServer> server_;
    TDocxDocument* serverDoc_ = nullptr;
    TDocxParagraph cursorParagraph_;
    bool paramsChanged_ = false;
};
