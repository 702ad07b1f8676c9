#pragma once
// The zsql items that a Word template keeps as the default texts of its form fields: a
// formula, a table whose detail row repeats, an image and a formula over a table. Their text
// is "zsql", the kind and the fields, joined by "»"; the parameters of a table source are
// joined by "¦". Reading is lenient (a malformed text is simply no item); only the checks on
// a table source and a formula that cannot be stored raise.

#include "screenforms/doc_formulas.h"

#include <QString>

class TEvaluate;
class TParams;
class TTblInfo;
class TXTable;

namespace WordCtl {

inline constexpr char16_t ItemSeparator = u'\u00BB';   // »
inline constexpr char16_t SourceSeparator = u'\u00A6'; // ¦

// A formula printed in the field's place: label, formula and option letters travel in the
// field; the description stays out of the template.
class TWordFmlItem : public TPrtItem {
public:
    using TPrtItem::TPrtItem;
};

// A table of the template: where its rows come from and which row repeats.
class TWordTableItem {
public:
    TWordTableItem() = default;
    TWordTableItem(QString arrayName, QString tableName, QString formAlias, int detailRow, QString source)
        : ArrayName(std::move(arrayName)), TableName(std::move(tableName)), FormAlias(std::move(formAlias)),
          Source(std::move(source)), DetailRow(detailRow)
    {
    }

    // The SELECT statement of a "TableReg" source over the table's description.
    QString SelectText(const TTblInfo& description, TEvaluate& evaluator) const;
    // The key range of a "TableReg" source with a table form, applied to the table.
    void ApplyRange(TXTable& table, TEvaluate& evaluator) const;
    // The parameters of a "TableSQL" source, each set from its fixed value or its formula.
    // The query file must be a bare name of a query store of the installation.
    void ApplyParams(TParams& params, TEvaluate& evaluator) const;
    // The query store a "TableSQL" source reads: the query file, "QUERIES.DAT" when blank.
    // Anything but a bare name of a query store the installation knows is refused with
    // "Недопустимый файл запросов в шаблоне: " and the name.
    QString QueryStore() const;

    QString ArrayName;
    QString TableName;
    QString FormAlias;
    QString Source = QStringLiteral("Table");
    QString QueryFile;  // taken out of the source on reading
    int DetailRow = 2;
};

// A picture: from the current row of the table around the field (FromTable non-zero) or
// from the document's common places.
class TWordImageItem {
public:
    TWordImageItem() = default;
    TWordImageItem(QString sourceName, int fromTable) : SourceName(std::move(sourceName)), FromTable(fromTable) {}

    QString SourceName;
    int FromTable = 0;
};

// A formula computed over a table.
class TWordFmlTableItem {
public:
    TWordFmlTableItem() = default;
    TWordFmlTableItem(QString name, QString formula) : Name(std::move(name)), Formula(std::move(formula)) {}

    QString Name;
    QString Formula;
};

// The text of an item. A formula holding "»" cannot be stored and is refused with
// "Формула не может содержать символ »".
QString ItemText(const TWordFmlItem& item);
QString ItemText(const TWordTableItem& item);
QString ItemText(const TWordImageItem& item);
QString ItemText(const TWordFmlTableItem& item);

// Reads an item of the kind; false, with the item unchanged, for any other text.
bool ReadItem(const QString& text, TWordFmlItem& item);
bool ReadItem(const QString& text, TWordTableItem& item);
bool ReadItem(const QString& text, TWordImageItem& item);
bool ReadItem(const QString& text, TWordFmlTableItem& item);

// Whether the name may be read as a query store of a template: a bare file name (no folder,
// no "..", no drive) of a query store that the installation has mapped or holds in the
// query stores' folder.
bool IsTemplateQueryStore(const QString& name);

}  // namespace WordCtl
