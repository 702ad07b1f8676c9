/*
 * Makes the decisions of the tree and tool pages that need no window: how a start group fits into
 * one number, how many variants a picture holds, and what a button does. CheckToolTexts goes from
 * the hot key to the identifier and then to the detail form with its keys, and stops at the first
 * fault.
 */
#include "tableforms/tf_edit_pages.h"

#include "common/app_exception.h"
#include "platform/base/sysutils.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tf_utils.h"

#include <QStringList>

#include <algorithm>

using namespace TfToolMsg;
using TfEditMsg::Text;

namespace {

// The pieces of a ";"-list: every ";" adds one, also a last one; an empty list has none.
int KeyCount(const QString& list) { return list.isEmpty() ? 0 : int(list.count(u';')) + 1; }

TTfEditFault Fault(const QString& message, const char* control, TTfEditFault::TBox box = TTfEditFault::Error)
{
    TTfEditFault fault{message, box, TfEditMsg::pgTools, QLatin1String(control)};
    return fault;
}

}  // namespace

// The complement maps the whole 32-bit range onto itself, so nothing overflows either way.
qint32 PackStartGroup(const TTfStartGroup& start) { return start.ByCode ? ~start.Group : start.Group; }

// The sign carries the order: group 5 is 5 by name and -6 by code. Group 0 by code is -1, so it
// keeps its order too.
TTfStartGroup UnpackStartGroup(qint32 packed)
{
    if (packed >= 0) return {packed, false};
    return {~packed, true};
}

int GlyphVariants(int width, int height, int current)
{
    if (height <= 0) return current;
    // 64 by 16 gives 4; 16 by 32 divides to 0 and is raised to 1.
    return std::max(1, width / height);
}

TTfToolAction ToolActionOf(const TTfToolItem& item)
{
    // The order matters: a detail form wins over an Action text, and a line break marks that text
    // as a program instead of a name.
    if (!item.DetailTf.isEmpty()) return taTable;
    if (item.Action.isEmpty()) return taNone;
    if (item.Action.contains(u'\n')) return taProgram;
    return taProcedure;
}

TTfEditResult CheckToolTexts(TTfToolTexts& t, const TTfToolBar& toolBar, const TTfToolItem* current)
{
    if (!current) return std::nullopt;
    if (t.HotKey != 0) {
        const QString key = HotKeyText(t.HotKey);
        const QStringList reserved = ReservedShortCuts.split(u'\n');
        const bool used = std::any_of(reserved.begin(), reserved.end(), [&](const QString& line) {
            return line.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (used) {
            TTfEditFault fault = Fault(Text(ReservedHotKey) + ApplicationTitle(), "HotKeyCmb", TTfEditFault::Info);
            fault.Caption = Text(WizardCaption);
            return fault;
        }
    }
    const QString id = t.ButtonID.trimmed();
    if (id.isEmpty()) return Fault(Text(NoButtonID), "ToolIDEdit");
    // Stored before the duplicate test, which compares exactly.
    t.ButtonID = AnsiUpperCase(id);
    for (const auto& other : toolBar)
        if (other.get() != current && other->ButtonID == t.ButtonID) return Fault(Text(ButtonIDUsed), "ToolIDEdit");
    if (t.Action != taTable) return std::nullopt;
    if (t.DetailTf.isEmpty()) return Fault(Text(TfEditMsg::NoDetailForm), "LinkTFDetail");
    const int master = KeyCount(t.MasterKey);
    const int detail = KeyCount(t.DetailKey);
    // "A;B" with "X;Y" passes; with "X" the detail keys get the focus. Two empty lists are equal
    // but still fail, at the master keys.
    if (master == detail && master > 0) return std::nullopt;
    const char* control = master > 0 ? "DetailKeyEdit" : "MasterKeyEdit";
    if (master > 0 && detail > 0) return Fault(Text(KeyCountsDiffer), control);
    return Fault(Text(NoKeyFields), control);
}
