#pragma once
// The archive library's error codes said in Russian, for the messages about damaged files.

#include <QString>

struct zip;
struct zip_file;

// The reason of an error code of the library (ZIP_ER_...), "ошибка архива N" for one it adds later.
QString ZipReason(int code);
// The last error of an archive or of one of its files.
QString ZipReason(zip* archive);
QString ZipReason(zip_file* file);
