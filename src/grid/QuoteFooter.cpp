#include "grid/QuoteFooter.h"

#include "grid/GridText.h"
#include "grid/QuoteDisplayRules.h"

#include <cmath>

namespace jov::grid {

namespace {

const int kEmptyRatioColour = gridRgb(192, 220, 192);

bool isMoneyCaption(const QString& c)
{
    return c == QLatin1String("Fab Cost") || c == QLatin1String("Fab Sell") ||
           c == QLatin1String("Loose Cost") || c == QLatin1String("Loose Sell") ||
           c == QLatin1String("Overall Sell");
}

bool isCarrierCaption(const QString& c)
{
    return c == QLatin1String("24") || c == QLatin1String("48") || c == QLatin1String("#") ||
           c == QLatin1String("W") || c == QLatin1String("@") || c == QLatin1String("Hrs");
}

QString keepLast(QString text, int width)
{
    if (text.size() > width)
        return text.right(width);
    return text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

double QuoteFooter::number(const QString& text)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QuoteFooter::Values QuoteFooter::read(const GridFooterRow& row)
{
    Values v;
    bool companyShown = false;
    for (const GridFooterCell& cell : row.cells) {
        const QString& c = cell.caption;
        const double x = number(cell.text);
        if (c == QLatin1String("Fab Cost")) {
            v.fabCost = x;
            v.fabCostShown = true;
        } else if (c == QLatin1String("Fab Sell")) {
            v.fabSell = x;
            v.fabSellShown = true;
        } else if (c == QLatin1String("Loose Cost")) {
            v.looseCost = x;
            v.looseCostShown = true;
        } else if (c == QLatin1String("Loose Sell")) {
            v.looseSell = x;
            v.looseSellShown = true;
        } else if (c == QLatin1String("24")) {
            v.in24 = x;
        } else if (c == QLatin1String("48")) {
            v.in48 = x;
        } else if (c == QLatin1String("#")) {
            v.completed = x;
        } else if (c == QLatin1String("Hrs")) {
            v.hours = x;
        } else if (c == QLatin1String("W")) {
            v.won = x;
        } else if (c == QLatin1String("@")) {
            v.decided = x;
        } else if (c == QLatin1String("Company")) {
            companyShown = true;
        }
    }
    if (!companyShown) {
        v.won = 0;
        v.decided = 0;
    }
    return v;
}

int QuoteFooter::levelColour(int level)
{
    switch (level) {
    case 0:
        return gridRgb(186, 177, 114);
    case 1:
        return gridRgb(192, 220, 192);
    default:
        return gridRgb(255, 255, 255);
    }
}

QString QuoteFooter::margin(double cost, double sell)
{
    const double m = sell > 0 ? (sell - cost) / sell * 100 : 0;
    if (std::fabs(m) <= 0.001)
        return QStringLiteral("0");
    return QString::asprintf("%.1f", m + 0.001);
}

QString QuoteFooter::share(double a, double b)
{
    const double x = a / b * 100;
    QString text = QStringLiteral("0");
    if (std::fabs(x) > 0.000001) {
        const double whole = std::nearbyint(x); // ties to even: 12.5 -> 12
        text = QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
    }
    return keepLast(text, 3);
}

QString QuoteFooter::average(double a, double b)
{
    const double x = a / b;
    QString text = QStringLiteral("0");
    if (std::fabs(x) > 0.000001)
        text = GridText::formatted(x, QStringLiteral("0.#"));
    return keepLast(text, 5);
}

QString QuoteFooter::money(double value)
{
    return GridText::number(value, 2, true);
}

QRect QuoteFooter::Cell::paintedArea(const QRect& cell) const
{
    switch (area) {
    case Area::Cell:
        break;
    case Area::RunsLeft:
        return cell.adjusted(-42, -2, -2, 2);
    case Area::CarrierStrip:
        return QRect(cell.x() + cell.width(), cell.y(), 4, cell.height());
    case Area::Widened:
        return cell.adjusted(-4, 0, 4, 0);
    }
    return cell;
}

QuoteFooter::Cell QuoteFooter::paint(const GridFooterRow& row, int index, const Values& v,
                                     int moneyMinWidth) const
{
    Cell out;
    if (index < 0 || index >= static_cast<int>(row.cells.size()))
        return out;
    const GridFooterCell& cell = row.cells[index];
    if (cell.kind == GridSummaryKind::None)
        return out;
    out.painted = true;
    out.background = levelColour(row.level);
    QString text = cell.text;
    const QString& caption = cell.caption;
    const bool completed = v.completed > 0;
    const bool decided = v.decided > 0;

    if (text.contains(QLatin1String("Day totals")) || text.contains(QLatin1String("Week totals")) ||
        text.contains(QLatin1String("Displayed Totals"))) {
        out.bold = true;
    } else if (text.contains(QLatin1String("AVG="))) {
        // A margin is left empty while a sum it needs is hidden: a hidden cost would read as 0
        // and show a margin of 100%.
        const bool fabShown = v.fabCostShown && v.fabSellShown;
        const bool looseShown = v.looseCostShown && v.looseSellShown;
        text.clear();
        if (caption.contains(QLatin1String("Fab %"))) {
            if (fabShown && v.fabSell != 0)
                text = margin(v.fabCost, v.fabSell) + QLatin1Char('%');
        } else if (caption == QLatin1String("Loose %")) {
            if (looseShown && v.looseSell != 0)
                text = margin(v.looseCost, v.looseSell) + QLatin1Char('%');
        } else if (caption == QLatin1String("Overall %")) {
            const double sell = v.fabSell + v.looseSell;
            if (fabShown && looseShown && sell != 0)
                text = margin(v.fabCost + v.looseCost, sell) + QLatin1Char('%');
        }
    } else if (caption == QLatin1String("Quote Recd")) {
        text.clear();
        if (completed) {
            text = QStringLiteral("On Time:") + share(v.in24, v.completed) + QLatin1Char('%');
            out.background = m_styles.background(QuoteStyle::cxComp24);
        }
    } else if (caption == QLatin1String("Listing Comp")) {
        text.clear();
        if (completed) {
            text = QStringLiteral("AvgTime:") + average(v.hours, v.completed);
            out.area = Area::RunsLeft; // the text runs into the neighbouring cell
        }
    } else if (caption == QLatin1String("Quote Comp")) {
        text.clear();
        if (completed) {
            text = QStringLiteral("24-48:") + share(v.in48, v.completed) + QLatin1Char('%');
            out.background = m_styles.background(QuoteStyle::cxComp48);
        }
    } else if (caption == QLatin1String("Company")) {
        text.clear();
        if (decided) {
            text = QStringLiteral("Won:") + share(v.won, v.decided) + QLatin1Char('%');
            out.background = m_styles.background(QuoteStyle::cxStyleWonBid);
        }
    }

    if (isMoneyCaption(caption)) {
        if (!text.isEmpty()) {
            const double value = number(text);
            text = money(value);
            if (const std::optional<int> w = QuoteDisplayRules::widenedMoneyWidth(value, moneyMinWidth))
                out.widenMoneyTo = *w;
        }
    } else if (((caption == QLatin1String("Quote Recd") || caption == QLatin1String("Listing Comp") ||
                 caption == QLatin1String("Quote Comp")) &&
                !completed) ||
               (caption == QLatin1String("Company") && !decided)) {
        text.clear();
        out.background = kEmptyRatioColour;
    } else if (isCarrierCaption(caption)) {
        text.clear();
        out.background = kEmptyRatioColour;
        out.area = Area::CarrierStrip;
    } else if (caption == QLatin1String("POJ") || caption == QLatin1String("Whse")) {
        out.area = Area::Widened;
    }

    if (caption.contains(QLatin1Char('%')))
        out.background = m_styles.background(QuoteStyle::cxMargin);
    else if (caption == QLatin1String("Overall Sell"))
        out.background = m_styles.background(QuoteStyle::cxOverallSell);
    out.text = text;
    return out;
}

std::vector<QuoteFooter::Cell> QuoteFooter::paintRow(const GridFooterRow& row, int moneyMinWidth) const
{
    const Values v = read(row);
    std::vector<Cell> out;
    out.reserve(row.cells.size());
    for (int i = 0; i < static_cast<int>(row.cells.size()); ++i) {
        out.push_back(paint(row, i, v, moneyMinWidth));
        if (out.back().widenMoneyTo > 0)
            moneyMinWidth = out.back().widenMoneyTo;
    }
    return out;
}

} // namespace jov::grid
