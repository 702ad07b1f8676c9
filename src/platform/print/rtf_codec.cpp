/*
 * Turns RTF bytes into paragraphs of formatted runs and back again. Reading is one forward pass
 * over the bytes: a stack of groups holds the formatting in force, control words change its top
 * entry, and characters gather in a run that is closed when the format changes or the paragraph
 * ends. Writing takes two passes, the first collecting fonts and colours because their tables
 * stand before the text, the second emitting only what differs from the format last written. Both
 * directions share the code page tables, so a byte written under a font's character set is read
 * back through the same mapping.
 */
#include "platform/print/rtf_codec.h"

#include "platform/print/print_messages.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <map>
#include <memory>

namespace {

// ---- code pages ----

struct TCodePage {
    // Indexed by byte. 0xFFFD marks a byte the code page leaves undefined.
    std::array<char16_t, 256> ToUnicode{};
    // The byte of each character at or above 0x80; 0 where the code page has none.
    std::vector<uchar> FromUnicode = std::vector<uchar>(65536, 0);
};

// Builds the two-way table of a Windows code page on first request and keeps it. The pages are
// held by pointer, so a returned reference stays valid while later pages are added; the reader
// relies on this when it keeps the address of the last page used.
const TCodePage& CodePage(int number)
{
    static std::map<int, std::unique_ptr<TCodePage>> pages;
    auto it = pages.find(number);
    if (it != pages.end()) return *it->second;
    auto page = std::make_unique<TCodePage>();
    QStringDecoder decoder(QByteArray("windows-") + QByteArray::number(number));
    for (int b = 0; b < 256; ++b) {
        char16_t c = char16_t(b);
        // Bytes below 0x80 stay as they are. If there is no decoder for the number, the upper half
        // maps to itself as well, so 0xE9 becomes U+00E9.
        if (decoder.isValid() && b >= 0x80) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            // A byte that does not give exactly one UTF-16 unit on its own counts as undefined.
            c = s.size() == 1 && s[0] != QChar::ReplacementCharacter ? s[0].unicode() : char16_t(0xFFFD);
            // Each byte is decoded alone; without the reset, state left by one byte could change
            // the result of the next.
            decoder.resetState();
        }
        page->ToUnicode[size_t(b)] = c;
        // When two bytes give the same character, the lower byte wins. In 1251, byte 0xC0 gives
        // U+0410, so FromUnicode[0x0410] becomes 0xC0. Since no byte below 0x80 is stored, 0 can
        // serve as "none".
        if (b >= 0x80 && c != 0xFFFD && c >= 0x80 && !page->FromUnicode[c]) page->FromUnicode[c] = uchar(b);
    }
    return *pages.emplace(number, std::move(page)).first->second;
}

