#include "platform/print/rtf_codec.h"

#include "platform/print/print_messages.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <map>
#include <memory>

namespace {

// ---- code pages ----

struct TCodePage {
    std::array<char16_t, 256> ToUnicode{};
    QHash<char16_t, uchar> FromUnicode;
};

const TCodePage& CodePage(int number)
{
    static std::map<int, std::unique_ptr<TCodePage>> pages;
    auto it = pages.find(number);
    if (it != pages.end()) return *it->second;
    auto page = std::make_unique<TCodePage>();
    QStringDecoder decoder(QByteArray("windows-") + QByteArray::number(number));
    for (int b = 0; b < 256; ++b) {
        char16_t c = char16_t(b);
        if (decoder.isValid() && b >= 0x80) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            c = s.size() == 1 && s[0] != QChar::ReplacementCharacter ? s[0].unicode() : char16_t(0xFFFD);
            decoder.resetState();
        }
        page->ToUnicode[size_t(b)] = c;
        if (b >= 0x80 && c != 0xFFFD && !page->FromUnicode.contains(c)) page->FromUnicode.insert(c, uchar(b));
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
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- reading ----

struct TDamaged {};

enum class TDest { Text, Skip, FontTable, ColorTable, Pn };

struct TPara {
    TRichAlign Align = TRichAlign::Left;
    int Left = 0, Right = 0, First = 0;
    bool Bullet = false;
};

struct TGroup {
    TDest Dest = TDest::Text;
    TRichFormat Format;
    int Font = -1;
    int Uc = 1;
    TPara Para;
    int PnOwner = -1;
};

struct TFont {
    QString Name;
    int CharSet = 1;
};

class TReader {
public:
    explicit TReader(const QByteArray& bytes) : s_(bytes.constData()), n_(bytes.size()) {}

    TRichText Read()
    {
        TGroup base;
        base.Format = DefaultFormat();
        base.Format.HalfPoints = 24;
        stack_.push_back(base);
        formatDirty_ = true;
        while (i_ < n_) {
            const char c = s_[i_];
            if (c == '{') {
                ++i_;
                if (int(stack_.size()) > TRtfLimits::MaxDepth) throw TDamaged{};
                skipChars_ = 0;
                stack_.push_back(stack_.back());
                star_ = false;
            } else if (c == '}') {
                ++i_;
                skipChars_ = 0;
                EndGroup();
                if (stack_.size() <= 1) break;  // the outermost group is closed
            } else if (c == '\\') {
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
        if (closing.Dest == TDest::FontTable && pendingFont_ >= 0) FinishFont();
        stack_.pop_back();
        formatDirty_ = true;
        // The document's default font may have been defined only now.
        if (closing.Dest == TDest::FontTable && Top().Dest == TDest::Text && Top().Font < 0) ApplyFont(Top(), defaultFont_);
    }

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
        if (b < 0x80) Char(char16_t(b));
        else Char(CodePage(CodePageNow()).ToUnicode[b]);
    }

    void Char(char16_t c)
    {
        TGroup& g = Top();
        // Control characters are no text; a tab and a line break are, in the text itself.
        if (c < 0x20 && !(g.Dest == TDest::Text && (c == u'\t' || c == u'\v'))) return;
        switch (g.Dest) {
        case TDest::Text:
            if (formatDirty_) {
                if (!(g.Format == runFormat_)) FlushRun();
                runFormat_ = g.Format;
                formatDirty_ = false;
            }
            if (++chars_ > TRtfLimits::MaxChars) throw TDamaged{};
            run_ += QChar(c);
            break;
        case TDest::FontTable:
            if (c == u';') FinishFont();
            else if (pendingFont_ >= 0) pendingName_ += QChar(c);
            break;
        case TDest::ColorTable:
            if (c == u';') {
                if (int(colors_.size()) >= TRtfLimits::MaxColors) throw TDamaged{};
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

    void FinishFont()
    {
        if (pendingFont_ < 0) return;
        if (!fonts_.contains(pendingFont_) && int(fonts_.size()) >= TRtfLimits::MaxFonts) throw TDamaged{};
        TFont& f = fonts_[pendingFont_];
        f.Name = pendingName_.trimmed();
        f.CharSet = pendingCharSet_;
        pendingFont_ = -1;
        pendingName_.clear();
        pendingCharSet_ = 1;
    }

    void ApplyFont(TGroup& g, int index)
    {
        g.Font = index;
        auto it = fonts_.find(index);
        if (it == fonts_.end()) return;
        g.Format.Face = it->second.Name;
        g.Format.CharSet = it->second.CharSet;
        formatDirty_ = true;
    }

    std::optional<quint32> Color(int index) const
    {
        if (index < 0 || index >= int(colors_.size())) return std::nullopt;
        return colors_[size_t(index)];
    }

    void FlushRun()
    {
        if (run_.isEmpty()) return;
        para_.Runs.push_back({runFormat_, run_});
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
        if (!last && ++chars_ > TRtfLimits::MaxChars) throw TDamaged{};
        text_.Paragraphs.push_back(std::move(para_));
        para_ = TRichParagraph();
        formatDirty_ = true;
    }

    void EndText()
    {
        // The paragraph after the last \par counts only when it holds text.
        while (stack_.size() > 1 && Top().Dest != TDest::Text) stack_.pop_back();
        FlushRun();
        if (!para_.Runs.empty()) EndParagraph(true);
        text_.Normalize();
    }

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
        if (i_ < n_ && s_[i_] == '-' && i_ + 1 < n_ && IsDigit(s_[i_ + 1])) {
            negative = true;
            ++i_;
        }
        const qsizetype digits = i_;
        while (i_ < n_ && IsDigit(s_[i_])) {
            hasParam = true;
            param = param * 10 + (s_[i_] - '0');
            ++i_;
            if (i_ - digits > 10 || param > qint64(2147483648LL)) throw TDamaged{};
        }
        if (negative) param = -param;
        if (param > 2147483647LL || param < -2147483648LL) throw TDamaged{};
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

    static bool IsSkippedDestination(QByteArrayView w)
    {
        static const char* const names[] = {
            "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "fldinst", "pntext", "pntxta", "pntxtb", "listtable",
            "listoverridetable", "listtext", "xmlnstbl", "rsidtbl", "generator", "themedata", "colorschememapping",
            "latentstyles", "datastore", "filetbl", "revtbl", "mmathPr", "bkmkstart", "bkmkend", "annotation",
            "atnid", "atnauthor", "comment", "nonshppict", "shp", "shpinst", "template", "userprops", "private",
            "fonttbl_", "docvar", "background", "passwordhash", "wgrffmtfilter", "pgdsctbl", "author", "operator",
            "title", "subject", "keywords", "doccomm", "company", "category", "manager", "hlinkbase", "objdata",
            "result", "blipuid", "falt", "panose", "fname", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc",
        };
        for (const char* n : names)
            if (w == QByteArrayView(n)) return true;
        return false;
    }

    void Word(QByteArrayView w, bool hasParam, int param)
    {
        TGroup& g = Top();
        const bool star = star_;
        star_ = false;
        if (w == "u") {
            if (g.Dest == TDest::Text || g.Dest == TDest::FontTable) {
                skipChars_ = 0;
                Char(char16_t(param < 0 ? param + 65536 : param));
            }
            skipChars_ = std::max(0, g.Uc);
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (g.Dest == TDest::Skip) return;
        if (w == "pn") {
            if (g.Dest == TDest::Text) {
                g.Dest = TDest::Pn;
                g.PnOwner = int(stack_.size()) - 2;
            }
            return;
        }
        if (g.Dest == TDest::Pn) {
            if (w == "pnlvlblt" && g.PnOwner >= 0) stack_[size_t(g.PnOwner)].Para.Bullet = true;
            if (w == "pntxta" || w == "pntxtb") g.Dest = TDest::Skip;
            return;
        }
        if (star || IsSkippedDestination(w)) {
            g.Dest = TDest::Skip;
            return;
        }
        if (w == "fonttbl") {
            g.Dest = TDest::FontTable;
            return;
        }
        if (w == "colortbl") {
            g.Dest = TDest::ColorTable;
            return;
        }
        if (g.Dest == TDest::FontTable) {
            if (w == "f" && hasParam) {
                if (pendingFont_ >= 0) FinishFont();
                pendingFont_ = param;
                pendingCharSet_ = 1;
            } else if (w == "fcharset") {
                pendingCharSet_ = param;
            }
            return;
        }
        if (g.Dest == TDest::ColorTable) {
            const quint32 v = quint32(std::clamp(param, 0, 255));
            if (w == "red") red_ = v, colorSeen_ = true;
            else if (w == "green") green_ = v, colorSeen_ = true;
            else if (w == "blue") blue_ = v, colorSeen_ = true;
            return;
        }
        TRichFormat& f = g.Format;
        const bool on = !hasParam || param != 0;
        auto mark = [this] { formatDirty_ = true; };
        if (w == "par" || w == "sect" || w == "row") EndParagraph();
        else if (w == "pard") g.Para = TPara();
        else if (w == "plain") {
            const int font = defaultFont_;
            f = DefaultFormat();
            f.HalfPoints = 24;
            g.Font = font;
            mark();
        } else if (w == "b") f.Bold = on, mark();
        else if (w == "i") f.Italic = on, mark();
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" || w == "ulwave")
            f.Underline = on, mark();
        else if (w == "ulnone") f.Underline = false, mark();
        else if (w == "strike" || w == "striked") f.StrikeOut = on, mark();
        else if (w == "fs") {
            if (hasParam && param > 0) f.HalfPoints = std::min(param, 32767), mark();
        } else if (w == "f") {
            if (hasParam) ApplyFont(g, param);
        } else if (w == "cf") f.Color = Color(param).value_or(0), mark();
        else if (w == "highlight" || w == "cb") f.Background = Color(param), mark();
        else if (w == "protect") f.Protected = on, mark();
        else if (w == "ql") g.Para.Align = TRichAlign::Left;
        else if (w == "qc") g.Para.Align = TRichAlign::Center;
        else if (w == "qr") g.Para.Align = TRichAlign::Right;
        else if (w == "qj") g.Para.Align = TRichAlign::Justify;
        else if (w == "li") g.Para.Left = param;
        else if (w == "ri") g.Para.Right = param;
        else if (w == "fi") g.Para.First = param;
        else if (w == "uc") g.Uc = std::clamp(param, 0, 8);
        else if (w == "ansicpg") documentCodePage_ = param;
        else if (w == "deff") defaultFont_ = param;
        else if (w == "tab" || w == "cell") Char(u'\t');
        else if (w == "line") Char(u'\v');
        else if (w == "emdash") Char(u'\u2014');
        else if (w == "endash") Char(u'\u2013');
        else if (w == "bullet") Char(u'\u2022');
        else if (w == "lquote") Char(u'\u2018');
        else if (w == "rquote") Char(u'\u2019');
        else if (w == "ldblquote") Char(u'\u201C');
        else if (w == "rdblquote") Char(u'\u201D');
        // Anything else is a control word this reader does not need.
    }

    const char* s_;
    qsizetype n_;
    qsizetype i_ = 0;
    std::vector<TGroup> stack_;
    bool star_ = false;
    int skipChars_ = 0;
    int chars_ = 0;
    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, TFont> fonts_;
    int pendingFont_ = -1;
    int pendingCharSet_ = 1;
    QString pendingName_;
    std::vector<std::optional<quint32>> colors_;
    quint32 red_ = 0, green_ = 0, blue_ = 0;
    bool colorSeen_ = false;
    TRichText text_;
    TRichParagraph para_;
    QString run_;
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
            if (p.Runs.empty()) Collect(p.Mark);
            for (const TRichRun& r : p.Runs) Collect(r.Format);
        }
        if (fonts_.empty()) fonts_.push_back({QStringLiteral("Arial"), 204});
        out_.reserve(256 + text.Length() * 2);
        out_ += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fnil\\fcharset" +
                    QByteArray::number(fonts_[i].CharSet) + ' ';
            Text(fonts_[i].Name, CodePageOfCharSet(fonts_[i].CharSet));
            out_ += ";}";
        }
        out_ += "}{\\colortbl ;";
        for (quint32 c : colors_)
            out_ += "\\red" + QByteArray::number(c & 0xFF) + "\\green" + QByteArray::number((c >> 8) & 0xFF) +
                    "\\blue" + QByteArray::number((c >> 16) & 0xFF) + ';';
        out_ += "}\r\n";
        current_.Face = fonts_[0].Name;
        current_.CharSet = fonts_[0].CharSet;
        current_.HalfPoints = 24;
        for (const TRichParagraph& p : text.Paragraphs) Paragraph(p);
        out_ += "}";
        return out_;
    }

private:
    void Collect(const TRichFormat& f)
    {
        FontIndex(f);
        if (f.Color != 0) ColorIndex(f.Color);
        if (f.Background) ColorIndex(*f.Background);
    }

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

    void Word(const char* word) { out_ += word; pendingSpace_ = true; }
    void Word(const char* word, int value)
    {
        out_ += word;
        out_ += QByteArray::number(value);
        pendingSpace_ = true;
    }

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
        out_ += "\\par\r\n";
        pendingSpace_ = false;
    }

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
            } else if (auto it = page.FromUnicode.constFind(c); it != page.FromUnicode.constEnd()) {
                out_ += "\\'";
                out_ += hex[*it >> 4];
                out_ += hex[*it & 15];
            } else {
                out_ += "\\u" + QByteArray::number(int(c) > 32767 ? int(c) - 65536 : int(c)) + '?';
            }
        }
    }

    QByteArray out_;
    std::vector<TFont> fonts_;
    std::vector<quint32> colors_;
    TRichFormat current_;
    bool pendingSpace_ = false;
};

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
