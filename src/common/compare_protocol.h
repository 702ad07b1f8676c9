#pragma once
// The protocol of a comparison of two descriptions (of a table, of a table form): its common
// layout of header, numbered sections, difference lines, value blocks and item headers; the
// labels made from the editors' captions; the value texts; and the run mode through which a
// comparer hands the user's decision in the protocol window back to its caller.

#include <QString>
#include <QStringList>

#include <functional>

namespace CmpText {
inline constexpr char16_t ResultCaption[] = u"Результат сравнения описаний";
inline constexpr char16_t NoDifferences[] = u" - различий не выявлено";
inline constexpr char16_t Separator[] = u" <---> ";
inline constexpr char16_t BlockRule[] = u"---------------------------";
inline constexpr char16_t Absent[] = u"отсутствует";
inline constexpr char16_t Yes[] = u"да";
inline constexpr char16_t No[] = u"нет";
inline constexpr char16_t NoValue[] = u"<нет>";
inline constexpr char16_t BlankValue[] = u"<пробел>";
inline constexpr char16_t UnknownUnique[] = u"???";
inline constexpr char16_t InFiles[] = u"в файлах\t<--  ";
inline constexpr char16_t AndFile[] = u"       и\t-->  ";
inline constexpr char16_t InFile[] = u" в файле ";
inline constexpr char16_t InFileLine[] = u"\tв файле ";
inline constexpr char16_t LeftMark[] = u"<--  ";
inline constexpr char16_t RightMark[] = u"-->  ";
}  // namespace CmpText

// A label from an editor's caption: trimmed; the first letter raised when the second one is
// lower case; end points dropped; ":" added unless it ends in ":" or "?"; line feeds become
// blanks; one blank appended.
QString FormatCompareLabel(const QString& caption);

// "да" or "нет".
QString YesNoText(bool flag);
// "<нет>" when marked absent or empty, "<пробел>" for blanks and control characters only,
// otherwise the text itself.
QString CompareValueText(const QString& text, bool absent = false);
// The caption of the editor's radio button of that uniqueness-control kind (0, 1, 2), "???"
// for any other kind.
QString UniqueCheckText(int kind, const QStringList& radioCaptions);
// The caption of the editor's radio button of that look-up source (0, 1, 2), empty for any
// other source.
QString LookupSourceText(int source, const QStringList& radioCaptions);
// Whether two texts differ once blanks and control characters are removed at both ends
// (letter case counts).
bool CompareTextsDiffer(const QString& left, const QString& right);

// The run mode a comparer takes from its caller and hands back.
namespace CompareRunMode {
inline constexpr int Stopped = 0;  // on entry: a single comparison
inline constexpr int Series = 1;   // on entry: one comparison of a series
inline constexpr int WentOn = 2;
inline constexpr int Import = 3;   // the caller replaces its description by the compared one
}  // namespace CompareRunMode

// The protocol window's flags.
namespace CompareWindowFlag {
inline constexpr int Series = 1;
inline constexpr int Differences = 2;
}  // namespace CompareWindowFlag

// One side of a comparison as its header names it.
struct TCompareSide {
    QString Alias;
    QString Title;
    QString FileName;
};

// The entries of one comparison in the common layout. An entry may hold line feeds (a
// multi-line value); the window shows and saves it as several lines.
class TCompareProtocol {
public:
    // The header: the one-object phrase when the aliases are equal (exactly), else the
    // two-objects phrase with one or two file lines as the file names differ (without regard
    // to case).
    void WriteHeader(const QString& oneObjectPhrase, const QString& twoObjectsPhrase, const TCompareSide& left,
                     const TCompareSide& right);
    // An empty entry and "<number>. <caption>"; the section open before is closed first.
    void BeginSection(int number, const QString& caption);
    // A section without a difference gets " - различий не выявлено" on its title.
    void EndSection();

    // The header of the item compared next, written (an empty entry and the text) just before
    // its first difference; an item without differences gets none.
    void SetItemHeader(const QString& header);
    // The same with the header made only when it is written (an item of a long collection
    // without differences costs no text); `make` must live until the next item's header.
    void SetItemHeader(std::function<QString()> make);
    // Writes the pending item header now, as the first line of an absent item does.
    void WriteItemHeader();

    // label + left + " <---> " + right.
    void AddDifference(const QString& label, const QString& left, const QString& right);
    // The label, the left value, 27 hyphens, the right value.
    void AddBlock(const QString& label, const QString& left, const QString& right);
    // The same texts compared by CompareTextsDiffer, a line only when they differ.
    void CompareTexts(const QString& label, const QString& left, const QString& right);
    void CompareFlags(const QString& label, bool left, bool right);
    void CompareNumbers(const QString& label, qint64 left, qint64 right);

    void Add(const QString& entry) { lines_ << entry; }
    // For a comparer that writes its own lines: the entry at the index replaced, and the
    // protocol marked as one that found a difference.
    void ReplaceLine(qsizetype index, const QString& entry) { lines_[index] = entry; }
    void MarkDifference() { Differs(); }
    bool HasDifferences() const { return anyDifference_; }
    bool SectionHasDifference() const { return sectionDifference_; }
    const QStringList& Lines() const { return lines_; }

private:
    void Differs();

    QStringList lines_;
    qsizetype sectionTitle_ = -1;
    bool sectionDifference_ = false;
    bool anyDifference_ = false;
    QString pendingHeader_;
    std::function<QString()> makeHeader_;
    bool headerPending_ = false;
};

// What the protocol window is given.
struct TCompareShowArgs {
    QStringList Lines;
    QString Caption;
    int Flags = 0;  // CompareWindowFlag
    QString FileName;  // proposed by its save dialog; empty keeps the last one
    // The right to import: raises when the user may not; checked before "Импорт" is offered
    // and again when it is pressed. Empty: whoever sees the window may import.
    std::function<void()> ImportRight;
    // What the imported description would run, shown in the details of the import question.
    QString ImportDetails;
};

// How a comparer's caller guards the import of the compared description.
struct TCompareImport {
    std::function<void()> Right;  // as TCompareShowArgs::ImportRight
    QString Details;
};

// The protocol window, shown modally: the user's decision as a run mode (Stopped, WentOn or
// Import). Installed by the window library; without one no window is shown.
using TCompareProtocolWindow = std::function<int(const TCompareShowArgs& args)>;
TCompareProtocolWindow SetCompareProtocolWindow(TCompareProtocolWindow window);

// The closing steps of a comparer: the window, when the comparison found a difference or is a
// single one, with the caption "Результат сравнения описаний"; the run mode becomes the
// user's decision. An error of the window is shown and leaves the run mode as it was; a
// comparison of a series without differences shows nothing and leaves it 1.
void ShowCompareProtocol(const TCompareProtocol& protocol, const QString& fileName, int& runMode,
                         const TCompareImport* import = nullptr);