// The Windows code page of a font's character set; 0 for the document's own.
int CodePageOfCharSet(int charSet)
{
    switch (charSet) {
    case 0: return 1252;
    case 204: return 1251;
    case 238: return 1250;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 163: return 1258;
    default: return 0;
    }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything but a hexadecimal digit, which callers use to detect a broken escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- reading ----

struct TDamaged {};

// Where the characters of a group go: into the document, nowhere, into a font name, into the
// colour list, or, for Pn, nowhere while bullet words are still watched for.
enum class TDest { Text, Skip, FontTable, ColorTable, Pn };

struct TPara {
    TRichAlign Align = TRichAlign::Left;
    int Left = 0, Right = 0, First = 0;
    bool Bullet = false;
};

// The state that RTF scopes to a pair of braces. An opening brace copies the entry, and the
// closing one drops the copy, which restores everything the group had changed.
struct TGroup {
    TDest Dest = TDest::Text;
    TRichFormat Format;
    // -1 means no font was chosen yet, so the default font may still be filled in once the font
    // table has been read.
    int Font = -1;
    int Uc = 1;
    TPara Para;
    // Stack index of the group in which the bullet group was opened, that is, the one whose
    // paragraph gets the bullet; -1 if there is none.
    int PnOwner = -1;
};

struct TFont {
    QString Name;
    // Character set 1 has no code page of its own here, so such a font falls back to the
    // document's.
    int CharSet = 1;
};

enum class TWord {
    Other, U, Pn, PnLvlBlt, SkippedDestination, FontTable, ColorTable, F, FCharSet, Red, Green, Blue, Par, Pard,
    Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Highlight, Protect, Ql, Qc, Qr, Qj, Li, Ri, Fi, Uc, AnsiCpg, Deff, Tab,
    Line, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
};

// The first eight letters of a word as one number.
quint64 Packed(const char* word, qsizetype size)
{
    quint64 key = 0;
    // Shorter words leave zero bytes in the rest of the key. The byte order does not matter, as
    // keys are only compared with keys made by this same function.
    std::memcpy(&key, word, size_t(std::min<qsizetype>(size, 8)));
    return key;
}

struct TKnownWord {
    quint64 Key;
    QByteArray Word;
    TWord Id;
};
// The known words by their length (a word has at most 32 letters), each length a short list.
using TWordTable = std::array<std::vector<TKnownWord>, TRtfLimits::MaxWordLength + 1>;

// Looks a control word up without allocating: the length picks a short list, the packed first
// eight letters are compared as one number, and only words of more than eight letters need their
// tail compared. Letter case matters. A word that is not in the table comes back as Other.
TWord WordOf(QByteArrayView w)
{
    static const TWordTable words = [] {
        TWordTable h;
        const auto insert = [&h](const char* name, TWord id) {
            const QByteArray word(name);
            h[size_t(word.size())].push_back({Packed(word.constData(), word.size()), word, id});
        };
        // Several words share one meaning: the underline styles collapse into a plain underline,
        // and a table is flattened, with \cell becoming a tab and \row a paragraph end.
        const std::pair<const char*, TWord> known[] = {
            {"u", TWord::U}, {"pn", TWord::Pn}, {"pnlvlblt", TWord::PnLvlBlt}, {"fonttbl", TWord::FontTable},
            {"colortbl", TWord::ColorTable}, {"f", TWord::F}, {"fcharset", TWord::FCharSet}, {"red", TWord::Red},
            {"green", TWord::Green}, {"blue", TWord::Blue}, {"par", TWord::Par}, {"sect", TWord::Par},
            {"row", TWord::Par}, {"pard", TWord::Pard}, {"plain", TWord::Plain}, {"b", TWord::B}, {"i", TWord::I},
            {"ul", TWord::Ul}, {"uld", TWord::Ul}, {"uldb", TWord::Ul}, {"ulw", TWord::Ul}, {"ulth", TWord::Ul},
            {"uldash", TWord::Ul}, {"ulwave", TWord::Ul}, {"ulnone", TWord::UlNone}, {"strike", TWord::Strike},
            {"striked", TWord::Strike}, {"fs", TWord::Fs}, {"cf", TWord::Cf}, {"highlight", TWord::Highlight},
            {"cb", TWord::Highlight}, {"protect", TWord::Protect}, {"ql", TWord::Ql}, {"qc", TWord::Qc},
            {"qr", TWord::Qr}, {"qj", TWord::Qj}, {"li", TWord::Li}, {"ri", TWord::Ri}, {"fi", TWord::Fi},
            {"uc", TWord::Uc}, {"ansicpg", TWord::AnsiCpg}, {"deff", TWord::Deff}, {"tab", TWord::Tab},
            {"cell", TWord::Tab}, {"line", TWord::Line}, {"emdash", TWord::EmDash}, {"endash", TWord::EnDash},
            {"bullet", TWord::Bullet}, {"lquote", TWord::LQuote}, {"rquote", TWord::RQuote},
            {"ldblquote", TWord::LDblQuote}, {"rdblquote", TWord::RDblQuote},
        };
        for (const auto& [name, id] : known) insert(name, id);
        // Destinations whose text is no part of the document.
        static const char* const skipped[] = {
            "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "fldinst", "pntext", "pntxta", "pntxtb", "listtable",
            "listoverridetable", "listtext", "xmlnstbl", "rsidtbl", "generator", "themedata", "colorschememapping",
            "latentstyles", "datastore", "filetbl", "revtbl", "mmathPr", "bkmkstart", "bkmkend", "annotation",
            "atnid", "atnauthor", "comment", "nonshppict", "shp", "shpinst", "template", "userprops", "private",
            "docvar", "background", "passwordhash", "wgrffmtfilter", "pgdsctbl", "author", "operator", "title",
            "subject", "keywords", "doccomm", "company", "category", "manager", "hlinkbase", "objdata", "result",
            "blipuid", "falt", "panose", "fname", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc",
        };
        for (const char* name : skipped) insert(name, TWord::SkippedDestination);
        return h;
    }();
    // This check keeps the array index below within range; the array has one list for each length
    // from 0 to 32.
    if (w.size() > TRtfLimits::MaxWordLength) return TWord::Other;
    const quint64 key = Packed(w.data(), w.size());
    for (const TKnownWord& known : words[size_t(w.size())])
        if (known.Key == key &&
            (w.size() <= 8 || std::memcmp(known.Word.constData() + 8, w.data() + 8, size_t(w.size() - 8)) == 0))
            return known.Id;
    return TWord::Other;
}

// Parses one text in one pass. It keeps only a pointer to the bytes, so they must outlive the
// reader, and Read moves the result out, so an instance serves a single call. Limits that are
// exceeded and numbers out of range end the parse with TDamaged.
class TReader {
public:
    explicit TReader(const QByteArray& bytes) : s_(bytes.constData()), n_(bytes.size()) {}

    TRichText Read()
    {
        stack_.reserve(16);
        text_.Paragraphs.reserve(8);
        para_.Runs.reserve(8);
        // The base entry lies below the outermost group and is never popped, so Top() is valid
        // throughout the parse.
        TGroup base;
        base.Format = DefaultFormat();
        // Half-points, so 24 is 12 points; \plain returns to the same size.
        base.Format.HalfPoints = 24;
        stack_.push_back(base);
        formatDirty_ = true;
        while (i_ < n_) {
            const char c = s_[i_];
            if (c == '{') {
                ++i_;
                // The size includes the base entry: with 64 groups open it is 65, so the 65th
                // nested group is refused.
                if (int(stack_.size()) > TRtfLimits::MaxDepth) throw TDamaged{};
                skipChars_ = 0;
                // The copy has the same format as its parent, so the current run can go on and the
                // format need not be marked as changed.
                stack_.push_back(stack_.back());
                star_ = false;
            } else if (c == '}') {
                ++i_;
                skipChars_ = 0;
                EndGroup();
                // Whatever follows the outermost group is ignored.
                if (stack_.size() <= 1) break;  // the outermost group is closed
            } else if (c == '\\') {
                // The escaped bytes of text, most of a Cyrillic text, take the short way.
                if (i_ + 3 < n_ && s_[i_ + 1] == '\'') {
                    const int h = HexValue(s_[i_ + 2]), l = HexValue(s_[i_ + 3]);
                    if (h >= 0 && l >= 0) {
                        i_ += 4;
                        Byte(uchar(h * 16 + l));
                        continue;
                    }
                }
                ++i_;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++i_;
            } else {
                ++i_;
                Byte(uchar(c));
            }
        }
        EndText();
        return std::move(text_);
    }

private:
    TGroup& Top() { return stack_.back(); }

    // The format of text with no formatting of its own. The face and character set stay at their
    // initial values until the default font has been defined in the font table.
    TRichFormat DefaultFormat() const
    {
        TRichFormat f;
        f.Color = 0;
        auto it = fonts_.find(defaultFont_);
        if (it != fonts_.end()) {
            f.Face = it->second.Name;
            f.CharSet = it->second.CharSet;
        }
        return f;
    }

    void EndGroup()
    {
        if (stack_.size() <= 1) return;
        const TGroup closing = stack_.back();
        // An entry whose closing semicolon is missing is still stored when its group ends.
        if (closing.Dest == TDest::FontTable && pendingFont_ >= 0) FinishFont();
        stack_.pop_back();
        // The enclosing group may have another format than the text just read.
        formatDirty_ = true;
        // The document's default font may have been defined only now.
        if (closing.Dest == TDest::FontTable && Top().Dest == TDest::Text && Top().Font < 0) ApplyFont(Top(), defaultFont_);
    }

    // Inside the font table, the font being defined decides how its own name is decoded;
    // elsewhere, the font in force does.
    int CodePageNow()
    {
        const TGroup& g = Top();
        if (g.Dest == TDest::FontTable) {
            const int cp = CodePageOfCharSet(pendingCharSet_);
            return cp ? cp : documentCodePage_;
        }
        const int cp = CodePageOfCharSet(g.Format.CharSet);
        return cp ? cp : documentCodePage_;
    }

    void Byte(uchar b)
    {
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (b < 0x80) {
            Char(char16_t(b));
            return;
        }
        const int charSet = Top().Dest == TDest::FontTable ? pendingCharSet_ : Top().Format.CharSet;
        // The page is looked up again only if the character set or the document's code page has
        // changed since the last upper-half byte, as runs of such bytes usually share one page.
        if (!page_ || charSet != pageCharSet_ || documentCodePage_ != pageDocument_) {
            page_ = &CodePage(CodePageNow());
            pageCharSet_ = charSet;
            pageDocument_ = documentCodePage_;
        }
        Char(page_->ToUnicode[b]);
    }

    // Skips the format comparison as long as formatDirty_ is false. This holds only if each change
    // to the top group's format, and each return to an outer group, sets that flag; otherwise text
    // would join a run of the wrong format.
    void Char(char16_t c)
    {
        // The usual case first: a character of text in the format of the run being read.
        if (!formatDirty_ && c >= 0x20 && stack_.back().Dest == TDest::Text) {
            if (++chars_ > TRtfLimits::MaxChars) throw TDamaged{};
            run_.push_back(c);
            return;
        }
        CharSlow(c);
    }

    // Handles the first character after a possible format change, control characters, and the
    // tables, where a semicolon ends an entry.
    void CharSlow(char16_t c)
    {
        TGroup& g = Top();
        // Control characters are no text; a tab and a line break are, in the text itself.
        if (c < 0x20 && !(g.Dest == TDest::Text && (c == u'\t' || c == u'\v'))) return;
        switch (g.Dest) {
        case TDest::Text:
            if (formatDirty_) {
                // The flag says only that the format may have changed. After \b\b0 it is set but
                // the formats are equal, so the run continues instead of being split.
                if (!(g.Format == runFormat_)) FlushRun();
                runFormat_ = g.Format;
                formatDirty_ = false;
            }
            if (++chars_ > TRtfLimits::MaxChars) throw TDamaged{};
            run_.push_back(c);
            break;
        case TDest::FontTable:
            if (c == u';') FinishFont();
            else if (pendingFont_ >= 0) pendingName_.push_back(c);
            break;
        case TDest::ColorTable:
            if (c == u';') {
                if (int(colors_.size()) >= TRtfLimits::MaxColors) throw TDamaged{};
                // The entry is packed with red in the lowest byte: \red255\green128\blue0 gives
                // 0x0080FF. An entry with no components, as the first one usually is, is stored as
                // empty and so stays distinct from black, which is written as three zeros.
                colors_.push_back(colorSeen_ ? std::optional<quint32>(red_ | (green_ << 8) | (blue_ << 16)) : std::nullopt);
                red_ = green_ = blue_ = 0;
                colorSeen_ = false;
            }
            break;
        case TDest::Skip:
        case TDest::Pn:
            break;
        }
    }

    // Stores the font being defined and resets the pending fields for the next one. A number
    // defined twice keeps the later definition, and only new numbers count against the limit.
    void FinishFont()
    {
        if (pendingFont_ < 0) return;
        if (!fonts_.contains(pendingFont_) && int(fonts_.size()) >= TRtfLimits::MaxFonts) throw TDamaged{};
        TFont& f = fonts_[pendingFont_];
        // QChar has the layout of char16_t, so the collected units can be copied into the string
        // directly.
        f.Name = QString(reinterpret_cast<const QChar*>(pendingName_.data()), qsizetype(pendingName_.size())).trimmed();
        f.CharSet = pendingCharSet_;
        pendingFont_ = -1;
        pendingName_.clear();
        pendingCharSet_ = 1;
    }

    // The number is recorded even if the table has no such font; face and character set then stay
    // as they were.
    void ApplyFont(TGroup& g, int index)
    {
        g.Font = index;
        auto it = fonts_.find(index);
        if (it == fonts_.end()) return;
        g.Format.Face = it->second.Name;
        g.Format.CharSet = it->second.CharSet;
        formatDirty_ = true;
    }

    // Gives no colour for an index outside the table as well as for an empty entry. A foreground
    // then falls back to 0, a background to none.
    std::optional<quint32> Color(int index) const
    {
        if (index < 0 || index >= int(colors_.size())) return std::nullopt;
        return colors_[size_t(index)];
    }

    // Closes the run being read under the format its characters were gathered with, not the one
    // now in force. An empty run leaves no trace.
    void FlushRun()
    {
        if (run_.empty()) return;
        // Taken as they are: a byte-order mark at the start is text here.
        para_.Runs.push_back({runFormat_, QString(reinterpret_cast<const QChar*>(run_.data()), qsizetype(run_.size()))});
        run_.clear();
    }

    // `last`: the end of the text, which adds no line break.
    void EndParagraph(bool last = false)
    {
        FlushRun();
        const TGroup& g = Top();
        para_.Align = g.Para.Align;
        para_.LeftIndent = g.Para.Left;
        para_.RightIndent = g.Para.Right;
        para_.FirstIndent = g.Para.First;
        para_.Bullet = g.Para.Bullet;
        para_.Mark = g.Format;
        // A paragraph break counts as one character against the limit.
        if (!last && ++chars_ > TRtfLimits::MaxChars) throw TDamaged{};
        text_.Paragraphs.push_back(std::move(para_));
        para_ = TRichParagraph();
        para_.Runs.reserve(8);
        formatDirty_ = true;
    }

    void EndText()
    {
        // The paragraph after the last \par counts only when it holds text.
        while (stack_.size() > 1 && Top().Dest != TDest::Text) stack_.pop_back();
        FlushRun();
        if (!para_.Runs.empty()) EndParagraph(true);
        // Runs are made only at a change of format, so adjacent runs differ already.
    }

    // Reads the letters, the optional signed number and the single delimiting space after a
    // backslash, then hands them to Word. For \li-360 followed by a space, that is "li", -360, and
    // the space is consumed.
    void ControlWord()
    {
        if (i_ >= n_) return;
        const char c = s_[i_];
        if (!IsLetter(c)) {
            ++i_;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = i_;
        while (i_ < n_ && IsLetter(s_[i_])) {
            ++i_;
            if (i_ - start > TRtfLimits::MaxWordLength) throw TDamaged{};
        }
        const QByteArrayView word(s_ + start, i_ - start);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        // A hyphen belongs to the number only when a digit follows; otherwise it is left in place
        // as text.
        if (i_ < n_ && s_[i_] == '-' && i_ + 1 < n_ && IsDigit(s_[i_ + 1])) {
            negative = true;
            ++i_;
        }
        const qsizetype digits = i_;
        while (i_ < n_ && IsDigit(s_[i_])) {
            hasParam = true;
            param = param * 10 + (s_[i_] - '0');
            ++i_;
            // Checking inside the loop keeps the 64-bit value far from overflow. One more than the
            // largest int passes here, since it is valid with a minus sign; the range check after
            // the sign settles it.
            if (i_ - digits > 10 || param > qint64(2147483648LL)) throw TDamaged{};
        }
        if (negative) param = -param;
        if (param > 2147483647LL || param < -2147483648LL) throw TDamaged{};
        // One space ends the control word and is no text; a second one would be.
        if (i_ < n_ && s_[i_] == ' ') ++i_;
        Word(word, hasParam, int(param));
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const int h = i_ < n_ ? HexValue(s_[i_]) : -1;
            const int l = i_ + 1 < n_ ? HexValue(s_[i_ + 1]) : -1;
            if (h < 0 || l < 0) {
                // A broken escape: its digits are dropped.
                while (i_ < n_ && HexValue(s_[i_]) >= 0 && i_ < n_) ++i_;
                return;
            }
            i_ += 2;
            Byte(uchar(h * 16 + l));
            return;
        }
        // Remembered for the next control word, which then names a destination that may be dropped
        // if it is not known.
        case '*':
            star_ = true;
            return;
        case '\\':
        case '{':
        case '}':
            Byte(uchar(c));
            return;
        case '~': Symbol(u'\u00A0'); return;
        case '_': Symbol(u'\u2011'); return;
        case '\r':
        case '\n':
            // A backslash before a line end acts as \par. For CR LF, the CR ends the paragraph and
            // the LF is then passed over by the main loop, so there is one break, not two.
            if (Top().Dest == TDest::Text && skipChars_ == 0) EndParagraph();
            return;
        default:
            // \- (optional hyphen), \| and \: carry no text.
            if (skipChars_ > 0) --skipChars_;
            return;
        }
    }

    void Symbol(char16_t c)
    {
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        Char(c);
    }

    void Word(QByteArrayView w, bool hasParam, int param)
    {
        TGroup& g = Top();
        const bool star = star_;
        star_ = false;
        const TWord id = WordOf(w);
        if (id == TWord::U) {
            if (g.Dest == TDest::Text || g.Dest == TDest::FontTable) {
                skipChars_ = 0;
                Char(char16_t(param < 0 ? param + 65536 : param));
            }
            // Also set in skipped groups, to keep the count in step with the source.
            skipChars_ = std::max(0, g.Uc);
            return;
        }
        // A whole control word counts as one fallback character and has no effect.
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (g.Dest == TDest::Skip) return;
        // Tested before the star, because the bullet group is commonly written as {\*\pn ...} and
        // would otherwise be dropped unread.
        if (id == TWord::Pn) {
            if (g.Dest == TDest::Text) {
                g.Dest = TDest::Pn;
                g.PnOwner = int(stack_.size()) - 2;
            }
            return;
        }
        if (g.Dest == TDest::Pn) {
            // The bullet is set on the enclosing group, since the \pn group's own paragraph
            // settings vanish at its closing brace.
            if (id == TWord::PnLvlBlt && g.PnOwner >= 0) stack_[size_t(g.PnOwner)].Para.Bullet = true;
            if (id == TWord::SkippedDestination) g.Dest = TDest::Skip;
            return;
        }
        // Nested groups inherit the Skip destination from their copy of this entry, so the whole
        // group goes, however deep it is.
        if (star || id == TWord::SkippedDestination) {
            g.Dest = TDest::Skip;
            return;
        }
        if (id == TWord::FontTable) {
            g.Dest = TDest::FontTable;
            return;
        }
        if (id == TWord::ColorTable) {
            g.Dest = TDest::ColorTable;
            return;
        }
        if (g.Dest == TDest::FontTable) {
            if (id == TWord::F && hasParam) {
                // A new \f number closes the previous entry, for tables whose entries are not
                // separated by groups or semicolons.
                if (pendingFont_ >= 0) FinishFont();
                pendingFont_ = param;
                pendingCharSet_ = 1;
            } else if (id == TWord::FCharSet) {
                pendingCharSet_ = param;
            }
            return;
        }
        if (g.Dest == TDest::ColorTable) {
            const quint32 v = quint32(std::clamp(param, 0, 255));
            if (id == TWord::Red) red_ = v, colorSeen_ = true;
            else if (id == TWord::Green) green_ = v, colorSeen_ = true;
            else if (id == TWord::Blue) blue_ = v, colorSeen_ = true;
            return;
        }
        TRichFormat& f = g.Format;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        switch (id) {
        case TWord::Par: EndParagraph(); return;
        // Resets alignment, indents and bullet but leaves the character format alone.
        case TWord::Pard: g.Para = TPara(); return;
        case TWord::Plain:
            f = DefaultFormat();
            f.HalfPoints = 24;
            g.Font = defaultFont_;
            break;
        case TWord::B: f.Bold = on; break;
        case TWord::I: f.Italic = on; break;
        case TWord::Ul: f.Underline = on; break;
        case TWord::UlNone: f.Underline = false; break;
        case TWord::Strike: f.StrikeOut = on; break;
        case TWord::Fs:
            if (!hasParam || param <= 0) return;
            f.HalfPoints = std::min(param, 32767);
            break;
        case TWord::F:
            if (hasParam) ApplyFont(g, param);
            return;
        case TWord::Cf: f.Color = Color(param).value_or(0); break;
        case TWord::Highlight: f.Background = Color(param); break;
        case TWord::Protect: f.Protected = on; break;
        case TWord::Ql: g.Para.Align = TRichAlign::Left; return;
        case TWord::Qc: g.Para.Align = TRichAlign::Center; return;
        case TWord::Qr: g.Para.Align = TRichAlign::Right; return;
        case TWord::Qj: g.Para.Align = TRichAlign::Justify; return;
        case TWord::Li: g.Para.Left = param; return;
        case TWord::Ri: g.Para.Right = param; return;
        case TWord::Fi: g.Para.First = param; return;
        case TWord::Uc: g.Uc = std::clamp(param, 0, 8); return;
        case TWord::AnsiCpg: documentCodePage_ = param; return;
        case TWord::Deff: defaultFont_ = param; return;
        case TWord::Tab: Char(u'\t'); return;
        case TWord::Line: Char(u'\v'); return;
        case TWord::EmDash: Char(u'\u2014'); return;
        case TWord::EnDash: Char(u'\u2013'); return;
        case TWord::Bullet: Char(u'\u2022'); return;
        case TWord::LQuote: Char(u'\u2018'); return;
        case TWord::RQuote: Char(u'\u2019'); return;
        case TWord::LDblQuote: Char(u'\u201C'); return;
        case TWord::RDblQuote: Char(u'\u201D'); return;
        default:
            // A control word this reader does not need.
            return;
        }
        // Only the cases that change the character format get here; the others return earlier and
        // leave the run untouched.
        formatDirty_ = true;
    }

    const char* s_;
    qsizetype n_;
    // The code page of the last byte read, by the character set and the document's code page.
    const TCodePage* page_ = nullptr;
    int pageCharSet_ = -1;
    int pageDocument_ = -1;
    qsizetype i_ = 0;
    std::vector<TGroup> stack_;
    bool star_ = false;
    int skipChars_ = 0;
    // Counts UTF-16 units and paragraph breaks together.
    int chars_ = 0;
    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, TFont> fonts_;
    int pendingFont_ = -1;
    int pendingCharSet_ = 1;
    std::u16string pendingName_;
    std::vector<std::optional<quint32>> colors_;
    quint32 red_ = 0, green_ = 0, blue_ = 0;
    // Whether the current colour entry named any component.
    bool colorSeen_ = false;
    TRichText text_;
    TRichParagraph para_;
    std::u16string run_;
    TRichFormat runFormat_;
    bool formatDirty_ = true;
};

