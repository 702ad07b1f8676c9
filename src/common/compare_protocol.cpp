/*
 * Collects the outcome of comparing two descriptions as a list of text entries and passes it to an
 * installable window. A comparer writes the header, opens a numbered section, announces an item
 * and then feeds it pairs of values; the comparing methods add an entry only for a pair that
 * differs. Item headers wait for the first difference that needs them, and a section title is
 * completed when its section ends. The window's answer goes back to the caller through the run
 * mode.
 */
#include "common/compare_protocol.h"

#include "common/app_exception.h"
#include "common/var_text.h"

#include <string>

namespace {

// The texts are static: they are used in place, not copied.
QString Txt(const char16_t* text)
{
    // The string points straight at the given characters, so the argument must have static
    // storage; a local buffer would leave it dangling.
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(std::char_traits<char16_t>::length(text)));
}

// Blanks and control characters off both ends, as the comparers trim.
QStringView TrimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] <= u' ') ++begin;
    while (end > begin && text[end - 1] <= u' ') --end;
    return text.mid(begin, end - begin);
}

QString TrimControls(const QString& text) { return TrimmedView(text).toString(); }

TCompareProtocolWindow& Window()
{
    static TCompareProtocolWindow window;
    return window;
}

}  // namespace

QString FormatCompareLabel(const QString& caption)
{
    QString text = TrimControls(caption);
    // Only a lower-case second letter raises the first: "name" becomes "Name", while "xY" and a
    // single letter stay as they are.
    if (text.size() > 1 && text[1] != text[1].toUpper()) text[0] = text[0].toUpper();
    while (text.endsWith(u'.')) text.chop(1);
    // Tested after the points are gone, so "name..." gives "Name: " and "sure?" gives "Sure? ".
    if (!text.endsWith(u':') && !text.endsWith(u'?')) text += u':';
    text.replace(u'\n', u' ');
    return text + u' ';
}

QString YesNoText(bool flag) { return Txt(flag ? CmpText::Yes : CmpText::No); }

QString CompareValueText(const QString& text, bool absent)
{
    if (absent || text.isEmpty()) return Txt(CmpText::NoValue);
    if (IsBlankText(text)) return Txt(CmpText::BlankValue);
    return text;
}

QString UniqueCheckText(int kind, const QStringList& radioCaptions)
{
    if (kind < 0 || kind > 2 || kind >= radioCaptions.size()) return Txt(CmpText::UnknownUnique);
    return radioCaptions[kind];
}

QString LookupSourceText(int source, const QStringList& radioCaptions)
{
    if (source < 0 || source > 2 || source >= radioCaptions.size()) return QString();
    return radioCaptions[source];
}

// Compares views, so no trimmed copies are made. Inner blanks still count: "a  b" differs from "a
// b".
bool CompareTextsDiffer(const QString& left, const QString& right) { return TrimmedView(left) != TrimmedView(right); }

// ---- TCompareProtocol ----

void TCompareProtocol::WriteHeader(const QString& oneObjectPhrase, const QString& twoObjectsPhrase,
                                   const TCompareSide& left, const TCompareSide& right)
{
    const auto quoted = [](const TCompareSide& side) { return side.Alias + QStringLiteral(": \"") + side.Title + u'"'; };
    // With equal aliases only the left title is written, and both file names always appear.
    if (left.Alias == right.Alias) {
        lines_ << oneObjectPhrase + left.Alias + QStringLiteral(": \"") + left.Title + u'"';
        lines_ << Txt(CmpText::InFiles) + left.FileName;
        lines_ << Txt(CmpText::AndFile) + right.FileName;
    } else if (left.FileName.compare(right.FileName, Qt::CaseInsensitive) == 0) {
        lines_ << twoObjectsPhrase + Txt(CmpText::InFile) + left.FileName + u':';
        lines_ << Txt(CmpText::LeftMark) + quoted(left);
        lines_ << Txt(CmpText::RightMark) + quoted(right);
    } else {
        lines_ << twoObjectsPhrase + u':';
        lines_ << Txt(CmpText::LeftMark) + quoted(left);
        lines_ << Txt(CmpText::InFileLine) + left.FileName;
        lines_ << Txt(CmpText::RightMark) + quoted(right);
        lines_ << Txt(CmpText::InFileLine) + right.FileName;
    }
}

