/*
 * Finds a document's named element as a place, an open dataset field or a table field name. The
 * two look-ups that take a mode end alike: a hit, or a mode of 0 and below, returns at once, mode
 * 1 warns and returns null, and a higher mode throws, with NoPlaceMessage giving the wording.
 * PlaceFieldName takes no mode and throws on a miss.
 */
#include "documents/ree_places.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "documents/ree_messages.h"
#include "platform/base/exception.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

QString NoPlaceMessage(const QString& placeName, const QString& tableType)
{
    QString title = QString::fromUtf16(ReeText::NoTitle);
    bool fixed = false;
    for (const TReeFixedTitle& t : kReeFixedTitles) {
        if (placeName != QString::fromUtf16(t.Place)) continue;
        title = (t.WithPrefix ? QString::fromUtf16(ReeText::MainRequisites) : QString()) + QString::fromUtf16(t.Title);
        fixed = true;
        break;
    }
    // The standard places are built only when no fixed title matched; a name unknown there too
    // keeps the NoTitle text.
    if (!fixed) {
        TMasOb standard;
        standard.AddStandardPlaces(tableType);
        if (TMesto* place = standard.FindMesto(placeName)) title = place->Caption;
    }
    // The two-argument form fills both markers in one pass, so a marker inside the title is not
    // replaced again.
    return QString::fromUtf16(ReeText::NoPlaceInArray).arg(title, placeName);
}

TMesto* FindMestoChecked(TMasOb& array, const QString& placeName, int mode)
{
    TMesto* place = array.FindMesto(placeName);
    if (place || mode <= 0) return place;
    const TTblInfo* info = array.GetTblInfo();
    const QString caption = info ? info->Caption : ApplicationTitle();
    const QString message = NoPlaceMessage(placeName, info ? info->TableType : QString());
    if (mode == 1) {
        WarningBox(caption, message);
        return nullptr;
    }
    throw Exception(info ? caption + QStringLiteral(".\n") + message : message);
}

TField* FindFieldByPlace(TXTable& table, const QString& elementName, int mode)
{
    TField* found = nullptr;
    for (const auto& d : table.TblInfo().Fields) {
        // The first description with this name decides: a later one is not tried, even when the
        // first has no field.
        if (d->ElementName != elementName) continue;
        // A description whose field is not open counts as missing.
        found = table.Active() ? d->Field : nullptr;
        break;
    }
    if (found || mode <= 0) return found;
    const QString message = NoPlaceMessage(elementName, QString());
    if (mode == 1) {
        WarningBox(ApplicationTitle(), message);
        return nullptr;
    }
    throw Exception(message);
}

QString PlaceFieldName(const TTblInfo& info, const QString& placeName)
{
    if (const TTblField* field = info.FindFieldByArrayElement(placeName)) return field->FieldName;
    throw Exception(AddTableToMessage(info.Alias, FormatTblString(TblMsg::NoArrayElementField, {placeName})));
}
