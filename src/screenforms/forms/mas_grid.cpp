#include "screenforms/forms/mas_grid.h"

#include "formula/evaluate.h"
#include "screenforms/mas_ob_ev_ids.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

class TMasGrid::TPlaceLink : public TMestoControl {
public:
    explicit TPlaceLink(TMasGrid& grid) : grid_(grid) {}
    intptr_t ShowPlaceValue() override { return 0; }
    TPlaceNoticeTarget* OwnerForm() const override { return grid_.PlaceForm(); }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return grid_.GridDataSet(); }
    bool GridActive() const override { return grid_.Active(); }
    void SetGridActive(bool active) override { grid_.SetGridActive(active); }
    void ShowGridInner() override { grid_.ShowGridInner(); }
    void KeyPlaceChanged(TMesto& place) override { grid_.KeyPlaceChanged(place); }

private:
    TMasGrid& grid_;
};

TMasGrid::TMasGrid(QWidget* parent, TMasOb* array)
    : TTfCtl(parent), array_(array), link_(std::make_unique<TPlaceLink>(*this))
{
}

TMestoControl& TMasGrid::PlaceControl() { return *link_; }

TMasGrid::~TMasGrid() = default;

void TMasGrid::SetPlaceName(const QString& name) { placeName_ = name; }

TMesto* TMasGrid::Place() const { return array_ && !placeName_.isEmpty() ? array_->FindMesto(placeName_) : nullptr; }

void TMasGrid::SetTfAlias(const QString& alias) { alias_ = alias; }

TEvaluate& TMasGrid::KeyEvaluator()
{
    if (!evaluator_) {
        evaluator_ = std::make_unique<TEvaluate>();
        evaluator_->Flags |= TEvaluate::efDottedNames;
    }
    return *evaluator_;
}

void TMasGrid::SetKeyLines(const QStringList& lines) { keyLines_ = lines; }
void TMasGrid::AddUsedName(const QString& upperName) { usedNames_.insert(upperName); }

void TMasGrid::SetCalcLines(const QStringList& lines)
{
    totals_.clear();
    for (int i = 0; i + 2 < lines.size(); i += 3) totals_.push_back({lines[i].toInt(), lines[i + 1], lines[i + 2]});
}

void TMasGrid::SetTableViewOnly(bool viewOnly) { viewOnly_ = viewOnly; }
void TMasGrid::SetDeferredInit(bool deferred) { deferredInit_ = deferred; }

bool TMasGrid::OpenGrid() { return false; }
QWidget* TMasGrid::TablePanel() { return this; }
bool TMasGrid::SetupKeys() { return true; }
void TMasGrid::BuildKeyFilter() {}
void TMasGrid::UpdateTotals() {}
intptr_t TMasGrid::GetFormMessage(TGetFormMsg&) { return 0; }
TPlaceNoticeTarget* TMasGrid::PlaceForm() const { return array_ ? array_->Form : nullptr; }
TDataSet* TMasGrid::GridDataSet() const { return opened_ ? &Table() : nullptr; }
void TMasGrid::SetGridActive(bool active) { if (active) OpenGrid(); }
void TMasGrid::ShowGridInner() {}
void TMasGrid::KeyPlaceChanged(TMesto&) {}
bool TMasGrid::FindRecord(const QString& text, int length) { return TTfCtl::FindRecord(text, length); }
bool TMasGrid::CanPrefixFind() { return TTfCtl::CanPrefixFind(); }
void TMasGrid::PlaceChanged(const QString&) {}
void TMasGrid::RowsChanged() {}
void TMasGrid::RefreshSiblings() {}
void TMasGrid::ExitGrid() {}
