/*
 * Keeps the marks of a table form's rows as key texts, runs the menu items that set them and
 * choose their colour, and converts stored colours and shortcuts to and from Qt's. The list itself
 * holds the marks in the order they were made, and a set of case-folded keys beside it answers
 * look-ups. Setup comes first, since marking the current row needs the data set and key name it
 * binds. Its menu actions lead to ToggleMark and ChooseColor, which repaint the grid after a
 * change.
 */
#include "tableforms/forms/tf_row_marks.h"

#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QAction>
#include <QAbstractScrollArea>
#include <QColorDialog>
#include <QMenu>
#include <QWidget>

namespace {

namespace Txt {
inline constexpr char16_t MarkItem[] = u"Отметить строку";
inline constexpr char16_t ClearMarksItem[] = u"Снять все отметки";
inline constexpr char16_t ColorItem[] = u"Настройка цветов";
}  // namespace Txt

const QString kColorParam = QStringLiteral("cfg_inscolor");

// The program's one declaration of the setting, made known to the parameter database on
// first use.
TDescript& ColorDescript(TConfigDB& db)
{
    // Static because its address goes to the database and a reference to it is returned; both must
    // outlast this call.
    static TDescript declared(kColorParam, QStringLiteral("Цвет для выделения отмеченных строк"), ckString, false,
                              QString());
    if (TDescript* known = db.FindDescript(kColorParam, 0)) return *known;
    db.RegisterDescripts(&declared, 1);
    return declared;
}

// Colours are stored as Windows keeps them: red in the low byte.
quint32 StoredColor(const QColor& c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }
// Pure red is stored as 255 and pure blue as 16711680; bits above the low 24 are ignored.
QColor FromStored(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

Qt::Key VirtualKey(int vk)
{
    // Function keys run without gaps in both numberings: 0x78 is 8 past F1, so it gives F9. Digits
    // and capital letters have the same codes in both and need no table.
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key(Qt::Key_F1 + (vk - 0x70));
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) return Qt::Key(vk);
    static const std::pair<int, Qt::Key> keys[] = {
        {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
        {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
        {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
        {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
    };
    for (const auto& [code, key] : keys)
        if (code == vk) return key;
    return Qt::Key_unknown;
}

}  // namespace

std::function<QColor(const QColor&, QWidget*)> TInsList::PickColor = [](const QColor& initial, QWidget* parent) {
    return QColorDialog::getColor(initial, parent);
};

bool StoredMarkColor(const QString& stored, QColor& color)
{
    const QString text = stored.trimmed();
    bool ok = !text.isEmpty();
    // The digit test refuses a sign or an inner blank, and toUInt then refuses a number beyond 32
    // bits. So " 255 " gives red, while "+255" leaves the colour alone.
    for (QChar c : text) ok = ok && c.isDigit();
    const uint value = ok ? text.toUInt(&ok) : 0;
    if (ok) color = FromStored(value);
    return ok;
}

QKeySequence StoredShortCut(quint16 shortCut)
{
    // For example, 0x4078 splits into the key 0x78, F9, and the bit 0x4000, Ctrl.
    const Qt::Key key = VirtualKey(shortCut & 0xFF);
    if (shortCut == 0 || key == Qt::Key_unknown) return {};
    Qt::KeyboardModifiers mods;
    if (shortCut & 0x2000) mods |= Qt::ShiftModifier;
    if (shortCut & 0x4000) mods |= Qt::ControlModifier;
    if (shortCut & 0x8000) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

quint16 ShortCutOfKeys(const QKeySequence& keys)
{
    if (keys.isEmpty()) return 0;
    const QKeyCombination combination = keys[0];
    const Qt::Key key = combination.key();
    int vk = 0;
    // Inverts VirtualKey by trying each code, so the pairs are kept in one place. Ctrl+F9 finds
    // 0x78 and becomes 0x4078; the keypad's Enter is not among the pairs and gives 0.
    for (int code = 1; code < 0x100 && !vk; ++code)
        if (VirtualKey(code) == key) vk = code;
    if (!vk) return 0;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    int value = vk;
    if (mods & Qt::ShiftModifier) value |= 0x2000;
    if (mods & Qt::ControlModifier) value |= 0x4000;
    if (mods & Qt::AltModifier) value |= 0x8000;
    return quint16(value);
}

QAction* FindOrAddMenuItem(QMenu& menu, const QKeySequence& shortCut, bool show)
{
    // An empty shortcut is not searched for, as it would match the first item that has none.
    if (!shortCut.isEmpty()) {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || a->shortcut() != shortCut) continue;
            a->setVisible(show);
            a->setEnabled(show);
            return a;
        }
    }
    if (!show) return nullptr;
    // The new item has no caption yet; the caller sets it, as Setup does.
    QAction* a = menu.addAction(QString());
    a->setShortcut(shortCut);
    return a;
}

QAction* FindMenuItemByShortCut(QMenu& menu, const QString& shortCutText, bool show)
{
    return FindOrAddMenuItem(menu, QKeySequence(shortCutText), show);
}

void TInsList::Setup(QWidget* grid, TField* keyField, QMenu* menu)
{
    Grid = grid;
    data_ = keyField ? keyField->DataSet() : nullptr;
    keyName_ = keyField ? keyField->FieldName() : QString();
    if (TConfigDB* db = GetConfigDB()) {
        // Starting from the present colour means that a text left unchanged by the reading gives
        // the same colour back.
        QString text = QString::number(StoredColor(Color));
        try {
            db->ReadStr(ColorDescript(*db), text);
        } catch (const std::exception&) {
            // An unreadable setting keeps the colour.
        }
        StoredMarkColor(text, Color);
    }
    if (!menu) return;
    struct Item {
        const char* Key;
        const char16_t* Caption;
        bool Marks;
    };
    for (const Item& item : {Item{"Ins", Txt::MarkItem, true}, Item{"Alt+Ins", Txt::ClearMarksItem, true},
                             Item{"Ctrl+F9", Txt::ColorItem, false}}) {
        // With show set the result is never null: a missing item is added.
        QAction* action = FindMenuItemByShortCut(*menu, QString::fromLatin1(item.Key), true);
        action->setText(QString::fromUtf16(item.Caption));
        // Drops every receiver of the signal, so a second Setup on the same menu does not make one
        // key press toggle twice. Handlers connected by other code go too.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        const bool marks = item.Marks;
        // The connection ends with the menu, not with the list: the list must stay alive as long
        // as the menu can trigger the action.
        QObject::connect(action, &QAction::triggered, menu, [this, action, marks] {
            // A failure (the next record cannot be read, the colour cannot be stored) is
            // shown; the marks made so far stay.
            try {
                if (marks) ToggleMark(action->shortcut() == QKeySequence(QStringLiteral("Alt+Ins")));
                else ChooseColor();
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        });
    }
}

const QSet<QString>& TInsList::Index() const
{
    // Other code that edits the list must change its length for the set to notice. Two strings
    // that differ only in case keep the counts apart, so the set is then rebuilt at each look-up.
    if (index_.size() != size()) {
        index_.clear();
        for (const QString& s : *this) index_.insert(s.toCaseFolded());
    }
    return index_;
}

bool TInsList::IsMarkedKey(const QString& key) const { return Index().contains(key.toCaseFolded()); }

TField* TInsList::KeyField() const { return data_ && !keyName_.isEmpty() ? data_->FindField(keyName_) : nullptr; }

bool TInsList::IsMarked() const
{
    const TField* key = KeyField();
    // Compares the display text because ToggleMark stores that; strings added by other code must
    // have the same form.
    return key && IsMarkedKey(key->DisplayText());
}

void TInsList::ToggleMark(bool clearAll)
{
    if (clearAll) {
        // List and set are emptied together so that their counts still agree.
        clear();
        index_.clear();
    } else if (TField* field = KeyField(); field && data_->State() != dsInsert) {
        TDataSet& data = *data_;
        const QString key = field->DisplayText();
        // Rows of one key text go together: every copy leaves with the mark.
        if (IsMarkedKey(key)) {
            removeIf([&](const QString& s) { return s.compare(key, Qt::CaseInsensitive) == 0; });
            index_.remove(key.toCaseFolded());
        } else {
            append(key);
            index_.insert(key.toCaseFolded());
        }
        // Moves on only in browse state, so a mark made while a record is being edited does not
        // leave that record.
        if (data.State() == dsBrowse) data.Next();
    }
    Repaint();
}

void TInsList::ChooseColor()
{
    const QColor chosen = PickColor ? PickColor(Color, Grid) : QColor();
    // An invalid colour means that the dialog was cancelled.
    if (!chosen.isValid()) return;
    // Stored before it is taken over: if the writing throws, the list keeps its old colour.
    // Without a parameter database the colour changes for this list alone.
    if (TConfigDB* db = GetConfigDB()) db->WriteStr(ColorDescript(*db), QString::number(StoredColor(chosen)));
    Color = chosen;
    if (!isEmpty()) Repaint();
}

void TInsList::Repaint() const
{
    // A scroll area shows its contents in the viewport, so an update of the area itself would not
    // redraw the rows.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Grid)) area->viewport()->update();
    else if (Grid) Grid->update();
}
