#pragma once
// TStringList: the class library's list of text lines with an untyped object pointer per line
// (never owned), Name=Value lines, comma and delimited texts, and the sorted form that keeps
// lines in AnsiCompareText order with a duplicates rule.

#include <QString>

#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items_.size() + pending_.size()); }
    // Raise EStringListError for an index outside the list.
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }
    void Put(int index, const QString& s);
    void* Objects(int index) const;
    void PutObject(int index, void* object);

    // A sorted list puts the line in its place and applies Duplicates; returns the index.
    int Add(const QString& s);
    int AddObject(const QString& s, void* object);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);
    // Not allowed on a sorted list.
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);

    // Case-insensitive (AnsiCompareText); -1 when absent.
    int IndexOf(const QString& s) const;
    int IndexOfName(const QString& name) const;
    int IndexOfObject(const void* object) const;
    // Binary search of a sorted list: true when found; index is the line or the insert place.
    bool Find(const QString& s, int& index) const;
    void Sort();

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }

    // Name=Value lines: the name of a line without '=' is empty; setting an empty value
    // deletes the line.
    QString Names(int index) const;
    QString Values(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    QString ValueFromIndex(int index) const;

    // Lines joined with CR LF after each; reading splits on CR, LF and CR LF.
    QString Text() const;
    void SetText(const QString& text);
    // Items separated by the delimiter or by blanks; an item holding a blank, a control
    // character, the quote or the delimiter is quoted, quotes doubled.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter = u',';
    QChar QuoteChar = u'"';

    // Windows-1251 files; saving goes through a temporary file.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    struct Item {
        QString text;
        void* object = nullptr;
    };

    void CheckIndex(int index) const;
    void InsertItem(int index, const QString& s, void* object);
    // Binary search of one sorted run of lines (the rule of Find).
    bool FindIn(const std::vector<Item>& run, const QString& s, int& index) const;
    // Merges the lines a sorted list has taken in but not yet put in place.
    void Settle() const;
    QString JoinDelimited(QChar delimiter, QChar quote) const;
    void SplitDelimited(const QString& text, QChar delimiter, QChar quote);

    // A sorted list takes new lines into a short sorted run of their own and merges it in now
    // and then, so adding n lines in no order moves about n * sqrt(n) items, not n * n / 2.
    mutable std::vector<Item> items_;
    mutable std::vector<Item> pending_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
