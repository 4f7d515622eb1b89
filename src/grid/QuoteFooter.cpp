/*
 * Turns the quote grid's footer rows into what gets painted. Each cell's caption gives it a role,
 * and the row's summary texts are parsed back into numbers. From those numbers, cells are
 * rewritten as cost/sell margins, ratio texts or reformatted money. paintRow() parses the row once
 * and paints every cell, handing each money cell the minimum width the cells before it asked for.
 * Backgrounds start from the row's level, and the style table replaces them for ratio, margin and
 * overall-sell cells. The zero-width carrier columns supply the sums that the ratios divide, and
 * they are painted as narrow strips.
 */
#include "grid/QuoteFooter.h"

#include "bandgrid/GridText.h"
#include "grid/QuoteDisplayRules.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace jov {

namespace {

// The background of a ratio or carrier cell with nothing to show; it is the same colour as
// levelColour(1).
const int kEmptyRatioColour = gridRgb(192, 220, 192);

// What a footer cell is, by its column's caption.
enum class Role : quint8 {
    Other,
    FabCost,
    FabSell,
    LooseCost,
    LooseSell,
    OverallSell,
    In24,
    In48,
    Completed,
    Hours,
    Won,
    Decided,
    QuoteRecd,
    ListingComp,
    QuoteComp,
    Company,
    FabPercent,
    LoosePercent,
    OverallPercent,
    Widened, // "POJ", "Whse"
};

// percent is kept apart from role so that any caption holding "%" gets the margin background,
// whatever its role.
struct CellRole
{
    Role role = Role::Other;
    bool percent = false; // the caption holds "%"
};

CellRole roleOf(const QString& caption)
{
    struct Name
    {
        QLatin1String caption;
        Role role;
    };
    // Captions must match exactly. "Fab %" is absent here and is found by containment below, so a
    // longer caption with "Fab %" inside still maps to FabPercent.
    static constexpr Name kNames[] = {
        {QLatin1String("Fab Cost"), Role::FabCost},
        {QLatin1String("Fab Sell"), Role::FabSell},
        {QLatin1String("Loose Cost"), Role::LooseCost},
        {QLatin1String("Loose Sell"), Role::LooseSell},
        {QLatin1String("Overall Sell"), Role::OverallSell},
        {QLatin1String("24"), Role::In24},
        {QLatin1String("48"), Role::In48},
        {QLatin1String("#"), Role::Completed},
        {QLatin1String("Hrs"), Role::Hours},
        {QLatin1String("W"), Role::Won},
        {QLatin1String("@"), Role::Decided},
        {QLatin1String("Quote Recd"), Role::QuoteRecd},
        {QLatin1String("Listing Comp"), Role::ListingComp},
        {QLatin1String("Quote Comp"), Role::QuoteComp},
        {QLatin1String("Company"), Role::Company},
        {QLatin1String("Loose %"), Role::LoosePercent},
        {QLatin1String("Overall %"), Role::OverallPercent},
        {QLatin1String("POJ"), Role::Widened},
        {QLatin1String("Whse"), Role::Widened},
    };
    CellRole r;
    for (const Name& n : kNames) {
        // The size test rejects most captions before the full comparison; the first exact match
        // wins.
        if (caption.size() == n.caption.size() && caption == n.caption) {
            r.role = n.role;
            break;
        }
    }
    r.percent = caption.contains(QLatin1Char('%'));
    if (r.role == Role::Other && r.percent && caption.contains(QLatin1String("Fab %")))
        r.role = Role::FabPercent;
    return r;
}

bool isMoney(Role r)
{
    return r == Role::FabCost || r == Role::FabSell || r == Role::LooseCost || r == Role::LooseSell ||
           r == Role::OverallSell;
}

bool isCarrier(Role r)
{
    // Carrier roles are the hidden summed columns that the ratio cells divide; their own texts are
    // cleared.
    return r == Role::In24 || r == Role::In48 || r == Role::Completed || r == Role::Hours || r == Role::Won ||
           r == Role::Decided;
}

// Example: width 3 turns "1234" into "234" and "5" into "  5".
QString keepLast(QString text, int width)
{
    if (text.size() > width)
        return text.right(width);
    return text.rightJustified(width, QLatin1Char(' '));
}

bool isTotalsText(const QString& text)
{
    // These are the footer formats of the project-name count; they are painted bold and otherwise
    // left as they are.
    return text.contains(QLatin1String("Day totals")) || text.contains(QLatin1String("Week totals")) ||
           text.contains(QLatin1String("Displayed Totals"));
}

} // namespace

