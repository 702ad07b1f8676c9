#pragma once
// The books of link types (DL_TYPES_SPR), link kinds (DL_LINKS_SPR) and the properties of the
// kinds (DL_PROPS_SPR) as table forms: a new row takes its identifier from the service the
// link objects use, a row still in use is not deleted, a deleted kind takes its property
// descriptions with it, and the link types are read again after every change of their book.

class TTfCom;

// Start-up: the components of the three forms, registered once.
void RegisterDocLinkBooks();
// The component of the form (DL_TYPES_SPR, DL_LINKS_SPR or DL_PROPS_SPR); null before the
// registration.
TTfCom* DocLinkBookCom(const char* tfAlias);
