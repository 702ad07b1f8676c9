#pragma once
// The transfer of sums from basis documents into a new document: all values of the first
// basis, the sums, counts and dates of the further ones added on top, each basis reduced by
// the part of it that is already settled.

#include <QString>

class TDataSet;
class TMasOb;
class TOsnCoeff;
class TOsnParams;

namespace OsnTransferText {
inline constexpr char16_t NotFound[] = u"Не найден документ с номером ";
}  // namespace OsnTransferText

// Fills the new document's array from the bases listed in the params. The new document keeps
// its own key, type, warehouse mark, calculation marks, number and posting.
void TransferOsnSums(TOsnParams& params, TMasOb& array);

// The open share of one basis into its coefficients, its amounts read from the dataset's
// current row through the fields of the array's places; without a dataset from the array's
// places, to which the shares are then applied.
void TransferOsnCurrency(TOsnParams& params, TMasOb& array, TOsnCoeff& coeff, TDataSet* dataSet);
