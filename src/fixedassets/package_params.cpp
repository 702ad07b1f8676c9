/*
 * Keeps the program's parameter definitions as constant text and answers the database's questions
 * by scanning that text at each call. PackageParams turns the two tables into string lists once
 * and RegisterPackageParams hands that one object to a database. A code then leads to its
 * definition text, which ParseCfgDefLine takes apart, and a group leads to the page text that
 * lists its codes. The codes are the link between the two tables, so one renamed in the
 * definitions must be renamed in the pages too. Nothing is cached: lines replaced through the
 * setters count from the next call.
 */
#include "fixedassets/package_params.h"

#include "configdb/cfg_def_lines.h"
#include "configdb/config_db.h"

#include <utility>

namespace {

// The end of the kfg_ot_p line, "021", reads as type digit 0, operator digit 2 (flag clear) and
// default text "1"; "22" alone gives type digit 2, a clear flag and an empty default.
const char16_t* const kDescripts[] = {
    u"kfg_ot_p=Размер отчетного периода: 0-месяц, 1-квартал&021&",
    u"kfg_perd=Текущий отчетный период (ггггмм-месяц, ггггк-квартал)&2219991&",
    u"kfg_pred=Наименование предприятия&22&",
    u"kfg_kassa=Счет учета наличности в кассе&2250 /&",
    u"analit_level=Количество уровней аналитики&025&",
    u"kfg_okr_b=Количество знаков при округлении в расчете баланса&022&",
    u"kfg_self=Код Вашего предприятия в справочнике партнеров&021&",
    u"cfg_level=Уровень контроля проводок (0-нет,1-предупр,2-запрет)&011&",
    u"cfg_edit=Полное имя текстового редактора&21&",
    u"cfg_editor=Тип редактора: 1-Трамин, 2-MS Word, 3-другой, 0-авто&010&",
    u"cfg_p_rab=Полный путь к директории текстовых документов&21&",
    u"cfg_dates_warn=Уровень контроля за датой проводки: ранее,позже&2111&",
    u"kfg_okr_nd=Количество дробных знаков при расчете налогов&022&",
    u"kfg_okr_ns=Количество дробных знаков в обратных процентах налогов&022&",
    u"cfg_inp_year=До какого двузначного числа год относится к XXI веку?&0150&",
    u"cfg_date_fill=В проводку брать сегодняшнюю дату (1-да, 0-нет)&011&",
    u"cfg_autorefresh=Режим автообновления таблиц в MDI-окнах&21060&",
    u"kfg_who=Действующая форма баланса: утверждена (кем, для чего, когда)&22Министерством финансов Российской "
    u"Федерации для годовой отчетности 1998 г.&",
    u"cfg_preview=Нумеровать страницы в режиме preview (1-да)&010&",
    u"kfg_uch_pol=Учетная политика в книге продаж: 0-оплата, 1-отгрузка&020&",
    u"kfg_sbnal=Код НДС по справочнику налогов&22&",
    u"kfg_form=Действующая форма баланса: учетный номер&220710001&",
    u"kfg_podnal=При расчете налогов нужна автоподгонка процентов?&42False&",
    u"kfg_npback=Расчет налогов от общей суммы обратными процентами?&42True&",
    u"cfg_p_st=Полный путь к директории шаблонов документов&21&",
};

// A definition on no page, as analit_level is, is still found by its code but belongs to no group.
const char16_t* const kPages[] = {
    u"Начальная установка=kfg_ot_p&kfg_perd&kfg_pred&kfg_self&kfg_who&kfg_sbnal&kfg_uch_pol&kfg_podnal&kfg_npback&",
    u"Счета бух.учета=kfg_kassa&",
    u"Учетная политика=kfg_okr_b&cfg_level&cfg_dates_warn&kfg_okr_nd&kfg_okr_ns&cfg_inp_year&cfg_date_fill&kfg_form&",
    u"Условия работы=cfg_edit&cfg_editor&cfg_p_rab&cfg_autorefresh&cfg_preview&cfg_p_st&",
};

QStringList DescriptTexts()
{
    QStringList out;
    for (const char16_t* text : kDescripts) out << QString::fromUtf16(text);
    return out;
}

// The count, each key with its caption, the pages.
QStringList TemplEditTexts(const QStringList& descripts)
{
    // The head must come first, because PageTexts finds the pages by skipping it.
    QStringList out = CfgTemplateHead(descripts);
    for (const char16_t* page : kPages) out << QString::fromUtf16(page);
    return out;
}

}  // namespace

TCfgDBdef::TCfgDBdef(QStringList descripts, QStringList templEdit)
    : FDescripts(std::move(descripts)), FTemplEdit(std::move(templEdit))
{
}

// Blanks around either code do not count, a text without a key before "=" is passed over, and of
// two texts with the same code the first wins.
int TCfgDBdef::IndexOf(const QString& code) const
{
    for (int i = 0; i < FDescripts.size(); ++i) {
        const QString& text = FDescripts[i];
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0 && text.left(eq).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool TCfgDBdef::DescribeCode(const QString& code, TDescript& descript)
{
    const int at = IndexOf(code);
    TCfgDefLine line;
    // The record is written only after both the search and the parsing succeed, so on false the
    // caller's descript is unchanged.
    if (at < 0 || !ParseCfgDefLine(FDescripts[at], line)) return false;
    descript.Name = line.Code;
    descript.Caption = line.Caption;
    descript.Type = line.Kind;
    descript.Private = line.Private;
    descript.DefaultText = line.Default;
    return true;
}

QStringList TCfgDBdef::DescribedCodes()
{
    QStringList out;
    for (const QString& text : FDescripts) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0) out << text.left(eq).trimmed();
    }
    return out;
}

QStringList TCfgDBdef::PageTexts() const
{
    return FTemplEdit.mid(CfgTemplatePagesStart(FTemplEdit));
}

void TCfgDBdef::SetDescripts(const QStringList& lines, bool designing)
{
    FDescripts = lines;
    if (!designing) return;
    // The designer keeps the layout's parameter lines in step with the definitions.
    const QStringList pages = PageTexts();
    // The pages were copied out of the old layout above; taken after this assignment they would be
    // looked for behind the new head.
    FTemplEdit = CfgTemplateHead(FDescripts) + pages;
}

void TCfgDBdef::SetTemplEdit(const QStringList& lines)
{
    FTemplEdit = lines;
}

QStringList TCfgDBdef::GetGroups()
{
    QStringList out;
    for (const QString& page : PageTexts()) {
        const qsizetype eq = page.indexOf(u'=');
        if (eq > 0) out << page.left(eq);
    }
    return out;
}

bool TCfgDBdef::GetGroupCodes(const QString& group, QStringList& codes)
{
    for (const QString& page : PageTexts()) {
        const qsizetype eq = page.indexOf(u'=');
        // Unlike a code, a group name must match exactly, case and blanks included.
        if (eq <= 0 || page.left(eq) != group) continue;
        codes = CfgPageCodes(page.mid(eq + 1));
        // A page with nothing after "=" gives false although codes has been replaced by then; an
        // unknown group leaves codes untouched.
        return eq + 1 < page.size();
    }
    return false;
}

TCfgDBdef& PackageParams()
{
    // The object lives until the program ends, so the pointer given to a database stays good; a
    // change through a setter is seen by everyone who uses it.
    static TCfgDBdef def(DescriptTexts(), TemplEditTexts(DescriptTexts()));
    return def;
}

void RegisterPackageParams(TConfigDB& db)
{
    if (!db.DefRegistered) db.RegisterDef(&PackageParams(), false);
}
