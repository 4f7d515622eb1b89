#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace jov::test {

// A real SMTP server on 127.0.0.1 for one test (loopback_smtp.py on Debian's aiosmtpd).
// Each message it accepts is read back as the JSON record the script writes: envelope,
// decoded headers, the text part and the attachments (base64).
class LoopbackSmtp
{
public:
    enum class Mode { Plain, StartTls, Implicit };
    struct Options
    {
        Mode mode = Mode::Plain;
        QString password; // non-empty: AUTH LOGIN required with it
        QString refuse;   // recipients containing this are refused
        bool dropAfterData = false;
    };

    explicit LoopbackSmtp(const Options& options);
    ~LoopbackSmtp();
    LoopbackSmtp(const LoopbackSmtp&) = delete;
    LoopbackSmtp& operator=(const LoopbackSmtp&) = delete;

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    QString error() const { return m_error; }
    QList<QJsonObject> messages() const;
    // The raw bytes of message n (1-based).
    QByteArray raw(int n) const;

    // A throw-away self-signed certificate for "localhost" and 127.0.0.1, made once per run.
    static QString certificateFile();
    static QString keyFile();
    // A port on 127.0.0.1 nobody listens on.
    static int unusedPort();

private:
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace jov::test
