#pragma once
// The lines of the definition component's two lists, read and written in one place: a
// definition line "code=caption&" + kind digit + scope digit + default + "&", and the layout
// list: the count N, N lines "code=caption", then the page lines "name=code&code&...".

#include <QString>
#include <QStringList>

#include <vector>

// One definition line split into its parts; `Private` is the scope digit "1".
struct TCfgDefLine {
    QString Code;
    QString Caption;
    int Kind = 2;
    bool Private = false;
    QString Default;
};

// False for a line without "=" before its text.
bool ParseCfgDefLine(const QString& line, TCfgDefLine& out);
// The line from its parts: the code, caption and default trimmed; scope "1" or "2".
QString CfgDefLine(const TCfgDefLine& def);

// The codes of a page line's text after its "=": each code ends with "&"; a text after the
// last "&" is no code.
QStringList CfgPageCodes(const QString& codesText);

// The layout list split: its parameters (code and caption, in order) and its pages.
struct TCfgTemplate {
    std::vector<std::pair<QString, QString>> Params;
    std::vector<std::pair<QString, QStringList>> Pages;
};
TCfgTemplate ParseCfgTemplate(const QStringList& templEdit);
// The page lines of `pages`, each "name=" + its codes each ended by "&".
QStringList CfgPageLines(const std::vector<std::pair<QString, QStringList>>& pages);
// The count and the "code=caption" lines of the layout list, made from definition lines.
QStringList CfgTemplateHead(const QStringList& descripts);
// The index of the first line of the pages: after the count and its lines.
int CfgTemplatePagesStart(const QStringList& templEdit);
