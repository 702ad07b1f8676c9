/*
 * Splits a text at its first "@" into a topic and a help file and decides which file the request
 * goes to. Without a usable file on either side the request stays closed.
 */
#include "common/help_topic_request.h"

#include "common/help_topics.h"

namespace {

bool AllDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

THelpTopicRequest ResolveHelpTopicText(const QString& text, const QString& appHelpFile)
{
    const qsizetype at = text.indexOf(u'@');
    const QString topic = (at < 0 ? text : text.left(at)).trimmed();
    const QString file = at < 0 ? QString() : text.mid(at + 1).trimmed().toUpper();
    const bool hasApp = !appHelpFile.trimmed().isEmpty();
    THelpTopicRequest r;
    if (!hasApp && file.isEmpty()) return r;
    r.open = true;
    if (topic.isEmpty() || topic == u"0") {
        r.file = hasApp ? appHelpFile : file;
        return r;
    }
    if (AllDigits(topic)) {
        r.file = hasApp ? appHelpFile : file;
        r.topic = topic;
        return r;
    }
    r.topic = topic;
    if (file.isEmpty()) {
        r.file = appHelpFile;
        return r;
    }
    // The application's own file named again (with or without its folder) is that file.
    bool appValid = true;
    bool fileValid = true;
    const QString appKey = HelpFileKey(appHelpFile, &appValid);
    const QString fileKey = HelpFileKey(file, &fileValid);
    // The named key need only be part of the application's key, so "VEROVE" matches "VEROVE.HLP".
    // An empty key is excluded because every string contains it.
    if (hasApp && appValid && fileValid && !fileKey.isEmpty() && appKey.contains(fileKey))
        r.file = appHelpFile;
    else
        r.file = file;
    return r;
}
