#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;

namespace jov {

class QuoteViewState;

// The controls above the grid: "Sort By", "Recent Last", the date range "From" and "To:"
// and the "View" text that opens the view options. The signals report what the user did;
// setting the controls from the view state never emits them.
class QuoteHeaderControls : public QWidget
{
    Q_OBJECT
public:
    explicit QuoteHeaderControls(QWidget* parent = nullptr);

    void setState(const QuoteViewState& state);
    void setSortBy(int index);
    void setFrom(const QDate& d);
    void setTo(const QDate& d);
    QDate from() const;
    QDate to() const;

    // Background colours as colour integers (0x00BBGGRR).
    void setFromColour(int colour);
    void setToColour(int colour);
    int fromColour() const { return m_fromColour; }
    int toColour() const { return m_toColour; }

    QComboBox* cboSortBy;
    QCheckBox* chkRecentLast;
    QDateEdit* cxDateEditFrom;
    QToolButton* btnFromToday;
    QDateEdit* cxDateEditTo;
    QLabel* lblView;

signals:
    void sortByChosen(int index); // the user chose an entry of the list
    void sortByLeft();            // the list lost the focus
    void recentLastClicked(bool on);
    void fromChanged(const QDate& d);
    void toChanged(const QDate& d);
    void viewClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void colour(QDateEdit* edit, int colour);

    int m_fromColour = -1;
    int m_toColour = -1;
};

} // namespace jov
