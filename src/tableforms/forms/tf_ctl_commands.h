#pragma once
// A table-form control as SetTfHotKeys acts on it: its pop-up commands hidden by shortcut,
// the grid's editing switched, the control opened, its fields made read-only.

#include "commondb/table_form_commands.h"

#include <functional>

class TTfCtl;

class TTfCtlCommands final : public TTfCommandTarget {
public:
    // `open` opens the control its own way (a place-bound grid with its keys); none: SetActive.
    explicit TTfCtlCommands(TTfCtl& control, std::function<void()> open = {});
    bool HasTable() const override;
    bool HideCommand(const QString& shortcut) override;
    void HideSeparators() override;
    void SetGridEditing(bool on) override;
    void Open() override;
    bool Active() const override;
    void MakeReadOnly() override;

private:
    TTfCtl& c_;
    std::function<void()> open_;
};
