#pragma once
// What the main window asks of the module and of later subsystems: the steps of the start-up
// after logon, the closing, and the commands of its buttons. The period steps and the module
// settings are built here; the asset groups, the Word template, the screen forms' sub-table
// hooks, the amortisation engine and the windows each later part opens are reached through
// this one seam, whose default does nothing, so each later part installs its own side.

#include <QSet>
#include <QString>

class TMainFormServices {
public:
    virtual ~TMainFormServices() = default;

    // The closed and calculated periods from OC_CLOSE into the period object.
    virtual void LoadClosedPeriods();
    // The global list of asset groups from OC_GROUP; its own failure message.
    virtual void LoadOCGroupList();
    // Frees the groups and, with `whole`, the list itself.
    virtual void FreeOCGroupList(bool whole);
    // The current and last closed period from the parameter database, read afresh.
    virtual void ReadPeriodSettings();
    // The workstation's settings of Word-template printing brought up to date after logon.
    virtual void UpdateWordSupportTemplate();
    // Lets the message loop run what is pending.
    virtual void ProcessMessages();
    // The card form's two handlers of place-bound grids become the sub-table defaults.
    virtual void InstallSaveTableHooks() {}
    // The module settings of arrays 3, 2 and 1, each up to its first closing record.
    virtual void ReadModuleSettings();
    // The sub-table events by table alias: the card form's after-load handler of OC_DOP_CH.
    virtual bool HasSaveTableEvent(const QString& alias) { return FSaveEvents.contains(alias); }
    virtual void AddSaveTableEvent(const QString& alias) { FSaveEvents.insert(alias); }
    // Initialises the amortisation engine; it reports its own failure.
    virtual void InitAmortEngine();

    // Commands of the window's buttons.
    virtual void ShowAssetRegister();  // the table form OC_NOM
    virtual void RunAmortisation();    // the engine's run of the current period
    // The closed and calculated periods, only shown (the window's OK and delete hidden).
    virtual void ShowClosedPeriods();
    // The program's calculator; its result is not used.
    virtual void RunCalculator();
    // The calendar only to look at: "Календарь" with its one button "Выход".
    virtual void SelectDate();
    // The notebook in the editor, as the menu's entry opens it.
    virtual void OpenNotes();

private:
    QSet<QString> FSaveEvents;
};

TMainFormServices& MainFormServices();
// Installs `services` (not owned) and returns the one it replaces; nullptr restores the default.
TMainFormServices* SetMainFormServices(TMainFormServices* services);
