#pragma once
// What table forms reach of the common places: the array of a table built and loaded for
// its current record.

class TTfScreenForms;

// Installs the common places' answers into the table forms' seam; returns the ones replaced.
TTfScreenForms* InstallCommonPlaces();
