#pragma once
// The read-only screen form of a document looked at by number or from a grid row.

// Start-up: the form step of the document view.
void InstallDocViewForms();
