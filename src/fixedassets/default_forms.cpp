/*
 * Turns the text descriptions of the default configuration's screen forms, places and print forms
 * into an installation's binary stores, and can write a screen form back as text. Words splits the
 * lines for all three text readers, and FailAt stops a reader with an EDefaultInstallation naming
 * the file and line. InstallDefaultForms writes the places to MASOB.DAT first, because the forms
 * are then checked against them, and creates FORMS.DAT only once every form has been parsed and
 * checked. InstallDefaultPrintForms fills templates that TMPLS.DAT already holds. A place store in
 * use can also be completed, keeping what it has under the same names.
 */
#include "fixedassets/default_forms.h"

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "platform/print/rtf_codec.h"
#include "fixedassets/oc_messages.h"
#include "screenforms/form_storage.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <set>

namespace {

// A path beginning with ":/" is read from the Qt resources built into the program. It stands in
// wherever contentDir is empty, so another content folder needs the same layout: "forms", "prints"
// and MASOB.TXT.
const QString kContent = QStringLiteral(":/default");
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The frame and tab bar of a page control, and the frame and title of a group box: what a
// child element cannot use of its container's rectangle.
constexpr int kPagesFrameWidth = 4;
// With these, a page control written as 300 by 200 leaves its children 296 by 174, and a group box
// of the same size leaves 296 by 196.
constexpr int kPagesFrameHeight = 26;
constexpr int kGroupFrameWidth = 4;
constexpr int kGroupFrameHeight = 4;

// The properties of the text by name: the stream's property number and type.
struct TPropName {
    const char* name;
    int number;
    int type;
};
// The table is read in both directions, by name when parsing and by code when writing, so an entry
// added here serves both. The type decides how PropValue reads the value and how PropText writes
// it. Names must stay unique, and so must each pair of number and type, since both look-ups stop
// at the first match.
constexpr TPropName kPropNames[] = {
    {"center", 1, ptLogical},     {"extra1", 52, ptText},      {"extra2", 53, ptText},
    {"extra3", 54, ptText},       {"taborder", 6, ptInteger},  {"linked", 7, ptElementName},
    {"default", 8, ptLogical},    {"cancel", 9, ptLogical},    {"result", 10, ptInteger},
    {"place", 26, ptText},        {"text", 27, ptText},        {"okbuttons", 29, ptLogical},
    {"wordwrap", 30, ptLogical},  {"columns", 31, ptInteger},  {"font", 32, ptText},
    {"liststyle", 33, ptText},    {"formula", 34, ptText},     {"tfalias", 43, ptText},
    {"keylines", 44, ptText},     {"calclines", 45, ptText},   {"glyphcount", 48, ptInteger},
    {"checkalign", 49, ptInteger}, {"readonly", 50, ptLogical}, {"hint", 51, ptText},
    {"align", 55, ptInteger},     {"deferred", 56, ptLogical}, {"checks", 57, ptInteger},
};
// The form element's table alias: written from the "table" line, not as a property.
constexpr uint16_t kFormTableCode = MakePropCode(28, ptText);
constexpr uint16_t kPlaceCode = MakePropCode(26, ptText);

// The result points into the constant table, so it stays valid and must not be freed; an unknown
// name gives null. The comparison is case-sensitive: "Hint" does not find "hint".
const TPropName* PropByName(const QString& name)
{
    for (const TPropName& p : kPropNames)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}
const TPropName* PropByCode(uint16_t code)
{
    // Number and type are compared together as one code, so a listed number stored with another
    // type is not found and gives null.
    for (const TPropName& p : kPropNames)
        if (MakePropCode(p.number, p.type) == code) return &p;
    return nullptr;
}

// The classes the interpreter builds: the screen-form kinds.
bool IsKnownClass(const QString& name)
{
    // An empty name has to be refused here because FWPropOrder takes it to mean the form element
    // itself, as the end of ParseFormText does. Printed kinds are refused too: they come from
    // ParsePrintFormText, which sets their class itself.
    return !name.isEmpty() && !IsPrintedKind(name) && !FWPropOrder(name).empty();
}
bool IsPages(const QString& cls) { return cls == QLatin1String("TWizCtlPages"); }
// Both kinds take children through "in=", but only a page control also needs a page named there.
bool IsContainer(const QString& cls) { return IsPages(cls) || cls == QLatin1String("TWizCtlGroup"); }

QString Msg(const char16_t* text) { return OCMessage(text); }

// It must not return: callers dereference a pointer or iterator right after the check that leads
// here, and the logical case of PropValue would otherwise run on into the default.
[[noreturn]] void FailAt(const QString& file, int line, const QString& reason)
{
    throw EDefaultInstallation(Msg(OCText::FormTextError).arg(file).arg(line).arg(reason));
}

// The words of a line: blanks separate, a word in double quotes keeps its blanks and reads
// \" \\ and \n; key="value" is one word.
QStringList Words(const QString& line, const QString& file, int number)
{
    // A line with any non-blank character gives at least one word, so callers skip blank lines
    // first and may then take the first word unchecked. As an example, hint="a b" gives the single
    // word hint=a b, with the quotes gone.
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            // Set even when nothing stands between the quotes, so "" counts as an empty word.
            // Without it an empty caption or value would vanish and the word count of the line
            // would be wrong.
            inWord = true;
            for (++i;; ++i) {
                if (i >= line.size()) FailAt(file, number, Msg(OCText::FormTextUnclosedQuote));
                const QChar q = line[i];
                if (q == u'"') break;
                if (q == u'\\' && i + 1 < line.size()) {
                    // Only \n is translated; any other character after a backslash stands for
                    // itself, so \" gives a quote and \t gives the letter t. A backslash that ends
                    // the line is kept as it is, and the line then fails as an unclosed quote.
                    const QChar n = line[++i];
                    word += n == u'n' ? QChar(u'\n') : n;
                    continue;
                }
                word += q;
            }
            continue;
        }
        if (c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord) words << word;
    return words;
}

QString Quoted(const QString& text)
{
    // The inverse of the quoted part of Words: quotes and backslashes get a backslash, and a line
    // break becomes \n because every description must stay on one line of the file.
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    return out + u'"';
}

