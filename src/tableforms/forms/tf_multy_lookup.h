#pragma once
// TMultyLookup: the look-up window in which the user marks several records at once (Ctrl
// with the mouse); the document units choose several documents with it. The caller makes
// it, sets it up with Init, shows it modally and, after OK, reads the marked rows.

#include "platform/db/dataset.h"
#include "tableforms/forms/tf_lookup_form.h"

#include <vector>

class TMultyLookup : public TLookupForm {
    Q_OBJECT
public:
    explicit TMultyLookup(QWidget* parent = nullptr);

    // The rows marked when the window closed with OK, in the order they were marked.
    const std::vector<TBookmark>& MarkedRows() const { return marked_; }

    void done(int result) override;

protected:
    int HelpContext() const override;

private:
    std::vector<TBookmark> marked_;
};
