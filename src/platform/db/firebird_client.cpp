/*
 * Recognises the Qt driver's attachment handle by its size and type, and joins the messages of a
 * status vector into one text.
 */
#include "platform/db/firebird_client.h"

#ifdef TRAMIN_HAVE_FBCLIENT
#include <QMetaType>

bool IsAttachmentHandle(const QVariant& v)
{
    if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return false;
    return qstrcmp(v.typeName(), "isc_db_handle") == 0 || v.metaType() == QMetaType::fromType<isc_db_handle>();
}

QString FirebirdStatusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    // Each call moves p to the next message and returns 0 after the last.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += QString::fromUtf8(buffer);
    }
    return text;
}
#endif
