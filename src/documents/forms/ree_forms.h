#pragma once
// The window layer's steps of the document registers.

// The owner array of a table shown in a place-bound grid of a screen form.
void InstallReeForms();
