/*
 * Holds the error texts as UTF-16 constants and turns one into a QString where an error is raised.
 */
#pragma once
// The texts of the password cipher and hash, each kept once.

#include <QString>

namespace CryptoText {
inline constexpr char16_t OddHexLength[] = u"Длинна строки данных должна быть кратной двум";
inline constexpr char16_t BadHexChar[] = u"Неверный символ";
inline constexpr char16_t KeyLength[] = u"Длинна ключа не соответствует алгоритму шифрования";
inline constexpr char16_t LibraryFailed[] = u"Не удалось запустить библиотеку шифрования";
inline constexpr char16_t HashFailed[] = u"Не удалось вычислить хэш пароля";
inline constexpr char16_t CipherFailed[] = u"Ошибка библиотеки шифрования";
// A text that a wrong key or damage turned into garbage.
inline constexpr char16_t BadCipherText[] =
    u"Пароль не расшифрован: текст шифра повреждён или зашифрован другим ключом";
// The %1 here and in the texts below is the path of the secrets file, put in by the caller with
// arg().
inline constexpr char16_t NoLegacyKey[] =
    u"Пароль записан в старом формате, а ключ старого формата не задан в файле секретов установки %1";
// Has no %1: it is raised when there is no folder to build a path from.
inline constexpr char16_t NoSecretsFolder[] = u"Не задана папка установки для файла секретов";
inline constexpr char16_t SecretsUnreadable[] = u"Не удается прочитать файл секретов установки %1";
inline constexpr char16_t SecretsUnwritable[] = u"Не удается записать файл секретов установки %1";
inline constexpr char16_t SecretsDamaged[] = u"Файл секретов установки %1 повреждён";
}  // namespace CryptoText

// Reads up to the terminating zero, so the argument must be a terminated literal like those above.
// A %1 is still in the result.
inline QString CryptoMessage(const char16_t* text) { return QString::fromUtf16(text); }
