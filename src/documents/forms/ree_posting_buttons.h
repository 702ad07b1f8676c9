#pragma once
// The register's posting buttons: "TO_GX" posts the current or the marked documents, "DEL_GX"
// cancels the current document's posting, with the register's settlements kind (0 when it is
// negative or there is no cargo).

class TTfCom;
class TTfREE;
class QString;

void ReePostingButtonClick(TTfREE& ree, TTfCom& com, const QString& buttonId);