// A word as Words reads it back: as it stands when it is plain, quoted otherwise.
QString Word(const QString& text)
{
    // Empty text is not plain: written bare it would leave no word at all, and the words after it
    // would move one place forward.
    bool plain = !text.isEmpty();
    for (const QChar c : text)
        if (c.isSpace() || c == u'"' || c == u'\\') plain = false;
    return plain ? text : Quoted(text);
}

int Number(const QString& word, const QString& file, int line)
{
    // Takes whole decimal numbers within the range of int, with a sign allowed. Whether a negative
    // or zero value makes sense is left to the caller.
    bool ok = false;
    const int n = word.toInt(&ok);
    if (!ok) FailAt(file, line, Msg(OCText::FormTextBadNumber).arg(word));
    return n;
}

QVariant PropValue(const TPropName& p, const QString& value, const QString& file, int line)
{
    // Logical values are just "true" and "false", in lower case; "1" or "yes" is refused. The
    // types without a case of their own, text and element names, keep the word as it was read.
    switch (p.type) {
    case ptInteger: return Number(value, file, line);
    case ptLogical:
        if (value == QLatin1String("true")) return true;
        if (value == QLatin1String("false")) return false;
        FailAt(file, line, Msg(OCText::FormTextBadLogical).arg(value));
    default: return value;
    }
}

QString PropText(const TPropValue& v)
{
    // The counterpart of PropValue. Text is quoted even when it is plain, so an empty value still
    // leaves a word behind it, which a "formprop" line needs to have its three words.
    switch (v.Type()) {
    case ptInteger: return QString::number(v.Value.toInt());
    case ptLogical: return v.Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return Quoted(v.Value.toString());
    }
}

// Where an element stands while the text is read: its element and the client size that its
// children may use.
struct TContainer {
    // Indices are kept instead of pointers because the element tree grows while the text is read,
    // and a growing Children list may move its elements. Children are only appended, so a path
    // once stored keeps naming the same element.
    std::vector<size_t> path;  // child indices from the form element down
    QString className;
    int width;
    int height;
};

// The properties of a class in the designers' order; a property the class does not have is
// refused.
void SortProps(std::vector<TPropValue>& props, const QString& cls, const QString& file, int line)
{
    // Walking the class's order and picking the matching values sorts them whatever order the text
    // used. A code missing from that order would be dropped silently by this pass, which is why
    // the next loop looks for such codes and refuses them.
    const std::vector<uint16_t> order = FWPropOrder(cls);
    std::vector<TPropValue> sorted;
    for (uint16_t code : order)
        for (const TPropValue& v : props)
            if (v.Code == code) sorted.push_back(v);
    for (const TPropValue& v : props)
        if (std::find(order.begin(), order.end(), v.Code) == order.end())
            FailAt(file, line, Msg(OCText::FormTextPropNotOfClass).arg(QLatin1String(PropByCode(v.Code)->name), cls));
    props = std::move(sorted);
}

TFWElement* ElementAt(TFWElement& form, const std::vector<size_t>& path)
{
    // An empty path gives the form element itself. The pointer is good only until a Children list
    // on the way to it grows, so it is fetched anew for each use.
    TFWElement* e = &form;
    for (size_t i : path) e = &e->Children[i];
    return e;
}

QString ContainerPath(const QString& container, const QString& page)
{
    // The key under which a page is found, "Tabs/Main" for page Main of control Tabs. With an
    // empty page it is the container alone, which is how a group box is named.
    return page.isEmpty() ? container : container + u'/' + page;
}

}  // namespace

