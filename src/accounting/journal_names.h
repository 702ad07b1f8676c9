#pragma once
// The fixed names that the operation, its posting-line handlers and the document-requisite
// code share: the fields of a line's four document references and of the line itself, the
// document places that can name a department or a personnel number, and the field actions
// that the posting grid binds.

#include "tableforms/field_actions.h"

#include <QString>

#include <array>

// Document references of a line: reference k is (GxDocIdFields[k], GxLineFields[k],
// GxLineFields[GxDocSlotCount + k]).
inline constexpr int GxDocSlotCount = 4;
inline const std::array<QString, 4> GxDocIdFields = {QStringLiteral("ID_D"), QStringLiteral("ID_OSN"),
                                                     QStringLiteral("ID_A"), QStringLiteral("ID_B")};
inline const std::array<QString, 21> GxLineFields = {
    QStringLiteral("TIP_D"), QStringLiteral("TIP_O"), QStringLiteral("TIP_A"),   QStringLiteral("TIP_B"),
    QStringLiteral("NOM_D"), QStringLiteral("NOM_O"), QStringLiteral("NOM_A"),   QStringLiteral("NOM_B"),
    QStringLiteral("V_DBT"), QStringLiteral("C_KRT"), QStringLiteral("COD1"),    QStringLiteral("TAB_N"),
    QStringLiteral("NAME"),  QStringLiteral("N_DOG_M"), QStringLiteral("N_ET"),  QStringLiteral("OTD"),
    QStringLiteral("S_S"),   QStringLiteral("SHZ"),   QStringLiteral("OPER"),    QStringLiteral("KOD"),
    QStringLiteral("KURS")};
// In the order they are offered.
inline const std::array<QString, 5> GxDeptPlaces = {QStringLiteral("OTHER@OTD"), QStringLiteral("FLAGS@OTDEL"),
                                                    QStringLiteral("FLAGS@OTDEL2"), QStringLiteral("OTHER@BRIGADA"),
                                                    QStringLiteral("OC_DOK@OC_OTDEL")};
inline const std::array<QString, 4> GxPersonPlaces = {QStringLiteral("FLAGS@MOL"), QStringLiteral("FLAGS@MOL2"),
                                                      QStringLiteral("AGENT@TAB_N"), QStringLiteral("OC_DOK@OC_MOL")};

// The field actions of the posting grid; their module is empty, so each procedure is one of
// the program's own exports.
struct TGxFieldActions {
    TMValid MasOtherValid{QStringLiteral("MasOtherValid"), QString()};
    TMValid MasEditValid{QStringLiteral("MasEditValid"), QString()};
    TMSpr MasEditSpr{QStringLiteral("MasEditSpr"), QString()};
    TMShiftSpr TN_osnAltaction{QStringLiteral("TN_osnAltaction"), QString(), QStringLiteral("Просмотр документа"),
                               QStringLiteral("Расчеты по документу"), QString()};
};
// The one set of them, which the places of the posting forms point at.
TGxFieldActions& GxFieldActions();