// ---- writing ----

class TWriter {
public:
    QByteArray Write(const TRichText& text)
    {
        // The fonts and colours in order of use; font 0 is the document's default.
        for (const TRichParagraph& p : text.Paragraphs) {
            // An empty paragraph has no runs, so its mark is the only place its font and colours
            // can come from.
            if (p.Runs.empty()) Collect(p.Mark);
            for (const TRichRun& r : p.Runs) Collect(r.Format);
        }
        // Every paragraph collects at least one format, so this happens only for a text with no
        // paragraphs.
        if (fonts_.empty()) fonts_.push_back({QStringLiteral("Arial"), 204});
        // Four bytes per character is the length of an escaped byte such as \'C0.
        out_.reserve(256 + text.Length() * 4);
        out_ += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f";
            Number(int(i));
            out_ += "\\fnil\\fcharset";
            Number(fonts_[i].CharSet);
            out_ += ' ';
            Text(fonts_[i].Name, CodePageOfCharSet(fonts_[i].CharSet));
            out_ += ";}";
        }
        // The lone semicolon is the empty entry 0, which \cf0 and \highlight0 refer to.
        out_ += "}{\\colortbl ;";
        for (quint32 c : colors_) {
            out_ += "\\red";
            Number(int(c & 0xFF));
            out_ += "\\green";
            Number(int((c >> 8) & 0xFF));
            out_ += "\\blue";
            Number(int((c >> 16) & 0xFF));
            out_ += ';';
        }
        out_ += "}\r\n";
        // What a reader assumes at the start of the text: \deff0 selects font 0, and the size is
        // 24 half-points. The first run then needs no words for these if it matches.
        current_.Face = fonts_[0].Name;
        current_.CharSet = fonts_[0].CharSet;
        current_.HalfPoints = 24;
        for (const TRichParagraph& p : text.Paragraphs) Paragraph(p);
        out_ += "}";
        return QByteArray(out_.data(), qsizetype(out_.size()));
    }