TFormText ParseFormText(const QString& text, const QString& file)
{
    // Lines are handled one by one with no second pass, so "size" must come before the first
    // control, a container before its pages, and both before the controls that stand in them. The
    // name, caption, table and places lines may stand anywhere.
    TFormText out;
    TFWElement& form = out.Form.Form;
    std::map<QString, TContainer> containers;
    std::set<QString> names;
    bool sized = false;
    std::set<QString> seen;  // the lines that come once, and the form's properties
    // Line ends are unified on a copy of the text, and the loop counts from 1 over all lines,
    // blank and "#" lines included, so that the number in a message matches the one an editor
    // shows.
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (int n = 1; n <= lines.size(); ++n) {
        const QString line = lines[n - 1].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList w = Words(line, file, n);
        const QString key = w.front();
        // The count includes the keyword, while the message gives the number of words expected
        // after it. It is checked first because the code that follows, here and in the branches,
        // reads w[1] and further without looking.
        const auto need = [&](int count) {
            if (w.size() != count) FailAt(file, n, Msg(OCText::FormTextWordCount).arg(key).arg(count - 1));
            // A second size would shrink the form under controls already placed; a second
            // name, caption, table or form property would read as another form than written.
            const QString once = key == QLatin1String("formprop") ? key + u' ' + w[1] : key;
            // Pages may repeat as a keyword, since their names are checked separately; "control"
            // lines do not come through here at all. For "formprop" the property name is part of
            // the key, so two different properties are fine and the same one twice is refused.
            if (key != QLatin1String("page") && !seen.insert(once).second)
                FailAt(file, n, Msg(OCText::FormTextRepeated).arg(once));
        };
        if (key == QLatin1String("form")) {
            need(2);
            out.Alias = w[1];
            // Taken only while no caption has been read, so the caption wins whichever of the two
            // lines comes first.
            if (form.Header.Name.isEmpty()) form.Header.Name = w[1];
        } else if (key == QLatin1String("caption")) {
            need(2);
            // The designer keeps the caption as the form element's name.
            out.Caption = w[1];
            form.Header.Name = w[1];
        } else if (key == QLatin1String("table")) {
            need(2);
            out.TableAlias = w[1];
        } else if (key == QLatin1String("places")) {
            need(2);
            out.PlaceType = w[1];
        } else if (key == QLatin1String("size")) {
            need(3);
            form.Header.Right = Number(w[1], file, n);
            form.Header.Bottom = Number(w[2], file, n);
            // A form of exactly 1024 by 768 still passes. The left and top edges are not written
            // in the text; right and bottom therefore serve as the width and height that controls
            // are measured against.
            if (form.Header.Right <= 0 || form.Header.Bottom <= 0 || form.Header.Right > kScreenWidth ||
                form.Header.Bottom > kScreenHeight)
                FailAt(file, n, Msg(OCText::FormTextTooLarge).arg(kScreenWidth).arg(kScreenHeight));
            sized = true;
        } else if (key == QLatin1String("formprop")) {
            need(3);
            const TPropName* p = PropByName(w[1]);
            if (!p) FailAt(file, n, Msg(OCText::FormTextUnknownProp).arg(w[1]));
            form.Props.emplace_back(MakePropCode(p->number, p->type), PropValue(*p, w[2], file, n));
        } else if (key == QLatin1String("page")) {
            need(4);
            const auto it = containers.find(w[1]);
            if (it == containers.end() || !IsPages(it->second.className))
                FailAt(file, n, Msg(OCText::FormTextNoContainer).arg(w[1]));
            if (w[2].contains(u'/')) FailAt(file, n, Msg(OCText::FormTextSlashInName).arg(w[2]));
            // Page names share one set with control names, so a page can repeat neither a
            // control's name nor that of a page in another page control.
            if (containers.count(ContainerPath(w[1], w[2])) || !names.insert(w[2]).second)
                FailAt(file, n, Msg(OCText::FormTextDuplicate).arg(w[2]));
            ElementAt(form, it->second.path)->Parents.Add({w[2], w[3]});
            // A page is not an element of its own. Its entry repeats the path and client size of
            // the page control, so a control placed on it becomes a child of that control and
            // ParentIndex alone tells the page.
            TContainer page = it->second;
            containers.emplace(ContainerPath(w[1], w[2]), page);
        } else if (key == QLatin1String("control")) {
            // Each control is checked against its container at once, and the outermost container
            // is the form, whose size must be known by now.
            if (!sized) FailAt(file, n, Msg(OCText::FormTextNoSize));
            if (w.size() < 7) FailAt(file, n, Msg(OCText::FormTextWordCount).arg(key).arg(6));
            TFWElement e;
            e.Header.ClassName = w[1];
            e.Header.Name = w[2];
            if (!IsKnownClass(w[1])) FailAt(file, n, Msg(OCText::FormTextUnknownClass).arg(w[1]));
            // "/" parts a container from its page in "in=".
            if (w[2].contains(u'/')) FailAt(file, n, Msg(OCText::FormTextSlashInName).arg(w[2]));
            if (!names.insert(w[2]).second) FailAt(file, n, Msg(OCText::FormTextDuplicate).arg(w[2]));
            const int x = Number(w[3], file, n), y = Number(w[4], file, n);
            const int width = Number(w[5], file, n), height = Number(w[6], file, n);
            e.Header.Left = x;
            e.Header.Top = y;
            // Far too large numbers only fail the check below.
            e.Header.Right = int(qint64(x) + width);
            e.Header.Bottom = int(qint64(y) + height);
            QString in;
            for (int i = 7; i < w.size(); ++i) {
                // Zero is refused along with -1: a word such as "=x" has no property name in front
                // of the sign. Only the first "=" divides, so a value may contain more of them.
                const qsizetype eq = w[i].indexOf(u'=');
                if (eq <= 0) FailAt(file, n, Msg(OCText::FormTextUnknownProp).arg(w[i]));
                const QString name = w[i].left(eq), value = w[i].mid(eq + 1);
                // "in" says where the control stands and is not stored as a property. It may come
                // anywhere among the properties, which is why the container is looked up only
                // after this loop.
                if (name == QLatin1String("in")) {
                    in = value;
                    continue;
                }
                const TPropName* p = PropByName(name);
                if (!p) FailAt(file, n, Msg(OCText::FormTextUnknownProp).arg(name));
                const uint16_t code = MakePropCode(p->number, p->type);
                for (const TPropValue& v : e.Props)
                    if (v.Code == code) FailAt(file, n, Msg(OCText::FormTextDuplicate).arg(name));
                e.Props.emplace_back(code, PropValue(*p, value, file, n));
            }
            SortProps(e.Props, w[1], file, n);
            // Without "in=" the path stays empty and the parent is the form element, with the
            // form's full size as the room available.
            std::vector<size_t> parentPath;
            int cw = form.Header.Right, ch = form.Header.Bottom;
            if (!in.isEmpty()) {
                const auto it = containers.find(in);
                if (it == containers.end()) FailAt(file, n, Msg(OCText::FormTextNoContainer).arg(in));
                const qsizetype slash = in.indexOf(u'/');
                // A page control cannot take a child directly, because the child would belong to
                // no page. For "Tabs/Main" the slash is at 4, and the part after it, "Main", gives
                // the page index stored in ParentIndex.
                if (IsPages(it->second.className) && slash < 0) FailAt(file, n, Msg(OCText::FormTextNoPage).arg(in));
                parentPath = it->second.path;
                cw = it->second.width;
                ch = it->second.height;
                if (slash >= 0) e.ParentIndex = ElementAt(form, parentPath)->Parents.IndexOf(in.mid(slash + 1));
            }
            // Positions are relative to the container, and the far edge may touch its border: in a
            // width of 400, x 350 with width 50 fits and width 51 does not. The sums are made in
            // 64 bits so that huge numbers cannot wrap round and seem to fit.
            if (width <= 0 || height <= 0 || x < 0 || y < 0 || qint64(x) + width > cw || qint64(y) + height > ch)
                FailAt(file, n, Msg(OCText::FormTextOutside).arg(w[2], in.isEmpty() ? out.Alias : in));
            TFWElement* parent = ElementAt(form, parentPath);
            parent->Children.push_back(std::move(e));
            if (IsContainer(w[1])) {
                // The new element is the last child just added, so its path is the parent's path
                // plus that index. Storing the entry now lets the lines that follow use the
                // container, and nested containers get ever smaller client sizes.
                std::vector<size_t> made = parentPath;
                made.push_back(parent->Children.size() - 1);
                const bool pages = IsPages(w[1]);
                containers[w[2]] = TContainer{made, w[1], width - (pages ? kPagesFrameWidth : kGroupFrameWidth),
                                              height - (pages ? kPagesFrameHeight : kGroupFrameHeight)};
            }
        } else {
            FailAt(file, n, Msg(OCText::FormTextUnknownKeyword).arg(key));
        }
    }
    // These can be decided only after the last line, since the "form" line may come anywhere and a
    // text without controls never reaches the size check above.
    if (out.Alias.isEmpty()) FailAt(file, 1, Msg(OCText::FormTextNoName));
    if (!sized) FailAt(file, lines.size(), Msg(OCText::FormTextNoSize));
    // The table alias is added after the loop, wherever its line stood, and SortProps then moves
    // it to its place in the order for the form element, which the empty class name selects.
    if (!out.TableAlias.isEmpty()) form.Props.emplace_back(kFormTableCode, out.TableAlias);
    SortProps(form.Props, QString(), file, 1);
    return out;
}