void TCompareProtocol::BeginSection(int number, const QString& caption)
{
    // Must come first: it completes the previous title through sectionTitle_, which is overwritten
    // below.
    EndSection();
    lines_ << QString();
    // Taken after the empty entry and before the title: with 3 entries, the empty one gets index 3
    // and the title index 4.
    sectionTitle_ = lines_.size();
    lines_ << QString::number(number) + QStringLiteral(". ") + caption;
    sectionDifference_ = false;
    headerPending_ = false;
}

void TCompareProtocol::EndSection()
{
    // -1 means no section is open, so a repeated call does nothing. The last section has no
    // successor to close it, so the comparer has to call this itself.
    if (sectionTitle_ < 0) return;
    // The stored index still points at the title because entries are appended or replaced in
    // place, never removed.
    if (!sectionDifference_) lines_[sectionTitle_] += Txt(CmpText::NoDifferences);
    sectionTitle_ = -1;
    headerPending_ = false;
}

void TCompareProtocol::SetItemHeader(const QString& header)
{
    pendingHeader_ = header;
    // A function left from an earlier item would otherwise win over this text in WriteItemHeader.
    makeHeader_ = nullptr;
    headerPending_ = true;
}

void TCompareProtocol::SetItemHeader(std::function<QString()> make)
{
    makeHeader_ = std::move(make);
    headerPending_ = true;
}

void TCompareProtocol::WriteItemHeader()
{
    if (headerPending_) {
        lines_ << QString() << (makeHeader_ ? makeHeader_() : pendingHeader_);
        // Cleared so that further differences of the same item do not repeat its header.
        headerPending_ = false;
    }
    // Runs even with no header pending, so every written difference marks both the section and the
    // whole protocol.
    Differs();
}

void TCompareProtocol::Differs()
{
    sectionDifference_ = true;
    anyDifference_ = true;
}

void TCompareProtocol::AddDifference(const QString& label, const QString& left, const QString& right)
{
    // Comes before the line is built, so that a pending item header lands above it.
    WriteItemHeader();
    const QString separator = Txt(CmpText::Separator);
    QString line;
    line.reserve(label.size() + left.size() + separator.size() + right.size());
    line.append(label).append(left).append(separator).append(right);
    lines_.append(std::move(line));
}

void TCompareProtocol::AddBlock(const QString& label, const QString& left, const QString& right)
{
    WriteItemHeader();
    lines_ << label << left << Txt(CmpText::BlockRule) << right;
}

void TCompareProtocol::CompareTexts(const QString& label, const QString& left, const QString& right)
{
    // Trimming serves the comparison only; the line shows both texts with their outer blanks.
    if (CompareTextsDiffer(left, right)) AddDifference(label, left, right);
}

void TCompareProtocol::CompareFlags(const QString& label, bool left, bool right)
{
    if (left != right) AddDifference(label, YesNoText(left), YesNoText(right));
}

void TCompareProtocol::CompareNumbers(const QString& label, qint64 left, qint64 right)
{
    if (left != right) AddDifference(label, QString::number(left), QString::number(right));
}

// ---- the window ----

TCompareProtocolWindow SetCompareProtocolWindow(TCompareProtocolWindow window)
{
    // The old window is moved out before the new one is stored, so the caller can put it back
    // later. An empty function turns the window off.
    TCompareProtocolWindow old = std::move(Window());
    Window() = std::move(window);
    return old;
}

void ShowCompareProtocol(const TCompareProtocol& protocol, const QString& fileName, int& runMode,
                         const TCompareImport* import)
{
    const bool differences = protocol.HasDifferences();
    // The run mode still holds its entry value here, where Stopped means a single comparison; that
    // one is shown even without differences.
    if (!differences && runMode != CompareRunMode::Stopped) return;
    if (!Window()) return;
    TCompareShowArgs args;
    args.Lines = protocol.Lines();
    args.Caption = Txt(CmpText::ResultCaption);
    // The sum works as flags because the entry mode is 0 or 1: a series with differences gives 1 +
    // 2 = 3.
    args.Flags = runMode + (differences ? CompareWindowFlag::Differences : 0);
    args.FileName = fileName;
    if (import) {
        args.ImportRight = import->Right;
        args.ImportDetails = import->Details;
    }
    try {
        const int decision = Window()(args);
        // Any answer other than Stopped or Import counts as going on.
        runMode = decision == CompareRunMode::Stopped || decision == CompareRunMode::Import ? decision
                                                                                            : CompareRunMode::WentOn;
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
