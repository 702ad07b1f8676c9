#pragma once
// A printer list for the print-settings tests: named printers with their drivers' device
// modes, a default, and a set-up dialog that answers as scripted. Installed while it lives.

#include "platform/print/printer_list.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

class ScriptedPrinters final : public TPrinterList {
public:
    ScriptedPrinters() { previous_ = SetPrinterList(this); GetPrinter().SetPrinterIndex(-1); }
    ~ScriptedPrinters() override
    {
        SetPrinterList(previous_);
        GetPrinter().SetPrinterIndex(-1);
    }

    QStringList Names() override { return names; }
    int DefaultIndex() override { return defaultIndex; }
    QString DeviceName(int index) override { return QStringLiteral("\\\\dev\\") + names.value(index); }
    QByteArray DeviceMode(int index) override { return modes.value(names.value(index)); }
    bool Setup(int index, QObject*, bool& landscape) override
    {
        setups << index;
        if (!setupOk) return false;
        landscape = setupLandscape;
        return true;
    }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }

    QStringList names;
    QMap<QString, QByteArray> modes;
    int defaultIndex = -1;
    bool setupOk = true;
    bool setupLandscape = true;
    QList<int> setups;

private:
    TPrinterList* previous_ = nullptr;
};
