#pragma once

#include <QGroupBox>
#include <QStringList>

class QRadioButton;

namespace jov {

// The box "View on Startup" (`grbView`): one radio button per view that can be restored at
// start; choosing one reports its name ("A" for the Custom view).
class StartupViewBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit StartupViewBox(QWidget* parent = nullptr);

    // labels: the Custom label, then Sales Analysis, Time Analysis, Ariba, Sales, Mgrs.
    void setChoices(const QStringList& labels, const QString& current);
    static const QStringList& names(); // "A", "SAnalysis", "TAnalysis", "Ariba", "Sales", "Mgrs"

signals:
    void chosen(const QString& name);

private:
    QList<QRadioButton*> m_buttons;
};

} // namespace jov