namespace {

void WriteControls(const TFWElement& parent, const QString& in, QStringList& lines)
{
    // Each control is followed by its own pages and then by its children, the order ParseFormText
    // needs to find a container before anything refers to it. Sizes are computed back from the
    // edges: left 10 and right 110 are written as 10 and width 100.
    for (const TFWElement& e : parent.Children) {
        QString line = QStringLiteral("control %1 %2 %3 %4 %5 %6")
                           .arg(e.Header.ClassName, Word(e.Header.Name))
                           .arg(e.Header.Left)
                           .arg(e.Header.Top)
                           .arg(e.Header.Right - e.Header.Left)
                           .arg(e.Header.Bottom - e.Header.Top);
        // Direct children of the form get no "in=", matching the empty path the reader uses for
        // them. For the others the page is looked up by ParentIndex and joined to the container's
        // name as "Tabs/Main".
        if (!in.isEmpty()) {
            const TParentProp page = parent.Parents.Get(e.ParentIndex);
            line += QStringLiteral(" in=") + Word(ContainerPath(in, page.Name));
        }
        for (const TPropValue& v : e.Props) {
            const TPropName* p = PropByCode(v.Code);
            line += u' ' + QLatin1String(p ? p->name : "?") + u'=' + PropText(v);
        }
        lines << line;
        for (int i = 0; i < e.Parents.Count(); ++i)
            lines << QStringLiteral("page %1 %2 %3")
                         .arg(Word(e.Header.Name), Word(e.Parents.Get(i).Name), Quoted(e.Parents.Get(i).Caption));
        WriteControls(e, e.Header.Name, lines);
    }
}

}  // namespace

QString FormTextOf(const TFormText& text)
{
    // Writes the lines that ParseFormText reads, in an order it accepts, with "size" ahead of the
    // controls. The table alias comes from the "table" line, so its property is left out below;
    // written twice it would be a second entry on reading.
    const TFWElement& form = text.Form.Form;
    QStringList lines{QStringLiteral("form ") + Word(text.Alias)};
    // Without a caption line the form element takes the form's name.
    if (!text.Caption.isEmpty() || form.Header.Name != text.Alias) lines << QStringLiteral("caption ") + Quoted(text.Caption);
    if (!text.TableAlias.isEmpty()) lines << QStringLiteral("table ") + Word(text.TableAlias);
    if (!text.PlaceType.isEmpty()) lines << QStringLiteral("places ") + Word(text.PlaceType);
    lines << QStringLiteral("size %1 %2").arg(form.Header.Right - form.Header.Left).arg(form.Header.Bottom - form.Header.Top);
    for (const TPropValue& v : form.Props) {
        if (v.Code == kFormTableCode) continue;
        const TPropName* p = PropByCode(v.Code);
        lines << QStringLiteral("formprop ") + QLatin1String(p ? p->name : "?") + u' ' + PropText(v);
    }
    WriteControls(form, QString(), lines);
    return lines.join(u'\n') + u'\n';
}

std::vector<TFormPlaceRef> FormPlaces(const TFWForm& form)
{
    // Collects depth first, each control before its children, so the first missing place reported
    // is the first in the tree. The form element's own properties are not examined.
    std::vector<TFormPlaceRef> out;
    std::function<void(const TFWElement&)> walk = [&](const TFWElement& e) {
        for (const TFWElement& c : e.Children) {
            for (const TPropValue& v : c.Props) {
                if (v.Code != kPlaceCode) continue;
                QString place = v.Value.toString();
                // Only the name in front of the first ";" counts, and an index in brackets is cut
                // off as well: "Sum[2];x" gives "Sum". Without a ";" the position is -1, for which
                // QString::left gives the whole text.
                place = place.left(place.indexOf(u';')).trimmed();
                if (const qsizetype b = place.indexOf(u'['); b >= 0) place = place.left(b).trimmed();
                if (!place.isEmpty()) out.push_back({c.Header.Name, place});
            }
            walk(c);
        }
    };
    walk(form.Form);
    return out;
}

void BuildFormPlaces(const TFormText& form, TMasOb& places)
{
    // A form without a table gets the standard places alone, and its PlaceType is not looked at.
    if (form.TableAlias.isEmpty()) {
        places.AddStandardPlaces(QString());
        return;
    }
    // The table must already be known to the table manager, so the table descriptions have to be
    // in place before forms that name a table are installed.
    TTblInfo info;
    if (!GetTblMan()->GetTblInfo(form.TableAlias, info))
        throw EDefaultInstallation(Msg(OCText::FormTextNoTable).arg(form.Alias, form.TableAlias));
    places.Build(info, TMasOb::mbNoColumns);
    places.AddTypePlaces(form.PlaceType);
}

void CheckFormPlaces(const TFormText& form, TMasOb& places, const QString& file)
{
    // Expects places filled by BuildFormPlaces for the same form. It stops at the first control
    // whose place is not found, and the message names the file, the control and the place.
    for (const TFormPlaceRef& ref : FormPlaces(form.Form))
        if (!places.FindMesto(ref.Place))
            throw EDefaultInstallation(Msg(OCText::FormTextNoPlace).arg(file, ref.Control, ref.Place));
}

