#include "tables/forms/field_group_choice.h"

#include "common/app_exception.h"
#include "common/forms/val_list_lookup_form.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tables/field_groups.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr char16_t kCaption[] = u"Выбор учетной группы";
constexpr char16_t kCodeSection[] = u"Код группы";
constexpr char16_t kDescriptionSection[] = u"Описание учетной группы";
constexpr char16_t kNoGroup[] = u"\tнет учетной группы";
constexpr int kCodeWidth = 100;
constexpr int kDescriptionWidth = 200;

}  // namespace

bool ChooseFieldGroup(TFieldGroupMan& man, QString& code, bool allowNone, const QString& current, QWidget* owner)
{
    try {
        const auto& groups = man.GetGroups();
        TValListLookupForm form(owner);
        form.setObjectName(QStringLiteral("FieldGroupChoice"));
        form.setWindowTitle(T(kCaption));
        const int before = form.HeaderControl->length();
        form.SetSections(T(kCodeSection), kCodeWidth, T(kDescriptionSection), kDescriptionWidth);
        form.HeaderControl->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The window widens by what the two sections grew.
        form.resize(form.width() + std::max(0, form.HeaderControl->length() - before), form.height() + 100);
        form.ListBox->setUpdatesEnabled(false);
        int selected = -1;
        if (allowNone) form.AddLine(T(kNoGroup));
        for (const auto& group : groups) {
            if (selected < 0 && !current.isEmpty() && group->GroupCode.compare(current, Qt::CaseInsensitive) == 0)
                selected = form.LineCount();
            form.AddLine(group->GroupCode + u'\t' + group->Description, group.get());
        }
        form.ListBox->setUpdatesEnabled(true);
        form.ListBox->clearSelection();
        form.ListBox->setCurrentItem(nullptr);
        if (selected >= 0) form.SetCurrentLine(selected);
        if (form.exec() != QDialog::Accepted) return false;
        const QString& line = form.ChosenLine();
        code = line.left(line.indexOf(u'\t'));
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}
