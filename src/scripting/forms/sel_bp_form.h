#pragma once
// The procedure chooser "Бизнес-процедуры": the stored procedures by group, sorted by alias or
// by description; after OK the chosen procedure and its display name.

#include "tableforms/forms/sel_group_form.h"

#include <memory>
#include <vector>

class TBPInfo;

class TSelBPForm final : public TSelGroupForm {
    Q_OBJECT
public:
    explicit TSelBPForm(QWidget* owner = nullptr);

    // The chosen procedure's display name (group "." alias, or the alias alone in the main
    // group) and record, after OK.
    QString SelectedName;
    std::shared_ptr<TBPInfo> SelectedInfo;

    void accept() override;

protected:
    QStringList EntryTexts(const void* entry) const override;
    void ListGroup(const QString& group) override;

private:
    std::vector<std::shared_ptr<TBPInfo>> all_;
};

// Sets the table-form editors' and the designers' procedure chooser.
void InstallSelBPForm();