std::vector<TFormFile> DefaultFormFiles(const QString& contentDir)
{
    const QDir dir(QDir(contentDir.isEmpty() ? kContent : contentDir).filePath(QStringLiteral("forms")));
    std::vector<TFormFile> out;
    // Sorting by name makes the order of the forms, and so the first error reported, the same on
    // each run. An empty result is an error here, unlike with print forms.
    for (const QString& name : dir.entryList({QStringLiteral("*.FRM")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) throw EDefaultInstallation(Msg(OCText::InstallContentMissing).arg(f.fileName()));
        out.push_back({name, QString::fromUtf8(f.readAll())});
    }
    if (out.empty()) throw EDefaultInstallation(Msg(OCText::InstallContentMissing).arg(dir.path()));
    return out;
}

namespace {

// One line of MASOB.TXT: its kind and its properties.
struct TPlaceLine {
    // The line number is kept because keys, types and references are checked long after the file
    // has been read, and those messages still have to point at the line.
    int Number = 0;
    QString Kind;
    std::map<QString, QString> Props;
    // A key that is absent and one with an empty value both give an empty string, so writing
    // spr="" is the same as leaving it out.
    QString Get(const char* name) const
    {
        const auto it = Props.find(QLatin1String(name));
        return it == Props.end() ? QString() : it->second;
    }
};

std::vector<TPlaceLine> ReadPlaceLines(const QString& contentDir, QString& fileName)
{
    // Set before the file is opened, so the caller has the name for its own messages about these
    // lines.
    fileName = QDir(contentDir.isEmpty() ? kContent : contentDir).filePath(QStringLiteral("MASOB.TXT"));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EDefaultInstallation(Msg(OCText::InstallContentMissing).arg(fileName));
    const QStringList lines = QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    std::vector<TPlaceLine> out;
    for (int n = 1; n <= lines.size(); ++n) {
        const QString line = lines[n - 1].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList w = Words(line, fileName, n);
        TPlaceLine l;
        l.Number = n;
        l.Kind = w.front();
        if (l.Kind != QLatin1String("base") && l.Kind != QLatin1String("group") && l.Kind != QLatin1String("place"))
            FailAt(fileName, n, Msg(OCText::FormTextUnknownKeyword).arg(l.Kind));
        for (int i = 1; i < w.size(); ++i) {
            const qsizetype eq = w[i].indexOf(u'=');
            if (eq <= 0) FailAt(fileName, n, Msg(OCText::FormTextUnknownProp).arg(w[i]));
            // A key repeated on one line is not refused; the later value replaces the earlier one.
            l.Props[w[i].left(eq)] = w[i].mid(eq + 1);
        }
        out.push_back(std::move(l));
    }
    return out;
}

const std::map<QString, TValueType>& ValueTypes()
{
    // Built once and kept, which also matters to callers: they compare a find on one call with the
    // end of another, and that holds only if both calls give the same map.
    static const std::map<QString, TValueType> types = {
        {QStringLiteral("number"), vtNumber},   {QStringLiteral("string"), vtString},
        {QStringLiteral("date"), vtDate},       {QStringLiteral("logical"), vtLogical},
        {QStringLiteral("integer"), vtInteger}, {QStringLiteral("grid"), vtSpecial1},
        {QStringLiteral("command"), vtSpecial2},
    };
    return types;
}

// althint, ctrlhint and shifthint: the hints of the alternative look-up's Alt+F7, Ctrl+F7 and
// Shift+F7 (a key without its hint stays off).
const char* const kBaseKeys[] = {"name",    "type", "caption", "table",    "category", "valid",
                                 "spr",     "alt",  "init",    "althint", "ctrlhint", "shifthint"};
const char* const kGroupKeys[] = {"code", "caption"};
// flags: the place's option bits (2: its amounts are added up when a document is made from several).
const char* const kPlaceKeys[] = {"group", "name", "base", "field", "caption", "formula", "table", "flags"};

template <size_t N>
void CheckKeys(const TPlaceLine& l, const char* const (&keys)[N], const QString& file)
{
    // The array size is deduced from the argument, so a key list can grow without a count to
    // maintain. A misspelt key fails here; otherwise it would simply read as missing.
    for (const auto& [key, value] : l.Props) {
        bool known = false;
        for (const char* k : keys) known = known || key == QLatin1String(k);
        if (!known) FailAt(file, l.Number, Msg(OCText::FormTextUnknownProp).arg(key));
    }
}

}  // namespace

namespace {

// The bases, groups and places of the content into the store; with `onlyMissing` the store's
// own bases, groups and places of the same names stay as they are. Gives how many were added.
int PutDefaultPlaces(const QString& storeFile, const QString& contentDir, bool onlyMissing)
{
    QString file;
    const std::vector<TPlaceLine> lines = ReadPlaceLines(contentDir, file);
    // The content has been read by now, so a missing file or malformed line stops the work before
    // any store is created. The new file is signed and closed before TMBases opens it by name.
    if (!onlyMissing) {
        TConfigBaseFile store;
        if (!store.CreateFile(storeFile, kDefaultDatBlockSize)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(storeFile));
        store.SetSign(1, QStringLiteral("EM"));
        store.Close();
    }
    TMBases bases(storeFile);
    bases.Load();
    int added = 0;
    std::set<QString> baseNames;
    // All bases go in before any group or place is handled, so a place line may stand above the
    // line of its base in the file.
    for (const TPlaceLine& l : lines) {
        if (l.Kind != QLatin1String("base")) continue;
        CheckKeys(l, kBaseKeys, file);
        const auto type = ValueTypes().find(l.Get("type"));
        if (l.Get("name").isEmpty() || type == ValueTypes().end())
            FailAt(file, l.Number, Msg(OCText::FormTextBadValue).arg(QStringLiteral("type"), l.Get("type")));
        // The name is noted before the store is asked, so it counts as known even when the store
        // keeps its own base, and places that refer to it still pass the check below. Upper case
        // makes "Sum" and "SUM" the same base.
        if (!baseNames.insert(l.Get("name").toUpper()).second) FailAt(file, l.Number, Msg(OCText::FormTextDuplicate).arg(l.Get("name")));
        const auto valid = [&](const char* key) { return l.Get(key).isEmpty() ? nullptr : new TMValid(l.Get(key), QString()); };
        TMSpr* spr = l.Get("spr").isEmpty() ? nullptr : new TMSpr(l.Get("spr"), QString());
        TMShiftSpr* alt = l.Get("alt").isEmpty() ? nullptr
                                                  : new TMShiftSpr(l.Get("alt"), QString(), l.Get("althint"),
                                                                   l.Get("ctrlhint"), l.Get("shifthint"));
        TMInit* init = l.Get("init").isEmpty() ? nullptr : new TMInit(l.Get("init"), QString());
        auto* base = new TMBase(type->second, l.Get("name"), l.Get("caption"), QString(), l.Get("table"), l.Get("category"),
                                valid("valid"), spr, nullptr, alt, init, QString(), QString(), QString());
        // The base was built from the content line before this look-up, so when the store already
        // has one of that name the new object is deleted and not counted.
        if (onlyMissing && bases.FindBase(l.Get("name"))) {
            delete base;
            continue;
        }
        if (!bases.AddBase(base)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(storeFile));
        ++added;
    }
    std::set<QString> places;
    for (const TPlaceLine& l : lines) {
        if (l.Kind == QLatin1String("group")) {
            CheckKeys(l, kGroupKeys, file);
            // The loaded group belongs to this code and is freed by the unique_ptr; only its
            // existence matters. A loaded place, further down, is given back with Release instead.
            if (onlyMissing)
                if (std::unique_ptr<TMGroup> own(bases.LoadStoredGroup(l.Get("code"))); own) continue;
            TMGroup group(l.Get("code"), l.Get("caption"));
            if (!bases.SaveStoredGroup(group)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(storeFile));
            ++added;
        } else if (l.Kind == QLatin1String("place")) {
            CheckKeys(l, kPlaceKeys, file);
            if (!baseNames.count(l.Get("base").toUpper())) FailAt(file, l.Number, Msg(OCText::FormTextBadValue).arg(QStringLiteral("base"), l.Get("base")));
            TMesto place(TMName(l.Get("base"), l.Get("name"), l.Get("field"), l.Get("caption"), l.Get("group"), l.Get("table"),
                                l.Get("formula")),
                         1, 0);
            if (!l.Get("flags").isEmpty()) {
                bool ok = false;
                place.Flags = l.Get("flags").toInt(&ok);
                if (!ok) FailAt(file, l.Number, Msg(OCText::FormTextBadValue).arg(QStringLiteral("flags"), l.Get("flags")));
            }
            // Duplicates are judged by the full name, and before the store is consulted, so a
            // repeated place in the content is an error in both modes.
            if (!places.insert(place.FullName()).second) FailAt(file, l.Number, Msg(OCText::FormTextDuplicate).arg(place.FullName()));
            if (onlyMissing)
                if (TMesto* own = bases.LoadStoredMesto(place.FullName())) {
                    own->Release();
                    continue;
                }
            if (!bases.SaveStoredMesto(place)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(storeFile));
            ++added;
        }
    }
    return added;
}

}  // namespace

void WriteDefaultPlaces(const QString& storeFile, const QString& contentDir) { PutDefaultPlaces(storeFile, contentDir, false); }

int AddMissingDefaultPlaces(const QString& storeFile, const QString& contentDir)
{
    // A missing store is left missing and counts as nothing added; no file is created here.
    if (!QFileInfo::exists(storeFile)) return 0;
    return PutDefaultPlaces(storeFile, contentDir, true);
}

QStringList DefaultPlaceActions(const QString& contentDir)
{
    QString file;
    QStringList out;
    // Gathers the action names that the bases refer to, each once and in order of first
    // appearance. The file name filled in by the reader is not needed here.
    for (const TPlaceLine& l : ReadPlaceLines(contentDir, file))
        if (l.Kind == QLatin1String("base"))
            for (const char* key : {"valid", "spr", "alt", "init"})
                if (!l.Get(key).isEmpty() && !out.contains(l.Get(key))) out << l.Get(key);
    return out;
}

void InstallDefaultForms(const QString& folder, const QString& contentDir)
{
    const QString masob = QDir(folder).filePath(QStringLiteral("MASOB.DAT"));
    const QString forms = QDir(folder).filePath(QStringLiteral("FORMS.DAT"));
    WriteDefaultPlaces(masob, contentDir);

    // The forms are checked against the places of the new store.
    TMBases bases(masob);
    // The form checks look places up through the current global bases, so the new store takes
    // their place for the time being. The standard register is dropped with each switch so that
    // one built on the other bases is not used.
    TMBases* previous = SetMBases(&bases);
    DropStandardRegister();
    // Restores the former bases on every way out, exceptions included. Being declared after the
    // local bases object, it is destroyed first, so the global pointer never refers to a destroyed
    // object.
    struct TRestore {
        TMBases* previous;
        ~TRestore()
        {
            SetMBases(previous);
            DropStandardRegister();
        }
    } restore{previous};

    // All forms are parsed, checked and turned into bytes before FORMS.DAT is created, so an error
    // in any of them leaves an existing FORMS.DAT untouched. MASOB.DAT has already been written at
    // that point.
    std::vector<std::pair<TFormText, QByteArray>> built;
    std::set<QString> aliases;
    for (const TFormFile& f : DefaultFormFiles(contentDir)) {
        TFormText form = ParseFormText(f.Text, f.FileName);
        if (!aliases.insert(form.Alias.toUpper()).second)
            FailAt(f.FileName, 1, Msg(OCText::FormTextDuplicate).arg(form.Alias));
        TMasOb places;
        BuildFormPlaces(form, places);
        CheckFormPlaces(form, places, f.FileName);
        // Has to come before the next line, which moves the form away.
        QByteArray bytes = WriteFWForm(form.Form);
        built.emplace_back(std::move(form), std::move(bytes));
    }

    {
        // The inner block creates an empty, signed store and closes it, since the items below are
        // saved through the file name and not through this object.
        TConfigBaseFile store;
        if (!store.CreateFile(forms, kDefaultDatBlockSize)) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(forms));
        store.SetSign(1, GetFWMan().Signature());
        store.Close();
    }
    try {
        for (auto& [form, bytes] : built) {
            TWMan::TItem item;
            item.Alias = form.Alias;
            item.Caption = form.Caption;
            item.TableAlias = form.TableAlias;
            item.DatFile = forms;
            item.Controls.SetBytes(bytes);
            GetFWMan().SaveItem(1, item, item.Alias);
        }
    } catch (...) {
        // A store holding only some of the forms is removed before the error goes on to the
        // caller.
        QFile::remove(forms);
        throw;
    }
}

