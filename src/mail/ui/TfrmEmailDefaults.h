#pragma once

#include "base/ui/SecondaryWindow.h"
#include "mail/EmailSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jov {

// "Email Parameters": the user's name and address and, optionally, an SMTP server of the
// user's own. Name and address must be filled in before the window closes, except when a
// maintenance suspension closes it. The values it closes with are settings(); the caller
// stores them.
class TfrmEmailDefaults : public SecondaryWindow
{
    Q_OBJECT
public:
    // storeWarning: shown under the password when it is kept in a plain file.
    TfrmEmailDefaults(const EmailSettings& current, const QString& builtInHost,
                      const QString& storeWarning = QString(), QWidget* parent = nullptr);

    // The values as the window closed: trimmed, completed and cleared as the rules say.
    const EmailSettings& settings() const { return m_settings; }

    void done(int result) override;

    QLineEdit* edtName;
    QLineEdit* edtEmail;
    QCheckBox* chkShowCustom;
    QGroupBox* grbSMTP;
    QCheckBox* chkCustomSMTP;
    QLineEdit* edtHost;
    QLineEdit* edtPort;
    QGroupBox* grbOutgoingServer;
    QCheckBox* chkOutgoingServerAuthentication;
    QLineEdit* edtOutgoingServerAccountName;
    QLineEdit* edtOutgoingServerPassword;
    QLabel* lblPasswordStore;
    QCheckBox* chkSSL;
    QPushButton* btnExit;

protected:
    bool canClose(int result) override;

private:
    void showCustom(bool on);
    EmailSettings typed() const;

    QString m_builtInHost;
    EmailSettings m_settings;
};

} // namespace jov
