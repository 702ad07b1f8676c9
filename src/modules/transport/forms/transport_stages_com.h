#pragma once
// The table form of the transport stages (TRANSP with its group tree TRANSGRP): new stage and
// group codes proposed and checked again on posting, a stage's settings window opened (one per
// stage), a stage deleted with its maps and goods sections, a group with or without its stages,
// and a stage copied from the current row or from another database.

#include <QString>

class TTfCom;

// Registers the component of the table form "TRANSP" with the table-form manager.
void RegisterTransportTfCom();
TTfCom* TransportTfCom();
// Copies a stage as "Копировать этап..." does: the current row or a stage of another database.
void CopyTransportStage(TTfCom& com);
// Opens the table form of the stages.
void ShowTransportStages();

// The database last chosen as the source of a copy.
QString& TransportCopyAlias();
