#pragma once
// The partner, settlements, posting and photo buttons of document screen forms: the partner
// card or settlements from a partner code (TCod1Altaction), the settlements button
// (TOplataValidaction), posting the document shown (TProv_reeValidaction) and the commands of
// a photo place (TImageValidaction). Exported by name.

class TMasOb;
class TMesto;
struct TF7Info;
struct TFieldActionEnv;
struct TValidInfo;

namespace PartnerButtonText {
inline constexpr char16_t SaveFirst[] =
    u"Перед проводкой надо сохранить документ в реестре.\nСохранить измененную версию документа прямо сейчас?";
inline constexpr char16_t NotInRegister[] =
    u"Проводимый документ не найден в реестре.\nВозможно, его реквизиты не удовлетворяют\nусловиям фильтрации в "
    u"табличной форме.\nЭкранная форма документа будет закрыта";
}  // namespace PartnerButtonText

void TCod1Altaction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TOplataValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TProv_reeValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TImageValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
