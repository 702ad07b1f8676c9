#pragma once
// Exceptions of the program: every error carries a Russian message; EAbort is the silent one.

#include <QString>
#include <QByteArray>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    void SetMessage(const QString& message) { message_ = message; utf8_ = message_.toUtf8(); }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The message of any exception: a program's own as written, another's as its text.
inline QString ExceptionText(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Exception*>(&e)) return x->Message();
    return QString::fromUtf8(e.what());
}

// Stops an operation without a message: the application's handler stays silent on it. Where
// the stop is reported after all (a posting scheme's abort inside its transaction), its text
// is the user's.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Операция прервана")) {}
};

// A text or value that cannot be converted (numbers, dates); the message names the text.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A Variant that cannot take the kind asked of it.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list, or an operation the list does not allow.
class EListError : public Exception {
public:
    using Exception::Exception;
};

class EStringListError : public EListError {
public:
    using EListError::EListError;
};

// A file that cannot be opened for reading or created for writing; the message names it.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Raises EAbort, as the class library's Abort does.
[[noreturn]] void Abort();
