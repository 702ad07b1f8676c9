// The table-form commands against a recording control, and the rules of a read-only field.

#include "commondb/table_form_commands.h"
#include "platform/base/exception.h"
#include "support/error_text.h"
#include "tables/tbl_info.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the form's control: the overrides that change something only note the call in a
// public member, so a test can check afterwards what was asked for and what was left alone.
class RecordingControl final : public TTfCommandTarget {
public:
    bool HasTable() const override { return hasTable; }
    bool HideCommand(const QString& shortcut) override
    {
        hidden << shortcut;
        return true;
    }
    void HideSeparators() override { separatorsHidden = true; }
    void SetGridEditing(bool on) override { gridEditing = on; }
    // Copies the preset result instead of raising, so with opens false the call returns normally
    // and the failure shows only through Active().
    void Open() override { active = opens; }
    bool Active() const override { return active; }
    void MakeReadOnly() override { readOnly = true; }

    bool hasTable = true;
    bool opens = true;
    bool active = false;
    bool separatorsHidden = false;
    // Starts as true because flag 1 switches it off; a false start would hide a missing call.
    bool gridEditing = true;
    bool readOnly = false;
    QStringList hidden;
};

}  // namespace

TEST(TableFormCommands, HotKeyFlags)
{
    RecordingControl c;
    SetTfHotKeys(&c, 1);
    EXPECT_EQ(c.hidden, (QStringList{"F3", "F4", "F7", "Ctrl+I", "Ctrl+N", "Ctrl+S", "ESC"}));
    EXPECT_TRUE(c.separatorsHidden);
    EXPECT_FALSE(c.gridEditing);
    EXPECT_FALSE(c.active);

    RecordingControl opened;
    // The value is 6. Opening has to come before the read-only step, because flag 4 alone on a
    // closed table is refused, as the next block shows.
    SetTfHotKeys(&opened, 2 | 4);
    EXPECT_TRUE(opened.active);
    EXPECT_TRUE(opened.readOnly);
    EXPECT_TRUE(opened.hidden.isEmpty());

    const QString refused = QStringLiteral("Не могу открыть таблицу!");
    RecordingControl closed;
    EXPECT_EQ(ErrorOf([&] { SetTfHotKeys(&closed, 4); }), refused);
    closed.opens = false;
    EXPECT_EQ(ErrorOf([&] { SetTfHotKeys(&closed, 6); }), refused);
    EXPECT_FALSE(closed.readOnly);
    RecordingControl noTable;
    noTable.hasTable = false;
    // Flag 1 works on a closed table but still needs a table to exist, and the refusal comes
    // before the first command is hidden.
    EXPECT_EQ(ErrorOf([&] { SetTfHotKeys(&noTable, 1); }), refused);
    EXPECT_TRUE(noTable.hidden.isEmpty());
    EXPECT_EQ(ErrorOf([] { SetTfHotKeys(nullptr, 2); }), refused);
}

TEST(TableFormCommands, ReadOnlyFieldRulesInTheirOrder)
{
    struct Case {
        const char* what;
        int columnKind, lookupType, kind, subType, decimals;
        bool valueList;
        const char* list;
        TFieldAccessState state;
        bool readOnly;
    } cases[] = {
        {"plain text", 0, 0, 0, 1, 0, false, "", {}, false},
        {"read-only dictionary", 3, 0, 1, 1, 0, false, "", {true, false}, true},
        {"dictionary that may change", 3, 0, 1, 1, 0, false, "", {false, false}, false},
        {"edit rule 1", 0, 1, 1, 1, 0, false, "", {}, true},
        {"edit rule 4 is free", 0, 4, 1, 1, 0, false, "", {}, false},
        {"held key", 0, 0, 1, 1, 0, false, "", {false, true}, true},
        {"allowed values", 0, 0, 1, 1, 0, true, "1\tОдин", {}, true},
        {"a list without tab", 0, 0, 1, 1, 0, true, "1", {}, false},
        {"kind not 0", 0, 0, 1, 2, 0, false, "", {}, false},
        {"type 0 with decimals", 0, 0, 0, 0, 2, false, "", {}, true},
        {"type 0 without", 0, 0, 0, 0, 0, false, "", {}, false},
        {"type 2", 0, 0, 0, 2, 0, false, "", {}, true},
        {"type 10", 0, 0, 0, 10, 0, false, "", {}, true},
        {"type 14", 0, 0, 0, 14, 0, false, "", {}, true},
    };
    // The rows pin the limits of each rule: subType 2 locks a field of kind 0 but not one of kind
    // 1, and the value list "1" locks nothing until it holds a tab.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTblField f;
        f.ColumnKind = c.columnKind;
        f.LookupType = quint8(c.lookupType);
        f.Kind = quint8(c.kind);
        f.SubType = quint8(c.subType);
        f.Decimals = c.decimals;
        f.HasValueList = c.valueList;
        f.ValueList = QString::fromUtf8(c.list);
        EXPECT_EQ(IsFieldReadOnly(&f, c.state), c.readOnly);
    }
    // Both state flags are set here, so the null check has to win over them.
    EXPECT_FALSE(IsFieldReadOnly(nullptr, {true, true}));
}
