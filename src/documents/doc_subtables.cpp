/*
 * Turns the subordinate table setting into entries and back. Parse cuts the text at ";" and builds
 * a table for each piece, while ToText writes those tables back over the entry strings, so edits
 * to a table reach the text only through it.
 */
#include "documents/doc_subtables.h"

#include "platform/base/exception.h"

#include <QStringList>

namespace {

// A sign, a blank or an empty text fails, so after this test toInt can fail only by overflow.
bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The trimmed text before the first "," and the trimmed rest after it.
QString TakePart(QString& rest)
{
    // Cuts the part off the caller's text, so successive calls yield successive parts; without a
    // comma the whole text is taken and nothing remains.
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0) {
        QString part = rest.trimmed();
        rest.clear();
        return part;
    }
    QString part = rest.left(comma).trimmed();
    rest = rest.mid(comma + 1).trimmed();
    return part;
}

}  // namespace

void TReeTables::Parse(const QString& text)
{
    ClearTables();
    if (text.trimmed().isEmpty()) return;
    for (const QString& piece : text.split(u';')) {
        const qsizetype eq = piece.indexOf(u'=');
        // "A=X, Y,3" gives "X", then "Y", and leaves "3" as the flags; "A=X,Y" leaves nothing and
        // the flags stay 0.
        QString rest = eq < 0 ? QString() : piece.mid(eq + 1).trimmed();
        QString ids = TakePart(rest);
        QString tip = TakePart(rest);
        qint32 flags = 0;
        if (DigitsOnly(rest)) {
            bool ok = false;
            flags = rest.toInt(&ok);
            if (!ok)
                throw Exception(QStringLiteral("Флаги подчиненной таблицы '%1' не помещаются в целое число: %2")
                                    .arg(eq < 0 ? QString() : piece.left(eq), rest));
        }
        Add(piece, std::make_unique<TReeTable>(ids, tip, flags));
    }
}

QString TReeTables::ToText()
{
    QString result;
    for (int i = 0; i < Count(); ++i) {
        Entry& e = entries_[size_t(i)];
        if (e.Table) {
            QString t = Name(i) + u'=' + e.Table->IdsField + u',' + e.Table->TipField;
            // Zero flags are left out, giving "A=X,Y", which Parse reads back as 0.
            if (e.Table->Flags != 0) t += u',' + QString::number(e.Table->Flags);
            e.Text = t;
        }
        // No separator is written while the result is still blank, so leading blank entries leave
        // no ";" behind.
        if (!result.trimmed().isEmpty()) result += u';';
        result += e.Text;
    }
    return result;
}

QString TReeTables::Name(int index) const
{
    const QString& s = String(index);
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

int TReeTables::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = String(i);
        // Name gives an empty text for a string without "=", so such entries are skipped rather
        // than matched by an empty name.
        if (s.indexOf(u'=') < 0) continue;
        if (Name(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void TReeTables::Add(const QString& text, std::unique_ptr<TReeTable> table)
{
    entries_.push_back(Entry{text, std::move(table)});
}

const std::vector<TTfTableLink>& TfTableLinks()
{
    static const std::vector<TTfTableLink> links = {
        {QStringLiteral("N_RB_LST"), QStringLiteral("N_T_RSP"), QStringLiteral("ID_D"), QStringLiteral("TIP_D"), 3},
        {QStringLiteral("N_RB_LST"), QStringLiteral("N_W_LST"), QStringLiteral("ID_D"), QStringLiteral("TIP_D"), 3},
        {QStringLiteral("N_RT_LST"), QStringLiteral("N_T_RSP"), QStringLiteral("ID_D"), QStringLiteral("TIP_D"), 3},
        {QStringLiteral("N_RT_LST"), QStringLiteral("N_W_LST"), QStringLiteral("ID_D"), QStringLiteral("TIP_D"), 3},
        {QStringLiteral("N_SV_DET"), QStringLiteral("N_SV_SUM"), QStringLiteral("ID_D"), QStringLiteral("TIP_D"), 3},
    };
    return links;
}
