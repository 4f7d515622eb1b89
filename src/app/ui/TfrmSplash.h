#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace jov {

// The window shown while the program starts, and again by "About". A low-disk warning
// keeps it on the screen until the user clicks it.
class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    TfrmSplash(const QString& appTitle, const QString& versionText, QWidget* parent = nullptr);

    void setDatabaseVersion(const QString& version);
    void setDiskWarning(const QStringList& lines);
    bool showsDiskWarning() const { return !m_warning.isEmpty(); }

    // Closes the start-up splash unless a disk warning holds it.
    void closeUnlessWarning();
    void centreOn(const QPoint& centre);
    void centreOver(const QWidget* window);

    // "About": the same window, modal, with an "Exit" button.
    static void showAbout(QWidget* parent, const QString& appTitle, const QString& versionText,
                          const QString& databaseVersion);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDatabaseVersion;
    QLabel* lblDiskWarning;
    QPushButton* btnExit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_warning;
};

} // namespace jov
