#pragma once
// The user picks one field that a table form offers.

#include <QString>

class QWidget;
class TTfInfo;
class TTfItem;
class TTfMan;

// The field choice over the form's table, with `useColumns` also over the form's own named
// computed columns; `start` preselected. The chosen name, and its description into
// `description` when given; an empty name (the description left alone) when cancelled.
QString SelectTfField(const TTfInfo& form, QString* description, bool useColumns, const QString& start,
                      QWidget* owner = nullptr);
// The same over the form of the entry, loaded through the manager (none: the global one),
// with its columns.
QString SelectTfFieldByAlias(TTfItem& item, QString* description, TTfMan* man, const QString& start,
                             QWidget* owner = nullptr);
