#include "tableforms/forms/tf_ref_book_windows.h"

#include "common/forms/val_list_lookup_form.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <QApplication>
#include <QString>

namespace {

QString ValueOfLine(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    return (tab < 0 ? line : line.left(tab)).trimmed();
}

}  // namespace

bool ChooseFromValueList(TTblField& desc, TField* field, QString* text)
{
    const QString current = text ? *text : (field ? field->AsString() : QString());
    TValListLookupForm form(QApplication::activeWindow());
    int selected = -1;
    for (const QString& line : desc.ValueList.split(u'\n')) {
        QString clean = line;
        if (clean.endsWith(u'\r')) clean.chop(1);
        if (clean.trimmed().isEmpty()) continue;
        if (selected < 0 && ValueOfLine(clean) == current.trimmed()) selected = form.LineCount();
        form.AddLine(clean);
    }
    if (form.LineCount() == 0) return false;
    form.SetCurrentLine(selected < 0 ? 0 : selected);
    if (form.exec() != QDialog::Accepted) return false;
    const QString value = ValueOfLine(form.ChosenLine());
    if (text)
        *text = value;
    else if (field)
        field->SetAsString(value);
    return true;
}

void InstallTfRefBookWindows()
{
    TRefBookServices services = RefBookServices();
    services.ValueList = ChooseFromValueList;
    services.EditorMode = [](TXTable& table, TField* field, bool on) { return SetTfEditorMode(&table, on, field); };
    SetRefBookServices(std::move(services));
}