double QuoteFooter::number(const QString& text)
{
    // The grid's own texts: ASCII digits, sign, point, thousands separators.
    char buffer[64];
    int n = 0;
    // Example: " 1,234.50 " becomes "1234.50" and then 1234.5; "(12.00)" or any non-ASCII text
    // gives 0.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u',')
            continue;
        // The length test comes before the write, so a text of more than 64 kept characters
        // returns 0.
        if (u > 0x7F || n == static_cast<int>(sizeof buffer))
            return 0;
        buffer[n++] = static_cast<char>(u);
    }
    const char* begin = buffer;
    const char* end = buffer + n;
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    // std::from_chars rejects a leading '+', so it is skipped here.
    if (begin < end && *begin == '+')
        ++begin;
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    // The whole trimmed text must parse. An empty text, trailing characters, or a parsed infinity
    // or NaN all give 0.
    if (r.ec != std::errc() || r.ptr != end || begin == end || !std::isfinite(v))
        return 0;
    return v;
}

namespace {

std::vector<CellRole> rolesOf(const GridFooterRow& row)
{
    std::vector<CellRole> roles;
    roles.reserve(row.cells.size());
    for (const GridFooterCell& cell : row.cells)
        roles.push_back(roleOf(cell.caption));
    return roles;
}

QuoteFooter::Values readValues(const GridFooterRow& row, const std::vector<CellRole>& roles)
{
    QuoteFooter::Values v;
    bool companyShown = false;
    // A caption that appears twice overwrites the earlier value. Overall Sell is not read, because
    // the overall margin is built from the fab and loose sums.
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const GridFooterCell& cell = row.cells[i];
        switch (roles[i].role) {
        case Role::FabCost:
            v.fabCost = QuoteFooter::number(cell.text);
            v.fabCostShown = true;
            break;
        case Role::FabSell:
            v.fabSell = QuoteFooter::number(cell.text);
            v.fabSellShown = true;
            break;
        case Role::LooseCost:
            v.looseCost = QuoteFooter::number(cell.text);
            v.looseCostShown = true;
            break;
        case Role::LooseSell:
            v.looseSell = QuoteFooter::number(cell.text);
            v.looseSellShown = true;
            break;
        case Role::In24:
            v.in24 = QuoteFooter::number(cell.text);
            break;
        case Role::In48:
            v.in48 = QuoteFooter::number(cell.text);
            break;
        case Role::Completed:
            v.completed = QuoteFooter::number(cell.text);
            break;
        case Role::Hours:
            v.hours = QuoteFooter::number(cell.text);
            break;
        case Role::Won:
            v.won = QuoteFooter::number(cell.text);
            break;
        case Role::Decided:
            v.decided = QuoteFooter::number(cell.text);
            break;
        case Role::Company:
            companyShown = true;
            break;
        default:
            break;
        }
    }
    // The won and decided sums are kept only when the row also has a Company cell, where "Won:" is
    // painted; otherwise both are 0.
    if (!companyShown) {
        v.won = 0;
        v.decided = 0;
    }
    return v;
}

} // namespace

QuoteFooter::Values QuoteFooter::read(const GridFooterRow& row)
{
    return readValues(row, rolesOf(row));
}

int QuoteFooter::levelColour(int level)
{
    // Levels 0 and 1 have their own colours; any other level, including a negative one, falls to
    // the default.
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
    // Example: cost 80 and sell 100 give (100 - 80) / 100 * 100 = 20, printed as "20.0". A sell of
    // 0 or below gives "0".
    const double m = sell > 0 ? (sell - cost) / sell * 100 : 0;
    if (std::fabs(m) <= 0.001)
        return QStringLiteral("0");
    // Adding 0.001 before printing moves a value computed just under a .x5 boundary, such as
    // 12.4499..., up to "12.5".
    return QString::asprintf("%.1f", m + 0.001);
}

