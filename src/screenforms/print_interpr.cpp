#include "screenforms/print_interpr.h"

#include "platform/base/prompts.h"
#include "screenforms/print_form_interpr.h"

#include <QStringList>

namespace {

TPrintInterprFactory& Factory()
{
    static TPrintInterprFactory factory;
    return factory;
}

constexpr char16_t kChooseCaption[] = u"Печать документа";
constexpr char16_t kChoosePrompt[] = u"&Выберите шаблон для печати:";

}  // namespace

TPrintInterprFactory SetPrintInterprFactory(TPrintInterprFactory factory)
{
    TPrintInterprFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

TPrintInterpr::TPrintInterpr(TMasOb* array, bool reserved, bool wordOnly)
{
    if (Factory()) engine_ = Factory()(array, reserved, wordOnly);
    else engine_ = std::make_unique<TPrintFormInterpr>(array, reserved, wordOnly);
}

TPrintInterpr::~TPrintInterpr() = default;

bool TPrintInterpr::Load(const QString& alias, const QString& text)
{
    loaded_ = engine_ && engine_->Load(alias, text);
    return loaded_;
}

int TPrintInterpr::Print(int mode, bool printAll, const QStringList& documents, bool printNow)
{
    if (!loaded_) return 2;
    engine_->copies = copies;
    engine_->onDocument = onDocument;
    engine_->onDone = onDone;
    return engine_->Print(mode, printAll, documents, printNow);
}

QString SelectPrintForm(const QString& list, const QString& tfAlias)
{
    (void)tfAlias;
    if (!list.contains(u';')) return list.trimmed();
    QStringList forms;
    for (const QString& f : list.split(u';'))
        if (!f.trimmed().isEmpty()) forms << f.trimmed();
    if (forms.isEmpty()) return {};
    if (forms.size() == 1) return forms.front();
    const int chosen = GetPrompts().Choose(QString::fromUtf16(kChooseCaption), QString::fromUtf16(kChoosePrompt), forms, 0);
    return chosen >= 0 && chosen < forms.size() ? forms[chosen] : QString();
}
