/*
 * Wraps the prompt service in message boxes with fixed captions, and supplies text, path and noun
 * functions and a linked list of pointers. The boxes all end in Show and differ only in kind,
 * caption, buttons, default answer and text. The text functions keep no state; CountWithNoun
 * leaves the choice of ending to NounForm. The list keeps its length in the head node, so Add,
 * Delete and Clear change links and count together, and Add and Delete find their place by walking
 * from the head through Item.
 */
#include "modules/excel_import/import_utils.h"

#include "common/month_texts.h"
#include "common/prompts.h"
#include "modules/excel_import/excel_import_texts.h"

#include <QStringList>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

int Show(TMsgKind kind, const QString& caption, int buttons, int defaultResult, const QString& text)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}

}  // namespace

int MsgBox(const QString& caption, int buttons, const QString& text)
{
    const int first = (buttons & mbYes) ? mrYes : mrOk;
    return Show(TMsgKind::Plain, caption, buttons, first, text);
}
int MsgInfo(const QString& text) { return Show(TMsgKind::Plain, T(ExcelImportText::InfoCaption), mbOK, mrOk, text); }
int MsgError(const QString& text) { return Show(TMsgKind::Error, T(ExcelImportText::ErrorCaption), mbOK, mrOk, text); }
int MsgYesNo(const QString& text)
{
    return Show(TMsgKind::Confirmation, T(ExcelImportText::AttentionCaption), mbYes | mbNo, mrYes, text);
}
int MsgYesNoCancel(const QString& text)
{
    return Show(TMsgKind::Confirmation, T(ExcelImportText::AttentionCaption), mbYes | mbNo | mbCancel, mrYes, text);
}
int MsgWarning(const QString& text)
{
    return Show(TMsgKind::Warning, T(ExcelImportText::AttentionCaption), mbOK, mrOk, text);
}

bool TextToBool(const QString& text)
{
    if (text.isEmpty()) return false;
    if (text[0] == u'T' || text[0] == u't') return true;
    qsizetype i = 0;
    // One sign and leading zeros are passed over: "-010" is true at its 1, while "00x5" stops at
    // the x and is false.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    for (; i < text.size() && text[i].isDigit(); ++i)
        if (text[i] != u'0') return true;
    return false;
}

void ReplaceSubstrings(QString& text, const QString& searched, const QString& replacement)
{
    if (!searched.isEmpty()) text.replace(searched, replacement);
}

void SplitPath(const QString& path, QString& folder, QString& last)
{
    QString p = path;
    if (p.endsWith(u'\\')) p.chop(1);
    const qsizetype at = p.lastIndexOf(u'\\');
    folder = at < 0 ? QString() : p.left(at + 1);
    last = p.mid(at + 1);
}

bool SameStart(const QString& a, const QString& b, int n) { return QStringView(a).left(n) == QStringView(b).left(n); }

QString RemoveBlanks(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

void PutAtColumn(QString& text, int column, const QString& piece)
{
    // A column below 1 counts as 1. The piece overwrites what stands there and the text after it
    // is kept: "AB" with "XY" at column 5 gives at = 4, is padded to 6 characters and then ends in
    // "XY".
    const qsizetype at = std::max(column, 1) - 1;
    if (text.size() < at + piece.size()) text = text.leftJustified(at + piece.size(), u' ');
    text.replace(at, piece.size(), piece);
}

QString NounForm(int kind, const QString& forms)
{
    // Empty pieces are dropped, so a form without an ending needs a blank, as in "схем| |а|ы"; an
    // empty one would shift the later endings.
    const QStringList pieces = forms.split(u'|', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return {};
    const qsizetype ending = kind + 1;
    return pieces[0] + (ending < pieces.size() ? pieces[ending] : QString());
}

QString CountWithNoun(int number, const QString& forms)
{
    QString result = QString::number(number) + u' ';
    if (number < 0) return result;
    // The Russian rule of one, few and many, as the other counted texts take it.
    const int kind = PluralForm(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), number).toInt();
    return result + NounForm(kind, forms);
}

QString MonthNameNom(int month) { return MonthName(month, false); }

// Bit 63, the sign, is answered with false, as is a bit outside the range, which also keeps the
// shift defined.
bool BitIsSet(int bit, qint64 value) { return bit >= 0 && bit < 63 && ((value >> bit) & 1) != 0; }

TDynamicArray::~TDynamicArray() { Clear(); }

void TDynamicArray::Init()
{
    Clear();
}

TDynamicArray::TNode* TDynamicArray::Item(int index)
{
    TNode* node = &head_;
    for (int i = 0; i < index && node->Next; ++i) node = node->Next.get();
    return node;
}

TDynamicArray::TNode* TDynamicArray::Add()
{
    TNode* last = Item(head_.Count);
    last->Next = std::make_unique<TNode>();
    ++head_.Count;
    return last->Next.get();
}

void TDynamicArray::AddCount(int n)
{
    for (int i = 0; i < n; ++i) Add();
}

TDynamicArray::TNode* TDynamicArray::AddData(void* data)
{
    TNode* node = Add();
    node->Data = data;
    return node;
}

void TDynamicArray::Delete(int index)
{
    if (index < 1 || index > head_.Count) return;
    // Index 1 has the head as its predecessor. The node is moved out first, so its own Next can be
    // relinked before it is freed.
    TNode* before = Item(index - 1);
    std::unique_ptr<TNode> gone = std::move(before->Next);
    before->Next = std::move(gone->Next);
    --head_.Count;
}

void TDynamicArray::Clear()
{
    // Unlinked one by one: a long list is not freed by recursion.
    std::unique_ptr<TNode> next = std::move(head_.Next);
    while (next) next = std::move(next->Next);
    head_.Count = 0;
}
