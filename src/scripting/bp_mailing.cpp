#include "scripting/bp_mailing.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/os/export_table.h"

#include <array>

namespace {

namespace MailingMsg {
inline constexpr char16_t Failed[] = u"Произошла ошибка при отправке электронной почты.\n";
inline constexpr char16_t NotProvided[] = u"Эта операция не предусмотрена в задаче ";
}  // namespace MailingMsg

// The names are fixed here and looked up in the program's own table only: nothing of a
// procedure's data names a library or an entry.
const QString kMailing = QStringLiteral("Mailing");
const QString kEMailing = QStringLiteral("EMailing");

// Each text as its zero-terminated UTF-8 characters; an empty text as a null pointer.
struct TMailTexts {
    explicit TMailTexts(const QStringList& texts)
    {
        for (int i = 0; i < 4; ++i) bytes[i] = i < texts.size() ? texts[i].toUtf8() : QByteArray();
    }
    const char* operator[](int i) const { return bytes[i].isEmpty() ? nullptr : bytes[i].constData(); }
    std::array<QByteArray, 4> bytes;
};

template <class F>
F EntryOrRaise(const QString& name)
{
    F entry = FindExportAs<F>(name);
    if (!entry) throw Exception(QString::fromUtf16(MailingMsg::NotProvided) + ApplicationTitle());
    return entry;
}

template <class Send>
void Guarded(Send send)
{
    try {
        send();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), QString::fromUtf16(MailingMsg::Failed) + e.Message(),
                             mbOK, mrOk);
    }
}

}  // namespace

void CallMailing(const QStringList& texts)
{
    Guarded([&] {
        const auto entry = EntryOrRaise<TMailingEntry>(kMailing);
        const TMailTexts t(texts);
        entry(t[0], t[1], t[2], t[3], 0);
    });
}

void CallEMailing(TXTable& table, const QStringList& texts)
{
    Guarded([&] {
        const auto entry = EntryOrRaise<TEMailingEntry>(kEMailing);
        const TMailTexts t(texts);
        entry(&table, t[0], t[1], t[2], t[3], 0);
    });
}
