#pragma once

// The documents, their registers, links, locks and posting schemes, installed at the program's
// start.
void InstallDocuments();
