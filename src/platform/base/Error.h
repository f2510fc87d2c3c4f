#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program. Its message is written for the user:
// the GUI shows it in a message box, worker tasks pass it on in a message.
class TarvoloError : public std::runtime_error
{
public:
    explicit TarvoloError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
