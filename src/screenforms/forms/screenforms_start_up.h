#pragma once

// The screen forms, printed forms and Word templates, installed at the program's start.
void InstallScreenForms();
