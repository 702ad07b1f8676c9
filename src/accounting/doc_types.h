#pragma once
// The settings of one document type: a copy of its row of the document-type table SPR_DOK,
// found by type code, by choice from the reference book or by the register's table form.
// A column is found by its exact, case-sensitive name: a description whose field names are
// written in lower case loads nothing but the defaults.

#include "common/mdate.h"

#include <QString>

#include <functional>

class QObject;
class TDataSet;
class TTblInfo;

struct TReeInfo {
    TReeInfo() { Clear(false); }

    // The integers to 0; with all, the texts emptied and the dates null as well.
    void Clear(bool all);
    // The current record of the dataset into the target (nothing for a null target).
    static void Load(TDataSet& dataSet, TReeInfo* target, const TTblInfo& info);
    // The date proposed for a new document: N_DATE when NEWDATE is exactly "1", else today.
    TMDate DefaultDate() const;

    qint32 TIP = 0;
    QString NAME_D;
    QString NAME_R;
    QString NAME_SD;
    qint32 SROK_XR = 0;
    QString N_START;
    qint32 N_POS = 0;
    qint32 COPIES = 0;
    QString D_LEVEL;
    qint32 WHERE_OPL = 0;
    QString AUTO_OPL;
    qint32 WHERE_BOOK = 0;
    QString AUTO_BOOK;
    QString N_GRUP;
    QString N_TIME;
    TMDate N_DATE;
    QString PRINUD;
    QString ISTEXT;
    QString FORMAT;
    QString AUTO_G_X;
    QString WHERE_KAS;
    QString WHERE_CH71;
    qint32 SKL_OTN = 0;
    qint32 USA_OTN = 0;
    qint32 VOZM_GUR = 0;
    QString NAME_T;
    QString NAME_F;
    qint32 TYP_OSN = 0;
    QString N_XOZ;
    QString CONTROL;
    QString TFPERIOD;
    QString NAME_REP;
    QString TFCHILDS;
    QString SUMMESTO;
    QString OTDMESTO;
    QString TABMESTO;
    QString NEWDATE;
    QString AUTO_PRINT;
    QString DocTypeTable;     // physical name of the table the row came from
    QString DocTypeDatabase;  // database alias of that table
    qint32 S_VKURS = 0;
    QString TFORMS;
    QString REETABLES;
    QString EDITREG;
    QString VIEWREG;
    QString REEPERIOD;
    QString EMAILTEXT;
    QString RECIPIENT;
    QString CHECKSEND;
    QString MAILSEND;
    QString AUTOSAVEPF;
    QString CTHREAD;
    QString AUTO_G_X_B;
    QString SUMMESTO_B;
    QString NO_OPLATA;
    TMDate BANEDITDATE;
    QString BOOK_DATA_P;
};

// Flags of GetReeInfo.
enum TReeInfoFlags : int {
    riQuiet = 1,        // no messages
    riNeedRegister = 2  // the type must be kept in a register (NAME_R not blank)
};

// The settings of a type; with code 0 the user chooses the type and `code` receives it.
bool GetReeInfo(qint32& code, int flags, TReeInfo& info);
// The document-type reference book as a look-up; true when a row was chosen.
bool ChooseDocType(QObject* owner, qint32& code, TReeInfo& info);
// The type whose register is the table form. Mode bit 1: no messages; mode 2: the user
// chooses among several types, the choice remembered per operator as "typ_" + alias.
bool GetReeInfoByTf(const QString& tfAlias, TReeInfo& info, int mode);
// The hint appended when a document of a warehouse type is not found.
QString CheckSkladPeriod(const TReeInfo& info, const TMDate& docDate);
// Whether any bit of the mask is set in the flags.
inline bool IsFlagSet(int flags, int mask) { return (flags & mask) != 0; }
// Today, never null.
TMDate TodayDateValue();

// The choice among several types of one register ("Выбор типа документа"): shows the rows
// of the dataset (the TIP and NAME_D fields by their physical names) with the current row
// selected; true with the dataset on the chosen row when it ends with OK. The window layer
// installs it; without one the choice ends as cancelled.
using TSelecTipRunner = std::function<bool(TDataSet& rows, const QString& tipField, const QString& nameField)>;
TSelecTipRunner SetSelecTipRunner(TSelecTipRunner runner);
