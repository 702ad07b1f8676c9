#pragma once
// The captions of the table description editor's controls, kept once in the shipped data file
// TBLEDIT_CAPTIONS.TSV: the editor shows them and the comparison of table descriptions makes
// its labels of them.

#include <QHash>
#include <QString>

namespace TblCaptionText {
inline constexpr char16_t Damaged[] = u"Файл подписей редактора описаний таблиц %1 поврежден: строка %2";
inline constexpr char16_t Missing[] = u"В файле подписей редактора описаний таблиц %1 нет подписи %2";
inline constexpr char16_t Unreadable[] = u"Не удалось прочитать файл подписей редактора описаний таблиц %1";
inline constexpr char16_t FileName[] = u"TBLEDIT_CAPTIONS.TSV";
}  // namespace TblCaptionText

// "name<tab>caption" lines; "#" lines and empty lines are skipped. A line without a tab or
// with an empty or repeated name raises the damaged-file message naming the line.
QHash<QString, QString> ParseTblEditCaptions(const QString& text, const QString& fileName);

class TTblEditCaptions {
public:
    explicit TTblEditCaptions(QHash<QString, QString> captions) : captions_(std::move(captions)) {}
    // The shipped file, read once.
    static const TTblEditCaptions& Shipped();

    // The control's caption; a name the file lacks raises the missing-caption message.
    QString Caption(const QString& name) const;
    // The caption that the look-up source gives the control, else its own.
    QString Caption(const QString& name, int lookupSource) const;

private:
    QHash<QString, QString> captions_;
};
