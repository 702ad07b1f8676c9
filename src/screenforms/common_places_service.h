#pragma once
// What table forms reach of the common places: the array of a table built and loaded for
// its current record.

#include "tableforms/tf_event_procs.h"

// The common places' answers to the table forms' seam; the screen forms add the form of F9.
class TCommonPlacesForms : public TTfScreenForms {
public:
    std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet& dataSet) override;
};

// Installs the common places' answers into the table forms' seam; returns the ones replaced.
TTfScreenForms* InstallCommonPlaces();
