#include "tables/tbl_edit_captions.h"

#include "platform/base/exception.h"

#include <QFile>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

const QString kShippedPath = QStringLiteral(":/default/TBLEDIT_CAPTIONS.TSV");

}  // namespace

QHash<QString, QString> ParseTblEditCaptions(const QString& text, const QString& fileName)
{
    QHash<QString, QString> captions;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        const QString name = tab < 0 ? QString() : line.left(tab).trimmed();
        if (name.isEmpty() || captions.contains(name))
            throw Exception(Txt(TblCaptionText::Damaged).arg(fileName).arg(i + 1));
        captions.insert(name, line.mid(tab + 1));
    }
    return captions;
}

const TTblEditCaptions& TTblEditCaptions::Shipped()
{
    static const TTblEditCaptions shipped = [] {
        QFile file(kShippedPath);
        const QString name = Txt(TblCaptionText::FileName);
        if (!file.open(QIODevice::ReadOnly)) throw Exception(Txt(TblCaptionText::Unreadable).arg(name));
        return TTblEditCaptions(ParseTblEditCaptions(QString::fromUtf8(file.readAll()), name));
    }();
    return shipped;
}

QString TTblEditCaptions::Caption(const QString& name) const
{
    const auto it = captions_.constFind(name);
    if (it == captions_.constEnd())
        throw Exception(Txt(TblCaptionText::Missing).arg(Txt(TblCaptionText::FileName), name));
    return it.value();
}

QString TTblEditCaptions::Caption(const QString& name, int lookupSource) const
{
    const auto it = captions_.constFind(name + u'#' + QString::number(lookupSource));
    return it != captions_.constEnd() ? it.value() : Caption(name);
}
