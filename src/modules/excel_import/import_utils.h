#pragma once
// Small helpers shared by the Excel import's windows and its conversion: message boxes with
// the import's captions, text and path functions, the Russian noun after a number, month
// names, and a singly linked list of pointers that never owns what it points to.

#include <QString>

#include <memory>

// The boxes show the text as it is given (callers build it with QString::arg, so a "%" typed
// in a scheme name stays a "%"); each returns the button that closed the box.
int MsgBox(const QString& caption, int buttons, const QString& text);
int MsgInfo(const QString& text);
int MsgError(const QString& text);
int MsgYesNo(const QString& text);
int MsgYesNoCancel(const QString& text);
int MsgWarning(const QString& text);

// False for "", true for a first "T"/"t", else whether the leading integer is not 0.
bool TextToBool(const QString& text);
// One pass from the left: a replacement holding the searched text is not searched again,
// and an empty searched text changes nothing.
void ReplaceSubstrings(QString& text, const QString& searched, const QString& replacement);
// Drops one trailing "\", then splits at the last "\": "A\B\D" gives "A\B\" and "D".
void SplitPath(const QString& path, QString& folder, QString& last);
bool SameStart(const QString& a, const QString& b, int n);
QString RemoveBlanks(const QString& text);
// Writes `piece` so that it begins at the 1-based `column`, padding with blanks.
void PutAtColumn(QString& text, int column, const QString& piece);
// "stem|many|one|few": the stem and the ending of the kind (0 many, 1 one, 2 few).
QString NounForm(int kind, const QString& forms);
// "3 схемы" of 3 and "схем| |а|ы"; a negative number gets no noun.
QString CountWithNoun(int number, const QString& forms);
// "январь" .. "декабрь", "" outside 1..12.
QString MonthNameNom(int month);
bool BitIsSet(int bit, qint64 value);

// A singly linked list of pointers whose head is a node itself; items count from 1.
class TDynamicArray {
public:
    struct TNode {
        std::unique_ptr<TNode> Next;
        int Count = 0;          // the head's only
        void* Data = nullptr;   // not the head's
    };

    TDynamicArray() = default;
    ~TDynamicArray();
    TDynamicArray(const TDynamicArray&) = delete;
    TDynamicArray& operator=(const TDynamicArray&) = delete;

    void Init();
    int Count() const { return head_.Count; }
    // The node numbered `index` (0 the head); past the end, the last node.
    TNode* Item(int index);
    TNode* Add();
    void AddCount(int n);
    TNode* AddData(void* data);
    // For 1 <= index <= Count; any other index does nothing.
    void Delete(int index);
    void Clear();

private:
    TNode head_;
};
