#pragma once
// What the document field actions need of the document work built after the common places:
// the mass-edit actions, document numbers, partner checks, the registers and document types,
// the department check and the choice of a person. Each later part installs its side; until
// then the defaults below answer.

#include "common/mvalue.h"

#include <QString>

class TDataSet;
class TMasOb;
class TMesto;
struct TF7Info;
struct TValidInfo;

class TDocServices {
public:
    virtual ~TDocServices() = default;
    // The mass-edit validation and look-up of a place; false when they did not handle it
    // (the record is then as it was).
    virtual bool MasEditValidImpl(TValidInfo& info, TMesto& place, TMasOb& array);
    virtual bool MasEditSprImpl(TF7Info& info, TMesto& place, TMasOb& array);
    // Whether the number is allowed for the document; it may be replaced (completed or another
    // one given). mode 1: the document is being saved; text: the number stored at its last
    // save; flag 1: the user may be asked. The default accepts it.
    virtual bool CheckDocNumber(TMasOb& array, QString& number, int mode, const QString& text, int flag);
    // A new number for the document; the default makes none.
    virtual QString GenDocNumber(TMasOb& array);
    // The partner check (mode 0) or choice (mode 1) of the group's partner: 1 accepted or
    // chosen (the chosen code in `code`), 0 refused or nothing chosen. The default accepts a
    // check and chooses nothing.
    virtual int CheckCod1(int mode, int& code, TMasOb& array, const QString& group, int kind);
    // The document of the type and identifier in its register; false when not found.
    virtual bool FindDocInRee(int docType, int docId);
    // The settings of a document type; false when unknown.
    virtual bool GetReeInfo(int docType);
    // Whether the department code is in OTDEL (one bound count); errors reach the caller.
    virtual bool CheckDepartmentCode(const QString& code, int mode, int flags);
    // The personnel choice for the group; 1 when a person was chosen into the places. The
    // default chooses nothing.
    virtual int SelectKadryPerson(int mode, TMasOb& array, const QString& group, int kind);
};

TDocServices& GetDocServices();
// Installs `services` (not owned) and returns the one replaced; nullptr restores the default.
TDocServices* SetDocServices(TDocServices* services);