namespace {

constexpr uint16_t kPrintRect = 614;
constexpr uint16_t kPrintRich = 566;
constexpr uint16_t kPrintFixedHeight = 580;
constexpr uint16_t kPrintBorder = 628;
constexpr uint16_t kGridSource = 419;
const char* const kGridSections[] = {"Header", "Details", "Itogi"};

qint64 Millimetres(const QString& word, const QString& file, int line)
{
    // Lengths are kept in ten-thousandths of a millimetre: "12.5" becomes 125000. Rounding is
    // needed because a decimal fraction times 10000 may fall just beside the whole number.
    // Negative values and those above 2000 mm are refused.
    bool ok = false;
    const double mm = word.toDouble(&ok);
    if (!ok || mm < 0 || mm > 2000) FailAt(file, line, Msg(OCText::FormTextBadNumber).arg(word));
    return qRound64(mm * 10000);
}

TFWMmRect MmRect(const QStringList& w, int at, const QString& file, int line)
{
    // The four words are edges, not a position and a size as on a "control" line. The caller must
    // have checked that they exist, and the word in front of them must be the name, which the
    // message uses.
    const TFWMmRect r{Millimetres(w[at], file, line), Millimetres(w[at + 1], file, line), Millimetres(w[at + 2], file, line),
                      Millimetres(w[at + 3], file, line)};
    if (r.Right <= r.Left || r.Bottom <= r.Top) FailAt(file, line, Msg(OCText::FormTextBadRect).arg(w[at - 1]));
    return r;
}

// The rich text of a field: each line a paragraph, each «…» item a protected run.
QByteArray PrintRichText(const QString& text, const TRichFormat& format, TRichAlign align, const QString& file, int line)
{
    // For "Sum «Total» net" the runs are "Sum ", the protected "«Total»" with its marks, and "
    // net". An empty line still gives a paragraph, without runs, so blank lines keep their height
    // from the paragraph mark's format.
    TRichText rich;
    for (const QString& paragraph : text.split(u'\n')) {
        TRichParagraph& p = rich.Paragraphs.emplace_back();
        p.Align = align;
        p.Mark = format;
        qsizetype at = 0;
        while (at < paragraph.size()) {
            const qsizetype open = paragraph.indexOf(u'«', at);
            if (open < 0) {
                p.Runs.push_back({format, paragraph.mid(at)});
                break;
            }
            if (open > at) p.Runs.push_back({format, paragraph.mid(at, open - at)});
            // An item must close within its own paragraph, because the text has already been split
            // at line breaks. A closing mark without an opening one is ordinary text.
            const qsizetype close = paragraph.indexOf(u'»', open);
            if (close < 0) FailAt(file, line, Msg(OCText::FormTextUnclosedItem));
            TRichFormat item = format;
            item.Protected = true;
            p.Runs.push_back({item, paragraph.mid(open, close + 1 - open)});
            at = close + 1;
        }
    }
    return WriteRtf(rich);
}

// A text field from the words after its rectangle: the options, then the text.
TFWElement PrintField(const QString& name, const TFWMmRect& rect, const QStringList& w, int from, const QString& file, int line)
{
    TFWElement e;
    e.Header = {QStringLiteral("TWizCtlEditPrt"), name, 0, 0, 0, 0};
    TRichFormat format;
    format.Face = QStringLiteral("Arial");
    format.HalfPoints = 18;
    TRichAlign align = TRichAlign::Left;
    bool border = false;
    bool fixed = true;
    // The last word is left out of the loop because it is the text, even when it reads like an
    // option: a field whose text is "bold" stays plain. Options may come in any order, and an
    // unknown one is refused.
    for (int i = from; i < w.size() - 1; ++i) {
        const QString& o = w[i];
        if (o == QLatin1String("bold")) format.Bold = true;
        else if (o == QLatin1String("italic")) format.Italic = true;
        else if (o == QLatin1String("center")) align = TRichAlign::Center;
        else if (o == QLatin1String("right")) align = TRichAlign::Right;
        else if (o == QLatin1String("border")) border = true;
        else if (o == QLatin1String("grow")) fixed = false;
        else if (o.startsWith(QLatin1String("size="))) {
            const int points = Number(o.mid(5), file, line);
            if (points < 4 || points > 72) FailAt(file, line, Msg(OCText::FormTextBadValue).arg(QStringLiteral("size"), o.mid(5)));
            // The format counts in half points, so size=12 is stored as 24, and the default of 18
            // above means 9 points.
            format.HalfPoints = points * 2;
        } else
            FailAt(file, line, Msg(OCText::FormTextUnknownProp).arg(o));
    }
    // The properties are put in directly in this fixed order; print elements do not pass through
    // SortProps.
    e.Props.push_back(TPropValue(kPrintRect, FWMmRectToBytes(rect)));
    e.Props.push_back(TPropValue(kPrintRich, PrintRichText(w.last(), format, align, file, line)));
    e.Props.push_back(TPropValue(kPrintFixedHeight, fixed));
    e.Props.push_back(TPropValue(kPrintBorder, border));
    return e;
}

}  // namespace

