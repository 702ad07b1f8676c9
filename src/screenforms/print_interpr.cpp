#include "screenforms/print_interpr.h"

#include "platform/base/prompts.h"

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

TPrintInterpr::TPrintInterpr(TMasOb* array, int a, int b)
{
    if (Factory()) engine_ = Factory()(array, a, b);
}

TPrintInterpr::~TPrintInterpr() = default;

bool TPrintInterpr::Load(const QString& alias, const QString& text)
{
    loaded_ = engine_ && engine_->Load(alias, text);
    return loaded_;
}

void TPrintInterpr::Print(int mode)
{
    if (loaded_) engine_->Print(mode);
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
