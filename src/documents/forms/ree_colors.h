#pragma once
// The register window's widgets: the period and settlements items of its pop-up menu, its
// row marks and row colours, the colour settings "Настройка цветов" (Ctrl+F9) and the
// month, quarter and year questions of its period.

class TTfCom;
class TTfREE;

// The colour the user sets for the register of the component: the posted (or unposted)
// colour, the executed and partly executed colours, or the row-mark colour, chosen where
// the register has more than one. A colour set is kept for every register and stored.
void SetupReeColors(TTfREE& ree, TTfCom& com);

// Sets the window parts of the register handlers.
void InstallReeWindowForms();