private:
    void Collect(const TRichFormat& f)
    {
        FontIndex(f);
        if (f.Color != 0) ColorIndex(f.Color);
        if (f.Background) ColorIndex(*f.Background);
    }

    // Fonts are distinct by name and character set together, because the character set decides how
    // the text is encoded. During the second pass the entry is already there, so the header stays
    // complete.
    int FontIndex(const TRichFormat& f)
    {
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].Name == f.Face && fonts_[i].CharSet == f.CharSet) return int(i);
        fonts_.push_back({f.Face, f.CharSet});
        return int(fonts_.size()) - 1;
    }

    int ColorIndex(quint32 c)
    {
        for (size_t i = 0; i < colors_.size(); ++i)
            if (colors_[i] == c) return int(i) + 1;
        colors_.push_back(c);
        return int(colors_.size());
    }

    // The space is held back until text follows: another control word ends this one by its
    // backslash, but "\b" directly before "old" would read as the word "bold".
    void Word(const char* word) { out_ += word; pendingSpace_ = true; }
    void Word(const char* word, int value)
    {
        out_ += word;
        Number(value);
        pendingSpace_ = true;
    }

    void Number(int value)
    {
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        out_.append(digits, size_t(end - digits));
    }

    // Starts with \pard so that nothing carries over from the paragraph before. The character
    // format does carry over, which is why current_ is kept between paragraphs.
    void Paragraph(const TRichParagraph& p)
    {
        Word("\\pard");
        switch (p.Align) {
        case TRichAlign::Left: break;
        case TRichAlign::Center: Word("\\qc"); break;
        case TRichAlign::Right: Word("\\qr"); break;
        case TRichAlign::Justify: Word("\\qj"); break;
        }
        if (p.LeftIndent) Word("\\li", p.LeftIndent);
        if (p.RightIndent) Word("\\ri", p.RightIndent);
        if (p.FirstIndent) Word("\\fi", p.FirstIndent);
        if (p.Bullet) {
            // The braces confine the bullet words, and the closing brace also ends the last
            // control word, so no space is due.
            out_ += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
            pendingSpace_ = false;
        }
        if (p.Runs.empty()) Format(p.Mark);
        for (const TRichRun& r : p.Runs) {
            Format(r.Format);
            if (pendingSpace_) out_ += ' ';
            pendingSpace_ = false;
            Text(r.Text, CodePageOfCharSet(r.Format.CharSet));
        }
        // The line end delimits \par and is itself ignored on reading.
        out_ += "\\par\r\n";
        pendingSpace_ = false;
    }

    // Writes the words for the differences between the wanted format and current_, then makes the
    // two equal. The output puts no groups around runs, so current_ matches what a reader has in
    // force at this point.
    void Format(const TRichFormat& f)
    {
        TRichFormat& c = current_;
        if (f.Face != c.Face || f.CharSet != c.CharSet) Word("\\f", FontIndex(f));
        if (f.HalfPoints != c.HalfPoints) Word("\\fs", f.HalfPoints);
        if (f.Bold != c.Bold) Word(f.Bold ? "\\b" : "\\b0");
        if (f.Italic != c.Italic) Word(f.Italic ? "\\i" : "\\i0");
        if (f.Underline != c.Underline) Word(f.Underline ? "\\ul" : "\\ulnone");
        if (f.StrikeOut != c.StrikeOut) Word(f.StrikeOut ? "\\strike" : "\\strike0");
        if (f.Color != c.Color) Word("\\cf", f.Color == 0 ? 0 : ColorIndex(f.Color));
        if (f.Background != c.Background) Word("\\highlight", f.Background ? ColorIndex(*f.Background) : 0);
        if (f.Protected != c.Protected) Word(f.Protected ? "\\protect" : "\\protect0");
        c = f;
    }

    void Text(const QString& s, int codePage)
    {
        // The fallback 1251 agrees with the \ansicpg1251 of the header, which a reader applies to
        // character sets without a page of their own.
        const TCodePage& page = CodePage(codePage ? codePage : 1251);
        static const char hex[] = "0123456789ABCDEF";
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out_ += '\\';
                out_ += char(c);
            } else if (c == u'\t') {
                out_ += "\\tab ";
            } else if (c == u'\v') {
                out_ += "\\line ";
            } else if (c < 0x20) {
                // Other control characters are not text.
            } else if (c < 0x80) {
                out_ += char(c);
            } else if (const uchar b = page.FromUnicode[c]) {
                const char escape[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
                out_.append(escape, 4);
            } else {
                out_ += "\\u";
                Number(int(c) > 32767 ? int(c) - 65536 : int(c));
                out_ += '?';
            }
        }
    }

    std::string out_;
    std::vector<TFont> fonts_;
    std::vector<quint32> colors_;
    TRichFormat current_;
    bool pendingSpace_ = false;
};

