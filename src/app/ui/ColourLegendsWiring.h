#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

namespace jov {
class TModDB;
}

namespace jov {
class LegendPanels;
enum class QuoteStyle;
} // namespace jov

namespace jov {

class MainDataWiring;
class QuoteGridWiring;
class TfrmMain;

// Puts the colour legends below the grid and runs the colours: a SysAdmin user's swatch
// clicks, the shared colour file (saved with "S", read at start and with "R", saved again by
// message 0x45D), the colours kept in the user's settings at close, and the user-captioned
// percent captions written to the quote file.
class ColourLegendsWiring : public QObject
{
    Q_OBJECT
public:
    ColourLegendsWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& grid, MainDataWiring& data);
    ~ColourLegendsWiring() override;

    LegendPanels* legends() const { return m_legends; }
    QString colourFile() const;

    void layoutLegends();
    void swatchClicked(QuoteStyle style);
    void saveColours();
    // userAsked: the "R" button (a question first); otherwise the file is read silently.
    void restoreColours(bool userAsked);
    void percentCaptionClicked(int index);

    // The colour chooser (the platform's colour dialog); an invalid colour means cancelled.
    std::function<QColor(const QColor& initial)> chooseColour;

private:
    void applyRights();
    void coloursChanged();
    void restorePosition();

    TModDB& m_db;
    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
    LegendPanels* m_legends;
};

} // namespace jov
