/*
 * Lets the user pick a registered button identifier from one two-column list gathered from two
 * sources, the manager's common buttons and the handlers of the given table type. Each line
 * carries its record as the attached object, so after OK the identifier and hint are cut from the
 * line's text while the glyph name comes from the record. The caller's variables are written only
 * after OK.
 */
#include "tableforms/forms/std_buttons_form.h"

#include "common/app_exception.h"
#include "common/forms/val_list_lookup_form.h"
#include "tableforms/tt_man.h"
#include "tableforms/tt_messages.h"

#include <QFile>
#include <QHeaderView>
#include <QPixmap>

namespace {

// The lines of one list: "identifier\thint" with the record, the given identifier found.
void ListButtons(TValListLookupForm& form, const TTfButList& list, const QString& tfAlias, const QString& current,
                 int& selected)
{
    for (int i = 0; i < list.Count(); ++i) {
        const QString& name = list.Name(i);
        // The search starts at 1, so a leading point belongs to the identifier. "ABC.PRINT" gives
        // point 3, alias "ABC" and identifier "PRINT"; a name without a point gives -1 and is
        // listed for every form.
        const qsizetype point = name.indexOf(u'.', 1);
        if (point > 0 && name.left(point).compare(tfAlias, Qt::CaseInsensitive) != 0) continue;
        const QString id = point > 0 ? name.mid(point + 1) : name;
        form.AddLine(id + u'\t' + list.Item(i)->Hint, list.Item(i));
        // The index is shared by both calls, so the first match wins and a common button goes
        // before one of the table type.
        if (selected < 0 && id.compare(current, Qt::CaseInsensitive) == 0) selected = form.LineCount() - 1;
    }
}

}  // namespace

QPixmap StdButtonGlyph(const QString& resourceName)
{
    const QString path = QStringLiteral(":/glyphs/") + resourceName + QStringLiteral(".png");
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

bool TfStdButtonsForm(const QString& tfAlias, const QString& tableType, QString& buttonId, QPixmap* bitmap,
                      QString& hint, QWidget* owner)
{
    TValListLookupForm form(owner);
    form.setObjectName(QStringLiteral("TfStdButtonsForm"));
    form.setWindowTitle(TtMsg::Text(TtMsg::StdButtonsCaption));
    // The identifiers are the longer texts: the first section takes three fifths of its width
    // from the second.
    const int first = 65, second = 175, shift = first * 3 / 5;
    // The shift is 65 * 3 / 5 = 39, so the sections are 104 and 136 wide and their sum stays 240.
    form.SetSections(TtMsg::Text(TtMsg::IdHeader), first + shift, TtMsg::Text(TtMsg::HintHeader), second - shift);
    form.resize(320, 320);
    int selected = -1;
    try {
        TTTypeMan& manager = *GetTTypeMan();
        ListButtons(form, manager.StdButtons, tfAlias, buttonId, selected);
        if (!tableType.isEmpty())
            if (TTTypeItem* type = manager.FindType(tableType))
                ListButtons(form, type->Info.ButtonHandlers, tfAlias, buttonId, selected);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    form.SetCurrentLine(selected < 0 ? 0 : selected);
    if (form.exec() != QDialog::Accepted) return false;
    const QString& line = form.ChosenLine();
    const qsizetype tab = line.indexOf(u'\t');
    buttonId = tab < 0 ? line : line.left(tab);
    hint = tab < 0 ? QString() : line.mid(tab + 1);
    const auto* record = static_cast<const TCustButItem*>(form.ChosenObject());
    if (bitmap && record && !record->Bitmap.isEmpty()) {
        const QPixmap glyph = StdButtonGlyph(record->Bitmap);
        // Without a glyph the caller's bitmap keeps its former picture.
        if (!glyph.isNull()) *bitmap = glyph;
    }
    return true;
}
