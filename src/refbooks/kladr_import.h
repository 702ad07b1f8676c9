#pragma once
// The import of the address classifier: kladr.dbf (regions, districts, cities, settlements)
// and street.dbf into KLAD_, KLAD_R, KLAD_G, KLAD_N and STREET, for every region or for the
// chosen ones. The input files are only read; each region is replaced in one transaction, so
// a failure leaves it as it was and the regions imported before it stay.

#include <QString>
#include <QStringList>

#include <functional>

// A name without an extension gets ".dbf"; a blank one or one with an extension stays.
QString AddDbfExtension(const QString& fileName);
// Byte 29 of the file, 0 when it does not exist.
quint8 ReadDbfCodePageMark(const QString& fileName);

// The regions of kladr.dbf: the rows whose CODE is zero after its two region digits up to the
// two of its actuality. Each code list line is the region code, each display line the code,
// the name and the abbreviation. Lines whose region code is not two digits are left out with
// one message.
void LoadKladrRegions(const QString& kladrFile, quint8 mark, QStringList* codes, QStringList* display);

// Imports the files into the classifier tables of the database; a blank file name is skipped.
// False after the message that says why (a missing file, nothing marked); an error of a
// region raises with "\nДиагностика: " and the database's text, that region unchanged.
bool ImportKladr(const QString& kladrFile, quint8 kladrMark, const QString& streetFile, quint8 streetMark,
                 const QStringList& kladrRegions, const QStringList& streetRegions, bool allKladr, bool allStreets);

// The menu's built-in procedure "Импорт КЛАДР": the dialog shown modally, its error shown, the
// current directory kept; the window layer gives the dialog.
void ImportKladrRun(const std::function<void()>& showDialog);