TPrintFormText ParsePrintFormText(const QString& text, const QString& fileName)
{
    TPrintFormText out;
    out.Form.Form.Header = {QString(), QString(), 0, 0, 794, 1123};
    std::set<QString> names;
    // Holds each grid's index among the form's children, not a pointer, since later fields and
    // grids make that list grow. Keys are in upper case, so a cell may write the grid's name in
    // another case.
    std::map<QString, size_t> grids;
    const QStringList lines = text.split(u'\n');
    for (int n = 1; n <= lines.size(); ++n) {
        const QString line = lines[n - 1].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList w = Words(line, fileName, n);
        const QString& key = w[0];
        // Lines that end in a field need at least a given number of words, as options may stand
        // before the text; the others need an exact number. Either way the fixed positions read
        // afterwards are sure to exist.
        const auto need = [&](int count, bool atLeast) {
            if (atLeast ? w.size() < count : w.size() != count) FailAt(fileName, n, Msg(OCText::FormTextWordCount).arg(key).arg(count - 1));
        };
        // Fields, grids and cells share one set of names, compared without regard to case.
        const auto newName = [&](const QString& name) {
            if (!names.insert(name.toUpper()).second) FailAt(fileName, n, Msg(OCText::FormTextDuplicate).arg(name));
        };
        if (key == QLatin1String("form")) {
            need(2, false);
            if (!out.Alias.isEmpty()) FailAt(fileName, n, Msg(OCText::FormTextRepeated).arg(key));
            out.Alias = w[1];
            out.Form.Form.Header.Name = w[1];
        } else if (key == QLatin1String("text")) {
            need(7, true);
            newName(w[1]);
            out.Form.Form.Children.push_back(PrintField(w[1], MmRect(w, 2, fileName, n), w, 6, fileName, n));
        } else if (key == QLatin1String("grid")) {
            need(7, false);
            newName(w[1]);
            TFWElement g;
            g.Header = {QStringLiteral("TWizCtlGridPrt"), w[1], 0, 0, 0, 0};
            // The rectangle must stay the grid's first property, because the "cell" branch reads
            // it back as Props[0].
            g.Props.push_back(TPropValue(kPrintRect, FWMmRectToBytes(MmRect(w, 2, fileName, n))));
            g.Props.push_back(TPropValue(kGridSource, w[6]));
            // The sections play the part that pages play on a screen form: a cell is a child of
            // the grid, and its ParentIndex says which section it belongs to.
            for (const char* s : kGridSections) g.Parents.Add({QLatin1String(s), QLatin1String(s)});
            grids[w[1].toUpper()] = out.Form.Form.Children.size();
            out.Form.Form.Children.push_back(std::move(g));
        } else if (key == QLatin1String("cell")) {
            need(9, true);
            const auto grid = grids.find(w[1].toUpper());
            if (grid == grids.end()) FailAt(fileName, n, Msg(OCText::FormTextNoContainer).arg(w[1]));
            TFWElement& g = out.Form.Form.Children[grid->second];
            const int section = g.Parents.IndexOf(w[2]);
            if (section < 0) FailAt(fileName, n, Msg(OCText::FormTextBadSection).arg(w[2]));
            newName(w[3]);
            const TFWMmRect cell = MmRect(w, 4, fileName, n);
            const TFWMmRect area = FWMmRectFromBytes(g.Props[0].Value.toByteArray());
            // A cell's rectangle starts from the grid's own corner, so its right edge is compared
            // with the grid's width: in a grid from 10 to 200 mm a cell may reach 190 mm.
            if (cell.Right > area.Right - area.Left) FailAt(fileName, n, Msg(OCText::FormTextOutside).arg(w[3], w[1]));
            TFWElement f = PrintField(w[3], cell, w, 8, fileName, n);
            f.ParentIndex = section;
            g.Children.push_back(std::move(f));
        } else {
            FailAt(fileName, n, Msg(OCText::FormTextUnknownKeyword).arg(key));
        }
    }
    if (out.Alias.isEmpty()) FailAt(fileName, 1, Msg(OCText::FormTextNoName));
    return out;
}

