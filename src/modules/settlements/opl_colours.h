#pragma once
// The colours of the settlements journal: each slot's columns get a background of their own
// and the font of its unposted (or, by cfg_ProvColor, its posted) slots is highlighted. The
// colours are the operator's own parameters, chosen with the window's button "COLOR".

#include <QString>

#include <functional>

class TField;
class TOplCargo;
class TTfCom;
class TTfWindowLink;

// A stored colour: a Windows value (red in the low byte) as decimal text, ten wide.
QString OplColourText(quint32 color);

// The five parameters, declared once at start-up; a key the parameter database knows already
// keeps its record (cfg_ProvColor is the registers' too).
void DeclareOplataColours();

// The process-wide colours every journal window paints with.
struct TOplColours {
    quint32 Slot[3] = {0, 0, 0};
    quint32 Font = 0;
    // cfg_ProvColor is 1: the unposted slots are highlighted.
    bool UnpostedMarked = true;
    // The parameter database's change counter at the last read.
    qint32 SeenChanges = 0;
    // The parameter database of that read: another one is read anew.
    const void* SeenDb = nullptr;
};
TOplColours& OplataColours();

// The colours of the parameters that hold digits only replace the given ones; the parameters
// are read again when the parameter database changed since the last read. True when
// cfg_ProvColor is 1.
bool ReadOplataColours(quint32& d, quint32& f, quint32& ot, quint32& font);
// ReadOplataColours into the process-wide colours.
void RefreshOplataColours();

// The background of a cell of the column with the field alias; other columns keep theirs.
bool OplBackgroundColour(const QString& alias, quint32& color);
// The font of a cell of the slot whose posting number is `nomp`.
bool OplFontColour(const QString& alias, qint32 nomp, quint32& color);

// What the window layer gives: the colour dialog (false when cancelled) and the repainting of
// the window's grid.
struct TOplColourSteps {
    std::function<bool(quint32& color)> PickColour;
    std::function<void(TTfWindowLink& window)> RepaintGrid;
    // The background and font callbacks put on the window's grid.
    std::function<void(TTfCom& com)> InstallHooks;
};
TOplColourSteps& OplColourSteps();

// Asks which colour to set (the slot's by default, 3 the font's), opens the colour dialog and
// stores the choice for the operator. True when a colour was chosen and stored.
bool ChooseOplataColour(quint32& color, quint8 slot);
// The command behind the button "COLOR".
void ChangeOplataColours(TOplCargo& cargo, TTfCom& com);
