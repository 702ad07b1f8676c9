#pragma once
// What the code that calls the Firebird client directly shares: the attachment handle the Qt
// driver hands out and the server's text of a status vector.

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>

#include <QString>
#include <QVariant>

// The Qt driver hands out its attachment as an isc_db_handle, a plain unsigned integer.
bool IsAttachmentHandle(const QVariant& v);
// The server's text of a status vector, one message after another.
QString FirebirdStatusText(const ISC_STATUS* status);
#endif
