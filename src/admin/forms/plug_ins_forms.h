#pragma once
// The add-in dialogs: "Надстройки", the list of add-ins and their functions to choose one
// from, and "О надстройке...", an add-in's about box.

#include "admin/plug_ins.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFPlugInsList : public QDialog {
    Q_OBJECT
public:
    TFPlugInsList(TPlugInsList& list, const QString& caption, QWidget* parent = nullptr);

    // The chosen add-in and function after OK; -1 when none.
    int ChosenPlugIn = -1;
    int ChosenFunction = -1;
    // Asks for a library file; replaced by tests. The default opens in the add-in folder.
    std::function<QString()> BrowseFile;

    QListWidget* lbPI;
    QListWidget* lbFuncs;
    QLabel* lDescr;
    QLabel* lName;
    QLabel* lVersion;
    QLabel* lDescrF;
    QLabel* lNameF;
    QPushButton* gbOk;
    QPushButton* gbCancel;
    QPushButton* gbAbout;
    QPushButton* bBrowse;

private:
    void PlugInChanged(int row);
    void FunctionChanged(int row);
    void Browse();
    void About();
    void Confirm();

    TPlugInsList& FList;
    int FShown = -1;
};

class TFPlugInsAbout : public QDialog {
    Q_OBJECT
public:
    TFPlugInsAbout(const TPlugIns& plugIn, const TPlugInsAboutInfo& info, QWidget* parent = nullptr);

    QLabel* lTitle;
    QLineEdit* ePath;
    QLabel* lVersion;
    QLabel* lCopyrightInfo;
    QLabel* lAddress[4];
    QPushButton* bClose;
};

void InstallPlugInsForms();
