#pragma once
// Help topics written as one text, a topic, "@" and a help file ("Amort@..\HELP\VEROVE.HLP"):
// which file and which topic of the help service the text asks for. The text never becomes a
// viewer command: the file is only a key of the help service, the topic only a name or number.

#include <QString>

struct THelpTopicRequest {
    bool open = false;  // false: the text asks for nothing
    QString file;       // the help file the request goes to
    QString topic;      // "" the contents, digits a context number, else a topic name
};

// `appHelpFile` is the application's own help file (empty when it has none).
THelpTopicRequest ResolveHelpTopicText(const QString& text, const QString& appHelpFile);