QString QuoteFooter::share(double a, double b)
{
    const double x = a / b * 100;
    QString text = QStringLiteral("0");
    // In this file b is always above 0. Example: 3 of 8 is 37.5, which rounds to 38 with ties to
    // even; 1 of 3 is 33.33, which becomes " 33".
    if (std::fabs(x) > 0.000001) {
        const double whole = std::nearbyint(x); // ties to even: 12.5 -> 12
        // A result that rounds to -0 is printed as "0".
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

namespace {

using Area = QuoteFooter::Area;

QuoteFooter::Cell paintCell(const QuoteStyleTable& styles, const GridFooterRow& row, int index,
                            const QuoteFooter::Values& v, const CellRole& r, int moneyMinWidth)
{
    QuoteFooter::Cell out;
    const GridFooterCell& cell = row.cells[index];
    // A column without a summary stays unpainted, so the grid draws its own footer there.
    if (cell.kind == GridSummaryKind::None)
        return out;
    const Role role = r.role;
    out.painted = true;
    out.background = QuoteFooter::levelColour(row.level);
    QString text = cell.text;
    const bool completed = v.completed > 0;
    const bool decided = v.decided > 0;

    // The first matching branch rewrites the text. The role checks after it then settle the money
    // format, the area and the background.
    if (isTotalsText(text)) {
        out.bold = true;
    } else if (text.contains(QLatin1String("AVG="))) {
        // A margin is left empty while a sum it needs is hidden: a hidden cost would read as 0
        // and show a margin of 100%.
        const bool fabShown = v.fabCostShown && v.fabSellShown;
        const bool looseShown = v.looseCostShown && v.looseSellShown;
        text.clear();
        // Example: fab cost 800 and fab sell 1000 replace the average with "20.0%"; a zero fab
        // sell leaves the cell empty.
        if (role == Role::FabPercent) {
            if (fabShown && v.fabSell != 0)
                text = QuoteFooter::margin(v.fabCost, v.fabSell) + QLatin1Char('%');
        } else if (role == Role::LoosePercent) {
            if (looseShown && v.looseSell != 0)
                text = QuoteFooter::margin(v.looseCost, v.looseSell) + QLatin1Char('%');
        } else if (role == Role::OverallPercent) {
            // The overall margin uses fab plus loose, so all four sums must be shown.
            const double sell = v.fabSell + v.looseSell;
            if (fabShown && looseShown && sell != 0)
                text = QuoteFooter::margin(v.fabCost + v.looseCost, sell) + QLatin1Char('%');
        }
    } else if (role == Role::QuoteRecd) {
        // The grid's own count here is dropped; only the on-time share of completed quotes is
        // shown.
        text.clear();
        if (completed) {
            text = QStringLiteral("On Time:") + QuoteFooter::share(v.in24, v.completed) + QLatin1Char('%');
            out.background = styles.background(QuoteStyle::cxComp24);
        }
    } else if (role == Role::ListingComp) {
        text.clear();
        if (completed) {
            text = QStringLiteral("AvgTime:") + QuoteFooter::average(v.hours, v.completed);
            out.area = Area::RunsLeft; // the text runs into the neighbouring cell
        }
    } else if (role == Role::QuoteComp) {
        text.clear();
        if (completed) {
            text = QStringLiteral("24-48:") + QuoteFooter::share(v.in48, v.completed) + QLatin1Char('%');
            out.background = styles.background(QuoteStyle::cxComp48);
        }
    } else if (role == Role::Company) {
        text.clear();
        if (decided) {
            text = QStringLiteral("Won:") + QuoteFooter::share(v.won, v.decided) + QLatin1Char('%');
            out.background = styles.background(QuoteStyle::cxStyleWonBid);
        }
    }

    // A money text is parsed and reformatted; an empty money text stays empty and asks for no
    // width.
    if (isMoney(role)) {
        if (!text.isEmpty()) {
            const double value = QuoteFooter::number(text);
            text = QuoteFooter::money(value);
            if (const std::optional<int> w = QuoteDisplayRules::widenedMoneyWidth(value, moneyMinWidth))
                out.widenMoneyTo = *w;
        }
    } else if (((role == Role::QuoteRecd || role == Role::ListingComp || role == Role::QuoteComp) &&
                !completed) ||
               (role == Role::Company && !decided)) {
        // A ratio cell with no completed or decided quotes gives up any styled background chosen
        // above.
        text.clear();
        out.background = kEmptyRatioColour;
    } else if (isCarrier(role)) {
        text.clear();
        out.background = kEmptyRatioColour;
        out.area = Area::CarrierStrip;
    } else if (role == Role::Widened) {
        out.area = Area::Widened;
    }

    // This is applied last, so a percent caption's margin colour replaces the level colour and
    // every earlier choice.
    if (r.percent)
        out.background = styles.background(QuoteStyle::cxMargin);
    else if (role == Role::OverallSell)
        out.background = styles.background(QuoteStyle::cxOverallSell);
    out.text = text;
    return out;
}

} // namespace

QuoteFooter::Cell QuoteFooter::paint(const GridFooterRow& row, int index, const Values& v,
                                     int moneyMinWidth) const
{
    // An index outside the row yields an unpainted cell.
    if (index < 0 || index >= static_cast<int>(row.cells.size()))
        return Cell();
    return paintCell(m_styles, row, index, v, roleOf(row.cells[index].caption), moneyMinWidth);
}

QuoteFooter::Cell QuoteFooter::paint(const GridFooterRow& row, const GridFooterCell& cell,
                                     int moneyMinWidth) const
{
    // The index is recovered from the cell's address within row.cells. The row's values are then
    // read again on each call.
    const auto index = &cell - row.cells.data();
    if (index < 0 || index >= static_cast<qsizetype>(row.cells.size()))
        return Cell();
    return paint(row, static_cast<int>(index), read(row), moneyMinWidth);
}

std::vector<QuoteFooter::Cell> QuoteFooter::paintRow(const GridFooterRow& row, int moneyMinWidth) const
{
    const std::vector<CellRole> roles = rolesOf(row);
    const Values v = readValues(row, roles);
    std::vector<Cell> out;
    out.reserve(row.cells.size());
    // Each cell after a widened money cell is measured against the new width, not the width passed
    // in.
    for (int i = 0; i < static_cast<int>(row.cells.size()); ++i) {
        out.push_back(paintCell(m_styles, row, i, v, roles[i], moneyMinWidth));
        if (out.back().widenMoneyTo > 0)
            moneyMinWidth = out.back().widenMoneyTo;
    }
    return out;
}

} // namespace jov
