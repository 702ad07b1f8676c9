/*
 * Holds the wording of the dialogs and of the history note; several pieces are joined around a
 * table alias or a count, so their outer spaces and line breaks belong to the message.
 */
#pragma once
// The texts of the authorization fields of a table.

namespace TfAuthText {
inline constexpr char16_t ChoiceCaption[] = u"Авторизация таблицы ";
inline constexpr char16_t ChoiceGroup[] = u" Какая авторизация нужна? ";
inline constexpr char16_t ChoiceItems[] =
    u"автор/дата/время заведения новой записи\n"
    u"автор/дата/время изменения любой записи\n"
    u"нужен и тот, и другой режим авторизации";
inline constexpr char16_t Comment[] = u"Добавлены поля для авторизации";
inline constexpr char16_t AddedBegin[] = u"В описание таблицы ";
inline constexpr char16_t AddedMiddle[] = u" добавлено ";
// The count is joined directly before the chosen form, hence the leading spaces.
inline constexpr char16_t AddedForms[] = u" новое поля; новых поля; новых полей";
// Starts with the full stop that closes the sentence about the added fields.
inline constexpr char16_t AskRestruct[] = u".\nБудем проводить реструктуризацию таблицы?";
inline constexpr char16_t AllPresentBegin[] = u"В описании таблицы ";
inline constexpr char16_t AllPresentEnd[] = u" уже есть\nвсе поля, которые требовалось добавить";
inline constexpr char16_t AdminOnly[] = u"Добавлять поля в описание таблицы может только администратор";
}  // namespace TfAuthText
