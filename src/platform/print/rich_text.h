#pragma once
// The formatted text of a printed form's field and of the notebook: paragraphs of runs, each
// run in one character format. Positions count the characters of the plain text, where each
// paragraph but the last ends in one line break ('\n'), as the form designer and the print
// interpreter count them. Formula items are protected runs «label:formula:options».

#include <QString>

#include <optional>
#include <vector>

enum class TRichAlign { Left, Center, Right, Justify };

struct TRichFormat {
    QString Face = QStringLiteral("Arial");
    int CharSet = 204;     // the font's character set (204 Cyrillic, 0 Western)
    int HalfPoints = 20;   // the size in half-points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    quint32 Color = 0;                   // a stored colour number (red in the low byte)
    std::optional<quint32> Background;   // none: the field's own fill shows through
    bool Protected = false;

    double Points() const { return HalfPoints / 2.0; }
    bool operator==(const TRichFormat&) const = default;
};

struct TRichRun {
    TRichFormat Format;
    QString Text;
    bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
    TRichAlign Align = TRichAlign::Left;
    // Indents in twips (1/1440 inch); the first line's is counted from the left indent.
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    bool Bullet = false;
    std::vector<TRichRun> Runs;
    // The format of the paragraph's end (the height of an empty paragraph).
    TRichFormat Mark;

    int Length() const;
    QString Text() const;
    // Equal text, formats and paragraph settings; the end's format counts only for an empty
    // paragraph.
    bool operator==(const TRichParagraph& other) const;
};

// A formula item found in a text: the characters [Start, End) including both marks.
struct TRichItem {
    int Start = 0;
    int End = 0;
    QString Label;
    QString Formula;
    QString Options;
};

class TRichText {
public:
    std::vector<TRichParagraph> Paragraphs;

    bool IsEmpty() const;
    // The characters, paragraphs joined by '\n'.
    QString PlainText() const;
    int Length() const;
    // The format of the character at a position (the end's format past a paragraph's text).
    TRichFormat FormatAt(int position) const;
    // Where a position lies: the paragraph and the offset in its text.
    void Locate(int position, int& paragraph, int& offset) const;
    int ParagraphStart(int paragraph) const;
    // Adjacent runs of one format become one, empty runs go.
    void Normalize();

    // A text of one paragraph per line in one format.
    static TRichText FromPlain(const QString& text, const TRichFormat& format = {});

    bool operator==(const TRichText& other) const { return Paragraphs == other.Paragraphs; }
};

// The opening and closing marks of an item.
inline constexpr char16_t kItemOpen = u'\u00AB';
inline constexpr char16_t kItemClose = u'\u00BB';

// The protection of each character of the plain text (line breaks unprotected).
std::vector<bool> CharProtection(const TRichText& text);
// Splits what stands between an item's marks: the label up to the first colon, the options
// after the last, the formula between; without a colon all is formula.
void SplitItem(QStringView inner, TRichItem& item);
// The protected runs from « to » in text order; an unprotected « is ordinary text. Only the
// first and the last colon divide label, formula and options, so a formula may hold colons.
std::vector<TRichItem> FindItems(const TRichText& text);
// The run of an item: «label:formula:options».
QString ItemText(const QString& label, const QString& formula, const QString& options);
// Replaces the characters [start, end) by a value in the format of the first replaced
// character (an item's value takes the item's format); a '\n' in the value begins a paragraph
// of the same settings. Positions outside the text are brought into it.
void ReplaceRange(TRichText& text, int start, int end, const QString& value);
// The same in a given format.
void ReplaceRange(TRichText& text, int start, int end, const QString& value, const TRichFormat& format);
