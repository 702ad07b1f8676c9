/*
 * Keeps the window placement of a table form in a LAYOUT collection, apart from the description
 * itself. One table of items drives both directions: saving filters it by the kind of window being
 * closed, loading takes every item it finds. The tree node and calendar mode are handled after the
 * loop on both sides. Saving reports its own errors, while loading lets exceptions through to the
 * caller.
 */
#include "tableforms/tf_layout.h"

#include "common/app_exception.h"
#include "config/config_base.h"
#include "platform/base/exception.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_messages.h"

#include <array>

namespace {

enum class TWidth { Word, Integer, Text };
// Which windows write the item: one placement kind, or every window.
enum class TWriter { Mdi, Modal, Lookup, Always };

// Int points to the member of TTfInfo that holds the value; it stays null for the window state,
// which is a byte and is handled by both loops as a special case.
struct TLayoutItem {
    int Number;
    TWidth Width;
    TWriter Writer;
    qint32 TTfInfo::* Int = nullptr;
};

// The window state is a byte of the description; the tree node and calendar mode are apart.
constexpr int kWindowState = 20;
constexpr int kTreeNodeKey = 71;
constexpr int kCalendarMode = 72;

// Items of one measure lie close together across the kinds: the left edge is 30 for Mdi, 35 for
// Modal and 36 for Lookup.
const std::array<TLayoutItem, 14> kLayoutItems = {{
    {kWindowState, TWidth::Word, TWriter::Mdi},
    {30, TWidth::Integer, TWriter::Mdi, &TTfInfo::MdiLeft},
    {40, TWidth::Integer, TWriter::Mdi, &TTfInfo::MdiTop},
    {50, TWidth::Integer, TWriter::Mdi, &TTfInfo::MdiWidth},
    {60, TWidth::Integer, TWriter::Mdi, &TTfInfo::MdiHeight},
    {35, TWidth::Integer, TWriter::Modal, &TTfInfo::ModalLeft},
    {45, TWidth::Integer, TWriter::Modal, &TTfInfo::ModalTop},
    {55, TWidth::Integer, TWriter::Modal, &TTfInfo::ModalWidth},
    {65, TWidth::Integer, TWriter::Modal, &TTfInfo::ModalHeight},
    {36, TWidth::Integer, TWriter::Lookup, &TTfInfo::LookupLeft},
    {46, TWidth::Integer, TWriter::Lookup, &TTfInfo::LookupTop},
    {56, TWidth::Integer, TWriter::Lookup, &TTfInfo::LookupWidth},
    {66, TWidth::Integer, TWriter::Lookup, &TTfInfo::LookupHeight},
    {70, TWidth::Integer, TWriter::Always, &TTfInfo::TreePanelWidth},
}};

QString LayoutPath(const TTfInfo& info) { return QStringLiteral("TFORMS\\") + info.TfAlias; }

// A modal window, for example, writes 35, 45, 55, 65 and 70; it does not touch the placement items
// of the other kinds, nor the window state, which goes only with Mdi.
bool Writes(TWriter writer, TTfWindowKind kind)
{
    switch (writer) {
    case TWriter::Mdi: return kind == TTfWindowKind::Mdi;
    case TWriter::Modal: return kind == TTfWindowKind::Modal;
    case TWriter::Lookup: return kind == TTfWindowKind::Lookup;
    case TWriter::Always: return true;
    }
    return false;
}

}  // namespace

void SaveTfLayout(const TTfInfo& info, TTfWindowKind kind, const QString& storeName)
{
    try {
        TConfigBase store;
        // A store that does not open and a path that cannot be reached both end as -1, so one
        // check covers the two failures.
        const int part = store.Open(storeName, true, QString()) ? store.OpenPath(-1, LayoutPath(info), true, false) : -1;
        if (part < 0) throw Exception(QString::fromUtf16(kTfLayoutNotSaved) + storeName);
        const int coll = store.OpenCollection(part, QStringLiteral("LAYOUT"), true);
        for (const TLayoutItem& item : kLayoutItems) {
            if (!Writes(item.Writer, kind)) continue;
            store.WriteInteger(coll, item.Number, item.Int ? info.*item.Int : qint32(info.WindowState));
        }
        store.WriteString(coll, kTreeNodeKey, info.TreeNodeKey);
        store.WriteInteger(coll, kCalendarMode, info.Calendar.CalendarMode);
        store.CloseCollection(coll);
        store.Close();
    } catch (const std::exception& e) {
        // The window closes all the same; the user is told what was not kept.
        ShowAppException(e);
    }
}

void LoadTfLayout(TTfInfo& info, const QString& storeName)
{
    TConfigBase store;
    // This return and the one below leave the description as it was, which makes a form without a
    // saved layout an ordinary case.
    if (!store.Open(storeName, false, QString())) return;
    const int part = store.OpenPath(-1, LayoutPath(info), false, false);
    const int coll = part < 0 ? -1 : store.OpenCollection(part, QStringLiteral("LAYOUT"), false);
    if (coll < 0) {
        store.Close();
        return;
    }
    for (const TLayoutItem& item : kLayoutItems) {
        if (item.Width == TWidth::Word) {
            quint16 state = 0;
            // States 0, 1 and 2 are accepted; a stored 5 is passed over and the earlier state
            // stays.
            if (store.ReadWord(coll, item.Number, state) && state < 3) info.WindowState = quint8(state);
            continue;
        }
        qint32 value = 0;
        // The value is assigned only after a successful read, so the local zero never replaces a
        // member whose item is missing.
        if (store.ReadInteger(coll, item.Number, value)) info.*item.Int = value;
    }
    QString node;
    if (store.ReadString(coll, kTreeNodeKey, node)) info.TreeNodeKey = node;
    qint32 mode = 0;
    if (store.ReadInteger(coll, kCalendarMode, mode)) info.Calendar.CalendarMode = quint8(mode);
    store.CloseCollection(coll);
    store.Close();
}
