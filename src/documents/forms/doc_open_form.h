#pragma once
// The document opener's screen form: the interpreter over the document's array with the save
// state's handlers.

// Makes it the opener's form.
void InstallDocOpenForm();
