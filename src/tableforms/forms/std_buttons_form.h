#pragma once
// The standard-buttons chooser of the table-form designer: the identifiers registered in the
// table-type manager's common list and in the list of the form's table type, each with its
// hint; what is registered for another form alias is left out.

#include <QString>

class QPixmap;
class QWidget;

// The chooser, the current identifier preselected; on OK the chosen identifier and hint, and
// the record's glyph into `bitmap` when one is asked for and the record names one. False when
// cancelled or when the lists cannot be read (the error is shown).
bool TfStdButtonsForm(const QString& tfAlias, const QString& tableType, QString& buttonId, QPixmap* bitmap,
                      QString& hint, QWidget* owner = nullptr);

// A glyph of the program's own by its resource name ("BM_MEMO"...); null when it has none.
QPixmap StdButtonGlyph(const QString& resourceName);
