#pragma once

#include "locations/LocationButtons.h"

#include <QList>
#include <QWidget>

class QPushButton;

namespace jov {

// The location buttons in the main window's header: one small coloured button per location,
// in rows that wrap at the window's right edge. The layout and the colours come from
// LocationButtons; this only places and paints them.
class LocationButtonsBar : public QWidget
{
    Q_OBJECT
public:
    explicit LocationButtonsBar(QWidget* parent = nullptr);

    void setLocations(const QList<LocationButtons::Location>& locations, const QString& currentCode);
    void setCurrentCode(const QString& code);
    const LocationButtons::Layout& layout() const { return m_layout; }
    QPushButton* button(const QString& code) const;

signals:
    void locationClicked(const QString& code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    int rightEdge() const;

    QList<LocationButtons::Location> m_locations;
    QString m_current;
    LocationButtons::Layout m_layout;
    QList<QPushButton*> m_buttons;
};

} // namespace jov
