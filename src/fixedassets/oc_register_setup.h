#pragma once
// The set-up of the register's table forms: the trees by asset group or department, the
// period restriction and caption, view-only windows of other periods, the fields whose
// events the register handles, the card register's local copy, and once the window exists
// its menus, buttons and row colours.

class TTfCom;
class TTfOC;

// Switches the description's grouping to the key restriction when the tree groups by the
// first key field.
void OCUseKeyGrouping(TTfCom& com);

// The card register's local copy by cfg_OC_NOM: none for "0", a blank or a text, loaded in
// one go for "1", in the background for more; true when one was attached.
bool AttachOCNomCargo(TTfOC& oc, TTfCom& com);

// The adaptation of the description by table and form alias (the first matching row); the
// register object's card-form state for what follows the open card.
void ApplyOCRegisterInit(TTfOC& oc, TTfCom& com);

// The window's completion by form alias.
void ApplyOCRegisterFormCreate(TTfCom& com);
