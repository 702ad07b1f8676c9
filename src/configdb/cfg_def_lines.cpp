/*
 * Translates between the text lines of parameter definitions and page layouts and their parsed
 * forms. Parsing is lenient: lines without a code are passed over and missing parts take defaults.
 * CfgTemplatePagesStart decides where the parameter lines end and the pages begin, and
 * ParseCfgTemplate relies on it for both loops.
 */
#include "configdb/cfg_def_lines.h"

bool ParseCfgDefLine(const QString& line, TCfgDefLine& out)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) return false;
    const qsizetype amp = line.indexOf(u'&', eq + 1);
    // A line without its "&" parts describes a string parameter without a default.
    const QString tail = amp < 0 ? QString() : line.mid(amp + 1);
    // The search starts past the kind and scope characters. For ABC=Cap&31x& the tail is 31x&, so
    // the end is 3 and the parts are kind 3, private, default x.
    const qsizetype end = tail.indexOf(u'&', 2);
    const QString body = end < 0 ? tail : tail.left(end);
    out.Code = line.left(eq).trimmed();
    out.Caption = amp < 0 ? line.mid(eq + 1) : line.mid(eq + 1, amp - eq - 1);
    const QChar kind = body.isEmpty() ? QChar(u'2') : body[0];
    out.Kind = kind.isDigit() ? kind.digitValue() : 2;
    out.Private = body.size() > 1 && body[1] == u'1';
    out.Default = body.mid(2);
    return true;
}

QString CfgDefLine(const TCfgDefLine& def)
{
    // Kind has to be a single digit and no part may hold an '&', since ParseCfgDefLine reads one
    // character for the kind and cuts at the separators.
    return def.Code.trimmed() + u'=' + def.Caption.trimmed() + u'&' + QString::number(def.Kind) +
           (def.Private ? u'1' : u'2') + def.Default.trimmed() + u'&';
}

QStringList CfgPageCodes(const QString& codesText)
{
    QStringList codes;
    qsizetype from = 0;
    for (qsizetype amp = codesText.indexOf(u'&'); amp >= 0; amp = codesText.indexOf(u'&', from)) {
        const QString code = codesText.mid(from, amp - from).trimmed();
        if (!code.isEmpty()) codes << code;
        from = amp + 1;
    }
    return codes;
}

int CfgTemplatePagesStart(const QStringList& templEdit)
{
    if (templEdit.isEmpty()) return 0;
    bool ok = false;
    const int count = templEdit[0].trimmed().toInt(&ok);
    // A count of 2 in a list of 6 lines gives 3; an unreadable or negative count gives 1, and a
    // count beyond the list stops at its size, which leaves no pages.
    return qMin<qsizetype>(1 + (ok && count > 0 ? count : 0), templEdit.size());
}

TCfgTemplate ParseCfgTemplate(const QStringList& templEdit)
{
    TCfgTemplate out;
    const int start = CfgTemplatePagesStart(templEdit);
    for (int i = 1; i < start; ++i) {
        const QString& line = templEdit[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) out.Params.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    for (int i = start; i < templEdit.size(); ++i) {
        const QString& line = templEdit[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) out.Pages.emplace_back(line.left(eq), CfgPageCodes(line.mid(eq + 1)));
    }
    return out;
}

QStringList CfgPageLines(const std::vector<std::pair<QString, QStringList>>& pages)
{
    QStringList out;
    for (const auto& [name, codes] : pages) {
        QString line = name + u'=';
        for (const QString& code : codes) line += code + u'&';
        out << line;
    }
    return out;
}

QStringList CfgTemplateHead(const QStringList& descripts)
{
    QStringList lines;
    for (const QString& text : descripts) {
        TCfgDefLine def;
        if (ParseCfgDefLine(text, def)) lines << def.Code + u'=' + def.Caption;
    }
    lines.prepend(QString::number(lines.size()));
    return lines;
}
