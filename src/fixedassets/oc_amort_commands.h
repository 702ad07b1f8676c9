#pragma once
// The register's period commands on exactly what its form shows: the current card, the group
// or department chosen in the form's tree, or everything. Each checks that the form may
// write, asks what to do and hands the selection to the amortisation engine, the run by
// stored queries or the mileage table, then refreshes the form.

#include <QString>

#include <functional>

class TTfCom;

// Where a command was started: a tool button of the form, or an item of its pop-up menu.
enum class TOCCommandSource { Button, PopupItem };

void AmortCardCommand(TTfCom& com);
void AmortGroupCommand(TTfCom& com, TOCCommandSource source);
// "CALC_NEWAMORT" calculates; any other code deletes.
void NewAmortCommand(TTfCom& com, const QString& code);
void MileageCardCommand(TTfCom& com);
void MileageDeptCommand(TTfCom& com);

// The work the commands hand their selection to; the program's engines unless a test
// installs its own.
struct TOCRegisterEngines {
    std::function<void(int groupCode, bool withSubgroups, int cardCode)> Calculate;
    std::function<void(int mode)> RunNewAmortisation;
    std::function<int(const QString& period, int groupCode, bool withSubgroups, int cardCode, bool withSubdepartments,
                      const QString& department)>
        CalcNewAmortisation, DeleteNewAmortisation;
    std::function<void(int mode, const QString& department)> FillMileageTable;
    std::function<void(TTfCom& com, int mode)> ChangeCardMileageRow;
};
TOCRegisterEngines& OCRegisterEngines();
// Puts the program's engines back.
void ResetOCRegisterEngines();
