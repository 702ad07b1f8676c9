#include "tables/tbl_errors.h"

#include "common/extended_tables.h"
#include "common/message_boxes.h"
#include "platform/db/db_error.h"
#include "tables/tbl_messages.h"

namespace {

QString WithTable(const QString& alias, const QString& message)
{
    return AddTableToMessage(alias, message);
}

[[noreturn]] void RaiseNoFieldAliasError(const QString& tableAlias, const QString& fieldAlias)
{
    throw EXTableError(tableAlias, fieldAlias, TblMsg::NoFieldAlias);
}

// The common services raise the table layer's error through this from the start.
[[maybe_unused]] const bool g_registered = (SetNoFieldAliasRaiser(&RaiseNoFieldAliasError), true);

}  // namespace

QString RestructErrorText(int code)
{
    static const struct {
        int code;
        const char16_t* text;
    } texts[] = {
        {RestructCode::PrimaryKeyDrop, u"Ошибка удаления первичного ключа"},
        {RestructCode::TempExists, u"Временная таблица уже существует"},
        {RestructCode::TempDrop, u"Невозможно удалить временную таблицу"},
        {RestructCode::Rename, u"Невозможно переименовать таблицу"},
        {RestructCode::OldDrop, u"Невозможно удалить таблицу"},
        {RestructCode::Move, u"Перенос данных прерван"},
        {RestructCode::Declined, u"Отказ от изменения структуры"},
        {RestructCode::NotAllMarked, u"Не все поля отмечены"},
        {RestructCode::OnlyTemp, u"Существует только временная таблица"},
    };
    // A blank name is told as the string table tells it.
    if (code == RestructCode::NoName) return TblString(TblMsg::NoTableName);
    for (const auto& t : texts)
        if (t.code == code) return QString::fromUtf16(t.text);
    return {};
}

QString FormatTblString(int code, const QStringList& arguments)
{
    const QString text = TblString(code);
    QString out;
    out.reserve(text.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
            if (next < arguments.size()) out += arguments[next];
            ++next;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString AddTableToMessage(const QString& alias, const QString& message)
{
    if (alias.isEmpty()) return message;
    const QString line = FormatTblString(TblMsg::TableLine, {alias});
    if (message.toUpper().contains(line.toUpper())) return message;
    return line + message;
}

EXTableError::EXTableError(const QString& alias, const QString& text)
    : Exception(WithTable(alias, text))
{
}

EXTableError::EXTableError(const QString& alias, int code)
    : Exception(WithTable(alias, FormatTblString(code)))
{
}

EXTableError::EXTableError(const QString& alias, const QString& argument, int code)
    : Exception(WithTable(alias, FormatTblString(code, {argument})))
{
}

EXTableError::EXTableError(int code, const QString& argument)
    : Exception(FormatTblString(code, {argument}))
{
}

EXTableError::EXTableError(const QString& alias, const QStringList& arguments, int code)
    : Exception(WithTable(alias, FormatTblString(code, arguments)))
{
}

EXTableError::EXTableError(const QString& alias, const QString& argument, int engineCode, int code)
    : Exception(WithTable(alias, FormatTblString(code, {argument}))), engineCode_(engineCode)
{
}

EXTableError::EXTableError(const QString& alias, const QStringList& arguments, int engineCode,
                           int code)
    : Exception(WithTable(alias, FormatTblString(code, arguments))), engineCode_(engineCode)
{
}

void ShowTblError(const QString& alias, const QString& message)
{
    try {
        ErrorBox(TblTextOf(TblText::ManagerCaption), AddTableToMessage(alias, message), true);
    } catch (...) {
        // The reporting path of failures must not become a failure of its own.
    }
}

QString DbiErrorText(const EDBEngineError& error)
{
    QString previous = error.Message().trimmed();
    QString text = previous;
    for (int i = 0; i < error.ErrorCount(); ++i) {
        const QString line = error.Errors(i).Message.trimmed();
        if (line == previous) continue;
        text += u'\n';
        text += line;
        previous = line;
    }
    return text;
}
