#pragma once
// TFLookSubTransp "Выбор группы или этапа транспорта": the tree look-up of the stages through
// which the run window takes a group of stages, all groups or one stage. "Группа" takes the
// group chosen in the tree (none for all groups), "Этап", Enter or a double click in the grid
// the stage of the grid's current row; the reference book is not edited from here.

#include "tableforms/forms/tf_tree_lookup.h"

class QPushButton;

class TFLookSubTransp final : public TFTreeLookup {
    Q_OBJECT
public:
    explicit TFLookSubTransp(QWidget* parent = nullptr);

    void Init(TXTable& table, TTfInfo& info, TTfCom* com) override;
    // The grid's Enter and double click take the stage.
    void OkBtnClick() override;
    // The group (`stage` false) or the stage of the grid's row; the window closes with OK, or
    // stays with a message when a stage is asked for and the grid shows none.
    void bbSelEtapClick(bool stage);

    // The choice: a group (its code, empty for all groups) or a stage (its code).
    bool IsGroup = false;
    QString Code = QStringLiteral("-1");

    QPushButton* bbSelEtap = nullptr;
};
