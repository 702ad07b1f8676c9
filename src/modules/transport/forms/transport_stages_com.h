#pragma once
// The table form of the transport stages (TRANSP with its group tree TRANSGRP): new stage and
// group codes proposed and checked again on posting, a stage's settings window opened (one per
// stage), a stage deleted with its maps and goods sections, a group with or without its stages,
// and a stage copied from the current row or from another database.

#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QString>

#include <memory>

class QWidget;
class TTfCom;

// Registers the component of the table form "TRANSP" with the table-form manager.
void RegisterTransportTfCom();
TTfCom* TransportTfCom();
// Copies a stage as "Копировать этап..." does: the current row or a stage of another database.
void CopyTransportStage(TTfCom& com);
// Opens the table form of the stages.
void ShowTransportStages();

// The stages of a database (empty: the working one) and their groups, opened for a tree
// look-up; the description of the stages' table form carries their group tree. Throws when
// they cannot be opened.
struct TStageLookupTables {
    TTfInfo Info;
    std::unique_ptr<TXTable> Stages;
    std::unique_ptr<TXTable> Groups;
};
void OpenStageLookupTables(const QString& database, TStageLookupTables& tables);

// Widens the group tree's panel of a stages window (the table form, a look-up) to at least
// 160 pixels and to the longest group name, within half the window.
void WidenStageTree(QWidget* window);

// The database last chosen as the source of a copy.
QString& TransportCopyAlias();