// UTF-8 is tried first because its validity can be checked, while nearly any bytes can be read as
// code page 1251. Plain ASCII passes as UTF-8.
QString DecodePlain(const QByteArray& bytes)
{
    QString s;
    if (QByteArrayView(bytes).isValidUtf8()) {
        s = QString::fromUtf8(bytes);
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    } else {
        QStringDecoder cp("windows-1251");
        s = cp(bytes);
    }
    // Control characters are no text; tabs, line ends and line breaks are.
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v'; });
    return s;
}

}  // namespace

// Checks the size before parsing. The result is assigned only once the parse has succeeded, so an
// exception from any depth of the reader leaves the caller's text untouched.
bool ReadRtf(const QByteArray& bytes, TRichText& text, QString* error)
{
    auto fail = [error] {
        if (error) *error = QString::fromUtf16(PrintText::RtfDamaged);
        return false;
    };
    if (bytes.size() > TRtfLimits::MaxBytes) return fail();
    if (!bytes.startsWith("{\\rtf")) {
        const QString plain = DecodePlain(bytes);
        if (plain.size() > TRtfLimits::MaxChars) return fail();
        text = plain.isEmpty() ? TRichText() : TRichText::FromPlain(plain);
        return true;
    }
    try {
        TReader reader(bytes);
        text = reader.Read();
        return true;
    } catch (const TDamaged&) {
        return fail();
    }
}

QByteArray WriteRtf(const TRichText& text) { return TWriter().Write(text); }
