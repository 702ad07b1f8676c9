#pragma once
// A new document's first contents before its screen form opens: the values, requisites and
// settlement details taken from its basis or from a chosen source, the places behind the
// register's key fields, its places written into the new row, its number and its date.

#include "common/mdate.h"

#include <QString>

#include <functional>

class TDataSet;
class TDokSaveInfo;
class TMasOb;
class TMesto;
class TOsnParams;
class TTriDok;
class TWaitBox;
class TXTable;
struct TReeInfo;

// The steps of later work a new document consults; an empty step answers "go on".
struct TNewDocSeams {
    // Copies the requisites of the basis (mode 3) or of the type's default source (mode 2) into
    // the array; false: refused.
    std::function<bool(TReeInfo& type, TMasOb& array, int mode)> CopyDocRequisites;
};
TNewDocSeams& NewDocSeams();

// The requisites copy through its seam; true when none is installed.
bool CopyDocRequisites(TReeInfo& type, TMasOb& array, int mode);

namespace NewDocText {
inline constexpr char16_t BadFieldHead[] = u"С элементом массива общих мест ";
inline constexpr char16_t BadFieldMiddle[] = u"\nсвязано поле недопустимого типа: ";
inline constexpr char16_t BadFieldTail[] = u".\nДиагностика: ";
}  // namespace NewDocText

// The number a new document was given at its opening, reserved for this program until the
// document is stored. Released at once when the holder goes without Keep (the opening stopped,
// the form closed without storing, the insert was cancelled).
class TNewDocNumber {
public:
    TNewDocNumber() = default;
    ~TNewDocNumber();
    TNewDocNumber(const TNewDocNumber&) = delete;
    TNewDocNumber& operator=(const TNewDocNumber&) = delete;

    void Hold(qint32 type, const QString& number, const TMDate& date);
    // The document was stored: the register holds the number.
    void Keep();
    // Ends the reservation now (nothing when none is held).
    void Release();
    bool Held() const { return type_ != 0; }
    const QString& Number() const { return number_; }

private:
    qint32 type_ = 0;
    QString number_;
    TMDate date_;
};

// The step of the document opener for a new row of the table (in insert state): with a basis
// array its values, settlement check and requisites, without one the requisites copy or the
// source choice; the key places refreshed; the places written into the row. `extra` and
// `lines` take the triple's defaults when not given. 0: go on; 2: stop with result 2 (the
// row stays inserting). A refused requisites copy is the silent abort; errors pass.
int PrepareNewDoc(TMasOb& array, TXTable& table, TReeInfo& type, TOsnParams& params, TWaitBox* wait, TMasOb* basis,
                  quint8 linkKind, qint32& extra, TTriDok* triple, TDataSet*& lines);

// The step of the document opener that gives a new document its date (the triple's, else the
// type's default) and its number (the triple's, the one the row holds, else a new one by the
// numbering form, held in `reserved`), and marks the save state's basis as new.
// The date of a new document of the register: the type's default date, brought into the
// period the register shows when it is today and lies outside it.
TMDate NewDocDate(const TReeInfo& type, const TDataSet* dataSet);
void InitNewDocNumberAndDate(TMasOb& array, TReeInfo& type, TMesto& numberPlace, TMesto& datePlace,
                             TDokSaveInfo& save, TTriDok* triple, TNewDocNumber& reserved);
