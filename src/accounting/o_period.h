#pragma once
// TOPeriod: the accounting's current reporting period as the current-period control shows
// it: the period text and its kind, read together from the parameter database.

#include <QString>

class TOPeriod {
public:
    // Reads kfg_perd and kfg_ot_p; a parameter defined nowhere raises.
    void Load();
    // "Январь 1999 г." of a month, "1 квартал 1999 г." of a quarter (kind 1).
    QString Text() const;

    QString Period;
    qint16 Kind = 0;
};

namespace AccText {
inline constexpr char16_t EnterpriseParam[] = u"kfg_pred";
}  // namespace AccText