std::vector<TFormFile> DefaultPrintFormFiles(const QString& contentDir)
{
    const QDir dir(QDir(contentDir.isEmpty() ? kContent : contentDir).filePath(QStringLiteral("prints")));
    std::vector<TFormFile> out;
    // A missing or empty folder gives an empty list and no error, so content without print forms
    // is accepted.
    for (const QString& name : dir.entryList({QStringLiteral("*.PRT")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) throw EDefaultInstallation(Msg(OCText::InstallContentMissing).arg(f.fileName()));
        out.push_back({name, QString::fromUtf8(f.readAll())});
    }
    return out;
}

void InstallDefaultPrintForms(const QString& folder, const QString& contentDir)
{
    std::vector<std::pair<TFormFile, TPrintFormText>> built;
    // All texts are parsed before the store is opened, so a faulty one changes nothing in it. With
    // no print forms TMPLS.DAT is not opened and need not exist.
    for (const TFormFile& f : DefaultPrintFormFiles(contentDir)) built.emplace_back(f, ParsePrintFormText(f.Text, f.FileName));
    if (built.empty()) return;
    const QString file = QDir(folder).filePath(QStringLiteral("TMPLS.DAT"));
    TConfigBaseFile store;
    if (!store.Open(file, false, QStringLiteral("PR"))) throw EDefaultInstallation(Msg(OCText::InstallWriteFailed).arg(file));
    try {
        for (const auto& [source, form] : built) {
            // The part is looked up by the form's alias and has to be there already, so the
            // templates themselves must be installed before this runs. An alias without a part is
            // an error naming the source file.
            const int part = store.OpenPart(-1, form.Alias, false);
            if (part < 1) throw EDefaultInstallation(Msg(OCText::PrintFormTextNoForm).arg(source.FileName, form.Alias));
            // The old collection is deleted and made anew, so no record of the former layout
            // remains beside the single one written here. Collection and part are closed in the
            // reverse order of opening, before the next form.
            store.DeleteCollection(part, QStringLiteral("Controls"));
            const int coll = store.OpenCollection(part, QStringLiteral("Controls"), true);
            const QByteArray bytes = WriteFWForm(form.Form);
            store.WriteBinary(coll, 0, qint32(bytes.size()), bytes.constData());
            store.CloseCollection(coll);
            store.ClosePart(part);
        }
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
}
