#pragma once
// The subordinate tables of a document type (its REETABLES setting): per table alias the two
// fields that tie a row to its document and the flags. The text is a ";"-separated list of
// "ALIAS=IDS_FIELD,TIP_FIELD[,FLAGS]".

#include <QString>

#include <memory>
#include <vector>

// Flags of a subordinate table.
inline constexpr int kReeTableBorrow = 1;  // copied from the sample or basis document
inline constexpr int kReeTableDelete = 2;  // deleted together with the document

class TReeTable {
public:
    TReeTable(QString idsField, QString tipField, qint32 flags)
        : IdsField(std::move(idsField)), TipField(std::move(tipField)), Flags(flags)
    {
    }
    QString IdsField;
    QString TipField;
    qint32 Flags = 0;
};

// The list of one setting: one entry per table, its string and its table.
class TReeTables {
public:
    TReeTables() = default;
    ~TReeTables() { ClearTables(); }
    TReeTables(const TReeTables&) = delete;
    TReeTables& operator=(const TReeTables&) = delete;

    void ClearTables() { entries_.clear(); }
    // Replaces the entries by the text's: pieces taken as they are (empty ones too), blanks
    // before "=" kept in the name, flags that are not plain digits read as 0. Flags that do not
    // fit in 32 bits raise.
    void Parse(const QString& text);
    // The setting's text; every entry with a table gets its canonical string.
    QString ToText();

    int Count() const { return int(entries_.size()); }
    // The entry's string and its name (the part before the first "=").
    const QString& String(int index) const { return entries_.at(size_t(index)).Text; }
    QString Name(int index) const;
    TReeTable* Table(int index) const { return entries_.at(size_t(index)).Table.get(); }
    // The first entry of the name, ignoring case; -1 when none.
    int IndexOfName(const QString& name) const;
    void Add(const QString& text, std::unique_ptr<TReeTable> table);
    void Delete(int index) { entries_.erase(entries_.begin() + index); }
    void SetString(int index, const QString& text) { entries_.at(size_t(index)).Text = text; }

private:
    struct Entry {
        QString Text;
        std::unique_ptr<TReeTable> Table;
    };
    std::vector<Entry> entries_;
};

// A goods-section table form and one subordinate table it needs.
struct TTfTableLink {
    QString FormAlias;
    QString TableAlias;
    QString IdsAlias;
    QString TipAlias;
    qint32 Flags = 0;
};
// The five links of the goods-section forms.
const std::vector<TTfTableLink>& TfTableLinks();
