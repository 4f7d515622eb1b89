#pragma once

#include "grid/QuoteStyleTable.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <map>

class QFrame;
class QLabel;
class QToolButton;

namespace jov {

// The legends below the grid: `pnlDateLegend` (completion times), `pnlJobLegend` (win
// statuses, two rows), `pnlColumnLegend` (tinted value columns) and `pnlColors` (save and
// restore of the shared colour file). Each swatch shows its style's colour; a SysAdmin user
// clicks one to change it.
class LegendPanels : public QWidget
{
    Q_OBJECT
public:
    // What decides which panels and swatches show.
    struct State
    {
        bool datesBand = true;
        bool dollarsBand = true;
        bool marginColumns = true; // "Fab %", "Loose %" or "Overall %" visible
        bool overallSell = true;
        // The status swatches in legend order (Won-Bid, Won-Go, Lost-Price, Lost-POJ,
        // WonFab/LostLoose, WonLoose/LostFab, Cancelled, Declined, Undetermined, Other, Daywork).
        std::array<bool, 11> statuses{true, true, true, true, true, true, true, true, true, true, true};
    };

    explicit LegendPanels(QWidget* parent = nullptr);

    void setStyles(const QuoteStyleTable& styles);
    // sysAdmin: swatches clickable, "Colors:" shown; captions: Manager or SysAdmin.
    void setRights(bool sysAdmin, bool editCaptions);
    void setPercentCaptions(const QStringList& captions);
    QStringList percentCaptions() const;
    void layoutLegends(const State& state);

    QLabel* swatch(QuoteStyle style) const { return m_swatches.at(style); }
    QLabel* caption(QuoteStyle style) const { return m_captions.at(style); }
    QFrame* pnlDateLegend;
    QFrame* pnlJobLegend;
    QFrame* pnlColumnLegend;
    QFrame* pnlColors;
    QToolButton* btnSaveColors;
    QToolButton* btnRestoreColors;

signals:
    void swatchClicked(QuoteStyle style);
    void percentCaptionClicked(int index); // 0 "Grvd %" ... 3 "Pipe %"
    void saveColoursClicked();
    void restoreColoursClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel(const char* name, const QString& title);
    void addItem(QFrame* panel, QuoteStyle style);
    int placeRow(QFrame* panel, const std::vector<QuoteStyle>& styles, const std::vector<bool>& visible);

    std::map<QuoteStyle, QLabel*> m_swatches;
    std::map<QuoteStyle, QLabel*> m_captions;
    std::map<QFrame*, QLabel*> m_titles;
    bool m_sysAdmin = false;
    bool m_editCaptions = false;
};

} // namespace jov
