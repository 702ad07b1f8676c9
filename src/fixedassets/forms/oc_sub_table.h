#pragma once
// "Подчиненные таблицы": the dialog in which a group's subordinate tables (Tag 0, the place
// "_FIELDS@SUB_TABLES") or its component groups (Tag 1, "_FIELDS@COMPLECT_GROUP") are ticked;
// "Сохранить" writes the ticked keys into the place, OK saves what is pending and closes.

#include "common/forms/kget_form.h"
#include "fixedassets/oc_sub_tables.h"

#include <vector>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TMesto;

class TOCSubTable : public TKGetForm {
    Q_OBJECT
public:
    explicit TOCSubTable(QWidget* parent = nullptr);

    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QListWidget* SubTfList = nullptr;

    // The place whose text the dialog edits (not owned) and the mode: 0 subordinate tables,
    // 1 component groups.
    TMesto* Mesto = nullptr;
    int Tag = 0;

    // The list's items, each keyed by its choice.
    void SetChoices(const std::vector<TOCSubChoice>& choices);
    std::vector<TOCSubChoice> Choices() const;

    void OkBtnClick();
    void SaveBtnClick();
    void SubTfListClickCheck(QListWidgetItem* item);
};

// Fills the dialog by its Tag and shows it modally; an error while filling is shown and the
// dialog is not shown. The modal result, 2 when not shown.
int ShowOCSubTable(TOCSubTable& dialog);
