#pragma once

#include "db/Dataset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace jov {

class GridDateTimeEditor;
class TitleStrip;

// The quote details window: the focused quote's people, dates and money as a form over its own
// dataset `adsOther` on the main quote connection, "Now" buttons for the three main dates and
// live margins. Closing posts what was typed; the main window then posts its own quote so the
// posting rules run and requeries the grid.
class TfrmJOV : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 534;
    static constexpr int kHeight = 410;
    static constexpr int kAmber = 899048;

    TfrmJOV(Connection& connection, qint64 id, QWidget* parent = nullptr);
    ~TfrmJOV() override;

    Dataset& adsOther() { return m_quote; }
    QLineEdit* edit(const QString& name) const;
    QPushButton* nowButton(const QString& field) const;
    QLabel* marginLabel(const QString& name) const; // "lblQFabPercent" ...
    GridDateTimeEditor* dateEditor(const QString& field) const;

    // Writes what the editors hold into the dataset and posts it; closes the dataset.
    void closeQuote();

protected:
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void load();
    void now(const QString& field);
    void updateMargins();
    void writeBack();

    Dataset m_quote;
    TitleStrip* m_header = nullptr;

public:
    TitleStrip* header() const { return m_header; }
};

} // namespace jov
