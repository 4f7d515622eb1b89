/*
 * Builds the Email Parameters window, with the user's name and address on the left and a group for
 * a custom SMTP server on the right, filled from the given settings. When no custom server is
 * saved, the host and port fields start from builtInHost and the default port. canClose refuses to
 * close without a name and address, and otherwise stores typed() normalized against builtInHost in
 * m_settings. done() takes the values without that check when a shutdown is forced. If neither
 * path runs, settings() keeps the constructor's copy.
 */
#include "mail/ui/TfrmEmailDefaults.h"

#include "base/Prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jov {

namespace {

// Makes a wrapped, muted hint label. The password-store warning reuses it and then overrides the
// colour with red.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #3d4652;"));
    return label;
}

} // namespace

TfrmEmailDefaults::TfrmEmailDefaults(const EmailSettings& current, const QString& builtInHost,
                                     const QString& storeWarning, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Email Parameters"), QStringLiteral("Email Parameters")),
      m_builtInHost(builtInHost), m_settings(current)
{
    setObjectName(QStringLiteral("frmEmailDefaults"));
    auto* row = new QHBoxLayout(body());
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(14);

    // The user's identity.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    row->addLayout(left);
    // Each left-hand edit is parented to body(), named so it can be found by object name, and kept
    // at least 240 pixels wide.
    const auto field = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, body());
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(240);
        return edit;
    };
    edtName = field("edtName", current.name);
    edtEmail = field("edtEmail", current.address);
    left->addWidget(new QLabel(QStringLiteral("Your Name:"), body()));
    left->addWidget(edtName);
    left->addWidget(new QLabel(QStringLiteral("Your Email address:"), body()));
    left->addWidget(edtEmail);
    chkShowCustom = new QCheckBox(QStringLiteral("Show Custom sending Parameters"), body());
    chkShowCustom->setObjectName(QStringLiteral("chkShowCustom"));
    left->addWidget(chkShowCustom);
    left->addStretch(1);
    btnExit = new QPushButton(QStringLiteral("Exit"), body());
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setMinimumWidth(90);
    left->addWidget(btnExit, 0, Qt::AlignLeft);

    // The user's own server.
    grbSMTP = new QGroupBox(QStringLiteral("Custom sending parameters"), body());
    grbSMTP->setObjectName(QStringLiteral("grbSMTP"));
    grbSMTP->setMinimumWidth(360);
    auto* smtp = new QVBoxLayout(grbSMTP);
    smtp->addWidget(
        note(QStringLiteral("If the default SMTP settings do not allow you to send email from this "
                            "program, you can try entering the SMTP settings used in your email "
                            "program."),
             grbSMTP));
    chkCustomSMTP = new QCheckBox(QStringLiteral("Use the following SMTP parameters"), grbSMTP);
    chkCustomSMTP->setObjectName(QStringLiteral("chkCustomSMTP"));
    chkCustomSMTP->setChecked(current.useCustom);
    smtp->addWidget(chkCustomSMTP);
    auto* server = new QFormLayout;
    // With useCustom off, the saved host and port are not shown at all. Closing then carries the
    // built-in values through typed() unless the user edits them.
    edtHost = new QLineEdit(current.useCustom ? current.host : builtInHost, grbSMTP);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtPort = new QLineEdit(current.useCustom ? current.port : EmailSettings::kDefaultPort, grbSMTP);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setMaxLength(5);
    edtPort->setMaximumWidth(70);
    // The validator keeps typed text within 1 to 65535, but an emptied field still reaches typed()
    // as empty text.
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    server->addRow(QStringLiteral("Outgoing mail SMTP server host"), edtHost);
    server->addRow(QStringLiteral("Port:"), edtPort);
    smtp->addLayout(server);

    grbOutgoingServer = new QGroupBox(QStringLiteral("Outgoing Mail Server"), grbSMTP);
    grbOutgoingServer->setObjectName(QStringLiteral("grbOutgoingServer"));
    auto* outgoing = new QFormLayout(grbOutgoingServer);
    chkOutgoingServerAuthentication =
        new QCheckBox(QStringLiteral("Server requires Authentication"), grbSMTP);
    chkOutgoingServerAuthentication->setObjectName(QStringLiteral("chkOutgoingServerAuthentication"));
    chkOutgoingServerAuthentication->setChecked(current.auth);
    outgoing->addRow(chkOutgoingServerAuthentication);
    edtOutgoingServerAccountName = new QLineEdit(current.account, grbSMTP);
    edtOutgoingServerAccountName->setObjectName(QStringLiteral("edtOutgoingServerAccountName"));
    edtOutgoingServerPassword = new QLineEdit(current.password, grbSMTP);
    edtOutgoingServerPassword->setObjectName(QStringLiteral("edtOutgoingServerPassword"));
    edtOutgoingServerPassword->setEchoMode(QLineEdit::Password);
    edtOutgoingServerPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    outgoing->addRow(QStringLiteral("Account Name:"), edtOutgoingServerAccountName);
    outgoing->addRow(QStringLiteral("Password:"), edtOutgoingServerPassword);
    lblPasswordStore = note(storeWarning, grbSMTP);
    lblPasswordStore->setObjectName(QStringLiteral("lblPasswordStore"));
    lblPasswordStore->setStyleSheet(QStringLiteral("color: #a4000f;"));
    // The warning row is hidden when the caller passes no warning.
    lblPasswordStore->setVisible(!storeWarning.isEmpty());
    outgoing->addRow(lblPasswordStore);
    smtp->addWidget(grbOutgoingServer);

    chkSSL = new QCheckBox(QStringLiteral("Server requires a secure connection (SSL)"), grbSMTP);
    chkSSL->setObjectName(QStringLiteral("chkSSL"));
    chkSSL->setChecked(current.ssl);
    smtp->addWidget(chkSSL);
    smtp->addWidget(
        note(QStringLiteral("If using the Custom SMTP settings, they should be set up as they exist "
                            "in your email program."),
             grbSMTP));
    row->addWidget(grbSMTP);

    connect(chkShowCustom, &QCheckBox::toggled, this, &TfrmEmailDefaults::showCustom);
    // Exit and the window's close image both end with Accepted. canClose still decides whether the
    // window actually closes.
    connect(btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    setCloseImageResult(QDialog::Accepted);
    // The box starts unchecked, so this emits toggled. The direct call after it sizes the window
    // whether or not a signal fired.
    chkShowCustom->setChecked(true);
    showCustom(true);
}

