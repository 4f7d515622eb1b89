#pragma once

#include "base/ui/SecondaryWindow.h"

class QLineEdit;
class QPushButton;

namespace jov {

// The user's own details: name, phone, e-mail and where the user works from. None may be
// left empty; the window stays open until all four are filled in.
class TfrmUser : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Details
    {
        QString name;
        QString phone;
        QString email;
        QString location;
    };

    static constexpr int kNameLength = 30;
    static constexpr int kPhoneLength = 20;
    static constexpr int kEmailLength = 50;
    static constexpr int kLocationLength = 30;

    TfrmUser(const Details& current, QWidget* parent = nullptr);

    // The field texts as they were when the window closed.
    const Details& details() const { return m_details; }

    void done(int result) override;

    QLineEdit* edtUserName;
    QLineEdit* edtPhone;
    QLineEdit* edtEmail;
    QLineEdit* edtLocation;
    QPushButton* btnExit;

protected:
    bool canClose(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the message of an empty field and gives it the focus again; false when empty.
    bool checkFilled(QLineEdit* field);
    QString emptyMessage(const QLineEdit* field) const;

    Details m_details;
    bool m_checking = false;
};

} // namespace jov
