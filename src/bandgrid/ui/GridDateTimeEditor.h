#pragma once

#include <QDateTime>
#include <QWidget>

class QDateTimeEdit;

namespace jov {

// A date (and time) editor that can also hold no date: beside the edit, "Clear" empties it,
// "Now" and "Today" fill in the moment or the day from the program clock.
class GridDateTimeEditor : public QWidget
{
    Q_OBJECT
public:
    GridDateTimeEditor(bool withTime, bool withButtons, QWidget* parent = nullptr);

    void setValue(const QDateTime& value); // an invalid value shows as empty
    QDateTime value() const;
    QDateTimeEdit* edit() const { return m_edit; }

private:
    QDateTimeEdit* m_edit;
    bool m_withTime;
};

} // namespace jov
