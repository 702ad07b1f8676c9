#pragma once
// Document formulas: the labelled formulas of a printed form or Word template, each turned
// into printed text by its options and kept under its label for the formulas after it; the
// identifier set of a document's formulas for the formula constructor; and the byte form in
// which one formula travels through the clipboard.

#include "common/tlist.h"
#include "formula/ev_ids.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class TEvaluate;
class TMasOb;

// One document formula.
class TPrtItem {
public:
    // The largest block a stream or the clipboard may hand over; anything longer is damaged.
    static constexpr qsizetype MaxStreamSize = 64 * 1024;

    TPrtItem() = default;
    TPrtItem(QString formula, QString label, QString options, QString descr)
        : Empty(false), Formula(std::move(formula)), Label(std::move(label)),
          Options(std::move(options)), Descr(std::move(descr))
    {
    }
    virtual ~TPrtItem() = default;

    // Writes the flag, the four texts zero-ended in the Windows-1251 code page and the tag
    // (little-endian); true.
    virtual bool SaveToStream(QIODevice& stream) const;
    // Reads the rest of the stream; the tag is not read back. False, with the item unchanged,
    // for an empty or damaged block.
    virtual bool LoadFromStream(QIODevice& stream);

    QByteArray ToBytes() const;
    // The bounded reading of a block: a flag byte of 0 or 1 and four zero-ended texts within
    // at most MaxStreamSize bytes; anything else leaves the item unchanged and gives false.
    bool LoadFromBytes(const QByteArray& bytes);

    // Takes the document formula on the clipboard; false, with the item unchanged, when the
    // clipboard holds none or a damaged one. Defined with the clipboard transfer (forms).
    bool PasteFromClipboard();

    // The next option token of Options from the 1-based position, blanks kept; the position
    // becomes -1 after the last token.
    QString NextOption(int& position) const;

    bool Empty = true;
    QString Formula;
    QString Label;
    QString Options;
    QString Descr;
    qint32 Tag = -1;
};

// One option token: its first character and the rest.
struct TFmlOpt {
    QString Letter;  // empty for an empty token
    QString Param;
};

// The parsed option text, in text order; letters are compared exactly.
class TFmlOpts : public TTList<TFmlOpt> {
public:
    explicit TFmlOpts(const QString& options);
    int IndexOf(const QString& letter) const;
    // The first option whose letter is "-" or a digit.
    int IndexOfDecimals() const;
    bool Has(const QString& letter) const { return IndexOf(letter) >= 0; }
    // The parameter of the first option with the letter; empty when there is none.
    QString Param(const QString& letter) const;
};

// A list of identifier sets, owning them or not.
class TEvIdsList : public TTList<TEvIds> {
public:
    explicit TEvIdsList(bool owns) : TTList<TEvIds>(owns) {}
};

// The kind of the list the designers keep: it owns its sets.
class TEvIdsListAutoDestroyed : public TEvIdsList {
public:
    TEvIdsListAutoDestroyed() : TEvIdsList(true) {}
};

// Calculates one item and turns its value into text by its options. The label set receives
// the label (it is among the evaluator's sets, so later formulas see it); ok is false when
// the formula or its formatting failed, and the text then is the error marker; places give
// the document's currency (VAL@VALCOD) and may be null; a number is added to the total
// (when given) once its text is made. Never raises for the formula's errors.
QString CalcFmlText(TEvaluate& evaluator, TEvIdsBF* labels, const TPrtItem& item, bool& ok,
                    TMasOb* places, Currency* total);

// A new set with one identifier per correctly typed labelled formula among the first count
// items (all for a negative count), compiled over the further sets; each failing formula is
// reported in a message box. Null for a count of 0 or no items.
std::unique_ptr<TEvIdsBF> CalcDocFormulas(const TTList<TPrtItem>& items, int count, const TEvIdsList& sets);
std::unique_ptr<TEvIdsBF> CalcDocFormulas(const TTList<TPrtItem>& items, int count, TEvIds* set);