void TfrmEmailDefaults::showCustom(bool on)
{
    // The window is as wide as what it shows: the fixed-size layout follows the group.
    grbSMTP->setEnabled(on);
    grbSMTP->setVisible(on);
    // adjustSize fits the window to the layout, so it grows when the group is shown and shrinks
    // when it is hidden.
    adjustSize();
}

EmailSettings TfrmEmailDefaults::typed() const
{
    // Starts from m_settings so fields without an edit in this window keep their values.
    EmailSettings e = m_settings;
    e.name = edtName->text();
    e.address = edtEmail->text();
    e.useCustom = chkCustomSMTP->isChecked();
    e.host = edtHost->text();
    e.port = edtPort->text();
    e.ssl = chkSSL->isChecked();
    e.auth = chkOutgoingServerAuthentication->isChecked();
    e.account = edtOutgoingServerAccountName->text();
    e.password = edtOutgoingServerPassword->text();
    return e;
}

bool TfrmEmailDefaults::canClose(int)
{
    // Whitespace alone counts as empty. Focus goes to the name field even when only the address is
    // missing.
    if (edtName->text().trimmed().isEmpty() || edtEmail->text().trimmed().isEmpty()) {
        prompt().note(QStringLiteral("You must have entries for Your Name and Email address."),
                      QStringLiteral("Not Valid"), Buttons::Ok, Icon::Warning);
        edtName->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // m_settings is set only when the check passes, so a refused close leaves it unchanged.
    m_settings = typed().normalized(m_builtInHost);
    return true;
}

void TfrmEmailDefaults::done(int result)
{
    // A suspension closes the window without the check, and the values are still taken.
    if (forcedShutdown())
        m_settings = typed().normalized(m_builtInHost);
    SecondaryWindow::done(result);
}

} // namespace jov
